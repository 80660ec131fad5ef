#include "common/link/check_byte.h"

Byte UpdateCheckByte(Byte& check, const Byte& data, Byte mode) {
  Byte t = static_cast<Byte>(check ^ data);
  check = t;
  if (mode != 1) return check;
  // CRC-8/MAXIM table entries of the single-bit values 1, 2, 4 ... 128; the step is linear, so the
  // XOR of the entries of t's set bits is the table entry of t.
  static const Byte bit_value[8] = {0x5E, 0xBC, 0x61, 0xC2, 0x9D, 0x23, 0x46, 0x8C};
  Byte r = 0;
  for (int k = 0; k < 8; ++k)
    if (t & (1u << k)) r = static_cast<Byte>(r ^ bit_value[k]);
  check = r;
  return check;
}

namespace devlink {
Byte check_over(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to, Byte seed,
                Byte mode) {
  Byte c = seed;
  for (std::size_t i = from; i <= to && i < bytes.size(); ++i) UpdateCheckByte(c, bytes[i], mode);
  return c;
}
}  // namespace devlink
