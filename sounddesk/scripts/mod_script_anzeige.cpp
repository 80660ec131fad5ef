/*
 * Fills the script editor's display tables held by the script host and answers a command's group
 * colour from them. Init_Script_Display must run first; until then Cmd_Group_Color returns 0 for
 * every command.
 */
#include "sounddesk/scripts/mod_script_anzeige.h"

#include "common/platform/context.h"
#include "common/ui/text_table.h"
#include "sounddesk/scripts/sounddesk_script_host.h"

namespace sounddesk {

namespace {

// Packs a colour with red in the lowest byte: rgb(255, 220, 220) = 255 + 56320 + 14417920 =
// 14474495.
constexpr Long rgb(Long r, Long g, Long b) { return r + 256 * g + 65536 * b; }

// Group and picker row of commands 0..33.
constexpr std::array<std::array<Long, 2>, 34> kCommandPlaces{{
    {0, 1},  {0, 1},  {0, 2},  {0, 3},  {1, 1},  {1, 2},  {3, 1},  {2, 1},  {0, 4},  {0, 5},  {0, 6},  {3, 3},
    {2, 2},  {2, 3},  {0, 7},  {2, 4},  {2, 5},  {0, 8},  {0, 9},  {0, 10}, {2, 6},  {1, 3},  {1, 4},  {1, 5},
    {2, 7},  {2, 8},  {3, 2},  {2, 9},  {2, 10}, {0, 11}, {2, 11}, {2, 12}, {1, 6},  {1, 7},
}};

}  // namespace

Script_Display& Display_Tables() { return Script_Host().Display; }

void Init_Script_Display() {
  Script_Display& d = Display_Tables();
  d.Cmd_Group_Colors = {rgb(230, 230, 255), rgb(200, 255, 200), rgb(255, 220, 220), rgb(255, 255, 200)};
  d.Par_Edit_Color = rgb(255, 255, 255);
  // Command c takes its group from the first column and its picker row from the second; e.g.
  // command 6 is group 3, row 1.
  for (std::size_t c = 0; c < kCommandPlaces.size(); ++c) {
    d.Cmd_Group[c] = kCommandPlaces[c][0];
    d.Cmd_Group_Row[c] = kCommandPlaces[c][1];
  }
  const int lang = common_ctx().Sprache;
  // Texts 209..212 fill Compare_Texts[0..3] in order.
  for (int k = 0; k < 4; ++k) d.Compare_Texts[static_cast<std::size_t>(k)] = Strings(209 + k, lang);
}

Long Cmd_Group_Color(Long c) {
  const Script_Display& d = Display_Tables();
  // An out-of-range c falls back to group 0; the groups come from kCommandPlaces, all within 0..3,
  // so the colour index stays inside the four colours.
  const Long group = c >= 0 && c < static_cast<Long>(d.Cmd_Group.size()) ? d.Cmd_Group[static_cast<std::size_t>(c)] : 0;
  return d.Cmd_Group_Colors[static_cast<std::size_t>(group)];
}

}  // namespace sounddesk
