#pragma once
// The texts the CV clipboard export window puts on the clipboard, in four formats:
//   0 a readable list ("CV#  29 =   6  description", excluded CVs as "CV#   8 = ---"),
//   1 tab-separated number, value and quoted description (for a spreadsheet),
//   2 a TL CV-set file ("SetName,..", "SetNr,..", "Obj,Set", then five lines per CV),
//   3 "CV,value" pairs.
// Formats 1 to 3 leave out the excluded CVs 8, 65, 248 to 253, 265, 839 and 842.

#include <optional>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace cvclip {

bool Excluded_CV(Long n);
std::string Page_High_Text(Long n);  // (n - 1) div 65536
std::string Page_Low_Text(Long n);   // ((n - 1) div 256) mod 256
Long Window_Number(Long n);          // ((n - 1) mod 256) + 257
Long Set_Number(Long n);             // n below 1025, else the window number

// The set file's header; an empty name reads "Name", an empty number "10".
std::string Set_Header(const std::string& name, const std::string& number);
// The text of one CV in a format (with its CR LF; "" when the format leaves it out).
std::string CV_Text(Long format, Long n, Integer value, const std::string& description);

// The whole text: scope 0 the changed CVs only, 1 every CV of the current project's table, in
// table order. Format 2 starts with the header given, format 3 with "CV,value".
std::string Export_Text(Long scope, Long format, const std::string& set_header = {});

// ---- pasted text ----
struct Pasted_CV {
  Long n = 0;
  Integer v = 0;
};
// A line that holds two numbers, as typed: the number, the value, and each as a number when it
// fits a Long.
struct Pasted_Line {
  std::string n_text;
  std::string v_text;
  std::optional<Long> n;
  std::optional<Long> v;
};
struct Paste_Parse {
  std::vector<Pasted_CV> pairs;   // the lines whose value is a CV value (0..255)
  Long skipped = 0;               // the other lines with two numbers
  std::vector<Pasted_Line> lines;  // every line with two numbers, in order
};
// Lines end at CR LF, LF or CR. On each line the first run of the digits 0..9 is the CV number and
// the second the value; the rest of the line is ignored, a line with fewer than two runs gives
// nothing.
Paste_Parse Parse_Pasted_CVs(const std::string& text);

}  // namespace cvclip
