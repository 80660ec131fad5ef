#include "common/platform/record_fields.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "common/platform/codepage.h"
#include "common/platform/safe_file.h"
#include "common/platform/vb.h"

namespace records {

FieldReader::FieldReader(std::string text) : t_(std::move(text)) { rewind(); }

void FieldReader::rewind() {
  pos_ = 0;
  line_ = 1;
  // Skip a leading blank run and empty lines so that eof() is exact.
  while (pos_ < t_.size() && (t_[pos_] == '\r' || t_[pos_] == '\n' || t_[pos_] == ' ' || t_[pos_] == '\t')) {
    if (t_[pos_] == '\n') ++line_;
    else if (t_[pos_] == '\r' && (pos_ + 1 >= t_.size() || t_[pos_ + 1] != '\n')) ++line_;
    ++pos_;
  }
}

std::optional<FieldReader> FieldReader::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FieldReader(cp1252::to_utf8(bytes));
}

bool FieldReader::eof() const { return pos_ >= t_.size(); }
int FieldReader::line() const { return line_; }
bool FieldReader::at_line_start() const {
  return pos_ == 0 || t_[pos_ - 1] == '\n' || t_[pos_ - 1] == '\r';
}

bool FieldReader::skip_past_line(std::string_view tag) {
  for (std::size_t at = t_.find(tag, pos_); at != std::string::npos; at = t_.find(tag, at + 1)) {
    std::size_t from = at, to = at + tag.size();
    if (from > pos_ && t_[from - 1] == '"' && to < t_.size() && t_[to] == '"') {
      --from;
      ++to;
    }
    const bool starts = from == 0 || t_[from - 1] == '\n' || t_[from - 1] == '\r';
    const bool ends = to == t_.size() || t_[to] == '\r' || t_[to] == '\n';
    if (!starts || !ends) continue;
    if (to < t_.size() && t_[to] == '\r') ++to;
    if (to < t_.size() && t_[to] == '\n') ++to;
    for (std::size_t i = pos_; i < to; ++i)
      if (t_[i] == '\n' || (t_[i] == '\r' && (i + 1 >= t_.size() || t_[i + 1] != '\n'))) ++line_;
    pos_ = to;
    return true;
  }
  return false;
}

FieldReader::Field FieldReader::next() {
  if (eof()) throw PastEnd();
  Field f;
  while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t')) ++pos_;
  if (pos_ < t_.size() && t_[pos_] == '"') {
    f.quoted = true;
    ++pos_;
    while (pos_ < t_.size() && t_[pos_] != '"') {
      // A quoted text ends at its closing quote; a line end inside belongs to the text.
      if (t_[pos_] == '\n') ++line_;
      f.text.push_back(t_[pos_++]);
    }
    if (pos_ < t_.size()) ++pos_;  // closing quote
    // Anything up to the separator after the closing quote is dropped.
    while (pos_ < t_.size() && t_[pos_] != ',' && t_[pos_] != '\r' && t_[pos_] != '\n') ++pos_;
  } else {
    while (pos_ < t_.size() && t_[pos_] != ',' && t_[pos_] != '\r' && t_[pos_] != '\n')
      f.text.push_back(t_[pos_++]);
    while (!f.text.empty() && (f.text.back() == ' ' || f.text.back() == '\t')) f.text.pop_back();
  }
  // Consume the separator: a comma, or a line end (CR LF, CR or LF).
  if (pos_ < t_.size()) {
    if (t_[pos_] == ',') {
      ++pos_;
    }
  }
  // Blanks and line ends between records are skipped, so that eof() is true after the last field.
  while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\r' || t_[pos_] == '\n')) {
    if (t_[pos_] == '\n') ++line_;
    else if (t_[pos_] == '\r' && (pos_ + 1 >= t_.size() || t_[pos_ + 1] != '\n')) ++line_;
    ++pos_;
    // A comma right after a line end starts an empty field, which stays for the next read.
  }
  return f;
}

std::string FieldReader::read_string() { return next().text; }

namespace {
bool parse_number(const std::string& s, double& out) {
  if (s.empty()) { out = 0; return true; }
  if (s == "#TRUE#") { out = -1; return true; }
  if (s == "#FALSE#") { out = 0; return true; }
  // A number field holds a number and nothing else (Val would take "12abc" as 12).
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  if (s.size() > i + 1 && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
    out = vb::Val(s);
    return true;
  }
  bool digits = false, point = false, exp = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point && !exp) point = true;
    else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digits && !exp) {
      exp = true;
      if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) ++i;
    } else return false;
  }
  if (!digits) return false;
  out = vb::Val(s);
  return true;
}
}  // namespace

double FieldReader::read_number() { return number_of(next()); }

double FieldReader::number_of(const Field& f) {
  double v;
  if (!parse_number(f.text, v)) throw TypeMismatch("Type mismatch: \"" + f.text + "\"");
  return v;
}

long long FieldReader::read_whole() {
  const Field f = next();
  const double v = number_of(f);
  try {
    return vb::CLngLng(v);
  } catch (const vb::OverflowError&) {
    throw TypeMismatch("Type mismatch: \"" + f.text + "\"");  // no 64-bit whole number
  }
}

bool FieldReader::read_bool() {
  Field f = next();
  if (f.text == "#TRUE#") return true;
  if (f.text == "#FALSE#") return false;
  double v;
  if (!f.quoted && parse_number(f.text, v)) return v != 0;
  throw TypeMismatch("Type mismatch: \"" + f.text + "\"");
}

FieldWriter& FieldWriter::number(double v) {
  sep();
  out_ += vb::Str(v);
  return *this;
}

bool FieldWriter::save(const std::string& path) const {
  return safe_file::write_all(path, cp1252::from_utf8(out_));
}

}  // namespace records
