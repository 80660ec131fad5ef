#pragma once
// The port list gathered on a thread of its own while a program builds its window, for a start-up
// that needs it only afterwards. take() waits for it; the list is list_ports()'s. With a test's port
// source installed, or when nothing was started, take() lists at once.

#include <future>
#include <vector>

#include "common/platform/serial_control.h"

namespace serial {

class PortScan {
 public:
  PortScan() = default;
  static PortScan start();
  std::vector<PortInfo> take();

 private:
  std::future<std::vector<PortInfo>> result_;
};

}  // namespace serial
