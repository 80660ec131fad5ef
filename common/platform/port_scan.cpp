#include "common/platform/port_scan.h"

namespace serial {

PortScan PortScan::start() {
  PortScan scan;
  // The system source lists through QSerialPortInfo and the file system only; a test's source is
  // asked on the thread that uses it.
  if (&port_source() == &system_ports())
    scan.result_ = std::async(std::launch::async, [] { return system_ports().list(); });
  return scan;
}

std::vector<PortInfo> PortScan::take() {
  if (!result_.valid()) return list_ports();
  return result_.get();
}

}  // namespace serial
