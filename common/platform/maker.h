#pragma once
// Constants of the maker whose decoders the programs serve.

#include "common/platform/vb.h"

// The maker's NMRA manufacturer ID: the value of CV 8 and the high page (CV 31) of its indexed CVs.
constexpr Long Manufacturer_ID = 13;
