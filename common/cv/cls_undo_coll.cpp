/*
 * CV changes made through SetCVWithUndo go onto a stack of records in Undo_Coll, newest at the
 * back. Undo replays the newest record's old value through SetCVWithUndo with no_undo set, so no
 * new record is pushed. PushUndo runs before the table is written because it reads the value being
 * replaced from the table.
 */
#include "common/cv/cls_undo_coll.h"

#include <stdexcept>

#include "common/cv/cls_CV_coll.h"
#include "common/cv/cv_keys.h"
#include "common/platform/context.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"

void cls_undo_obj::Add_CV_Change(Long num, Integer old_value, Integer new_value) {
  num_ = num;
  old_ = old_value;
  new_ = new_value;
}

void cls_undo_coll::Add(Ptr rec, const std::string& key) {
  // An empty key is never checked or found, so any number of unkeyed records can be added.
  if (!key.empty() && position_of(key) != items_.size())
    throw std::invalid_argument("undo key \"" + key + "\" exists");
  items_.emplace_back(key, std::move(rec));
}

std::size_t cls_undo_coll::position_of(const std::string& key) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!key.empty() && items_[i].first == key) return i;
  return items_.size();
}

cls_undo_coll::Ptr cls_undo_coll::Item(Long pos) const {
  if (pos < 1 || pos > Count()) throw std::out_of_range("undo record " + std::to_string(pos) + " not found");
  return items_[static_cast<std::size_t>(pos - 1)].second;
}

cls_undo_coll::Ptr cls_undo_coll::Item(const std::string& key) const {
  std::size_t i = position_of(key);
  if (i == items_.size()) throw std::out_of_range("undo record \"" + key + "\" not found");
  return items_[i].second;
}

void cls_undo_coll::Remove(Long pos) {
  if (pos < 1 || pos > Count()) throw std::out_of_range("undo record " + std::to_string(pos) + " not found");
  items_.erase(items_.begin() + (pos - 1));
}

void cls_undo_coll::Remove(const std::string& key) {
  std::size_t i = position_of(key);
  if (i == items_.size()) throw std::out_of_range("undo record \"" + key + "\" not found");
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

void cls_undo_coll::Delete() { items_.clear(); }

void cls_undo_coll::Undo() {
  if (items_.empty()) return;
  Ptr rec = items_.back().second;
  if (rec->ObjType == 0) SetCVWithUndo(rec->CV_Change_Num(), rec->CV_Change_Wert(), true);
  // The record is removed whatever its kind (the stack may have changed meanwhile: remove this one).
  for (auto it = items_.end(); it != items_.begin();) {
    --it;
    if (it->second == rec) {
      items_.erase(it);
      break;
    }
  }
}

cls_undo_coll& Undo_Coll() {
  auto& u = common_ctx().UndoColl;
  if (!u) u = std::make_shared<cls_undo_coll>();
  return *u;
}

void SetCVWithUndo(Long n, Integer v, bool no_undo) {
  if (n == 8) return;
  cls_CV_coll& table = Akt_Project().CVC;
  const std::string key = cvkeys::Key(n);
  if (!table.CVExists(key)) return;
  auto cv = table.Item(key);
  if (cv->Wert() == v) return;
  if (!no_undo) PushUndo(n, v);
  cv->set_Wert(v);
  for (auto& changed : common_ctx().CV_Changed_Listeners)
    if (changed) changed(*cv);
  Set_Modified(true);
}

void PushUndo(Long n, Integer v) {
  cls_undo_coll& stack = Undo_Coll();
  if (stack.Count() > 0) {
    auto newest = stack.Item(stack.Count());
    // Merge example: the newest record for CV 3 ends at 12 and then 123 arrives. Three digits is
    // two plus one, so the record now ends at 123 and still holds the value from before the typing
    // began.
    if (newest->CV_Change_Num() == n &&
        std::to_string(v).size() == std::to_string(newest->CV_Wert_New()).size() + 1) {
      newest->set_CV_Wert_New(v);
      return;
    }
  }
  auto rec = std::make_shared<cls_undo_obj>();
  rec->ObjType = 0;
  // Only the low 8 bits of the table's current value are stored as the value before the change.
  rec->Add_CV_Change(n, static_cast<Integer>(Akt_Project().CVC.Wert(n) & 0xFF), v);
  stack.Add(rec);
}
