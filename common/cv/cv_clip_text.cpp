/*
 * Builds the clipboard texts of the CV export and reads pasted CV lists back. CV_Text formats one
 * CV in one of four formats. For CVs above 1024 it derives the page and window numbers from the
 * zero-based index n - 1. Export_Text walks the current project's CV table in order and joins
 * those texts after the header of the format. Parse_Pasted_CVs takes the first two digit runs of
 * each line and sorts the lines into accepted pairs and skipped ones.
 */
#include "common/cv/cv_clip_text.h"

#include <cmath>

#include "common/platform/codepage.h"
#include "common/project/cls_project.h"

namespace cvclip {

namespace {
// Blanks that fill a text up to a width; none when it is wider already.
std::string fill(std::size_t width, const std::string& text) {
  // Right-aligns by padding on the left, so fill(4, "29") gives two blanks and "CV#" + "  29"
  // keeps a four-wide column; a five-digit number gets no blanks and widens its line.
  return text.size() >= width ? std::string() : std::string(width - text.size(), ' ');
}
// The zero-based index from which pages and windows are counted, so CV 1025 becomes index 1024.
long long before(Long n) { return static_cast<long long>(n) - 1; }
}  // namespace

bool Excluded_CV(Long n) {
  return n == 8 || n == 65 || (n >= 248 && n <= 253) || n == 265 || n == 839 || n == 842;
}

// Worked example: CV 1025 has index 1024, giving page high 0, page low 4 and window 257; CV 1280
// has index 1279, giving page low 4 and window 255 + 257 = 512.
std::string Page_High_Text(Long n) { return std::to_string(vb::FloorDiv(before(n), 65536)); }
std::string Page_Low_Text(Long n) { return std::to_string(vb::FloorMod(vb::FloorDiv(before(n), 256), 256)); }
Long Window_Number(Long n) { return static_cast<Long>(vb::FloorMod(before(n), 256) + 257); }
// CV numbers up to 1024 are written as they are; higher ones become their number within the 256-CV
// window that CVPageHi and CVPageLo select.
Long Set_Number(Long n) { return n < 1025 ? n : Window_Number(n); }

std::string Set_Header(const std::string& name, const std::string& number) {
  return "SetName," + (name.empty() ? std::string("Name") : name) + "\r\nSetNr," +
         (number.empty() ? std::string("10") : number) + "\r\nObj,Set\r\n";
}

// An excluded CV keeps a "---" line in format 0 so the list shows every number; the other formats
// return an empty text, which Export_Text appends as nothing.
std::string CV_Text(Long format, Long n, Integer value, const std::string& description) {
  const std::string num = std::to_string(n);
  const std::string w = std::to_string(value);
  switch (format) {
    case 0:
      if (Excluded_CV(n)) return "CV#" + fill(4, num) + num + " = ---\r\n";
      // From CV 1025 on, format 0 shows the page pair and window number instead, e.g. CV 1025
      // reads "Page 0:4 CV# 257 = ...".
      if (n <= 1024) return "CV#" + fill(4, num) + num + " = " + fill(3, w) + w + "  " + description + "\r\n";
      return "Page " + Page_High_Text(n) + ":" + Page_Low_Text(n) + " CV# " + std::to_string(Window_Number(n)) +
             " = " + fill(3, w) + w + "  " + description + "\r\n";
    case 1:
      if (Excluded_CV(n)) return {};
      return num + "\t" + w + "\t\"" + description + "\"\r\n";
    case 2:
      if (Excluded_CV(n)) return {};
      return "CVPageHi," + Page_High_Text(n) + "\r\nCVPageLo," + Page_Low_Text(n) + "\r\nCVNr," +
             std::to_string(Set_Number(n)) + "\r\nCVWert," + w + "\r\nObj,CV\r\n";
    case 3:
      if (Excluded_CV(n)) return {};
      return num + "," + w + "\r\n";
    default:
      return {};
  }
}

// Any scope other than 0 exports every CV. A format other than 0 to 3 produces an empty text, with
// no header.
std::string Export_Text(Long scope, Long format, const std::string& set_header) {
  std::string out;
  // The header given is used only by format 2; with the default empty header, format 2 starts
  // directly with the CV blocks.
  if (format == 2) out = set_header;
  if (format == 3) out = "CV,value\r\n";
  for (auto& cv : Akt_Project().CVC) {
    if (scope == 0 && !cv->Aktiv()) continue;
    out += CV_Text(format, cv->Num(), cv->Wert(), cv->Info());
  }
  return out;
}

namespace {
// The digit run comes from vb::Val; a run too long for a Long falls outside the range and gives
// nullopt instead of a wrapped number.
std::optional<Long> as_long_in(const std::string& digits, long long lo, long long hi) {
  const double v = vb::Val(digits);
  if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi)) return std::nullopt;
  return static_cast<Long>(v);
}
}  // namespace

Paste_Parse Parse_Pasted_CVs(const std::string& text) {
  Paste_Parse out;
  auto is_digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  for (const std::string& line : textlines::split(text)) {
    std::size_t i = 0;
    // i is shared by both calls, so the second run starts after the first. Non-digits such as '-'
    // are skipped, so "-5" reads as 5.
    auto run = [&]() -> std::optional<std::string> {
      while (i < line.size() && !is_digit(line[i])) ++i;
      if (i >= line.size()) return std::nullopt;
      const std::size_t start = i;
      while (i < line.size() && is_digit(line[i])) ++i;
      return line.substr(start, i - start);
    };
    const auto first = run();
    if (!first) continue;
    const auto second = run();
    if (!second) continue;
    // lines also keeps the refused lines as typed, so a caller can show them.
    Pasted_Line l{*first, *second, as_long_in(*first, INT32_MIN, INT32_MAX), as_long_in(*second, INT32_MIN, INT32_MAX)};
    out.lines.push_back(l);
    // "29 6" gives the pair (29, 6). "CV 29 = 300" is counted as skipped because of its value. The
    // CV number itself is only checked to fit a Long.
    if (!l.n || !l.v || *l.v > 255) {
      ++out.skipped;
      continue;
    }
    out.pairs.push_back({*l.n, static_cast<Integer>(*l.v)});
  }
  return out;
}

}  // namespace cvclip
