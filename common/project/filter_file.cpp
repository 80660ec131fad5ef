/*
 * Turns filter-file text into stage settings and stages back into file text. fields_of flattens
 * the text into one list of fields, ignoring line structure. Read_Settings walks that list as
 * key/value pairs, remembering the current stage from each "Filterstufe" and turning numbers into
 * slider bytes with the conversion functions. Write_Stages writes the five records of each stage
 * in the order the reader expects.
 */
#include "common/project/filter_file.h"

#include <cstdlib>
#include <optional>

namespace filter {

namespace {

// Splits the text at commas and line ends; a quoted field keeps its commas. Empty lines give no
// field.
std::vector<std::string> fields_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false, after_comma = false;
  // Closes the current field. at_line_end tells a line end from a comma: "a,\r\n" gives "a" at the
  // comma, then an empty field at the line end because after_comma is set.
  auto finish = [&](bool at_line_end) {
    // A line end right after a comma closes an empty field; an empty line gives none.
    if (!(at_line_end && !any && cur.empty() && !after_comma)) {
      // Plain fields lose their blanks; quoted ones keep what stood between the quotes.
      std::size_t b = 0, e = cur.size();
      // any is true once a quote opened the field, so only unquoted fields are trimmed.
      if (!any) {
        while (b < e && (cur[b] == ' ' || cur[b] == '\t')) ++b;
        while (e > b && (cur[e - 1] == ' ' || cur[e - 1] == '\t')) --e;
      }
      out.push_back(cur.substr(b, e - b));
    }
    cur.clear();
    any = false;
    // Remembering the comma is what makes a line end right after it count as an empty field rather
    // than an empty line.
    after_comma = !at_line_end;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"') quoted = false;
      else cur.push_back(ch);
    } else if (ch == '"') {
      // An opening quote drops the unquoted text gathered so far, so leading blanks before "x"
      // leave just x.
      if (!any) cur.clear();
      quoted = true;
      any = true;
    } else if (ch == ',') {
      finish(false);
    } else if (ch == '\r' || ch == '\n') {
      // CR LF is taken as a single line end.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      finish(true);
    } else if (!any) {
      // After a closing quote any stays true, so trailing text is dropped: "ab"cd gives ab.
      cur.push_back(ch);
    }
  }
  // The last field counts even when the text does not end with a line end.
  if (any || !cur.empty()) finish(true);
  return out;
}

std::optional<double> number_of(const std::string& s) {
  if (s.empty()) return std::nullopt;
  const char* b = s.c_str();
  char* end = nullptr;
  const double v = std::strtod(b, &end);
  // Text after the number rejects the whole value, so "12abc" is unreadable.
  if (end == b || *end != '\0') return std::nullopt;
  return v;
}

bool in_byte_range(long long v) { return v >= 0 && v <= 255; }

std::string number_text(double v) { return vb::Str(v); }

}  // namespace

std::vector<Setting> Read_Settings(const std::string& text) {
  const auto fields = fields_of(text);
  std::vector<Setting> out;
  int stage = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& key = fields[i];
    const bool known = key == "Filterstufe" || key == "Filtertyp" || key == "Grenzfrequenz" || key == "QFaktor" ||
                       key == "Gain";
    // A known key takes the next field as its value. An unknown key advances by one field only, so
    // ["x","Gain","3"] still yields Gain 3.
    if (!known || i + 1 >= fields.size()) continue;
    const std::string& value = fields[++i];
    if (key == "Filtertyp") {
      // A type needs no number; its name maps straight to a list position.
      if (stage >= 0 && stage < kStages)
        out.push_back({stage, Setting::What::Type, Filtertyp_Name_2_Index(value)});
      continue;
    }
    const auto n = number_of(value);
    if (!n) continue;
    try {
      if (key == "Filterstufe") {
        // Stages 1..6 become 0..5. An out-of-range stage is still stored, so the records after it
        // are skipped until a valid "Filterstufe" follows.
        stage = vb::CInt(*n) - 1;
        continue;
      }
      if (stage < 0 || stage >= kStages) continue;
      int byte = 0;
      Setting::What what = Setting::What::Fc;
      if (key == "Grenzfrequenz") {
        byte = Grenzfrequenz_Hz_2_CV(vb::CInt(*n));
      } else if (key == "QFaktor") {
        byte = QFaktor_float_2_CV(*n);
        what = Setting::What::Q;
      } else {
        byte = Gain_float_2_CV(*n);
        what = Setting::What::Gain;
      }
      // A converted byte outside 0..255 is dropped, and the stage keeps its old value.
      if (in_byte_range(byte)) out.push_back({stage, what, byte});
    } catch (const vb::OverflowError&) {
      // A value no 16-bit byte can hold is passed over like any unreadable field.
    }
  }
  return out;
}

// Stage numbers are written 1-based, so Read_Settings maps them back to 0..5.
std::string Write_Stages(const std::array<cls_filter, kStages>& stages) {
  std::string out;
  for (int n = 0; n < kStages; ++n) {
    const cls_filter& s = stages[n];
    out += "\"Filterstufe\"," + std::to_string(n + 1) + "\r\n";
    out += "\"Filtertyp\",\"" + s.Filter_SaveName() + "\"\r\n";
    // The frequency is an integer; Q and gain go through vb::Str.
    out += "\"Grenzfrequenz\"," + std::to_string(s.Grenzfrequenz_Hz()) + "\r\n";
    out += "\"QFaktor\"," + number_text(s.QFaktor_float()) + "\r\n";
    out += "\"Gain\"," + number_text(s.Gain_float()) + "\r\n";
  }
  return out;
}

}  // namespace filter
