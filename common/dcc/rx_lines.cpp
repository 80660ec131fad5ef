/*
 * Splits incoming characters at CR into lines, caps each line at kMaxLine and reports an overflow
 * once per line.
 */
#include "common/dcc/rx_lines.h"

namespace dcc {

void Rx_Lines::feed(const std::string& chars) {
  for (char c : chars) {
    if (c == '\r') {
      std::string line;
      // The swap also empties rx_ for the next line.
      line.swap(rx_);
      overlong_ = false;
      if (on_line) on_line(line);
      continue;
    }
    if (rx_.size() < kMaxLine) {
      rx_ += c;
    } else if (!overlong_) {
      overlong_ = true;
      if (on_overlong) on_overlong();
    }
  }
}

void Rx_Lines::clear() {
  rx_.clear();
  overlong_ = false;
}

}  // namespace dcc
