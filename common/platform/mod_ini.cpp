#include "common/platform/mod_ini.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>
#include <vector>

#include "common/platform/codepage.h"
#include "common/platform/file_names.h"
#include "common/platform/safe_file.h"

namespace {

// The profile functions hand back at most this many characters (a 750-character buffer with its
// terminating null).
constexpr std::size_t kMaxValue = 749;

// One line of the file as it stands on disk (code-page bytes), with its line end.
struct Line {
  enum Kind { Other, Section, Key };
  std::string raw;  // the bytes, line end included
  Kind kind = Other;
  std::string name;   // section or key name, trimmed (code-page bytes)
  std::string value;  // key value, trimmed (code-page bytes)

  Line() = default;
  explicit Line(std::string bytes) : raw(std::move(bytes)) {}
};

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (blank(s.front()) || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (blank(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::vector<Line> parse(const std::string& bytes) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    std::size_t next = end;
    if (end == std::string::npos) {
      end = next = bytes.size();
    } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      next = end + 2;
    } else {
      next = end + 1;
    }
    Line l;
    l.raw = bytes.substr(pos, next - pos);
    std::string_view text = trim(std::string_view(bytes).substr(pos, end - pos));
    if (!text.empty() && text.front() == '[') {
      l.kind = Line::Section;
      text.remove_prefix(1);
      std::size_t close = text.find(']');
      l.name = std::string(trim(text.substr(0, close)));
    } else if (!text.empty() && text.front() != ';') {
      l.kind = Line::Key;
      std::size_t eq = text.find('=');
      l.name = std::string(trim(text.substr(0, eq)));
      if (eq != std::string_view::npos) l.value = std::string(trim(text.substr(eq + 1)));
    }
    lines.push_back(std::move(l));
    pos = next;
  }
  return lines;
}

// Names compare without regard to case, the way the profile functions compare them.
bool same_name(const std::string& cp_bytes, const std::string& utf8) {
  return QString::fromStdString(cp1252::to_utf8(cp_bytes))
             .compare(QString::fromStdString(utf8), Qt::CaseInsensitive) == 0;
}

// Line range [first, last) of the first section of that name: first is the header line.
struct SectionRange {
  std::size_t header, end;
};

std::optional<SectionRange> find_section(const std::vector<Line>& lines, const std::string& section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != Line::Section || !same_name(lines[i].name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && lines[end].kind != Line::Section) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> find_key(const std::vector<Line>& lines, const SectionRange& s,
                                    const std::string& key) {
  for (std::size_t i = s.header + 1; i < s.end; ++i)
    if (lines[i].kind == Line::Key && same_name(lines[i].name, key)) return i;
  return std::nullopt;
}

std::string ascii_case(std::string s, bool upper) {
  for (char& c : s)
    if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
  return s;
}

bool ends_with_line_end(const std::string& s) {
  return !s.empty() && (s.back() == '\n' || s.back() == '\r');
}

}  // namespace

std::string IniRead(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& def) {
  auto path = file_names::find_ci(file);
  if (!path) return def;
  auto bytes = safe_file::read_all(*path);
  if (!bytes) return def;
  const std::vector<Line> lines = parse(*bytes);
  auto s = find_section(lines, section);
  if (!s) return def;
  auto k = find_key(lines, *s, ascii_case(key, false));
  if (!k) return def;
  std::string value = lines[*k].value;
  if (value.size() > kMaxValue) value.resize(kMaxValue);
  return cp1252::to_utf8(value);
}

bool IniWrite(const std::string& section, const std::string& key, const std::string& value,
              const std::string& file) {
  const std::string path = file_names::resolve_ci(file);
  std::string old;
  if (auto found = file_names::find_ci(file)) {
    auto bytes = safe_file::read_all(*found);
    if (!bytes) {
      qWarning("IniWrite: cannot read %s", path.c_str());
      return false;
    }
    old = std::move(*bytes);
  }
  std::vector<Line> lines = parse(old);
  const std::string upper_key = ascii_case(key, true);
  const std::string cp_value = cp1252::from_utf8(value);

  auto s = find_section(lines, section);
  if (!s) {
    if (!lines.empty() && !ends_with_line_end(lines.back().raw)) lines.back().raw += "\r\n";
    lines.push_back(Line{"[" + cp1252::from_utf8(section) + "]\r\n"});
    lines.push_back(Line{cp1252::from_utf8(upper_key) + "=" + cp_value + "\r\n"});
  } else if (auto k = find_key(lines, *s, upper_key)) {
    // An existing key keeps the name it has in the file; only its value changes.
    lines[*k].raw = lines[*k].name + "=" + cp_value + "\r\n";
  } else {
    // A new key goes after the last non-empty line of the section, before any blank lines.
    std::size_t at = s->end;
    while (at > s->header + 1 && trim(lines[at - 1].raw).empty()) --at;
    if (!ends_with_line_end(lines[at - 1].raw)) lines[at - 1].raw += "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 Line{cp1252::from_utf8(upper_key) + "=" + cp_value + "\r\n"});
  }

  std::string out;
  for (const Line& l : lines) out += l.raw;
  if (!safe_file::write_all(path, out)) {
    qWarning("IniWrite: cannot write %s; the file stays as it was", path.c_str());
    return false;
  }
  return true;
}
