/*
 * Converts script states between the package, list-index and project-file forms, and reads what a
 * state refers to. Each Conv_* entry point fills a Conv_Rule. From that rule and the source's
 * command, convert picks which split or pack helper runs; any other command copies p0..p4. The CV
 * readers add fixed offsets to parameters, and where a value lives in a CV they ask script_host
 * for it. No conversion touches p5 or p6.
 */
#include "common/script/cls_scriptstate.h"

#include "common/platform/maker.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_errors.h"
#include "common/script/script_host.h"
#include "common/script/volume_table.h"

namespace {

bool bit(Long v, int n) { return (v & (1L << n)) != 0; }

// CV page of commands 30..33: bytes (A, B) in the package, one index 0..5 in the list form.
// Index 0..3 = (0, index): CV 1..1024; 4 = (ID, 0) and 5 = (ID, 2): the maker's indexed pages.
Long page_index(Long a, Long b, Long current) {
  Long q = current;
  if (a == 0) q = b;
  else if (a == NMRA_Manufacturer_ID && b == 0) q = 4;
  else if (a == NMRA_Manufacturer_ID && b == 2) q = 5;
  // Pairs matching none keep the current index, and a result above 6 becomes 0. Example: (0, 2)
  // gives 2, (0, 9) gives 0.
  return q > 6 ? 0 : q;
}

// Sets (a, b) from a page index; an unknown index leaves them.
void page_bytes(Long index, Long& a, Long& b) {
  if (index >= 0 && index <= 3) { a = 0; b = index; }
  else if (index == 4) { a = NMRA_Manufacturer_ID; b = 0; }
  else if (index == 5) { a = NMRA_Manufacturer_ID; b = 2; }
}

bool is_page_command(Long c) { return c >= 30 && c <= 33; }
bool is_packed_command(Long c) { return c == 8 || c == 17 || c == 28; }

Long cv_value(Long cv) { return script_host().Get_CV_Wert(cv); }

}  // namespace

Long cls_Scriptstate::Parameter(Long k) const {
  if (k < 0 || k >= Param_Slots) throw ScriptIndexError("script parameter index " + std::to_string(k));
  return param_[k];
}

void cls_Scriptstate::set_Parameter(Long k, Long v) {
  if (k < 0 || k >= Param_Slots) throw ScriptIndexError("script parameter index " + std::to_string(k));
  param_[k] = v;
}

void cls_Scriptstate::copy_base(const cls_Scriptstate& src) {
  command_ = src.command_;
  info_ = src.info_;
  mark_ = src.mark_;
}

void cls_Scriptstate::copy_p0_p4(const cls_Scriptstate& src) {
  for (int k = 0; k < 5; ++k) param_[k] = src.param_[k];
}

void cls_Scriptstate::Copy_From(const cls_Scriptstate& src) {
  copy_base(src);
  copy_p0_p4(src);
}

void cls_Scriptstate::pages_to_split(const cls_Scriptstate& s) {
  // convert has already copied the source's command into this state, so the switch goes by it. The
  // bytes in p0 and p1 become one page index, and p2 moves down to p1.
  p(0) = page_index(s.p(0), s.p(1), p(0));
  p(1) = s.p(2);
  switch (command_) {
    case 30: p(2) = s.p(3); p(3) = s.p(4); break;
    // Bits 1..3 of the packed byte give p2 and bit 0 gives p3: 11 (binary 1011) gives p2 = 5, p3 =
    // 1. For every command here, p4 keeps what this state held.
    case 31: p(2) = (s.p(3) & 14) / 2; p(3) = s.p(3) & 1; break;
    case 32: p(2) = s.p(3); p(3) = 0; break;
    // The low three bits go to p2 and the upper five to p3: 45 gives p2 = 5, p3 = 5.
    case 33: p(2) = s.p(3) & 7; p(3) = (s.p(3) & 248) / 8; break;
  }
}

void cls_Scriptstate::split_to_pages(const cls_Scriptstate& s) {
  // The page index becomes two page bytes, so each later parameter moves up one slot; an unknown
  // index leaves this state's p0 and p1 as they were.
  page_bytes(s.p(0), p(0), p(1));
  p(2) = s.p(1);
  switch (command_) {
    case 30: p(3) = s.p(2); p(4) = s.p(3); break;
    // Inverse of the split: p2 = 5 and p3 = 1 give 11.
    case 31: p(3) = vb::ToLong(static_cast<long long>(s.p(2)) * 2 + s.p(3)); break;
    case 32: p(3) = s.p(2); break;
    case 33: p(3) = vb::ToLong(static_cast<long long>(s.p(3)) * 8 + s.p(2)); break;
  }
}

