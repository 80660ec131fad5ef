#pragma once
// Numbers shown to the user in the user's own number format (decimal comma in German, point in
// English), as the regional settings would give them. File formats never use this.

#include <string>

namespace numfmt {

// The decimal separator of the user's locale (Qt's default locale, which follows the
// environment unless a program or test sets another).
std::string decimal_point();
// A number as the user reads it: up to 15 significant digits, no point for whole values, the
// locale's decimal separator otherwise (1.5 gives "1,5" in German).
std::string local_decimal(double v);
// A number with exactly `decimals` decimals (halves to even) and the locale's decimal separator
// (0.0455 with 3 gives "0,046" in German, 1 gives "1,000").
std::string local_fixed(double v, int decimals);

}  // namespace numfmt
