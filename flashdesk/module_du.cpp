#include "flashdesk/module_du.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/platform/vb.h"

namespace flashdesk {
namespace {

bool is_delimiter(char c) { return c == '.' || c == ':' || c == ';' || c == '\t'; }

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A whole number as CLng reads text: blanks around it, an optional sign, digits and an optional
// decimal part rounded half to even. nullopt for anything else.
std::optional<long long> to_whole(const std::string& text) {
  const std::string s = trim(text);
  if (s.empty()) return std::nullopt;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  bool digits = false, point = false;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') digits = true;
    else if (s[k] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digits || s.size() - i > 15) return std::nullopt;
  return static_cast<long long>(vb::RoundHalfEven(vb::Val(s)));
}

long long value_of(const std::string& s) { return static_cast<long long>(vb::Val(s)); }

bool ieq_prefix(const std::string& name, const char* p) {
  const std::size_t n = std::char_traits<char>::length(p);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != p[i]) return false;
  return true;
}
bool ieq_suffix(const std::string& name, const char* s) {
  const std::size_t n = std::char_traits<char>::length(s);
  if (name.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(name[name.size() - n + i])) != s[i]) return false;
  return true;
}

}  // namespace

std::optional<Software_Reader> Software_Reader::open(const std::string& path) {
  std::error_code ec;
  if (path.empty() || std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return Software_Reader(std::move(bytes));
}

std::uint8_t Software_Reader::get() {
  if (pos_ >= b_.size()) throw Read_Error();
  return b_[pos_++];
}

std::string Software_Reader::get_chars(std::size_t n) {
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
        if (auto n = to_whole(id.text)) {
          out.rows.push_back({name.text, major.text + "." + minor.text, std::to_string(*n),
                              value_of(start.text), value_of(length.text)});
          row = &out.rows.back();
        }
        last = Read_Token(r);  // type
        if (row) row->type = value_of(last.text);
        if (value_of(last.text) == 3) out.tr_entry = true;
        while (last.delimiter == '\t') last = Read_Token(r);
      } while (last.delimiter == ';');
    } else if (first == ';') {
      char sep;
      do {
        const auto id = to_whole(r.get_chars(3));
        const long long start = value_of(r.get_chars(7));
        const long long length = value_of(r.get_chars(6));
        const std::string name = trim(r.get_chars(8));
        const std::string version = r.get_chars(3);
        if (id) out.rows.push_back({name, version, std::to_string(*id), start, length});
        r.skip(1);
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
      if (value_of(r.get_chars(3)) == id) break;
      r.skip(25);
      const char sep = static_cast<char>(r.get());
      if (sep == ':') return Entry_Search::Not_In_File;
      if (sep != ';') return Entry_Search::Corrupt;
    }
    out.start = value_of(r.get_chars(7));
    out.length = value_of(r.get_chars(6));
    out.name = trim(r.get_chars(8));
    r.skip(3);  // version
    out.type = value_of(r.get_chars(1));
    return Entry_Search::Found;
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
      if (type.delimiter != ';') return Entry_Search::Not_In_File;
    }
  }
  return Entry_Search::Corrupt;
}

std::int32_t File_Time_High(long long unix_seconds, long nanoseconds) {
  const long long ft = (unix_seconds + 11644473600LL) * 10000000LL + nanoseconds / 100;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(ft) >> 32));
}

std::string Find_Newest_Software(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  std::string result;
  std::int32_t best = 0;
  for (const auto& e : entries) {
    if (e.is_directory(ec)) continue;
    const auto t = e.last_write_time(ec);
    if (ec) continue;
    const auto sys = std::chrono::file_clock::to_sys(t);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sys.time_since_epoch()).count();
    const long long secs = ns >= 0 ? ns / 1000000000LL : -((-ns + 999999999LL) / 1000000000LL);
    const std::int32_t high = File_Time_High(secs, static_cast<long>(ns - secs * 1000000000LL));
    if (high <= best) continue;
    const std::string name = e.path().filename().string();
    if ((ieq_prefix(name, "DEC") && ieq_suffix(name, "DAT")) || (ieq_prefix(name, "DS") && ieq_suffix(name, "KFW"))) {
      result = folder + name;
      best = high;
    }
  }
  return result;
}

std::string Caption_Path(const std::string& path) {
  // Count characters, not bytes: a UTF-8 character starts at every byte that is not 10xxxxxx.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < path.size(); ++i)
    if ((static_cast<unsigned char>(path[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() < 31) return path;
  return "..." + path.substr(starts[starts.size() - 30]);
}

}  // namespace flashdesk
