#include "common/ui/text_table_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/platform/codepage.h"
#include "common/ui/text_table.h"

namespace text_table_file {

namespace {

std::string row_line(int row) { return "StrNr = " + std::to_string(row); }
// The start of a text's line, before its quoted text.
std::string text_start(int lang) { return "Strings(StrNr, " + std::to_string(lang) + ") = "; }

// Reads the UTF-8 text of the file from a position on.
class Reader {
 public:
  explicit Reader(std::string text) : s_(std::move(text)) {}

  bool at_end() const { return pos_ >= s_.size(); }

  // The rest of the line (without its end), moving past the line end; false at the end of the
  // file.
  bool line(std::string& out) {
    if (at_end()) return false;
    std::size_t end = s_.find('\n', pos_);
    if (end == std::string::npos) end = s_.size();
    out = s_.substr(pos_, end - pos_);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    // A last line without its line end leaves the reader at the end of the file, not past it.
    pos_ = std::min(end + 1, s_.size());
    return true;
  }

  // Moves past the text when the file goes on with it.
  bool take(std::string_view what) {
    if (s_.compare(pos_, what.size(), what) != 0) return false;
    pos_ += what.size();
    return true;
  }

  // A quoted text after its opening quote, up to its closing quote, which must end the line.
  bool quoted(std::string& out) { return quoted_text(out) && (at_end() || take("\r\n") || take("\n")); }

  // A quoted text after its opening quote, up to and past its closing quote.
  bool quoted_text(std::string& out) {
    out.clear();
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c != '"') {
        out.push_back(c);
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '"') {
        out.push_back('"');
        ++pos_;
        continue;
      }
      return true;
    }
    return false;  // the file ends inside the text
  }

  // A whole number up to the next comma, moving past the comma.
  bool number_field(int& n) {
    const std::size_t comma = s_.find(',', pos_);
    if (comma == std::string::npos) return false;
    const auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + comma, n);
    if (ec != std::errc() || end != s_.data() + comma) return false;
    pos_ = comma + 1;
    return true;
  }

 private:
  std::string s_;
  std::size_t pos_ = 0;
};

bool row_number_is(const std::string& line, int row) {
  constexpr std::string_view head = "StrNr = ";
  if (line.compare(0, head.size(), head) != 0) return false;
  int n = -1;
  const char* first = line.data() + head.size();
  const char* last = line.data() + line.size();
  const auto [end, ec] = std::from_chars(first, last, n);
  return ec == std::errc() && end == last && n == row;
}

void append_quoted(std::string& out, const std::string& text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

std::string Export_Bytes() {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    out += row_line(row) + "\r\n";
    for (int lang = 0; lang < kTextLanguages; ++lang) {
      out += text_start(lang);
      append_quoted(out, Strings(row, lang));
      out += "\r\n";
    }
    out += "\r\n";
  }
  return cp1252::from_utf8(out);
}

Import_Result Import_Bytes(std::string_view bytes) {
  Import_Result r;
  Reader in(cp1252::to_utf8(bytes));
  std::string line;
  for (int row = 0; row < kTextRows; ++row) {
    if (!in.line(line) || !row_number_is(line, row)) return r;
    std::array<std::string, kTextLanguages> texts;
    for (int lang = 0; lang < kTextLanguages; ++lang)
      if (!in.take(text_start(lang) + '"') || !in.quoted(texts[static_cast<std::size_t>(lang)])) return r;
    // The empty line between blocks; the last block may end the file without it.
    if (!in.at_end() && (!in.line(line) || !line.empty())) return r;
    for (int lang = 0; lang < kTextLanguages; ++lang) set_Strings(row, lang, texts[static_cast<std::size_t>(lang)]);
    ++r.rows;
  }
  r.ok = true;
  return r;
}

std::string Export_Records_Bytes() {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    out += std::to_string(row);
    for (int lang = 0; lang < kTextLanguages; ++lang) {
      out.push_back(',');
      append_quoted(out, Strings(row, lang));
    }
    out += "\r\n";
  }
  return cp1252::from_utf8(out);
}

Import_Result Import_Records_Bytes(std::string_view bytes) {
  Import_Result r;
  Reader in(cp1252::to_utf8(bytes));
  for (int row = 0; row < kTextRows; ++row) {
    int n = -1;
    if (!in.number_field(n) || n != row) return r;
    std::array<std::string, kTextLanguages> texts;
    for (int lang = 0; lang < kTextLanguages; ++lang) {
      if (lang > 0 && !in.take(",")) return r;
      if (!in.take("\"") || !in.quoted_text(texts[static_cast<std::size_t>(lang)])) return r;
    }
    if (!in.at_end() && !in.take("\r\n") && !in.take("\n")) return r;
    for (int lang = 0; lang < kTextLanguages; ++lang) set_Strings(row, lang, texts[static_cast<std::size_t>(lang)]);
    ++r.rows;
  }
  r.ok = true;
  return r;
}

}  // namespace text_table_file
