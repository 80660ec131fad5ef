#pragma once
// Reply lines of the interface device, assembled from the characters as they arrive: a CR ends a
// line (handed over without it), every other character, a line feed too, belongs to the line. A
// line is kept to its first 1024 characters: the rest up to the next CR is dropped, with one
// notice per line, and the following line is read as usual.

#include <functional>
#include <string>
#include <vector>

namespace dcc {

class Rx_Lines {
 public:
  static constexpr std::size_t kMaxLine = 1024;

  // Takes received characters; calls on_line for each completed line, in order.
  void feed(const std::string& chars);
  // Forgets a partly received line (FlushRxStr).
  void clear();
  const std::string& RxStr() const { return rx_; }

  std::function<void(const std::string& line)> on_line;
  // A line went past kMaxLine characters (once per line).
  std::function<void()> on_overlong;

 private:
  std::string rx_;
  bool overlong_ = false;
};

}  // namespace dcc
