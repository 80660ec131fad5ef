#pragma once
// Volume step (0..9, 3 dB each, step 0 = full volume) to the volume byte that CVs and scripts
// store, in which 0 means full volume. Step k of 1..9 is 256 x 10^(-3k/20) rounded; index 10 is 0.

#include <array>

#include "common/platform/vb.h"

inline constexpr std::array<Integer, 11> Volume_Table{0, 181, 128, 91, 64, 46, 32, 23, 16, 11, 0};
