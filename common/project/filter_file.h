#pragma once
// Filter files (.flt): five records per stage, "Filterstufe", "Filtertyp", "Grenzfrequenz",
// "QFaktor", "Gain", each a quoted key, a comma and one value, CR LF after each record; numbers
// with "." whatever the locale. The reader takes key and value as two consecutive comma- or
// line-separated fields, so the line structure does not matter.

#include <array>
#include <string>
#include <vector>

#include "common/project/cls_filter.h"
#include "common/project/Mod_Filter.h"

namespace filter {

// One setting the file asks for, in file order: the list position of a type, or the slider byte
// of a corner frequency, Q or gain.
struct Setting {
  enum class What { Type, Fc, Q, Gain };
  int stage = 0;  // 0..5
  What what = What::Type;
  int value = 0;
};

// The settings of a file's text. Records before the first "Filterstufe" go to the first stage; a
// stage outside 1..6, an unreadable value and a value whose byte falls outside 0..255 are passed
// over (the stage keeps that value); an unknown key is skipped alone.
std::vector<Setting> Read_Settings(const std::string& text);

// The file text of six stages.
std::string Write_Stages(const std::array<cls_filter, kStages>& stages);

}  // namespace filter
