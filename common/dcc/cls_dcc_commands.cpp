/*
 * Every builder passes computed whole-number byte values through put, so a value outside a byte
 * does not silently wrap. Locomotive packets go through Lok, which writes the address field first.
 * Broadcast and accessory packets use plain with their complete byte list.
 */
#include "common/dcc/cls_dcc_commands.h"

#include <initializer_list>
#include <string>

#include "common/ui/text_table.h"

namespace dcc {

namespace {

// Bytes are computed as whole numbers; one that does not fit a byte is an overflow, never cut.
cls_dcc_cmd& put(cls_dcc_cmd& p, std::initializer_list<long long> bytes) {
  for (long long b : bytes) p.Add(vb::ToByte(b));
  return p;
}

// For a 300: H = 128 + (300 and 252) / 4 = 128 + 11 = 139, and P = (256 / 16) xor 112 = 96.
long long H(long long a) { return 128 + (a & 252) / 4; }
long long P(long long a) { return ((a & 1792) / 16) ^ 112; }
// CV 300 is sent as 299, which gives high 1 and low 43. CV 0 gives a low part of -1, which does
// not fit a byte.
long long cv_high(Long cv) { return (cv - 1LL) / 256; }
long long cv_low(Long cv) { return (cv - 1LL) % 256; }

// F(from) .. F(from + n - 1) as bits 0 .. n - 1.
long long bits(const F_Array& f, int from, int n) {
  long long v = 0;
  // With F1 and F3 on, from 1 and n 4 give 1 + 4 = 5.
  for (int i = 0; i < n; ++i) v += static_cast<long long>(f[static_cast<std::size_t>(from + i)]) << i;
  return v;
}

cls_dcc_cmd plain(std::initializer_list<long long> bytes) {
  cls_dcc_cmd p;
  put(p, bytes);
  return p;
}

}  // namespace

void cls_dcc_commands::AddAddress(cls_dcc_cmd& p, Integer adr) {
  if (adr < 0 || adr > kMaxLokAdresse)
    throw Packet_Error(OwnText("dcc_address_out_of_range") + " " + std::to_string(adr));
  // Address 3 gives the single byte 3. Address 1000 gives 192 + 3 = 195, followed by 1000 mod 256
  // = 232.
  if (adr <= 127) put(p, {adr});
  else put(p, {192 + adr / 256, adr % 256});
}

cls_dcc_cmd cls_dcc_commands::Lok(Integer adr, std::initializer_list<long long> bytes) {
  cls_dcc_cmd p;
  AddAddress(p, adr);
  put(p, bytes);
  return p;
}

cls_dcc_cmd cls_dcc_commands::Cmd_FG1(Integer adr, const F_Array& f) const {
  // F0 goes in bit 4 and F1 to F4 in bits 0 to 3: F0 and F1 on give 128 + 16 + 1 = 145.
  return Lok(adr, {128 + 16 * f[0] + bits(f, 1, 4)});
}
cls_dcc_cmd cls_dcc_commands::Cmd_FG2(Integer adr, const F_Array& f) const {
  return Lok(adr, {176 + bits(f, 5, 4)});
}
cls_dcc_cmd cls_dcc_commands::Cmd_FG3(Integer adr, const F_Array& f) const {
  return Lok(adr, {160 + bits(f, 9, 4)});
}
cls_dcc_cmd cls_dcc_commands::Cmd_FG4(Integer adr, const F_Array& f) const {
  return Lok(adr, {222, bits(f, 13, 8)});
}
cls_dcc_cmd cls_dcc_commands::Cmd_FG5(Integer adr, const F_Array& f) const {
  return Lok(adr, {223, bits(f, 21, 8)});
}

cls_dcc_cmd cls_dcc_commands::Cmd_Speed_128(Integer adr, Integer fahrstufe, Long richtung, bool nothalt) const {
  // Direction 0 sets bit 7. A step s above 0 is sent as s + 1 because value 1 is the emergency
  // stop; for example, step 10 forward gives 128 + 11 = 139.
  long long d = richtung == 0 ? 128 : 0;
  long long s = nothalt ? 1 : fahrstufe > 0 ? fahrstufe + 1 : 0;
  return Lok(adr, {63, d + s});
}

cls_dcc_cmd cls_dcc_commands::cmd_MAN(Integer adr, bool man, bool ow5, bool ow6) const {
  return Lok(adr, {62, (man ? 128 : 0) + (ow6 ? 64 : 0) + (ow5 ? 32 : 0)});
}

cls_dcc_cmd cls_dcc_commands::SSP() const { return plain({0, 65}); }
cls_dcc_cmd cls_dcc_commands::SSP_ohne_Nothalt() const { return plain({0, 64}); }
cls_dcc_cmd cls_dcc_commands::Aufgleis_253() const { return plain({253, 15}); }
cls_dcc_cmd cls_dcc_commands::Aufgleis_XF2() const { return plain({0, 221, 2}); }
cls_dcc_cmd cls_dcc_commands::Systemzeit() const { return plain({0, 194, 160, 20}); }
cls_dcc_cmd cls_dcc_commands::Nop() const { return plain({255, 0}); }
cls_dcc_cmd cls_dcc_commands::Test_254() const { return plain({254, 255, 255}); }

cls_dcc_cmd cls_dcc_commands::Consist_Prog(Integer adr, Integer consist_adr, Long richtung) const {
  return Lok(adr, {18 + richtung, consist_adr});
}

cls_dcc_cmd cls_dcc_commands::Short_Adr(Integer adr, Integer neue_adr) const {
  if (neue_adr < 1 || neue_adr > kMaxLokAdresse)
    throw Packet_Error(OwnText("dcc_new_address_out_of_range") + " " + std::to_string(neue_adr));
  return Lok(adr, {244, 192 + neue_adr / 256, neue_adr % 256});
}

cls_dcc_cmd cls_dcc_commands::Reset(Integer adr) const { return Lok(adr, {1}); }
cls_dcc_cmd cls_dcc_commands::Ruecksetz(Integer adr) const { return Lok(adr, {0}); }

cls_dcc_cmd cls_dcc_commands::Bit_Prog(Integer adr, Long k, Long cv, Integer bit, Integer wert) const {
  // The third byte carries K in bit 4, the value in bit 3 and the bit number in bits 0 to 2: k 1,
  // wert 1, bit 3 give 224 + 16 + 8 + 3 = 251.
  return Lok(adr, {232 + cv_high(cv), cv_low(cv), 224 + 16LL * k + 8LL * wert + bit});
}
cls_dcc_cmd cls_dcc_commands::POM_Prog(Integer adr, Long cv, Byte wert) const {
  return Lok(adr, {236 + cv_high(cv), cv_low(cv), wert});
}
cls_dcc_cmd cls_dcc_commands::POM_Read(Integer adr, Long cv, Byte wert) const {
  return Lok(adr, {228 + cv_high(cv), cv_low(cv), wert});
}

cls_dcc_cmd cls_dcc_commands::Cmd_Acc_Basic(Integer a, Integer output, Integer on) const {
  // For a 5, output 1, on 1: 128 + P(5) 112 + 8 + 2 x (5 mod 4) + 1 = 251.
  return plain({H(a), 128 + P(a) + 8LL * on + 2LL * (a % 4) + output});
}
cls_dcc_cmd cls_dcc_commands::Cmd_Acc_Ext(Integer a, Integer aspect) const {
  // The address used is shifted by 3, so a 1 is addressed as 4. Unlike the basic packet, the
  // second byte gets no 128.
  long long b = a + 3LL;
  return plain({H(b), P(b) + 2 * (b % 4) + 1, aspect});
}
cls_dcc_cmd cls_dcc_commands::Acc_POM_Prog(Long a, Long cv, Byte wert) const {
  return plain({H(a), 128 + P(a), 236 + cv_high(cv), cv_low(cv), wert});
}
cls_dcc_cmd cls_dcc_commands::Acc_Bit_Prog(Long a, Long k, Long cv, Integer bit, Integer wert) const {
  return plain({H(a), 128 + P(a), 232 + cv_high(cv), cv_low(cv), 224 + 16LL * k + 8LL * wert + bit});
}
cls_dcc_cmd cls_dcc_commands::Acc_POM_Read(Long a, Long cv, Byte wert) const {
  // Refusing CV 0 here avoids the low part of -1 that cv_low would produce.
  if (cv == 0) return cls_dcc_cmd{};
  return plain({H(a), 128 + P(a), 228 + cv_high(cv), cv_low(cv), wert});
}
cls_dcc_cmd cls_dcc_commands::Acc_POM_Prog_old(Long a, Long cv, Byte wert) const {
  // CV 300 (high 1) gives P(a) + 14 + 1 followed by 43.
  return plain({H(a), P(a) + 14 + cv_high(cv) % 2, cv_low(cv), wert});
}
cls_dcc_cmd cls_dcc_commands::Acc_POM_Prog_Ext(Long a, Long cv, Byte wert) const {
  return plain({H(a), P(a) + 2LL * (a % 4) + 1, 236 + cv_high(cv), cv_low(cv), wert});
}
cls_dcc_cmd cls_dcc_commands::Acc_NOP(Integer a) const { return plain({H(a), P(a) + 8}); }

}  // namespace dcc
