/*
 * Implements the sound elements' storage and their CV views: each element maps a CV number of its
 * block to an element index and a field, then returns the byte held there. Sound_Slots keeps
 * sample numbers and volume indexes behind range checks; Sample and Sample_Slot look the sample up
 * in the context's Samples and write back 0 for a number whose record has ART 0. Every range
 * failure throws Element_Range_Error through Checked_Index. Pantograph settings are not stored
 * here but read and written as bit fields of the project's CV table.
 */
#include "sounddesk/project/sound_elements.h"

#include "common/project/cls_project.h"
#include "common/script/volume_table.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

// Both bounds are inclusive; the message names what, the value and the range, e.g. "sample number
// 300 outside 0..259".
std::size_t Checked_Index(Long v, Long lo, Long hi, const char* what) {
  if (v < lo || v > hi)
    throw Element_Range_Error(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) +
                              ".." + std::to_string(hi));
  return static_cast<std::size_t>(v);
}

namespace {

const Sample_Rec& sample_record(Integer s) {
  return ctx().Samples[Checked_Index(s, 0, kSampleCount - 1, "sample number")];
}

Integer volume_of(Integer step) {
  return Volume_Table[Checked_Index(step, 0, static_cast<Long>(Volume_Table.size()) - 1, "volume index")];
}

[[noreturn]] void not_in_block(Long num, const char* element) {
  throw Element_Range_Error("CV " + std::to_string(num) + " is not a CV of the " + element);
}

}  // namespace

// ---- samples and volumes ----

template <std::size_t N>
Integer Sound_Slots<N>::Sample(Integer n) {
  // Held by reference so that a sample whose record became free is stored back as 0, not only
  // reported as 0.
  Integer& s = sample_[at(n)];
  if (sample_record(s).ART == 0) s = 0;
  return s;
}

template <std::size_t N>
void Sound_Slots<N>::set_Sample(Integer n, Integer s) {
  // Called only for its throw; the returned index is discarded.
  Checked_Index(s, 0, kSampleCount - 1, "sample number");
  sample_[at(n)] = s;
}

template <std::size_t N>
void Sound_Slots<N>::set_Volume(Integer n, Integer v) {
  Checked_Index(v, 0, static_cast<Long>(Volume_Table.size()) - 1, "volume index");
  volume_[at(n)] = v;
}

template <std::size_t N>
Integer Sound_Slots<N>::Sample_Slot(Integer n) {
  Integer& s = sample_[at(n)];
  // A sound without a sample gives slot byte 0 without consulting any record.
  if (s == 0) return 0;
  const Sample_Rec& rec = sample_record(s);
  if (rec.ART == 0) {
    s = 0;
    return 0;
  }
  // The byte is the record's FNR, not the sample number itself.
  return rec.FNR;
}

template <std::size_t N>
Integer Sound_Slots<N>::volume_byte(Integer n) const {
  // The stored volume is an index; the byte sent is Volume_Table's entry for it.
  return volume_of(volume_[at(n)]);
}

// Explicit instantiations for the element sizes used here, since the member definitions exist only
// in this file: 29 function keys, 16 sequence sounds, 8 random generators, 6 function-output
// sounds, 4 switch inputs.
template class Sound_Slots<29>;
template class Sound_Slots<16>;
template class Sound_Slots<8>;
template class Sound_Slots<6>;
template class Sound_Slots<4>;

// ---- function keys ----

void cls_FTaste::Copy_Obj(cls_FTaste& dest) const {
  // Goes through dest's setters, so each sample number and volume index is range-checked again.
  for (Integer k = 0; k < 29; ++k) {
    dest.set_Sample(k, sample_[static_cast<std::size_t>(k)]);
    dest.set_Volume(k, volume_[static_cast<std::size_t>(k)]);
    dest.set_Flags(k, flags_[static_cast<std::size_t>(k)]);
  }
}

Integer cls_FTaste::Key_Of(Long num) {
  // Three CVs per key: 513..515 is F1 up to 567..569 for F19; the twentieth triple, 570..572, is
  // F0.
  if (num >= 513 && num <= 572) {
    const Integer k = static_cast<Integer>((num - 513) / 3 + 1);
    return k == 20 ? 0 : k;
  }
  // 673..675 is F20, up to 697..699 for F28.
  if (num >= 673 && num <= 699) return static_cast<Integer>((num - 673) / 3 + 20);
  not_in_block(num, "function keys");
}

Integer cls_FTaste::CV(Long num) {
  const Integer k = Key_Of(num);
  // Position within the triple: 0 slot, 1 volume, 2 flags byte.
  const Long b = (num >= 673 ? num - 673 : num - 513) % 3;
  if (b == 0) return Sample_Slot(k);
  if (b == 1) return volume_byte(k);
  const FTaste_Flags_Rec& f = flags_[at(k)];
  // Bits: 8 loop, 16 RiVw, 32 RiRw, 64 short, 128 Fahr; with the loop flag the count joins the low
  // bits, e.g. loop with count 3 plus Fahr gives 8 + 3 + 128 = 139.
  Integer byte = f.RiVwFlag * 16 + f.LoopFlag * 8 + f.RiRwFlag * 32 + f.ShortFlag * 64 + f.FahrFlag * 128;
  if (f.LoopFlag == 1) byte += f.LoopCnt;
  return byte;
}