void cls_Scriptstate::packed_to_split(const cls_Scriptstate& s) {
  if (command_ == 28) {
    // The package splits the group over p0 and p1: p0 3, p1 1 give group 7. The byte in p2 holds
    // the PWM level in bits 3..7, flashing in bits 1..2 and effects off in bit 0: 139 gives 17, 1
    // and 1.
    p(0) = vb::ToLong(static_cast<long long>(s.p(0)) * 2 + s.p(1));  // group
    p(1) = (s.p(2) & 248) / 8;                                     // PWM level
    p(2) = (s.p(2) & 6) / 2;                                       // flashing
    p(3) = s.p(2) & 1;                                             // effects off
  } else {  // 8, 17
    p(0) = s.p(0);
    // Only the loop flag differs between the forms; p2 and p3 are cleared.
    p(1) = LoopFlag_ksq_2_Listindex(s.p(1));
    p(2) = 0;
    p(3) = 0;
  }
}

void cls_Scriptstate::split_to_packed(const cls_Scriptstate& s) {
  if (command_ == 28) {
    // Group 7 becomes p0 3, p1 1; level 17, flashing 1 and effects off 1 pack back to 139.
    p(0) = static_cast<Long>(vb::IDiv(s.p(0), 2));
    p(1) = static_cast<Long>(vb::Mod(s.p(0), 2));
    p(2) = vb::ToLong(static_cast<long long>(s.p(1)) * 8 + static_cast<long long>(s.p(2)) * 2 + s.p(3));
    p(3) = 0;
  } else {  // 8, 17
    p(0) = s.p(0);
    p(1) = LoopFlag_Listindex_2_ksq(s.p(1));
    p(2) = 0;
    p(3) = 0;
  }
}

void cls_Scriptstate::convert(const cls_Scriptstate& src, const Conv_Rule& rule) {
  const cls_Scriptstate s(src);  // the source may be this state
  // The command and texts come first because the branches below test command_, which now holds the
  // source's command.
  copy_base(s);
  if (command_ == 1 && rule.sound != Conv_Dir::Keep) {
    const bool unpack = rule.sound == Conv_Dir::Unpack;
    // When bit 0 of p3 is set, p1 is a script CV index, which no volume conversion may change.
    const bool from_cv = bit(s.p(3), 0);
    p(0) = s.p(0);
    p(3) = s.p(3);
    // When packing, a step 0..10 maps through Volume_Table and any other step maps to 0. p4 of a
    // command-1 state keeps what this state held.
    if (!rule.volume_step || from_cv) p(1) = s.p(1);  // the volume byte itself, or a CV index
    else if (unpack) p(1) = Volume_ksq_2_Step(s.p(1));
    else p(1) = (s.p(1) >= 0 && s.p(1) <= 10) ? Volume_Table[s.p(1)] : 0;
    // The loop byte converts whenever the package form is one side of the conversion; the volume
    // converts only when volume_step is set, towards or from the project-file form.
    p(2) = unpack ? Loop_ksq_2_Listindex(s.p(2)) : Loop_Listindex_2_ksq(s.p(2));
  } else if (is_packed_command(command_) && rule.packed != Conv_Dir::Keep) {
    if (rule.packed == Conv_Dir::Unpack) packed_to_split(s);
    else split_to_packed(s);
  } else if (is_page_command(command_) && rule.pages != Conv_Dir::Keep) {
    if (rule.pages == Conv_Dir::Unpack) pages_to_split(s);
    else split_to_pages(s);
  } else {
    copy_p0_p4(s);
  }
}

// Package and list-index form differ in commands 1, 8, 17, 28 and 30..33; project-file and
// list-index form only in 30..33; package and project-file form in 1, 8, 17 and 28.
void cls_Scriptstate::Conv_ksq_2_Listindex(const cls_Scriptstate& src) {
  // The rule fields are, in order, sound, volume_step, packed and pages.
  convert(src, {Conv_Dir::Unpack, false, Conv_Dir::Unpack, Conv_Dir::Unpack});
}
void cls_Scriptstate::Conv_Listindex_2_ksq(const cls_Scriptstate& src) {
  convert(src, {Conv_Dir::Pack, false, Conv_Dir::Pack, Conv_Dir::Pack});
}
void cls_Scriptstate::Conv_ksj_2_Listindex(const cls_Scriptstate& src) {
  convert(src, {Conv_Dir::Keep, false, Conv_Dir::Keep, Conv_Dir::Unpack});
}
void cls_Scriptstate::Conv_Listindex_2_ksj(const cls_Scriptstate& src) {
  convert(src, {Conv_Dir::Keep, false, Conv_Dir::Keep, Conv_Dir::Pack});
}
void cls_Scriptstate::Conv_ksq_2_ksj(const cls_Scriptstate& src) {
  // Towards the project-file form, commands 30..33 stay packed, while command 1 turns its volume
  // byte into a step.
  convert(src, {Conv_Dir::Unpack, true, Conv_Dir::Unpack, Conv_Dir::Keep});
}
void cls_Scriptstate::Conv_ksj_2_ksq(const cls_Scriptstate& src) {
  convert(src, {Conv_Dir::Pack, true, Conv_Dir::Pack, Conv_Dir::Keep});
}

