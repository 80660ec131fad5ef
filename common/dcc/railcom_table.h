#pragma once
// The RailCom decode table shared by both programs: a received byte (index 0 to 255) gives the
// 6-bit value of its 4-of-8 code word (RCN-217), 224 to 229 for the six control code words 0x0F,
// 0x3C, 0x87, 0xC3, 0xE1 and 0xF0, and 255 for a byte that is no code word.

#include <array>

#include "common/platform/vb.h"

namespace dcc {

using RailCom_Table = std::array<Integer, 256>;

// The program-wide table; all 255 until InitRailComTable has run.
extern RailCom_Table RailComTable;
// Builds the 256 entries and stores them in RailComTable (again on every call, always the same).
void InitRailComTable();

}  // namespace dcc
