/*
 * Formats numbers with the decimal separator of the current QLocale: local_decimal replaces the
 * point in vb::Str's output, local_fixed builds both parts from one rounded integer.
 */
#include "common/platform/number_format.h"

#include <QLocale>

#include "common/platform/vb.h"

namespace numfmt {

std::string decimal_point() { return QLocale().decimalPoint().toStdString(); }

std::string local_decimal(double v) {
  std::string s = vb::Str(v);
  const auto p = s.find('.');
  if (p != std::string::npos) s.replace(p, 1, decimal_point());
  return s;
}

std::string local_fixed(double v, int decimals) {
  double scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  // Rounding once on the scaled value: 1.0625 with 3 decimals gives 1062.5, which rounds to even
  // 1062, so "1" and "062".
  const long long units = static_cast<long long>(vb::RoundHalfEven(v * scale));
  const unsigned long long whole = static_cast<unsigned long long>(units < 0 ? -units : units);
  std::string s = units < 0 ? "-" : "";
  s += std::to_string(whole / static_cast<unsigned long long>(scale));
  if (decimals > 0) {
    std::string frac = std::to_string(whole % static_cast<unsigned long long>(scale));
    // Zeros lost by to_string are padded back in front: 62 becomes "062" for 3 decimals.
    s += decimal_point() + std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  }
  return s;
}

}  // namespace numfmt
