#pragma once
// Number semantics of the decoder programs: 16-bit Integer, 32-bit Long, 8-bit Byte, banker's
// rounding, flooring Int, truncating integer division, Val, and -1/0 booleans. Every module uses
// these helpers instead of ad-hoc casts so that a stored file or a device sees the same numbers.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using Integer = std::int16_t;
using Long = std::int32_t;
using Byte = std::uint8_t;
using Single = float;

namespace vb {

// Booleans kept in 16-bit fields and files.
constexpr Integer True = -1;
constexpr Integer False = 0;
constexpr Integer Bool(bool b) { return b ? True : False; }
constexpr bool IsTrue(long long v) { return v != 0; }

// A value that does not fit its type ("overflow error").
class OverflowError : public std::overflow_error {
 public:
  explicit OverflowError(const std::string& what = "Overflow") : std::overflow_error(what) {}
};

// Rounds half to even (CInt, CLng, CLngLng, CByte); throws OverflowError outside the type's range.
double RoundHalfEven(double v);
Integer CInt(double v);
Long CLng(double v);
long long CLngLng(double v);
Byte CByte(double v);

// Checked narrowing of whole numbers.
Integer ToInteger(long long v);
Long ToLong(long long v);
Byte ToByte(long long v);

// Int floors, Fix truncates.
double Int(double v);
double Fix(double v);

// `\`: integer division truncating toward zero (operands already whole numbers).
constexpr long long IDiv(long long a, long long b) { return a / b; }
// Mod keeps the sign of the dividend.
constexpr long long Mod(long long a, long long b) { return a % b; }
// Floor division and its remainder (alignment, sample conversions).
constexpr long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
constexpr long long FloorMod(long long a, long long b) { return a - FloorDiv(a, b) * b; }

// Val: reads a leading number (blanks anywhere are skipped, "&H"/"&O" prefixes, "." decimals,
// exponent) and ignores the rest; no number gives 0.
double Val(std::string_view s);

// Decimal text of a number with "." as separator whatever the locale (CStr/Str without the
// leading blank): whole values without a point, singles with up to 7 significant digits.
std::string Str(double v);
std::string StrSingle(float v);

}  // namespace vb
