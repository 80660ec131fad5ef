/*
 * Converts between a byte and eight flags, one per bit, bit 0 first.
 */
#include "common/link/mod_helpers.h"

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
