/*
 * Turns CVs and CV sets into clipboard text and parses pasted text back. Parsing first splits the
 * text into non-empty lines. Keyed lines ("key,value") update a running Keyed_CV record, and each
 * "Obj,CV" line emits that record if all its fields are in range. Parse_CV_Paste falls back to
 * two-field number lines when no "CVWert" key appears, and Parse_Set_Paste also turns "Obj,Set"
 * lines into set-adding steps.
 */
#include "setdesk/cv_clipboard.h"

#include <charconv>
#include <optional>

#include "common/project/cls_Sets_Coll.h"

namespace setdesk {

namespace {

// Every written line ends with CR LF.
constexpr const char* kEol = "\r\n";

// Keeps empty fields: "a,,b" gives three fields, "a," gives "a" and "", and "" gives a single
// empty field.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// CR and LF each end a line and blank lines are dropped, so "x\r\n\r\ny" yields "x" and "y".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') {
      if (!line.empty()) out.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// A whole number with nothing else in the field but surrounding blanks.
std::optional<long long> number_of(const std::string& field) {
  // Only spaces are trimmed, not tabs. "  42 " gives 42, while "4x", "+4" or a value overflowing
  // long long give nullopt, since from_chars must consume the whole trimmed field without error.
  const auto b = field.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const auto e = field.find_last_not_of(' ');
  long long v = 0;
  const char* first = field.data() + b;
  const char* last = field.data() + e + 1;
  const auto [p, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || p != last) return std::nullopt;
  return v;
}

bool in_range(std::optional<long long> v, long long lo, long long hi) { return v && *v >= lo && *v <= hi; }

void append_block(std::string& out, long long hi, long long lo, long long nr, long long value) {
  out += "CVPageHi," + std::to_string(hi) + kEol;
  out += "CVPageLo," + std::to_string(lo) + kEol;
  out += "CVNr," + std::to_string(nr) + kEol;
  out += "CVWert," + std::to_string(value) + kEol;
  out += std::string("Obj,CV") + kEol;
}

// The CV record of the keyed forms, kept from line to line. A field whose last line held no valid
// number is empty, and a block with an empty field is not stored.
struct Keyed_CV {
  // Fields persist from block to block, so a block giving only CVWert reuses the previous page and
  // CV number. Before any CVNr line the number is 0, which fails the 1..1024 range.
  std::optional<long long> hi{0}, lo{0}, nr{0}, value{0};
  // The record when every field is within its range.
  std::optional<CVWert_Rec> record() const {
    if (!in_range(hi, 0, 255) || !in_range(lo, 0, 255) || !in_range(nr, 1, 1024) || !in_range(value, 0, 255))
      return std::nullopt;
    CVWert_Rec r;
    r.CVPageHi = static_cast<Byte>(*hi);
    r.CVPageLo = static_cast<Byte>(*lo);
    r.CVNr = static_cast<Integer>(*nr);
    r.CVWert = static_cast<Integer>(*value);
    return r;
  }
  // Takes a keyed line; true when its key is one of the four fields.
  bool take(const std::string& key, const std::string& field) {
    // Keys match exactly and case-sensitively. An unknown key leaves the record untouched.
    std::optional<long long>* slot = key == "CVPageHi" ? &hi : key == "CVPageLo" ? &lo : key == "CVNr" ? &nr
                                     : key == "CVWert" ? &value : nullptr;
    if (!slot) return false;
    *slot = number_of(field);
    // The slot now holds nullopt if the field was no number, which blocks the record until a later
    // line gives a valid one.
    return true;
  }
};

}  // namespace

std::string Form_A(const std::vector<CVWert_Rec>& cvs) {
  std::string out;
  for (const auto& cv : cvs) append_block(out, cv.CVPageHi, cv.CVPageLo, cv.CVNr, cv.CVWert);
  return out;
}

std::string Form_B(const cls_CV_Set& set) {
  // The set header comes first and ends with "Obj,Set", so a set paste adds the set before storing
  // its CVs.
  std::string out = "SetName," + set.Name + kEol + "SetNr," + std::to_string(set.Nummer) + kEol + "Obj,Set" + kEol;
  for (const auto& page : set)
    for (const auto& cv : *page) append_block(out, page->PageHi(), page->PageLo(), cv->CV_Number, cv->CVWert);
  return out;
}

std::string Form_C(const cls_CV_Set& set) {
  std::string out = "Set-Name: " + set.Name + kEol + "Set-Nummer: " + std::to_string(set.Nummer) + kEol;
  for (const auto& page : set) {
    // The CV31/CV32 page line is written only for pages numbered above 3.
    if (page->PageNr > 3)
      out += "CV-Page: CV31 = " + std::to_string(page->PageHi()) + ", CV32 = " + std::to_string(page->PageLo()) + kEol;
    for (const auto& cv : *page)
      out += "CV " + std::to_string(cv->CV_Number) + " = " + std::to_string(cv->CVWert) + kEol;
  }
  return out;
}

std::vector<CVWert_Rec> Parse_CV_Paste(const std::string& text) {
  std::vector<CVWert_Rec> out;
  const auto lines = lines_of(text);
  Keyed_CV rec;
  bool keyed = false;
  for (const auto& line : lines) {
    const auto f = split(line, ',');
    if (f.size() != 2) continue;
    // A "CVWert" key marks the text as keyed even when its value is invalid, which suppresses the
    // form-D fallback.
    if (f[0] == "CVWert") keyed = true;
    if (rec.take(f[0], f[1])) continue;
    if (f[0] == "Obj" && f[1] == "CV")
      if (auto r = rec.record()) out.push_back(*r);
  }
  // Empty text gives an empty result, and keyed text never falls through to form D.
  if (keyed || lines.empty()) return out;

  const std::string& first = lines.front();
  // Only the first line chooses the separator, with comma preferred. For "5;3" it is ';', and
  // later lines using a comma then split into one field and are skipped.
  const char sep = first.find(',') != std::string::npos ? ',' : first.find(';') != std::string::npos ? ';' : '\0';
  if (sep == '\0') return out;
  for (const auto& line : lines) {
    const auto f = split(line, sep);
    if (f.size() != 2) continue;
    // A form-D line always lands on page Hi 0, Lo 1. For "29;6" this gives CV 29 with value 6.
    Keyed_CV plain{0, 1, number_of(f[0]), number_of(f[1])};
    if (auto r = plain.record()) out.push_back(*r);
  }
  return out;
}

std::vector<Paste_Step> Parse_Set_Paste(const std::string& text) {
  std::vector<Paste_Step> out;
  std::string name;
  Integer number = 0;
  Keyed_CV rec;
  for (const auto& line : lines_of(text)) {
    const auto f = split(line, ',');
    if (f.size() != 2) continue;
    if (f[0] == "SetName") {
      name = f[1];
    } else if (f[0] == "SetNr") {
      // A set number that is no number, or lies outside -32768..32767, is ignored and the previous
      // number stays.
      if (const auto n = number_of(f[1]); in_range(n, -32768, 32767)) number = static_cast<Integer>(*n);
    } else if (rec.take(f[0], f[1])) {
    } else if (f[0] == "Obj" && f[1] == "CV") {
      if (auto r = rec.record()) out.push_back(Paste_Step{Paste_Step::Kind::Store_CV, {}, 0, *r});
    } else if (f[0] == "Obj" && f[1] == "Set") {
      // The step uses the name and number seen so far, which also carry over to any later sets in
      // the same paste.
      out.push_back(Paste_Step{Paste_Step::Kind::Add_Set, name, number, {}});
    }
  }
  return out;
}

}  // namespace setdesk
