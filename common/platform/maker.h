#pragma once
// Constants of the maker that several parts of the system write into decoders and images.

#include "common/platform/vb.h"

// The maker's NMRA manufacturer ID (the value of CV 8 of its decoders, and the CV 31 value of its
// own indexed CV pages).
inline constexpr Byte NMRA_Manufacturer_ID = 13;
