#pragma once
// The info texts of the function-sound page's rows: what each key F0..F28 does besides playing its
// sound, read from the current project's CVs, the key-output table and the scripts' key queries,
// in the current language. Rows as the page numbers them (0..18 F1..F19, 19 F0, 20..28 F20..F28).
// Reads only; Lade_Tasten_Tabelle must have run for the key-output items.

#include <array>
#include <string>

#include "common/platform/vb.h"

namespace key_info {

// The key-sound row of function m (0..28); -1 for anything else.
int Row_Of_Function(Integer m);
// The texts of the 29 rows. A key that input mapping sends to no function adds nothing.
std::array<std::string, 29> Key_Info_Texts();

}  // namespace key_info
