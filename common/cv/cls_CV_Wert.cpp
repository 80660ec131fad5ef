/*
 * Implements the project's value records, kept in a cvkeys::NumberedList keyed by CV number.
 * Get_Obj, Get_Obj_Res and the setters create a record on demand, while the const readers Wert and
 * Lokspez only look one up and report 0 or false for a missing number.
 */
#include "common/cv/cls_CV_Wert.h"

bool TQ_Lokspez_Num(Long n) {
  return (n >= 269 && n <= 286) || (n >= 315 && n <= 342) || (n >= 513 && n <= 604) || n == 724 ||
         (n >= 738 && n <= 768);
}

cls_CV_Werte_coll::Ptr cls_CV_Werte_coll::create(Long n, Long value) {
  auto r = std::make_shared<cls_CV_Wert>();
  r->Num = n;
  r->Wert = value;
  return list_.add(n, r);
}

cls_CV_Werte_coll::Ptr cls_CV_Werte_coll::Get_Obj(Long n) {
  // Get_Obj and Get_Obj_Res differ only in the value a newly created record gets.
  if (auto r = list_.find(n)) return r;
  return create(n, 0);
}

cls_CV_Werte_coll::Ptr cls_CV_Werte_coll::Get_Obj_Res(Long n, Integer r) {
  if (auto rec = list_.find(n)) return rec;
  return create(n, r);
}

void cls_CV_Werte_coll::set_Wert(Long n, Long v) { Get_Obj(n)->Wert = v; }

Long cls_CV_Werte_coll::Wert(Long n) const {
  auto r = list_.find(n);
  return r ? r->Wert : 0;
}

void cls_CV_Werte_coll::set_Lokspez(Long n, bool f) { Get_Obj(n)->Lokspez = f; }

bool cls_CV_Werte_coll::Lokspez(Long n) const {
  auto r = list_.find(n);
  return r && r->Lokspez;
}

void cls_CV_Werte_coll::Clear() { list_.clear(); }
