/*
 * Converts text between Windows-1252 bytes and UTF-8, and splits or joins CR LF text lines.
 * Decoding passes each byte through to_unicode, where bytes 0x80..0x9F go through the kHigh table
 * and all others keep their value, and put_utf8 then encodes the code point. Encoding walks the
 * UTF-8 in place, gathers each sequence into a code point and asks from_unicode for its byte. The
 * line helpers do not use the code-page functions.
 */
#include "common/platform/codepage.h"

#include <algorithm>

namespace cp1252 {

namespace {
// 0x80..0x9F; the unassigned bytes keep their C1 code point so that they round-trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes by code-point range. For example, U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6) =
// 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9.
void put_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
}  // namespace

char32_t to_unicode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

int from_unicode(char32_t c) {
  // ASCII and 0xA0..0xFF equal their byte. The other code points are searched in kHigh, and a
  // match at index i gives byte 0x80+i.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) put_utf8(out, to_unicode(b));
  return out;
}

void from_utf8_in_place(std::string& s) {
  // Every character takes at most as many bytes in Windows-1252 as in UTF-8, so the output never
  // overtakes the input.
  std::size_t i = 0, o = 0;
  const std::size_t n = s.size();
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t c;
    std::size_t len;
    if (b < 0x80) {
      // A run of ASCII is the same in both.
      std::size_t j = i + 1;
      while (j < n && static_cast<unsigned char>(s[j]) < 0x80) ++j;
      // o never exceeds i, so the destination starts before the source range, which std::copy
      // allows for overlapping ranges moving toward the front.
      if (o != i) std::copy(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(j), s.begin() + static_cast<std::ptrdiff_t>(o));
      o += j - i;
      i = j;
      continue;
    }
    // The lead byte fixes the sequence length and its payload bits. A stray continuation byte, or
    // any byte from 0xF8 up, falls to the last branch and becomes one '?' per byte.
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; }
    else { s[o++] = '?'; ++i; continue; }
    // A sequence cut off by the end of the text yields a single '?', and its remaining bytes are
    // dropped.
    if (i + len > n) { s[o++] = '?'; break; }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (cb & 0x3F);
    }
    // Only the lead byte is skipped, so the byte that broke the sequence is read again as the
    // start of the next one.
    if (!ok) { s[o++] = '?'; ++i; continue; }
    i += len;
    int v = from_unicode(c);
    s[o++] = v < 0 ? '?' : static_cast<char>(v);
  }
  s.resize(o);
}

std::string from_utf8(std::string_view utf8) {
  std::string out(utf8);
  from_utf8_in_place(out);
  return out;
}

}  // namespace cp1252

namespace textlines {

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // A CR directly followed by LF counts as one line end: "a\r\nb\n" gives {"a","b"}, while
      // "a\n\nb" gives {"a","","b"}.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c);
    }
  }
  // Empty text gives no lines, and a last line without a line end is still kept.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Every line, the last included, gets CR LF, so join_crlf(split("a\nb")) is "a\r\nb\r\n".
std::string join_crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace textlines