// Counts as set when the stored sample number is 1 or more, whether or not its record is still in
// use.
bool cls_FTaste::CVActive(Long num) const { return stored(Key_Of(num)) >= 1; }

// ---- random generators ----

void cls_ZufGen::Copy_Obj(cls_ZufGen& dest) const {
  // Sample and volume go through the checking setters; flags and times are copied as they are.
  for (Integer g = 0; g < 8; ++g) {
    const auto i = static_cast<std::size_t>(g);
    dest.set_Sample(g, sample_[i]);
    dest.set_Volume(g, volume_[i]);
    dest.flags_[i] = flags_[i];
    dest.min_[i] = min_[i];
    dest.max_[i] = max_[i];
    dest.dauer_[i] = dauer_[i];
  }
}

Integer cls_ZufGen::generator_of(Long num) {
  // Two blocks of eight triples: 315..338 holds min, max and duration, 744..767 slot, volume and
  // flags; e.g. CV 750 is generator 2, slot.
  if (num >= 315 && num <= 338) return static_cast<Integer>((num - 315) / 3);
  if (num >= 744 && num <= 767) return static_cast<Integer>((num - 744) / 3);
  not_in_block(num, "random generators");
}

Integer cls_ZufGen::CV(Long num) {
  const Integer g = generator_of(num);
  // Here num <= 338 can only be the first block, as generator_of has already thrown for anything
  // outside both.
  if (num <= 338) {
    switch ((num - 315) % 3) {
      case 0: return IntervalMin(g);
      case 1: return IntervalMax(g);
      default: return LoopDauer(g);
    }
  }
  switch ((num - 744) % 3) {
    case 0: return Sample_Slot(g);
    case 1: return volume_byte(g);
    // Stand flag goes to bit 3 (8), Fahr flag to bit 6 (64).
    default: return StandFlag(g) * 8 + FahrFlag(g) * 64;
  }
}

bool cls_ZufGen::CVActive(Long num) const { return stored(generator_of(num)) >= 1; }

// ---- switch inputs ----

void cls_reed_sounds::Copy_Obj(cls_reed_sounds& dest) const {
  for (Integer i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    dest.set_Sample(i, sample_[k]);
    dest.set_Volume(i, volume_[k]);
    dest.dauer_[k] = dauer_[k];
  }
}

std::pair<Integer, int> cls_reed_sounds::input_of(Long num) {
  // Duration CVs: 341..343 for inputs 0..2, and 392 for input 3.
  if (num >= 341 && num <= 343) return {static_cast<Integer>(num - 341), 2};
  if (num == 392) return {3, 2};
  // Slot/volume pairs: 738/739 input 0, 740/741 input 1, 742/743 input 2; input 3's pair is
  // 671/672.
  if (num >= 738 && num <= 743) return {static_cast<Integer>((num - 738) / 2), static_cast<int>((num - 738) % 2)};
  if (num == 671) return {3, 0};
  if (num == 672) return {3, 1};
  not_in_block(num, "switch inputs");
}

Integer cls_reed_sounds::CV(Long num) {
  const auto [i, what] = input_of(num);
  if (what == 0) return Sample_Slot(i);
  if (what == 1) return volume_byte(i);
  return LoopDauer(i);
}

bool cls_reed_sounds::CVActive(Long num) const { return stored(input_of(num).first) >= 1; }

// ---- sequence sounds ----

void cls_Abl_Sounds::Copy_Obj(cls_Abl_Sounds& dest) const {
  for (Integer n = 0; n < 16; ++n) {
    dest.set_Sample(n, sample_[static_cast<std::size_t>(n)]);
    dest.set_Volume(n, volume_[static_cast<std::size_t>(n)]);
  }
}

// Indexes of 16 or more are answered here before Sound_Slots::at could throw; negative ones still
// reach it and throw.
Integer cls_Abl_Sounds::Sample(Integer n) { return n >= 16 ? 0 : Sound_Slots::Sample(n); }
void cls_Abl_Sounds::set_Sample(Integer n, Integer s) {
  if (n < 16) Sound_Slots::set_Sample(n, s);
}
Integer cls_Abl_Sounds::Volume(Integer n) const { return n >= 16 ? 0 : Sound_Slots::Volume(n); }
void cls_Abl_Sounds::set_Volume(Integer n, Integer v) {
  if (n < 16) Sound_Slots::set_Volume(n, v);
}

