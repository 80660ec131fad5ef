#pragma once
// The grid script editor's display tables: the four command groups with their colours, each
// command's group (its column in the command picker) and row there, the colour of a parameter
// label being edited, and the comparison texts the parameter texts use. Init_Script_Display fills
// them; until then they hold zeros and empty texts. They live in sounddesk's script host.

#include <array>
#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

struct Script_Display {
  std::array<Long, 4> Cmd_Group_Colors{};  // RGB as red + 256 green + 65536 blue
  Long Par_Edit_Color = 0;
  std::array<Long, 34> Cmd_Group{};
  std::array<Long, 34> Cmd_Group_Row{};
  std::array<std::string, 4> Compare_Texts;
};

// The tables of the current context.
Script_Display& Display_Tables();
// Fills the tables; the comparison texts in the current language (texts 209..212).
void Init_Script_Display();
// The colour of the group of command c; a command outside 0..33 (a damaged project) takes group 0's.
Long Cmd_Group_Color(Long c);

}  // namespace sounddesk
