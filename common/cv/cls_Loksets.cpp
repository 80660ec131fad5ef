/*
 * Stores loco sets in a vector kept sorted by set number and finds them by linear search. Every
 * insert or removal rewrites each set's 1-based Index. New sets come from the context's
 * Create_Lokset factory when one is installed, otherwise they are plain cls_Lokset objects, and
 * their number and kind are set here either way. AktLokset_Save, AktLokset_Set_First and
 * AktLokset_Restore let work run with the first set current and then put the previous one back.
 */
#include "common/cv/cls_Loksets.h"

#include <stdexcept>

#include "common/cv/cv_keys.h"
#include "common/platform/context.h"

std::size_t cls_Loksets::position_of(Integer n) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Setnummer == n) return i;
  return items_.size();
}

cls_Loksets::Ptr cls_Loksets::Item(Long pos) const {
  if (pos < 1 || pos > Count()) throw std::out_of_range("loco set " + std::to_string(pos) + " not found");
  return items_[pos - 1];
}

cls_Loksets::Ptr cls_Loksets::Item(const std::string& key) const {
  auto n = cvkeys::Parse(key);
  // The parsed number is range-checked before it is narrowed to Integer, so a number outside that
  // range is reported as missing rather than matching some other set after narrowing.
  std::size_t i = n && *n >= -32768 && *n <= 32767 ? position_of(static_cast<Integer>(*n)) : items_.size();
  if (i == items_.size()) throw std::out_of_range("loco set \"" + key + "\" not found");
  return items_[i];
}

void cls_Loksets::Clear() { items_.clear(); }

void cls_Loksets::Renumber() {
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Index = static_cast<Integer>(i + 1);
}

void cls_Loksets::Add_Lokset(Ptr set) {
  if (position_of(set->Setnummer) != items_.size())
    throw std::invalid_argument("loco set " + std::to_string(set->Setnummer) + " exists");
  auto it = items_.begin();
  while (it != items_.end() && (*it)->Setnummer < set->Setnummer) ++it;
  items_.insert(it, std::move(set));
  Renumber();
}

cls_Loksets::Ptr cls_Loksets::Get_Obj(Integer n) {
  std::size_t i = position_of(n);
  if (i != items_.size()) return items_[i];
  auto& create = common_ctx().Create_Lokset;
  Ptr set = create ? create(n) : nullptr;
  if (!set) set = std::make_shared<cls_Lokset>();
  set->Setnummer = n;
  set->Settyp = Settyp_Of(n);
  Add_Lokset(set);
  return set;
}

bool cls_Loksets::Exists_Lokset(Integer n) const { return position_of(n) != items_.size(); }

void cls_Loksets::Remove_Setnummer(Integer n) {
  std::size_t i = position_of(n);
  if (i == items_.size()) throw std::out_of_range("loco set " + std::to_string(n) + " not found");
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  Renumber();
}

void cls_Loksets::change_Setnummer(Integer old_num, Integer new_num) {
  std::size_t i = position_of(old_num);
  if (i == items_.size()) throw std::out_of_range("loco set " + std::to_string(old_num) + " not found");
  if (new_num == old_num) return;
  // Refuse a number in use before the set leaves the collection, so it is never lost.
  if (Exists_Lokset(new_num)) throw std::invalid_argument("loco set " + std::to_string(new_num) + " exists");
  Ptr set = items_[i];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  // The set is taken out and re-added so it lands in its sorted place. The free-number check above
  // keeps Add_Lokset from throwing after the erase, when the set would be lost.
  set->Setnummer = new_num;
  Add_Lokset(set);
}

Long cls_Loksets::Settyp_Of(Integer n) {
  if (n >= 1 && n <= 32) return 0;
  if (n >= 101 && n <= 132) return 1;
  return 2;
}

Integer cls_Loksets::Get_New_Setnum(Long kind) const {
  Integer first;
  switch (kind) {
    case 0: first = 1; break;
    case 1: first = 101; break;
    case 2: first = 201; break;
    default: throw std::out_of_range("loco set kind " + std::to_string(kind));
  }
  // With sets 1, 2 and 4 present, kind 0 gives 3.
  for (Integer n = first; n < first + 32; ++n)
    if (!Exists_Lokset(n)) return n;
  return 0;
}

void cls_Loksets::AktLokset_Save() {
  if (auto& a = common_ctx().AktLokset) saved_ = a;
}

void cls_Loksets::AktLokset_Restore() {
  // saved_ is never cleared, so a Restore without a fresh Save puts back the set saved earlier.
  // With nothing saved, the current set is left alone.
  if (saved_) common_ctx().AktLokset = saved_;
}

void cls_Loksets::AktLokset_Set_First() {
  if (!items_.empty()) common_ctx().AktLokset = items_.front();
}

Integer cls_Loksets::AnzLoks() const {
  Integer n = 0;
  for (auto& s : items_)
    if (s->Settyp != 2) ++n;
  return n;
}

Integer cls_Loksets::AnzLoksbyTyp(Long typ) const {
  Integer n = 0;
  for (auto& s : items_)
    if (s->Settyp == typ) ++n;
  return n;
}
