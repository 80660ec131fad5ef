/*
 * Implements the KSJ text layer. Writer puts items through a records::FieldWriter as UTF-8 and
 * converts them to Windows-1252 only when bytes() or save() asks for them. Reader converts the
 * file bytes to UTF-8 once, hands out items from a records::FieldReader and remembers the line of
 * the last item so skip_line can drop the rest of that line. Number_Of turns item texts into
 * bounded whole numbers, while Line_Problem and File_Problems check written output against the
 * line grammar.
 */
#include "common/project/ksj_text.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "common/platform/codepage.h"
#include "common/platform/safe_file.h"
#include "common/platform/vb.h"

namespace ksj {

// Each character is replaced by one other, so the length is kept; UTF-8 multi-byte sequences hold
// no ASCII bytes and pass unchanged.
std::string Safe_Text(std::string_view utf8) {
  std::string out(utf8);
  for (char& c : out) {
    if (c == '"') c = '\'';
    else if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

Writer& Writer::text(std::string_view s) {
  // Most texts need no change: they go in without a copy.
  if (s.find_first_of("\"\r\n") == std::string_view::npos) w_.string(s);
  else w_.string(Safe_Text(s));
  return *this;
}

Writer& Writer::num(long long v) {
  w_.whole(v);
  return *this;
}

Writer& Writer::end() {
  w_.end_record();
  return *this;
}

Writer& Writer::close(std::string_view name) {
  std::string t = "/";
  t += name;
  return tag(t);
}

// The conversion runs anew on every call, and save() goes through it too.
std::string Writer::bytes() const { return cp1252::from_utf8(w_.text()); }

bool Writer::save(const std::string& path) const { return safe_file::write_all(path, bytes()); }

Reader::Reader(std::string utf8) : r_(std::move(utf8)) {}

Reader Reader::from_bytes(std::string_view cp1252_bytes) { return Reader(cp1252::to_utf8(cp1252_bytes)); }

std::optional<Reader> Reader::open(const std::string& path) {
  auto bytes = safe_file::read_all(path);
  if (!bytes) return std::nullopt;
  return from_bytes(*bytes);
}

Reader::Item Reader::next() {
  Item it;
  // Past the end last_line_ stays as it was, so skip_line still refers to the last real item.
  if (r_.eof()) return it;
  it.line = r_.line();
  records::FieldReader::Field f = r_.next();
  it.text = std::move(f.text);
  it.quoted = f.quoted;
  last_line_ = it.line;
  return it;
}

std::optional<long long> Reader::number(int bits) { return Number_Of(next().text, bits); }

// Lines count from 1, so before any item has been read last_line_ is 0 and nothing is dropped.
void Reader::skip_line() {
  while (!r_.eof() && r_.line() == last_line_) r_.next();
}

void Reader::rewind() {
  r_.rewind();
  last_line_ = 0;
}

// Example: "  -12.5 " is trimmed to "-12.5", passes the character check, rounds half to even to
// -12 and fits 32 bits; "-" or "." alone has no digit and gives nullopt.
std::optional<long long> Number_Of(std::string_view item, int bits) {
  std::size_t i = 0;
  while (i < item.size() && (item[i] == ' ' || item[i] == '\t')) ++i;
  std::size_t end = item.size();
  while (end > i && (item[end - 1] == ' ' || item[end - 1] == '\t')) --end;
  std::string_view s = item.substr(i, end - i);
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
  bool digits = false, point = false;
  for (std::size_t j = k; j < s.size(); ++j) {
    if (s[j] >= '0' && s[j] <= '9') digits = true;
    else if (s[j] == '.' && !point) point = true;
    else return std::nullopt;
  }
  // Longer texts are refused before they are converted.
  if (!digits || s.size() > 40) return std::nullopt;
  const double v = vb::RoundHalfEven(vb::Val(s));
  // lim is 2^(bits-1): for 16 bits the range is -32768 to 32767, so "32768" gives nullopt.
  const double lim = std::ldexp(1.0, bits - 1);
  if (v < -lim || v > lim - 1) return std::nullopt;
  return static_cast<long long>(v);
}

// Example: "A",-5,07 fails at item 3 with a leading zero; a trailing comma starts an item that "is
// empty"; characters after a closing quote fail the comma check.
std::string Line_Problem(std::string_view line) {
  if (line.empty()) return "empty line";
  std::size_t p = 0;
  int item = 0;
  while (true) {
    ++item;
    if (p >= line.size()) return "item " + std::to_string(item) + " is empty";
    if (line[p] == '"') {
      std::size_t q = line.find('"', p + 1);
      if (q == std::string_view::npos) return "item " + std::to_string(item) + " has no closing quote";
      p = q + 1;
    } else {
      std::size_t q = p;
      if (line[q] == '-') ++q;
      std::size_t d = q;
      while (q < line.size() && line[q] >= '0' && line[q] <= '9') ++q;
      if (q == d) return "item " + std::to_string(item) + " is neither a text nor a number";
      if (q - d > 1 && line[d] == '0') return "item " + std::to_string(item) + " has a leading zero";
      p = q;
    }
    if (p == line.size()) return {};
    if (line[p] != ',') return "item " + std::to_string(item) + " is followed by something other than a comma";
    ++p;
  }
}

std::vector<std::string> File_Problems(std::string_view bytes) {
  std::vector<std::string> out;
  std::size_t p = 0;
  int n = 0;
  while (p < bytes.size()) {
    ++n;
    std::size_t e = bytes.find_first_of("\r\n", p);
    if (e == std::string_view::npos) {
      out.push_back("line " + std::to_string(n) + ": no CR LF at its end");
      break;
    }
    std::string problem = Line_Problem(bytes.substr(p, e - p));
    if (bytes[e] != '\r' || e + 1 >= bytes.size() || bytes[e + 1] != '\n') {
      out.push_back("line " + std::to_string(n) + ": ends in a lone CR or LF");
      p = e + 1;
      continue;
    }
    if (!problem.empty()) out.push_back("line " + std::to_string(n) + ": " + problem);
    p = e + 2;
  }
  return out;
}

}  // namespace ksj
