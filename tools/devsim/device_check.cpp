#include "tools/devsim/device_check.h"

namespace devsim {

namespace {

// One byte into the CRC: shifted out least significant bit first, the reflected polynomial
// x^8 + x^5 + x^4 + 1 folded in whenever a 1 falls out.
std::uint8_t crc8_step(std::uint8_t crc, std::uint8_t byte) {
  for (int bit = 0; bit < 8; ++bit) {
    const bool mix = ((crc ^ byte) & 1) != 0;
    crc >>= 1;
    byte >>= 1;
    if (mix) crc ^= 0x8C;
  }
  return crc;
}

}  // namespace

std::uint8_t device_check(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to,
                          std::uint8_t seed, CheckKind kind) {
  std::uint8_t c = seed;
  for (std::size_t i = from; i <= to; ++i) c = kind == CheckKind::Crc8 ? crc8_step(c, bytes.at(i)) : c ^ bytes.at(i);
  return c;
}

}  // namespace devsim
