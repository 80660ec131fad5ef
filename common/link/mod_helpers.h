#pragma once
// Small value helpers shared by the windows and the transfer code.

#include "common/platform/vb.h"

// Eight flags, flag k standing for bit k of a byte; each -1 (set) or 0.
struct BitFlags {
  Integer flag[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// flag k := bit k of b is set.
BitFlags Byte_to_Bits(Byte b);
// Sum of 2^k over the flags that are exactly -1; any other value counts as clear.
Byte Bits_to_Byte(const BitFlags& flags);
