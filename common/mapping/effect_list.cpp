/*
 * Builds the names of the 29 output effects, indexed by effect code. Some names are text-table
 * rows in the current language and the rest are fixed names.
 */
#include "common/mapping/effect_list.h"

#include "common/ui/text_table.h"

std::array<std::string, 29> Effect_List_Lines() {
  // A row number stands for that text-table row in the current language; -1 for a fixed name.
  struct Line {
    int row;
    const char* fixed;
  };
  // The table holds exactly one entry per line of the result. A new effect changes this size, the
  // array size and the declaration together.
  static constexpr Line kLines[29] = {
      {228, ""}, {-1, "Mars Light"}, {-1, "Random Flicker"}, {-1, "Flashing Headlight"},
      {-1, "Single Pulse Strobe"}, {-1, "Double Pulse Strobe"}, {-1, "Rotary beacon simulation"},
      {-1, "Gyralight"}, {-1, "Ditch light type 1 right"}, {-1, "Ditch light type 1 left"},
      {-1, "Ditch light type 2 right"}, {-1, "Ditch light type 2 left"}, {229, ""}, {-1, "Soft Start"},
      {230, ""}, {-1, "FA aus bei Fahrt"}, {-1, "FA aus nach 5 Minuten"}, {-1, "FA aus nach 10 Minuten"},
      {231, ""}, {-1, "Servo Power Control"}, {232, ""}, {516, ""}, {233, ""}, {282, ""}, {283, ""},
      {517, ""}, {518, ""}, {519, ""}, {520, ""}};
  std::array<std::string, 29> lines;
  // The lines are built anew on each call, so a language change shows up on the next call.
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = kLines[i].row >= 0 ? Txt(kLines[i].row) : std::string(kLines[i].fixed);
  return lines;
}
