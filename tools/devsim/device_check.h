#pragma once
// The check byte as the decoder behind the update device computes it, written apart from the
// program's own code so that a fault on either side shows up as a refused frame: the plain XOR of
// the bytes, or the Dallas/Maxim CRC-8 (1-Wire) worked bit by bit.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devsim {

enum class CheckKind { Xor, Crc8 };

// The check byte from seed over bytes[from..to] (inclusive; to must lie inside bytes).
std::uint8_t device_check(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to,
                          std::uint8_t seed, CheckKind kind);

}  // namespace devsim
