#pragma once
// The packet builders: every kind of DCC packet the programs send, each as a new packet, in the
// layouts of the NMRA standards S-9.2 and S-9.2.1. The builders keep no state.
//
// Locomotive address d (0 to 10239, 0 the broadcast): one byte up to 127, else 192 + d div 256 and
// d mod 256. CV c (1 to 1024) goes as c - 1: its high part is added to the instruction byte, its
// low byte follows. Accessory output address a (0 to 2047, decoder address x 4 + output pair):
// first byte H(a) = 128 + (a and 252) / 4; P(a) = ((a and 1792) / 16) xor 112 carries bits 8 to 10
// of a inverted in bits 4 to 6 of the second byte.

#include <array>
#include <initializer_list>

#include "common/dcc/cls_dcc_cmd.h"
#include "common/platform/vb.h"

namespace dcc {

// Function states F0 to F28, each 0 or 1.
using F_Array = std::array<Integer, 29>;

inline constexpr Integer kMaxLokAdresse = 10239;

class cls_dcc_commands {
 public:
  // Locomotive function groups.
  cls_dcc_cmd Cmd_FG1(Integer adr, const F_Array& f) const;
  cls_dcc_cmd Cmd_FG2(Integer adr, const F_Array& f) const;
  cls_dcc_cmd Cmd_FG3(Integer adr, const F_Array& f) const;
  cls_dcc_cmd Cmd_FG4(Integer adr, const F_Array& f) const;
  cls_dcc_cmd Cmd_FG5(Integer adr, const F_Array& f) const;
  // 128 speed steps: step 0 to 126, direction 0 forward (any other value reverse); the emergency
  // stop overrides the step.
  cls_dcc_cmd Cmd_Speed_128(Integer adr, Integer fahrstufe, Long richtung, bool nothalt) const;
  cls_dcc_cmd cmd_MAN(Integer adr, bool man, bool ow5, bool ow6) const;

  // Broadcasts.
  cls_dcc_cmd SSP() const;               // emergency stop
  cls_dcc_cmd SSP_ohne_Nothalt() const;  // stop
  cls_dcc_cmd Aufgleis_253() const;
  cls_dcc_cmd Aufgleis_XF2() const;
  cls_dcc_cmd Systemzeit() const;
  cls_dcc_cmd Nop() const;  // idle packet
  cls_dcc_cmd Test_254() const;

  cls_dcc_cmd Consist_Prog(Integer adr, Integer consist_adr, Long richtung) const;
  // New long address 1 to 10239 into CV 17/18; anything else throws Packet_Error.
  cls_dcc_cmd Short_Adr(Integer adr, Integer neue_adr) const;
  cls_dcc_cmd Reset(Integer adr) const;      // hard reset
  cls_dcc_cmd Ruecksetz(Integer adr) const;  // decoder reset

  // Programming on the main: K 1 write, 0 verify.
  cls_dcc_cmd Bit_Prog(Integer adr, Long k, Long cv, Integer bit, Integer wert) const;
  cls_dcc_cmd POM_Prog(Integer adr, Long cv, Byte wert) const;
  cls_dcc_cmd POM_Read(Integer adr, Long cv, Byte wert) const;

  // Accessory decoders.
  cls_dcc_cmd Cmd_Acc_Basic(Integer a, Integer output, Integer on) const;
  cls_dcc_cmd Cmd_Acc_Ext(Integer a, Integer aspect) const;
  cls_dcc_cmd Acc_POM_Prog(Long a, Long cv, Byte wert) const;
  cls_dcc_cmd Acc_Bit_Prog(Long a, Long k, Long cv, Integer bit, Integer wert) const;
  // CV 0 gives a packet without bytes.
  cls_dcc_cmd Acc_POM_Read(Long a, Long cv, Byte wert) const;
  // The older layout 0AAA11VV (only the lowest bit of the CV's high part is carried).
  cls_dcc_cmd Acc_POM_Prog_old(Long a, Long cv, Byte wert) const;
  cls_dcc_cmd Acc_POM_Prog_Ext(Long a, Long cv, Byte wert) const;
  cls_dcc_cmd Acc_NOP(Integer a) const;

 private:
  // The locomotive address field; an address outside 0 to 10239 throws Packet_Error.
  static void AddAddress(cls_dcc_cmd& p, Integer adr);
  // A locomotive packet: the address field, then the bytes.
  static cls_dcc_cmd Lok(Integer adr, std::initializer_list<long long> bytes);
};

}  // namespace dcc
