#pragma once
// Check byte of the update device's binary frames: the running XOR of the frame's bytes, or the
// Dallas/Maxim CRC-8 (CRC-8/MAXIM: polynomial x^8 + x^5 + x^4 + 1, least significant bit first,
// reflected form 0x8C, no final XOR). Mode 1 selects the CRC; every other mode value the XOR.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

// One step: check := check XOR data, then, in mode 1, the CRC-8 of that value. The new value is
// stored in check and returned. The mode is passed in, so the process-wide CRC_Mode of cvdesk and
// a transport's own mode both use this function.
Byte UpdateCheckByte(Byte& check, const Byte& data, Byte mode);

namespace devlink {
// Runs UpdateCheckByte from seed over bytes[from..to] (inclusive).
Byte check_over(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to, Byte seed,
                Byte mode);
}  // namespace devlink
