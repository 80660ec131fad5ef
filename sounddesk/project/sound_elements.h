#pragma once
// The six sound elements of a loco set (function keys, random generators, switch inputs, sequence
// sounds, switch gear, function-output sounds) and the four pantographs. Each element keeps the
// user's choices and is a view over a fixed block of sound CVs: CV(n) is the byte the decoder gets
// for CV n of its block, CVActive(n) whether that CV counts as set.
//
// Element indexes, sample numbers (0..259), volume indexes (0..10) and switch-gear set numbers
// (0..32) outside their ranges raise Element_Range_Error; so does a CV number outside the block.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/platform/vb.h"

namespace sounddesk {

struct Element_Range_Error : std::out_of_range {
  using std::out_of_range::out_of_range;
};

// Throws Element_Range_Error unless lo <= v <= hi; returns v as an array index.
std::size_t Checked_Index(Long v, Long lo, Long hi, const char* what);

// The samples and volume steps of N sounds. Sample get sets a number whose record has become free
// back to 0; the CVs look at the stored number as it is.
template <std::size_t N>
class Sound_Slots {
 public:
  Integer Sample(Integer n);
  void set_Sample(Integer n, Integer s);
  Integer Volume(Integer n) const { return volume_[at(n)]; }
  void set_Volume(Integer n, Integer v);
  // The slot byte of sound n: the FNR of its sample, 0 without one (a stale number becomes 0).
  Integer Sample_Slot(Integer n);

 protected:
  static std::size_t at(Integer n) { return Checked_Index(n, 0, static_cast<Long>(N) - 1, "sound element index"); }
  Integer stored(Integer n) const { return sample_[at(n)]; }
  Integer volume_byte(Integer n) const;
  std::array<Integer, N> sample_{};
  std::array<Integer, N> volume_{};
};

struct FTaste_Flags_Rec {
  Integer LoopCnt = 0;
  Integer LoopFlag = 0;
  Integer ShortFlag = 0;
  Integer RiVwFlag = 0;
  Integer RiRwFlag = 0;
  Integer FahrFlag = 0;
  bool operator==(const FTaste_Flags_Rec&) const = default;
};

// Function keys F0..F28: CVs 513..572 (F1..F19, then F0 at 570) and 673..699 (F20..F28).
class cls_FTaste : public Sound_Slots<29> {
 public:
  void Copy_Obj(cls_FTaste& dest) const;
  Integer LoopFlag(Integer n) const { return flags_[at(n)].LoopFlag; }
  Integer LoopCnt(Integer n) const { return flags_[at(n)].LoopCnt; }
  Integer ShortFlag(Integer n) const { return flags_[at(n)].ShortFlag; }
  Integer RiVwFlag(Integer n) const { return flags_[at(n)].RiVwFlag; }
  Integer RiRwFlag(Integer n) const { return flags_[at(n)].RiRwFlag; }
  Integer FahrFlag(Integer n) const { return flags_[at(n)].FahrFlag; }
  void set_LoopFlag(Integer n, Integer v) { flags_[at(n)].LoopFlag = v; }
  // A count above 7 is stored as 0.
  void set_LoopCnt(Integer n, Integer v) { flags_[at(n)].LoopCnt = v > 7 ? 0 : v; }
  void set_ShortFlag(Integer n, Integer v) { flags_[at(n)].ShortFlag = v; }
  void set_RiVwFlag(Integer n, Integer v) { flags_[at(n)].RiVwFlag = v; }
  void set_RiRwFlag(Integer n, Integer v) { flags_[at(n)].RiRwFlag = v; }
  void set_FahrFlag(Integer n, Integer v) { flags_[at(n)].FahrFlag = v; }
  const FTaste_Flags_Rec& Flags(Integer n) const { return flags_[at(n)]; }
  void set_Flags(Integer n, const FTaste_Flags_Rec& f) { flags_[at(n)] = f; }
  Integer CV(Long num);
  bool CVActive(Long num) const;
  // The key of a CV of the block.
  static Integer Key_Of(Long num);

