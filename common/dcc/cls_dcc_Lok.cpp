/*
 * Holds one locomotive's state and steers its refresh cycle. Each setter that changes a value
 * moves phase_ to the packet that carries it. Get_Next_Packet then sends that packet first and
 * goes on from there.
 */
#include "common/dcc/cls_dcc_Lok.h"

namespace dcc {

Integer cls_dcc_Lok::FTaste(Integer n) const {
  if (n < 0 || n > 28) return -1;
  return f_[static_cast<std::size_t>(n)];
}

void cls_dcc_Lok::set_FTaste(Integer n, Integer value) {
  if (n < 0 || n > 28) return;
  f_[static_cast<std::size_t>(n)] = value;
  // The group follows from the function number: F0 to F4 is phase 0, F5 to F8 is phase 1, F9 to
  // F12 is phase 2, F13 to F20 is phase 3 and F21 to F28 is phase 4; for example, n 10 gives 2.
  phase_ = n <= 4 ? 0 : n <= 8 ? 1 : n <= 12 ? 2 : n <= 20 ? 3 : 4;
}

void cls_dcc_Lok::FTasteToggle(Integer n) {
  if (n < 0 || n > 28) return;
  set_FTaste(n, static_cast<Integer>(f_[static_cast<std::size_t>(n)] ^ 1));
}

void cls_dcc_Lok::set_Fahrstufe(Integer v) {
  if (v == fahrstufe_) return;
  // Only a step above 0 lifts the single stop; setting step 0 leaves it on.
  if (v > 0) einzelstop_ = false;
  fahrstufe_ = v;
  phase_ = 5;
}

void cls_dcc_Lok::set_Fahrrichtung(Long v) {
  if (v == fahrrichtung_) return;
  fahrrichtung_ = v;
  phase_ = 5;
}

void cls_dcc_Lok::set_Einzelstop(bool v) {
  if (v == einzelstop_) return;
  einzelstop_ = v;
  // Turning the stop on also zeroes the step, so lifting it later does not bring back the old
  // speed.
  if (v) fahrstufe_ = 0;
  phase_ = 5;
}

void cls_dcc_Lok::set_MAN(bool v) {
  if (v == man_) return;
  man_ = v;
  phase_ = 6;
}

void cls_dcc_Lok::set_OW5(Integer v) {
  // Compares on/off only, so setting 2 after 1 counts as no change and leaves the phase alone.
  if ((v != 0) == ow5_) return;
  ow5_ = v != 0;
  phase_ = 6;
}

void cls_dcc_Lok::set_OW6(Integer v) {
  if ((v != 0) == ow6_) return;
  ow6_ = v != 0;
  phase_ = 6;
}

cls_dcc_cmd cls_dcc_Lok::Get_Next_Packet(const cls_dcc_commands& c) {
  const Integer phase = phase_;
  phase_ = static_cast<Integer>(phase >= 6 ? 0 : phase + 1);
  switch (phase) {
    case 0: return c.Cmd_FG1(Adresse, f_);
    case 1: return c.Cmd_FG2(Adresse, f_);
    case 2: return c.Cmd_FG3(Adresse, f_);
    case 3: return c.Cmd_FG4(Adresse, f_);
    case 4: return c.Cmd_FG5(Adresse, f_);
    case 5: return c.Cmd_Speed_128(Adresse, fahrstufe_, fahrrichtung_, einzelstop_);
    default: return c.cmd_MAN(Adresse, man_, ow5_, ow6_);
  }
}

}  // namespace dcc