Integer cls_Abl_Sounds::Abl_CV_Pair_To_Index(Integer pair) {
  // Only the first six pairs are reordered: pair 1 is sound 4, pair 2 sound 1, pair 3 sound 5,
  // pair 4 sound 3, pair 5 sound 2; pairs 6..15 map to themselves.
  static constexpr std::array<Integer, 16> kSound{0, 4, 1, 5, 3, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return kSound[Checked_Index(pair, 0, 15, "sequence CV pair")];
}

Integer cls_Abl_Sounds::sound_of(Long num) {
  if (num < 573 || num > 604) not_in_block(num, "sequence sounds");
  // CV 573 + 2 x pair is the slot and the next CV the volume; e.g. CV 590 is pair 8, sound 8,
  // volume.
  return Abl_CV_Pair_To_Index(static_cast<Integer>((num - 573) / 2));
}

Integer cls_Abl_Sounds::CV(Long num) {
  const Integer n = sound_of(num);
  if ((num - 573) % 2 == 0) return Sample_Slot(n);
  if (num == 590 && stored(8) == 0) {
    // Without a sample of its own, sound 8's volume is the switch gear's.
    Integer h = 0;
    // Without a current loco set of type cls_Lokset, h stays 0 and HGSets[0]'s volume is used.
    if (auto* set = dynamic_cast<cls_Lokset*>(common_ctx().AktLokset.get())) h = set->HGSchaltwerk.HGSchaltwerkNr();
    return volume_of(ctx().HGSets[Checked_Index(h, 0, 32, "switch-gear set")].HGVOLUME);
  }
  return volume_byte(n);
}

bool cls_Abl_Sounds::CVActive(Long num) const {
  const Integer n = sound_of(num);
  // CV 600 never counts as set, whatever sound 13 holds.
  if (num == 600) return false;
  // Sound 8's volume CV also counts as set when CV 724, the switch-gear set number, is nonzero.
  if (num == 590) return stored(8) >= 1 || Akt_Project().CVC.Wert(724) != 0;
  return stored(n) >= 1;
}

// ---- switch gear ----

void cls_HG_Schaltwerk::set_HGSchaltwerkNr(Integer nr) {
  // Called only for its throw; 0..32 covers the 33 switch-gear sets.
  Checked_Index(nr, 0, 32, "switch-gear set");
  nr_ = nr;
}

// ---- function-output sounds ----

void cls_sound_fa::Copy_Obj(cls_sound_fa& dest) const {
  for (Integer n = 0; n < 6; ++n) {
    dest.set_Sample(n, sample_[static_cast<std::size_t>(n)]);
    // FA indexes are copied directly, without passing through set_FA_Index's filter.
    dest.fa_[static_cast<std::size_t>(n)] = fa_[static_cast<std::size_t>(n)];
  }
}

void cls_sound_fa::set_FA_Index(Integer n, Integer v) {
  const std::size_t i = at(n);
  // A value in 16..254 leaves the old index in place without an error.
  if (v >= 16 && v <= 254) return;
  fa_[i] = v;
}

Integer cls_sound_fa::sound_of(Long num) {
  if (num < 726 || num > 737) not_in_block(num, "function-output sounds");
  // Sounds run backwards: 726/727 is sound 5, 736/737 sound 0; the even offset is the slot, the
  // odd one the FA index.
  return static_cast<Integer>(5 - (num - 726) / 2);
}

Integer cls_sound_fa::CV(Long num) {
  const Integer n = sound_of(num);
  return (num - 726) % 2 == 0 ? Sample_Slot(n) : FA_Index(n);
}

bool cls_sound_fa::CVActive(Long num) const { return stored(sound_of(num)) > 0; }

// ---- pantographs ----

Integer cls_Panto::Funktion() const { return Akt_Project().CVC.Wert(cv()) & 31; }

void cls_Panto::set_Funktion(Integer v) {
  cls_CV_coll& cvs = Akt_Project().CVC;
  // Keys above 30 become 0; a 0 then becomes 1 if any of CVs 181..184 equals 94 + Index.
  if (v > 30) v = 0;
  if (v == 0)
    for (Long servo = 181; servo <= 184; ++servo)
      if (cvs.Wert(servo) == 94 + Index) v = 1;
  // Mask 224 keeps bits 5-7 and the key replaces bits 0-4; e.g. CV value 200 with key 3 gives 192
  // + 3 = 195.
  cvs.set_Wert(cv(), static_cast<Integer>((cvs.Wert(cv()) & 224) | v));
}

// Bits 5-6 shifted down: a CV value of 96 reads direction 3.
Integer cls_Panto::Direction() const { return (Akt_Project().CVC.Wert(cv()) & 96) / 32; }

void cls_Panto::set_Direction(Integer d) {
  cls_CV_coll& cvs = Akt_Project().CVC;
  if (d < 0 || d > 3) d = 0;
  // Mask 159 clears only bits 5-6; d x 32 puts the direction back there.
  cvs.set_Wert(cv(), static_cast<Integer>((cvs.Wert(cv()) & 159) | (d * 32)));
}

Integer cls_Panto::Soundabh() const { return (Akt_Project().CVC.Wert(cv()) & 128) / 128; }

void cls_Panto::set_Soundabh(Integer s) {
  // Values other than 0 and 1 are ignored, leaving the CV unchanged.
  if (s != 0 && s != 1) return;
  cls_CV_coll& cvs = Akt_Project().CVC;
  // Mask 127 keeps bits 0-6; s x 128 sets or clears bit 7.
  cvs.set_Wert(cv(), static_cast<Integer>((cvs.Wert(cv()) & 127) | (s * 128)));
}

}  // namespace sounddesk