 private:
  std::array<FTaste_Flags_Rec, 29> flags_{};
};

struct ZufGen_Flags_Rec {
  Integer StandFlag = 0;
  Integer FahrFlag = 0;
};

// Random generators 0..7: CVs 315..338 (times) and 744..767 (slot, volume, flags).
class cls_ZufGen : public Sound_Slots<8> {
 public:
  void Copy_Obj(cls_ZufGen& dest) const;
  Integer IntervalMin(Integer n) const { return min_[at(n)]; }
  void set_IntervalMin(Integer n, Integer v) { min_[at(n)] = v; }
  Integer IntervalMax(Integer n) const { return max_[at(n)]; }
  void set_IntervalMax(Integer n, Integer v) { max_[at(n)] = v; }
  Integer LoopDauer(Integer n) const { return dauer_[at(n)]; }
  void set_LoopDauer(Integer n, Integer v) { dauer_[at(n)] = v; }
  Integer FahrFlag(Integer n) const { return flags_[at(n)].FahrFlag; }
  Integer StandFlag(Integer n) const { return flags_[at(n)].StandFlag; }
  void set_FahrFlag(Integer n, Integer v) { flags_[at(n)].FahrFlag = v; }
  void set_StandFlag(Integer n, Integer v) { flags_[at(n)].StandFlag = v; }
  void set_Flags(Integer n, const ZufGen_Flags_Rec& f) { flags_[at(n)] = f; }
  Integer CV(Long num);
  bool CVActive(Long num) const;

 private:
  static Integer generator_of(Long num);
  std::array<ZufGen_Flags_Rec, 8> flags_{};
  std::array<Integer, 8> min_{};
  std::array<Integer, 8> max_{};
  std::array<Integer, 8> dauer_{};
};

// Switch inputs 0..3: durations 341..343 and 392, slot/volume 738..743 and 671/672.
class cls_reed_sounds : public Sound_Slots<4> {
 public:
  void Copy_Obj(cls_reed_sounds& dest) const;
  Integer LoopDauer(Integer n) const { return dauer_[at(n)]; }
  void set_LoopDauer(Integer n, Integer v) { dauer_[at(n)] = v; }
  Integer CV(Long num);
  bool CVActive(Long num) const;

 private:
  // The input of a CV and what it holds there: 0 slot, 1 volume, 2 duration.
  static std::pair<Integer, int> input_of(Long num);
  std::array<Integer, 4> dauer_{};
};

// Sequence sounds 0..15 over CVs 573..604 in pairs (slot, volume); an index of 16 or more is
// tolerated: its sample and volume read 0 and writes to it do nothing.
class cls_Abl_Sounds : public Sound_Slots<16> {
 public:
  void Copy_Obj(cls_Abl_Sounds& dest) const;
  Integer Sample(Integer n);
  void set_Sample(Integer n, Integer s);
  Integer Volume(Integer n) const;
  void set_Volume(Integer n, Integer v);
  Integer CV(Long num);
  bool CVActive(Long num) const;
  // The sequence sound of a CV pair 0..15.
  static Integer Abl_CV_Pair_To_Index(Integer pair);

 private:
  static Integer sound_of(Long num);
};

// The switch-gear set of a loco set (CV 724): an index into HGSets, 0 none.
class cls_HG_Schaltwerk {
 public:
  void Copy_Obj(cls_HG_Schaltwerk& dest) const { dest.nr_ = nr_; }
  Integer HGSchaltwerkNr() const { return nr_; }
  void set_HGSchaltwerkNr(Integer nr);
  Integer CV(Long num) const { return num == 724 ? nr_ : 0; }
  bool CVActive(Long) const { return nr_ >= 1; }

 private:
  Integer nr_ = 0;
};

// Function-output sounds 0..5 over CVs 726..737 (sound 5 first): slot, then FA_Index.
class cls_sound_fa : public Sound_Slots<6> {
 public:
  void Copy_Obj(cls_sound_fa& dest) const;
  Integer FA_Index(Integer n) const { return fa_[at(n)]; }
  // 0..15 and 255 are stored; 16..254 are ignored.
  void set_FA_Index(Integer n, Integer v);
  Integer CV(Long num);
  bool CVActive(Long num) const;

 private:
  static Integer sound_of(Long num);
  std::array<Integer, 6> fa_{};
};

// A pantograph: its settings are bits of CV 186 + Index in the project's CV table (bits 0-4 the
// key, 5-6 the direction, 7 the sound dependency).
class cls_Panto {
 public:
  Integer Index = 0;
  Integer Funktion() const;
  void set_Funktion(Integer v);
  Integer Direction() const;
  void set_Direction(Integer d);
  Integer Soundabh() const;
  void set_Soundabh(Integer s);

 private:
  Long cv() const { return 186 + Index; }
};

}  // namespace sounddesk
