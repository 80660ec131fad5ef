#pragma once
// sounddesk's loco set: the common loco set (its loco-specific CVs, set number and kind) with the
// six sound elements and a sound schedule: the schedule type (0 none, 1 a steam set, 2 a diesel
// set) and the index 0..31 of the sound set within it. The combined index 0..63 names a steam set
// s as s and a diesel set d as d + 32.

#include <string>

#include "common/cv/cls_Lokset.h"
#include "sounddesk/project/sound_elements.h"

namespace sounddesk {

class cls_Lokset : public ::cls_Lokset {
 public:
  cls_FTaste FTasten;
  cls_ZufGen ZufGen;
  cls_reed_sounds ReedSounds;
  cls_Abl_Sounds AblaufSounds;
  cls_HG_Schaltwerk HGSchaltwerk;
  cls_sound_fa SoundFAs;

  // Copies this loco set into dest, a new loco set of the same kind (the manager's copy): its
  // CVs, name & "_Copy", schedule, elements and a copy of its sound set in the first free one.
  void Copy_Obj(cls_Lokset& dest) const;

  Integer Soundablaufindex() const { return soundablaufindex_; }
  // Element_Range_Error outside 0..31.
  void set_Soundablaufindex(Integer i);
  // 0 for a CV set, else the stored schedule type.
  Long Soundablauftyp() const { return Settyp == 2 ? 0 : schedule_type_; }
  void set_Soundablauftyp(Long t) { schedule_type_ = t; }

  Integer Soundabl063() const override;
  // Ignored for a CV set and for values outside 0..63.
  void set_Soundabl063(Integer v) override;
  bool Has_Soundablauf() const override { return Soundablauftyp() != 0; }

 private:
  Integer soundablaufindex_ = 0;
  Long schedule_type_ = 0;
};

// Creates the loco set numbered setnr: kind 0 for 1..32, 1 for 101..132, 2 otherwise (the
// collection inserts it). Installed as the context's Create_Lokset.
std::shared_ptr<::cls_Lokset> Create_Lokset(Integer setnr);

// sounddesk's view of a loco set of the collection; Element_Range_Error when it is not one.
cls_Lokset& As_Sound_Lokset(::cls_Lokset& set);
// The current loco set, or null when none is current.
cls_Lokset* Akt_Sound_Lokset();

}  // namespace sounddesk
