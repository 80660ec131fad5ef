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

}  // namespace numfmt
