/*
 * Reads a decoder-software file whole into memory and parses its header, either the token form
 * that starts with "D" or the fixed-width form that starts with ";". Software_Reader serves bytes
 * from a cursor and throws Read_Error at the end; Read_Token and Read_Fixed_Record build on it,
 * and List_Header and Find_Entry walk the entries with them. Header numbers go through value_of,
 * where -1 marks one that does not fit, while listed IDs pass the stricter to_whole check.
 * List_Header catches Read_Error itself; Find_Entry rewinds first and lets it reach its caller.
 */
#include "common/project/software_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/platform/vb.h"

namespace software_file {
namespace {


bool is_delimiter(char c) { return c == '.' || c == ':' || c == ';' || c == '\t'; }

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(' ');
  // Empty or all-blank text gives an empty string; only spaces are trimmed, not tabs.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A whole number as CLng reads text: blanks around it, an optional sign, digits and an optional
// decimal part rounded half to even. nullopt for anything else.
std::optional<long long> to_whole(const std::string& text) {
  const std::string s = trim(text);
  if (s.empty()) return std::nullopt;
  // Example: " -12.5 " trims to "-12.5", passes the character check and rounds half to even to
  // -12; "1.2.3" fails at its second point and a lone "+" fails for want of digits.
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  bool digits = false, point = false;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') digits = true;
    else if (s[k] == '.' && !point) point = true;
    else return std::nullopt;
  }
  // At most 15 characters after the sign keep the integer part below 10^15, which a double holds
  // exactly.
  if (!digits || s.size() - i > 15) return std::nullopt;
  return static_cast<long long>(vb::RoundHalfEven(vb::Val(s)));
}

// A header number as Val reads it, its fraction cut off. One that no 64-bit number holds (or an
// "&H" number beyond 32 bits) reads as -1, which no ID, position, length or type takes.
long long value_of(const std::string& s) {
  try {
    // Fix cuts toward zero, so "12.9" gives 12 and "-3.7" gives -3.
    return vb::CLngLng(vb::Fix(vb::Val(s)));
  } catch (const vb::OverflowError&) {
    return -1;
  }
}

}  // namespace


std::optional<Software_Reader> Software_Reader::open(const std::string& path) {
  std::error_code ec;
  if (path.empty() || std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read at once; only badbit counts as a failure, since reaching the end of the
  // file is expected here.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return Software_Reader(std::move(bytes));
}

std::uint8_t Software_Reader::get() {
  if (pos_ >= b_.size()) throw Read_Error();
  return b_[pos_++];
}

std::string Software_Reader::get_chars(std::size_t n) {
  // Compared as n > size - pos, so pos + n cannot overflow; a short read moves the cursor to the
  // end, and every later read throws as well.
  if (n > b_.size() - pos_) {
    pos_ = b_.size();
    throw Read_Error();
  }
  std::string s(b_.begin() + pos_, b_.begin() + pos_ + n);
  pos_ += n;
  return s;
}

void Software_Reader::skip(std::size_t n) { get_chars(n); }

std::uint8_t Software_Reader::byte_at(long long pos) const {
  if (pos < 1 || pos > static_cast<long long>(b_.size())) throw Read_Error();
  return b_[pos - 1];
}

Token Read_Token(Software_Reader& r) {
  Token t;
  for (;;) {
    // The delimiter is stored apart from the text and consumed; a file that ends before a
    // delimiter throws from get and the partial token is lost.
    const char c = static_cast<char>(r.get());
    if (is_delimiter(c)) {
      t.delimiter = c;
      return t;
    }
    t.text.push_back(c);
  }
}

Header_Listing List_Header(Software_Reader& r) {
  Header_Listing out;
  try {
    const char first = static_cast<char>(r.get());
    if (first == 'D') {
      if (Read_Token(r).text != "F") return out;
      Read_Token(r);  // header token
      Token last;
      do {
        const Token id = Read_Token(r);
        const Token start = Read_Token(r);
        const Token length = Read_Token(r);
        const Token name = Read_Token(r);
        const Token major = Read_Token(r);
        const Token minor = Read_Token(r);
        Header_Row* row = nullptr;
        // A row is added only when the ID passes to_whole, yet all six tokens are read, so the
        // cursor stays aligned on the next entry.
        if (auto n = to_whole(id.text)) {
          out.rows.push_back({name.text, major.text + "." + minor.text, std::to_string(*n),
                              value_of(start.text), value_of(length.text)});
          row = &out.rows.back();
        }
        last = Read_Token(r);  // type
        if (row) row->type = value_of(last.text);
        // tr_entry is set from the type token even when the row was dropped for a bad ID.
        if (value_of(last.text) == 3) out.tr_entry = true;
        while (last.delimiter == '\t') last = Read_Token(r);
      } while (last.delimiter == ';');
    } else if (first == ';') {
      char sep;
      do {
        const Fixed_Record f = Read_Fixed_Record(r);
        if (const auto id = to_whole(f.id))
          out.rows.push_back({trim(f.name), f.version, std::to_string(*id), value_of(f.start), value_of(f.length)});
        sep = static_cast<char>(r.get());
      } while (sep == ';');
    }
  } catch (const Read_Error&) {
    // A header cut off by the end of the file keeps what was listed.
  }
  return out;
}

Entry_Search Find_Entry(Software_Reader& r, long id, Firmware_Entry& out) {
  r.rewind();
  const char first = static_cast<char>(r.get());
  if (first == ';') {
    for (;;) {
      const Fixed_Record f = Read_Fixed_Record(r);
      // IDs are compared through value_of, unlike the listing's to_whole: "12.7" matches id 12
      // here but is listed as 13.
      if (value_of(f.id) == id) {
        out.start = value_of(f.start);
        out.length = value_of(f.length);
        out.name = trim(f.name);
        out.type = value_of(f.type);
        return Entry_Search::Found;
      }
      const char sep = static_cast<char>(r.get());
      if (sep == ':') return Entry_Search::Not_In_File;
      if (sep != ';') return Entry_Search::Corrupt;
    }
  }
  if (first == 'D') {
    if (Read_Token(r).text != "F") return Entry_Search::Corrupt;
    Read_Token(r);
    for (;;) {
      const Token tid = Read_Token(r);
      const Token start = Read_Token(r);
      const Token length = Read_Token(r);
      const Token name = Read_Token(r);
      Read_Token(r);
      Read_Token(r);
      Token type = Read_Token(r);
      if (value_of(tid.text) == id) {
        out.start = value_of(start.text);
        out.length = value_of(length.text);
        out.name = name.text;
        out.type = value_of(type.text);
        return Entry_Search::Found;
      }
      while (type.delimiter == '\t') type = Read_Token(r);
      // A type ending with ":" or "." ends the header without a match.
      if (type.delimiter != ';') return Entry_Search::Not_In_File;
    }
  }
  return Entry_Search::Corrupt;
}

Fixed_Record Read_Fixed_Record(Software_Reader& r) {
  Fixed_Record f;
  // The six fields take 3 + 7 + 6 + 8 + 3 + 1 = 28 bytes in this order; a Read_Error partway
  // leaves the cursor at the end.
  f.id = r.get_chars(3);
  f.start = r.get_chars(7);
  f.length = r.get_chars(6);
  f.name = r.get_chars(8);
  f.version = r.get_chars(3);
  f.type = r.get_chars(1);
  return f;
}

}  // namespace software_file
