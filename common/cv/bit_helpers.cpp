/*
 * Converts between CV bytes and flag arrays and splits or joins accessory and function-output
 * addresses; each function computes from its arguments alone. Results wider than the target type
 * go through vb::ToInteger, vb::ToLong or vb::ToByte.
 */
#include "common/cv/bit_helpers.h"

BitFlags Byte_to_Bits(Byte b) {
  BitFlags f;
  for (int k = 0; k < 8; ++k) f.flag[k] = vb::Bool((b >> k) & 1);
  return f;
}

Byte Bits_to_Byte(const BitFlags& flags) {
  int b = 0;
  for (int k = 0; k < 8; ++k)
    if (flags.flag[k] == vb::True) b |= 1 << k;
  return static_cast<Byte>(b);
}

Byte Set_Bit(Byte value, Integer bit) {
  if (bit < 0 || bit > 7) throw vb::OverflowError();
  return static_cast<Byte>(value | (1 << bit));
}

Byte Clear_Bit(Byte value, Integer bit) {
  if (bit < 0 || bit > 7) return value;
  return static_cast<Byte>(value & (255 - (1 << bit)));
}

Long Dec_Long(Long n) { return vb::ToLong(static_cast<long long>(n) - 1); }

Integer Adr_Low6(Integer x) { return static_cast<Integer>(x & 63); }
Integer Adr_High5(Integer x) { return static_cast<Integer>((x & 0x7C0) / 64); }
// 64LL keeps the sum in 64 bits, so an out-of-range result reaches vb::ToInteger instead of
// wrapping.
Integer Adr_Join(Integer low, Integer high) { return vb::ToInteger(low + high * 64LL); }

Integer Objadr_from_CVs(Integer lo, Integer hi) {
  // Example: lo 5 and hi 65 give 1 x 256 + 5 x 4 + 1 = 277; Objadr_CV_Low and Objadr_CV_High take
  // 277 back to 5 and 65.
  return vb::ToInteger((hi & 7) * 256LL + lo * 4LL + (hi & 0xC0) / 64);
}
Integer Objadr_CV_Low(Integer a) { return static_cast<Integer>((a & 252) / 4); }
Integer Objadr_CV_High(Integer a) { return static_cast<Integer>((a & 0x700) / 256 + (a & 3) * 64); }
Integer Adr_Port_Join(Integer a, Integer b) { return vb::ToInteger(a * 4LL + b); }
Integer Adr_Div4(Integer x) { return static_cast<Integer>(vb::FloorDiv(x, 4)); }
Integer Adr_Mod4(Integer x) { return static_cast<Integer>(x & 3); }

Integer Calc_Output_Code(Integer index, Integer value) {
  long long code = 0;
  // Index 1 gives 14 and index 4 gives 2; value 1 then adds 32, so index 4 with value 1 yields 34.
  if (index == 1 || index == 2) code = index + 13;
  else if (index >= 3 && index <= 15) code = index - 2;
  return vb::ToInteger(code + value * 32LL);
}
