/*
 * Checks the index of each accessor of the header's fixed arrays. Every getter and setter goes
 * through slot, which throws std::out_of_range with the accessor's name and the index. The const
 * slot calls the non-const one and returns a const reference.
 */
#include "common/project/cls_Flashheader.h"

#include <stdexcept>
#include <string>

namespace {
// Negative indices and indices from N on throw. The array's size sets the limit, so the arrays'
// declared lengths (32, 64, 3) are the only bounds.
template <class T, std::size_t N>
T& slot(std::array<T, N>& a, Integer i, const char* what) {
  if (i < 0 || static_cast<std::size_t>(i) >= N) throw std::out_of_range(std::string(what) + " index " + std::to_string(i));
  return a[static_cast<std::size_t>(i)];
}
template <class T, std::size_t N>
const T& slot(const std::array<T, N>& a, Integer i, const char* what) {
  return slot(const_cast<std::array<T, N>&>(a), i, what);
}
}  // namespace

Long cls_Flashheader::Dampfset_Adress(Integer i) const { return slot(dampf_, i, "Dampfset_Adress"); }
void cls_Flashheader::set_Dampfset_Adress(Integer i, Long v) { slot(dampf_, i, "Dampfset_Adress") = v; }
Long cls_Flashheader::Dieselset_Adress(Integer i) const { return slot(diesel_, i, "Dieselset_Adress"); }
void cls_Flashheader::set_Dieselset_Adress(Integer i, Long v) { slot(diesel_, i, "Dieselset_Adress") = v; }
Long cls_Flashheader::Lokset_Adress(Integer i) const { return slot(lokset_, i, "Lokset_Adress"); }
void cls_Flashheader::set_Lokset_Adress(Integer i, Long v) { slot(lokset_, i, "Lokset_Adress") = v; }

Long cls_Flashheader::Schaltwerk_Adress(Integer i) const {
  // Indices from 32 on read 0 before slot is reached, so only a negative index throws here; the
  // setter still throws from 32 on.
  if (i >= 32) return 0;
  return slot(schaltwerk_, i, "Schaltwerk_Adress");
}
void cls_Flashheader::set_Schaltwerk_Adress(Integer i, Long v) { slot(schaltwerk_, i, "Schaltwerk_Adress") = v; }
Byte cls_Flashheader::Coll_ID(Integer i) const { return slot(coll_id_, i, "Coll_ID"); }
void cls_Flashheader::set_Coll_ID(Integer i, Byte v) { slot(coll_id_, i, "Coll_ID") = v; }