// Same form on both sides, so this is a plain copy of command, texts and p0..p4.
void cls_Scriptstate::Conv_ksj_2_ksj(const cls_Scriptstate& s) { Copy_From(s); }

Long cls_Scriptstate::CV_Count() const {
  switch (command_) {
    case 1: case 4: case 5: case 7: case 12: case 21: case 22: case 23: return 1;
    case 15: return 2;
    default: return 0;
  }
}

Long cls_Scriptstate::Get_CV(Long k) const {
  if (k == 0) {
    switch (command_) {
      // Bit 0 of p3 flags p1 as an offset from First_Script_CV; with the flag clear, p1 is a plain
      // value and no CV is named.
      case 1: case 7: return bit(p(3), 0) ? First_Script_CV + p(1) : 0;
      // Codes 32..71 give CVs 980..1019; command 12 maps its 1..40 onto the same CVs.
      case 4: return (p(0) >= 32 && p(0) <= 71) ? p(0) + 948 : 0;
      case 5: case 22: case 23: return bit(p(1), 2) ? First_Script_CV + p(2) : 0;
      case 12: return (p(1) >= 1 && p(1) <= 40) ? p(1) + 979 : 0;
      case 15: return bit(p(2), 0) ? First_Script_CV + p(0) : 0;
      case 21: return bit(p(3), 0) ? First_Script_CV + p(0) : 0;
      case 32:  // the CV that "Read CV" reads, in list-index form
        // Pages 0..3 cover CVs 1..1024 in blocks of 256: page 2 with p1 5 gives 518. Pages 4 and 5
        // put the manufacturer ID in the bits from 16 up and page byte 0 or 2 in the block number.
        if (p(0) >= 0 && p(0) <= 3) return p(0) * 256 + 1 + p(1);
        if (p(0) == 4) return NMRA_Manufacturer_ID * 65536 + 0 * 256 + 1 + p(1);
        if (p(0) == 5) return NMRA_Manufacturer_ID * 65536 + 2 * 256 + 1 + p(1);
        return 0;
    }
  } else if (k == 1 && command_ == 15) {
    // The second reference of command 15 is p1, flagged by bit 1 of p2.
    return bit(p(2), 1) ? First_Script_CV + p(1) : 0;
  }
  return 0;
}

void cls_Scriptstate::Set_CV(Long k, Long cv) {
  if (k == 0) {
    switch (command_) {
      // Stores the inverse offsets of Get_CV without a range check: command 4 with CV 985 gets p0
      // 37.
      case 1: case 7: p(1) = cv - First_Script_CV; break;
      case 4: p(0) = cv - 948; break;
      case 5: case 22: case 23: p(2) = cv - First_Script_CV; break;
      case 12: p(1) = cv - 979; break;
      case 15: case 21: p(0) = cv - First_Script_CV; break;
    }
  } else if (k == 1 && command_ == 15) {
    p(1) = cv - First_Script_CV;
  }
}

int cls_Scriptstate::Jump_Param(Long command) {
  switch (command) {
    case 4: case 21: return 2;
    case 5: case 22: case 23: return 3;
    case 6: return 0;
    default: return -1;
  }
}

Long cls_Scriptstate::Param_Listindex() const {
  if (command_ != 4) return 0;
  const Long k = p(0);
  // p0 0..27 give 2..29, 28 gives 1 and 29 gives 30; codes 32..71 read the key from CV p0 + 948
  // and add 1. Example: p0 3 gives 5.
  if (k >= 0 && k <= 27) return k + 2;
  if (k == 28) return 1;
  if (k == 29) return 30;
  if (k >= 32 && k <= 71) return 1 + cv_value(k + 948);
  return 0;
}

Long cls_Scriptstate::Get_Output_Nr() const {
  if (command_ != 15) return 0;
  const Long n = bit(p(2), 0) ? cv_value(First_Script_CV + p(0)) : p(0);
  // Outputs 0..21 give 1..22, and 22 or above give 0. Example: p0 21 gives 22.
  return n + 1 >= 23 ? 0 : n + 1;
}

Long cls_Scriptstate::Get_Output_PWM() const {
  if (command_ != 15) return 0;
  Long v;
  if (bit(p(2), 1)) v = cv_value(First_Script_CV + p(1));
  else v = (p(1) >= 0 && p(1) <= 31) ? p(1) : 0;
  // A value read from a CV is capped at 31; a plain p1 outside 0..31 reads as 0.
  return v > 31 ? 31 : v;
}

Long cls_Scriptstate::Get_Sample_Nr() const {
  if (command_ != 1) return 0;
  // Numbers of 258 and above give 0, so Get_Sound_String never sees a number above 257.
  return p(0) < 258 ? p(0) : 0;
}
