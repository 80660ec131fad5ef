/*
 * Keeps the CV objects in a vector in insertion order, plus a hash map from key text to vector
 * slot, so lookups by position, key or number share one store. Add_CV appends a CV and writes its
 * 1-based position into Index, which Set_to_Next_CVObj relies on. Accessors by number go through
 * Find. Akt_Refs and Clear_Refs attach and detach each CV's link to the current project's value
 * records. Migrate_old_Project rewrites the active and loco-specific flags in ordered passes.
 */
#include "common/cv/cls_CV_coll.h"

#include <stdexcept>

#include "common/cv/cv_keys.h"
#include "common/platform/context.h"
#include "common/project/cls_project.h"

cls_CV_coll::Ptr cls_CV_coll::Item(Long pos) const {
  if (pos < 1 || pos > Count()) throw std::out_of_range("CV position " + std::to_string(pos) + " not found");
  return items_[pos - 1];
}

cls_CV_coll::Ptr cls_CV_coll::Item(const std::string& key) const {
  auto it = index_.find(key);
  if (it == index_.end()) throw std::out_of_range("CV \"" + key + "\" not found");
  return items_[it->second];
}

cls_CV_coll::Ptr cls_CV_coll::Find(Long n) const {
  auto it = index_.find(cvkeys::Key(n));
  return it == index_.end() ? nullptr : items_[it->second];
}

// Find looks a number up under cvkeys::Key(n), but the entry is filed under NumStr, so set_Num
// must produce that same text or a second Add_CV of n would append a duplicate.
cls_CV_coll::Ptr cls_CV_coll::Add_CV(Long n) {
  if (auto cv = Find(n)) return cv;
  auto cv = std::make_shared<cls_CV>();
  cv->set_Num(n);
  index_.emplace(cv->NumStr, items_.size());
  items_.push_back(cv);
  cv->Index = Count();
  return cv;
}

void cls_CV_coll::Set_to_Next_CVObj(Ptr& cv) const {
  // Index is 1-based, so items_[Index] is the following CV: a CV with Index 3 moves to items_[3],
  // the fourth CV. A null pointer, or the last CV (Index equal to Count), leaves cv unchanged.
  if (cv && cv->Index >= 1 && cv->Index < Count()) cv = items_[static_cast<std::size_t>(cv->Index)];
}

bool cls_CV_coll::CVExists(const std::string& key) const { return index_.count(key) != 0; }

Integer cls_CV_coll::Wert(Long n) const {
  auto cv = Find(n);
  return cv ? cv->Wert() : Integer(0);
}

void cls_CV_coll::set_Wert(Long n, Integer v) {
  if (auto cv = Find(n)) cv->set_Wert(v);
}

void cls_CV_coll::Active(Long n, bool f) {
  if (auto cv = Find(n)) cv->set_Aktiv(f);
}

Integer cls_CV_coll::Resetwert(Long n) const {
  auto cv = Find(n);
  return cv ? cv->Resetwert() : Integer(0);
}

Integer cls_CV_coll::ResetwertS(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? Integer(0) : items_[it->second]->Resetwert();
}

void cls_CV_coll::Clear() {
  items_.clear();
  index_.clear();
}

void cls_CV_coll::Clear_Refs() {
  for (auto& cv : items_) cv->CVWertObj.reset();
}

void cls_CV_coll::Akt_Refs() {
  auto& values = Akt_Project().CVW;
  for (auto& cv : items_) cv->CVWertObj = values.Get_Obj_Res(cv->Num(), cv->Resetwert());
}

void cls_CV_coll::Migrate_old_Project(const Migration_Options& options) {
  cls_project& project = Akt_Project();
  const bool tr = project.CDecoder.TRDecoder_Aktiv();

  set_Wert(47, 0);
  set_Wert(48, 0);
  set_Wert(25, 0);

  auto& akt = common_ctx().AktLokset;
  // This runs only when the current set has Settyp 2. Project values that differ from their reset
  // value are copied into that set, and every project record is then marked inactive.
  if (options.CV_Set_Values && akt && akt->Settyp == 2) {
    for (auto& cv : items_) {
      cls_CV_Wert& rec = cv->Record();
      if (rec.Wert != cv->Resetwert()) akt->set_CVWert(cv->Num(), vb::ToInteger(rec.Wert));
      rec.Aktiv = false;
    }
  }

  for (auto& cv : items_) {
    if (options.Plain_CVs_Only && cv->CVBereich != 0) continue;
    if (!tr) cv->set_Lokspez(cv->TQLokspez());
    const Integer r = cv->Resetwert();
    // A loco-specific CV stays loco-specific only if some loco set holds a value for it that is
    // not negative (CVWert answers -1 without an entry) and differs from the reset value. For
    // example, with reset value 0 and one set holding 5, the CV stays loco-specific and active.
    if (cv->Lokspez()) {
      bool used = false;
      for (auto& set : project.Loksets) {
        const Integer v = set->CVWert(cv->Num());
        if (v >= 0 && v != r) {
          used = true;
          break;
        }
      }
      if (used) {
        cv->set_Aktiv(true);
      } else {
        cv->set_Lokspez(false);
        cv->set_Aktiv(false);
      }
    } else {
      cv->set_Aktiv(cv->Record().Wert != r);
    }
  }

  if (tr && !options.Plain_CVs_Only) {
    // A CV the table lacks is skipped, like every other write by number here.
    auto make_lokspez = [&](Long n) {
      if (auto cv = Find(n))
        if (!cv->Lokspez()) cv->set_Lokspez(true);
    };
    for (Long n = 671; n <= 699; ++n) make_lokspez(n);
    make_lokspez(343);
    make_lokspez(392);
  }
  if (tr) {
    if (Wert(111) == 0) Active(111, false);
    if (Wert(153) == 0) Active(153, false);
    if (Wert(27) == 0) Active(27, false);
    if (Wert(28) == 67 || Wert(28) == 3) Active(28, false);
    if (Wert(12) == 0 || Wert(12) == 255) Active(12, false);
    if (Wert(134) == 106) Active(134, false);
  }

  // These passes run after the TR checks, and the active list at the end runs last, so the CVs in
  // that list end up active whatever the earlier passes decided.
  for (Long n : {25, 7, 8, 65, 839, 842, 31, 32}) Active(n, false);
  for (Long n = 769; n <= 780; ++n) Active(n, false);
  for (Long n = 248; n <= 253; ++n) Active(n, false);

  if ((Wert(29) & 32) == 0) {
    Active(17, false);
    Active(18, false);
  }

  for (Long n : {59, 64, 141, 165, 169, 173, 177, 275, 276, 286, 287, 288, 290, 291, 292, 293, 294, 295,
                 296, 297, 298, 310, 311, 312, 359, 124})
    Active(n, true);
}
