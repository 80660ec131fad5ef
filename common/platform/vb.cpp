/*
 * Converts doubles and whole numbers to the narrow integer types by rounding halves to even and
 * checking the range, parses numeric text leniently, and formats doubles without depending on the
 * locale. Every conversion that does not fit throws OverflowError. Val instead stops quietly at
 * the first character it cannot use and returns 0 when it found no digits.
 */
#include "common/platform/vb.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <limits>

namespace vb {

// Example: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2. NaN and infinities throw.
double RoundHalfEven(double v) {
  if (!std::isfinite(v)) throw OverflowError();
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

namespace {
// The negated test also throws on NaN, since every comparison with NaN is false.
template <class T>
T checked(double r) {
  // The upper bound is max + 1, exact as a power of two: max itself as a double is 2^63 for a
  // 64-bit type, where a cast is undefined.
  if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
        r < std::ldexp(1.0, std::numeric_limits<T>::digits)))
    throw OverflowError();
  return static_cast<T>(r);
}
template <class T>
T checked_whole(long long v) {
  if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      v > static_cast<long long>(std::numeric_limits<T>::max()))
    throw OverflowError();
  return static_cast<T>(v);
}
}  // namespace

Integer CInt(double v) { return checked<Integer>(RoundHalfEven(v)); }
Long CLng(double v) { return checked<Long>(RoundHalfEven(v)); }
long long CLngLng(double v) { return checked<long long>(RoundHalfEven(v)); }
Byte CByte(double v) { return checked<Byte>(RoundHalfEven(v)); }

Integer ToInteger(long long v) { return checked_whole<Integer>(v); }
Long ToLong(long long v) { return checked_whole<Long>(v); }
Byte ToByte(long long v) { return checked_whole<Byte>(v); }

double Int(double v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

// Example: "1 2.5e1x" becomes "12.5e1x" once blanks are dropped and reads as 125.
double Val(std::string_view s) {
  // Blanks, tabs and line feeds are skipped wherever they stand.
  std::string t;
  t.reserve(s.size());
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t.push_back(c);
  std::size_t i = 0;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    const bool hex = (t[1] == 'H' || t[1] == 'h');
    const unsigned base = hex ? 16 : 8;
    unsigned long long acc = 0;
    std::size_t digits = 0;
    for (i = 2; i < t.size(); ++i) {
      int d;
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      // An octal text stops at its first 8 or 9.
      if (static_cast<unsigned>(d) >= base) break;
      acc = acc * base + static_cast<unsigned>(d);
      ++digits;
      // Checked after every digit, so any value past 32 bits throws before acc could wrap.
      if (acc > 0xFFFFFFFFull) throw OverflowError();
    }
    if (digits == 0) return 0;
    // Up to 16 bits read as Integer, up to 32 bits as Long (two's complement).
    if (acc <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(acc));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(acc)));
  }
  std::string num;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) num.push_back(t[i++]);
  bool any = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) { num.push_back(c); any = true; }
    else if (c == '.' && !point) { num.push_back(c); point = true; }
    else break;
  }
  // A text with only a sign or a point, such as "-" or ".", reads as 0.
  if (!any) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
    std::string ex = "e";
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex.push_back(t[j++]);
    bool exp_digits = false;
    for (; j < t.size() && std::isdigit(static_cast<unsigned char>(t[j])); ++j) {
      ex.push_back(t[j]);
      exp_digits = true;
    }
    // An exponent letter with no digits after it is dropped, so "3e" reads as 3.
    if (exp_digits) num += ex;
  }
  // from_chars ignores the locale (Qt sets the user's locale at start-up).
  double out = 0;
  const char* b = num.c_str();
  // from_chars rejects a leading '+', so it is skipped here.
  if (*b == '+') ++b;
  std::from_chars(b, num.c_str() + num.size(), out);
  return out;
}

namespace {
// Drops trailing zeros after a point and then a bare point, only in forms without an exponent. A
// negative zero prints as "0".
std::string trim_number(std::string s) {
  if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}
}  // namespace

namespace {
// Locale-independent "%.<digits>g".
std::string general(double v, int digits) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  return trim_number(std::string(buf, r.ptr));
}
}  // namespace

std::string Str(double v) {
  // A whole number below 1e15 gets 16 digits so it prints in full without an exponent. Other
  // values get 15 significant digits, so 0.1 + 0.2 prints as "0.3".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return general(v, 16);
  return general(v, 15);
}

// Seven significant digits hide the float's binary error, so 0.1f prints as "0.1".
std::string StrSingle(float v) { return general(static_cast<double>(v), 7); }

}  // namespace vb
