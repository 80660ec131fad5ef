#pragma once
// One driven locomotive and its refresh cycle of seven packets: the function groups FG1 to FG5
// (phases 0 to 4), the speed (5) and the special-operation byte (6). A change points the cycle at
// the changed group, so that group goes out next and the cycle goes on from there.

#include "common/dcc/cls_dcc_commands.h"
#include "common/platform/vb.h"

namespace dcc {

class cls_dcc_Lok {
 public:
  Integer Adresse = 0;

  // State of function n (0 to 28); -1 outside. Setting stores the value (ignored outside 0 to 28)
  // and points the phase at the group of n even when the value did not change.
  Integer FTaste(Integer n) const;
  void set_FTaste(Integer n, Integer value);
  void FTasteToggle(Integer n);
  const F_Array& Functions() const { return f_; }

  Integer Fahrstufe() const { return fahrstufe_; }
  void set_Fahrstufe(Integer v);
  Long Fahrrichtung() const { return fahrrichtung_; }
  void set_Fahrrichtung(Long v);
  void RichtungToggle() { set_Fahrrichtung(fahrrichtung_ ^ 1); }
  bool Einzelstop() const { return einzelstop_; }
  void set_Einzelstop(bool v);
  bool MAN() const { return man_; }
  void set_MAN(bool v);
  void MANToggle() { set_MAN(!man_); }
  Integer OW5() const { return ow5_ ? 1 : 0; }
  void set_OW5(Integer v);
  Integer OW6() const { return ow6_ ? 1 : 0; }
  void set_OW6(Integer v);

  // The packet of the current phase; the phase then moves on (after 6 back to 0).
  cls_dcc_cmd Get_Next_Packet(const cls_dcc_commands& commands);
  Integer Phase() const { return phase_; }

 private:
  F_Array f_{};
  Integer fahrstufe_ = 0;
  Long fahrrichtung_ = 0;
  bool einzelstop_ = false;
  bool man_ = false;
  bool ow5_ = false;
  bool ow6_ = false;
  Integer phase_ = 0;
};

}  // namespace dcc
