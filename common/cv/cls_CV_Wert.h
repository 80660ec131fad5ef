#pragma once
// The project's value records: one record per CV number with the project's value and its changed
// and loco-specific flags. The records belong to the project, not to the CV table, so they survive
// a reload of the table (a change of decoder line) and hold numbers the table does not define.

#include <memory>
#include <vector>

#include "common/cv/cv_keys.h"
#include "common/platform/vb.h"

// True for the CV numbers that can be loco-specific while the TQ table is in use:
// 269-286, 315-342, 513-604, 724, 738-768.
bool TQ_Lokspez_Num(Long n);

class cls_CV_Wert {
 public:
  Long Num = 0;
  Long Wert = 0;         // -1 means no value
  bool Aktiv = false;    // the project sets this CV
  bool Lokspez = false;  // the value lives in the loco sets; Wert here is unused meanwhile

  bool TQLokspez() const { return TQ_Lokspez_Num(Num); }
};

class cls_CV_Werte_coll {
 public:
  using Ptr = std::shared_ptr<cls_CV_Wert>;

  cls_CV_Werte_coll() = default;
  cls_CV_Werte_coll(cls_CV_Werte_coll&&) = default;
  cls_CV_Werte_coll& operator=(cls_CV_Werte_coll&&) = default;
  cls_CV_Werte_coll(const cls_CV_Werte_coll&) = delete;
  cls_CV_Werte_coll& operator=(const cls_CV_Werte_coll&) = delete;

  Long Count() const { return static_cast<Long>(list_.items().size()); }
  // Enumeration in creation order.
  std::vector<Ptr>::const_iterator begin() const { return list_.items().begin(); }
  std::vector<Ptr>::const_iterator end() const { return list_.items().end(); }

  // Removes every record (the CV table's links to them must be dropped first: Clear_Refs).
  void Clear();
  // The record of n, created with value 0 when missing.
  Ptr Get_Obj(Long n);
  // The record of n, created with value r when missing; an existing record stays unchanged.
  Ptr Get_Obj_Res(Long n, Integer r);
  // Writes the value (creating the record with value 0 first); flags stay.
  void set_Wert(Long n, Long v);
  // The record's value; 0 when there is no record (nothing is created).
  Long Wert(Long n) const;
  void set_Lokspez(Long n, bool f);
  bool Lokspez(Long n) const;  // false when there is no record

 private:
  Ptr create(Long n, Long value);
  cvkeys::NumberedList<cls_CV_Wert> list_;
};
