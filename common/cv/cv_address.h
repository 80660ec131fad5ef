#pragma once
// The decoder's DCC address as CV 1 (short address), CV 17/18 (long address, CV 17 carrying the
// high part plus 192) and bit 5 of CV 29 (long address in use) hold it.

#include <optional>

#include "common/platform/vb.h"

namespace cvaddr {

constexpr Long Max_Address = 10239;

// What the address box shows after a CV change: with bit 5 set the long address (CV 17 less 192
// when it is 192 or more, times 256, plus CV 18), nothing when that lies outside 1..10239; with the
// bit clear CV 1 as it is (0 included).
std::optional<Long> Shown_Address();
// The address taken over when a project is opened: with bit 5 set (CV 17 And 63) * 256 + CV 18,
// else CV 1; nothing outside 1..10239.
std::optional<Long> Decoder_Address();
// Writes an address into the CVs through the project's CV property: below 128 CV 1 and bit 5
// cleared, otherwise CV 17/18 and bit 5 set. The address must lie in 1..10239.
void Write_Address(Long adr);

}  // namespace cvaddr
