/*
 * Implements sounddesk's loco set: the schedule index and type with their combined 0..63 form, a
 * copy that duplicates a steam or diesel set into the first unused set record, and the factory and
 * casts that let the common collection hold these objects. Soundabl063 and set_Soundabl063 are
 * inverses for schedule types 1 and 2.
 */
#include "sounddesk/project/cls_Lokset.h"

#include <memory>

#include "common/cv/cls_Loksets.h"
#include "common/platform/context.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

void cls_Lokset::set_Soundablaufindex(Integer i) {
  // The index is checked before it is stored, so a rejected value leaves the old one in place.
  Checked_Index(i, 0, 31, "sound set index");
  soundablaufindex_ = i;
}

Integer cls_Lokset::Soundabl063() const {
  switch (Soundablauftyp()) {
    case 1: return soundablaufindex_;
    // Diesel indices sit above the 32 steam ones, so diesel index 5 reads as 37.
    case 2: return static_cast<Integer>(soundablaufindex_ + 32);
    default: return 0;
  }
}

void cls_Lokset::set_Soundabl063(Integer v) {
  if (Settyp == 2) return;
  if (v >= 0 && v <= 31) {
    schedule_type_ = 1;
    soundablaufindex_ = v;
  } else if (v >= 32 && v <= 63) {
    schedule_type_ = 2;
    soundablaufindex_ = static_cast<Integer>(v - 32);
  }
}

void cls_Lokset::Copy_Obj(cls_Lokset& dest) const {
  for (const auto& entry : *this) dest.set_CVWert(entry->Num, entry->Wert);
  dest.set_Name(Name() + "_Copy");
  dest.set_Soundablauftyp(Soundablauftyp());
  dest.soundablaufindex_ = soundablaufindex_;
  // Only steam and diesel kinds carry elements and a set to copy; a CV set stops after its CVs,
  // name and schedule.
  if (Settyp != 0 && Settyp != 1) return;

  FTasten.Copy_Obj(dest.FTasten);
  ZufGen.Copy_Obj(dest.ZufGen);
  ReedSounds.Copy_Obj(dest.ReedSounds);
  SoundFAs.Copy_Obj(dest.SoundFAs);
  AblaufSounds.Copy_Obj(dest.AblaufSounds);
  HGSchaltwerk.Copy_Obj(dest.HGSchaltwerk);

  auto& c = ctx();
  const std::size_t src = Checked_Index(soundablaufindex_, 0, 31, "sound set index");
  auto copy_set = [&](auto& sets, std::size_t offset) {
    for (std::size_t s = 0; s < sets.size(); ++s) {
      // The copy takes the first record with used 0; when none is free, dest keeps the source
      // index set above. PantoAus and SpeedLim entries move with the set, diesel ones 32 entries
      // further on.
      if (sets[s].used != 0) continue;
      sets[s] = sets[src];
      sets[s].NAME = sets[src].NAME + "_Copy";
      c.PantoAus[s + offset] = c.PantoAus[src + offset];
      c.SpeedLim[s + offset] = c.SpeedLim[src + offset];
      dest.soundablaufindex_ = static_cast<Integer>(s);
      return;
    }
  };
  // A set is copied only when kind and schedule type agree: steam with type 1, diesel with type 2.
  if (Settyp == 0 && Soundablauftyp() == 1) copy_set(c.DSets, 0);
  else if (Settyp == 1 && Soundablauftyp() == 2) copy_set(c.DiSets, 32);
}

std::shared_ptr<::cls_Lokset> Create_Lokset(Integer setnr) {
  auto set = std::make_shared<cls_Lokset>();
  set->Setnummer = setnr;
  // The kind follows from the number as the collection computes it, so 1..32 are steam and
  // 101..132 diesel.
  set->Settyp = ::cls_Loksets::Settyp_Of(setnr);
  return set;
}

cls_Lokset& As_Sound_Lokset(::cls_Lokset& set) {
  auto* s = dynamic_cast<cls_Lokset*>(&set);
  if (!s) throw Element_Range_Error("loco set " + std::to_string(set.Setnummer) + " has no sound elements");
  return *s;
}

cls_Lokset* Akt_Sound_Lokset() {
  auto& a = common_ctx().AktLokset;
  return a ? &As_Sound_Lokset(*a) : nullptr;
}

}  // namespace sounddesk
