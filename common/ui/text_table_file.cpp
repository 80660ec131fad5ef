#include "common/ui/text_table_file.h"

#include <array>
#include <charconv>

#include "common/platform/codepage.h"
#include "common/ui/text_table.h"

namespace text_table_file {

namespace {

std::string row_line(int row) { return "StrNr = " + std::to_string(row); }
std::string text_start(int lang) { return "Strings(StrNr, " + std::to_string(lang) + ") = \""; }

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
    pos_ = end + 1;
    return true;
  }

  // Moves past the text when the file goes on with it.
  bool take(std::string_view what) {
    if (s_.compare(pos_, what.size(), what) != 0) return false;
    pos_ += what.size();
    return true;
  }

  // A quoted text after its opening quote, up to its closing quote, which must end the line.
  bool quoted(std::string& out) {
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
      return at_end() || take("\r\n") || take("\n");
    }
    return false;  // the file ends inside the text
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

}  // namespace

std::string Export_Bytes() {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    out += row_line(row) + "\r\n";
    for (int lang = 0; lang < kTextLanguages; ++lang) {
      out += text_start(lang);
      for (char c : Strings(row, lang)) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
      }
      out += "\"\r\n";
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
      if (!in.take(text_start(lang)) || !in.quoted(texts[static_cast<std::size_t>(lang)])) return r;
    // The empty line between blocks; the last block may end the file without it.
    if (!in.at_end() && (!in.line(line) || !line.empty())) return r;
    for (int lang = 0; lang < kTextLanguages; ++lang) set_Strings(row, lang, texts[static_cast<std::size_t>(lang)]);
    ++r.rows;
  }
  r.ok = true;
  return r;
}

}  // namespace text_table_file
