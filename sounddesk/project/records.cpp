/*
 * Builds the default steam set, keeps a sample's loop points inside its length, and reads the
 * four-hex-digit sample ID from a name; each function works only on the values it is handed.
 */
#include "sounddesk/project/records.h"

#include <cctype>

namespace sounddesk {

DSet_Rec Make_DSet_Default() {
  DSet_Rec d;
  d.SLOTS = 3;
  d.STUFEN = 0;
  // Step i gets 500 - 50 x i, so the ten times run 500, 450, ... down to 50 at i = 9.
  for (Integer i = 0; i < 10; ++i) d.time[static_cast<std::size_t>(i)] = static_cast<Integer>(500 - 50 * i);
  return d;
}

Loop_Moved Keep_Loop_Inside(Long& start, Long& end, Long size) {
  Loop_Moved moved;
  const Long last = size - 1;
  if (start < 0 || start > last) {
    start = 0;
    moved.start = true;
  }
  // This runs after the start may have moved, so an end before the corrected start also goes to
  // the last point; e.g. size 100, start 120, end 10: start becomes 0 and end stays 10.
  if (end < start || end > last) {
    end = last;
    moved.end = true;
  }
  return moved;
}

Long Sample_ID_From_Name(const std::string& name, bool any_case) {
  std::string seek = name;
  if (any_case)
    for (char& ch : seek) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const auto at = seek.find("ID(");
  // The marker is searched in the possibly upper-cased copy, but the digits are read from name
  // itself; past the end means fewer than four characters follow the marker.
  if (at == std::string::npos || at + 7 > name.size()) return 0;
  Long id = 0;
  for (std::size_t i = at + 3; i < at + 7; ++i) {
    const int c = std::tolower(static_cast<unsigned char>(name[i]));
    // Digits accumulate most significant first: "ID(01aF" gives 0x01AF = 431.
    if (c >= '0' && c <= '9') id = id * 16 + (c - '0');
    else if (c >= 'a' && c <= 'f') id = id * 16 + (c - 'a' + 10);
    else return 0;
  }
  return id;
}

}  // namespace sounddesk
