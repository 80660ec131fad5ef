#pragma once
// sounddesk's CV rules: a CV's value, changed flag and loco-specific flag come from the current
// loco set and, for the CVs of the sound elements (element kinds 1..8), from its elements. With
// the TQ table the keys F20..F28 (kind 2) and the function-output sounds (kind 7) are shared by all
// loco sets through the first one. Without a current loco set every CV reads 0, inactive and not
// loco-specific, and writes do nothing.
//
// The CV table, the value records, the loco sets and the decoder description are those of the
// common project object AktProject.

#include "common/cv/cls_CV.h"
#include "common/platform/vb.h"

namespace sounddesk {

// Element kind of a CV number: 1 513-572, 2 673-699, 3 573-604, 4 341-343/392/671-672/738-743,
// 5 315-338/744-767, 6 724, 7 726-737, 8 768, 0 otherwise.
Long CV_Element_Kind(Long n);

class Sounddesk_CV_Rules : public CV_Rules {
 public:
  Long Bereich(Long n) const override { return CV_Element_Kind(n); }
  Integer Wert(cls_CV& cv) override;
  void set_Wert(cls_CV& cv, Integer v) override;
  bool Aktiv(cls_CV& cv) override;
  void set_Aktiv(cls_CV& cv, bool f) override;
  bool Lokspez(cls_CV& cv) override;
  void set_Lokspez(cls_CV& cv, bool f) override;
};

// Empties the value records after dropping the CV table's links to them.
void Clear_CV_Values();
// Stores a value and flag into the record of CV n, unless the value is loco-specific (nothing is
// stored then).
void LokCV(Long lokset_nr, Long n, Long value, bool lokspez, bool aktiv);
// Normalises the CVs of a project written by an older program version.
void Migrate_old_Project();
// A new, empty project object that keeps the CV table and the decoder description of the old one.
void New_Project_Object();

}  // namespace sounddesk
