#pragma once
// The partner-locomotive CV checks: the standard values that sound projects for the locomotives
// of the two partner makers carry. Each check that a project misses gives one line: a head
// ("CV<n> = <value>", padded with two blanks per character short of 10) and a German hint, with a
// tag that names the CV and the kind of check (value: the CV; bit b: (b + 1) x 65536 + CV; hint:
// 9 x 65536 + CV). Fixes are looked up by the tag's key: a value, "SB"/"CB" (set or clear the bit)
// or "CK" (ask the user).

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace ferro {

// Stand-ins for the manufacturer IDs that the NMRA assigned to the two partner makers; the
// CV 105 hint names them.
inline constexpr int kFerroManufacturerId = 151;
inline constexpr int kBrennelManufacturerId = 152;

enum class Kind { Value, Bit, Hint };

struct Line {
  std::string text;
  Long tag = 0;
};

inline constexpr const char* kAllChecked = "Alle CVs erfolgreich kontrolliert";

// The lines of a project whose CVs read through cv; dismissed CVs (decimal text) give no line.
// decoderklasse 2 adds the CV 12 check. No line at all gives the one closing line, tag 0.
std::vector<Line> Check_CVs(const std::function<Byte(Long)>& cv, Long decoderklasse,
                            const std::set<std::string>& dismissed);

// The fix-table key of a line's tag; a hint's CV is added to dismissed.
std::string Fix_Key(Long tag, std::set<std::string>& dismissed);
// The fix-table entry of a key ("" when it has none).
std::string Fix_Entry(const std::string& key);
// The bit a tag names (0-7), or -1 for a value or hint line.
int Tag_Bit(Long tag);

}  // namespace ferro
