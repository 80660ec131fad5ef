#pragma once
// The information line beside each function key F0..F28 of the function-key page: what the key
// does in the decoder as the current CVs, output names and scripts configure it. Box i holds the
// line of key i; a key that input mapping sends to key m adds its entries to box m (after what
// box m holds at that moment), and a key sent to no key adds nothing anywhere.
// Reads only; Lade_Tasten_Tabelle must have run for the output entries.

#include <array>
#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

// The entries of key i (0..28) appended to s, " + " between them (" Aufblenden" without one).
void Append_Key_Entries(Integer i, std::string& s);
// The 29 boxes after the input-mapping merge.
std::array<std::string, 29> Key_Info_Strings();

}  // namespace sounddesk
