#pragma once
// For end-to-end tests on pseudo-terminals: the machine's port list as the programs see it,
// narrowed to the EXTRA_SERIAL_PORTS entries so that the machine's own serial ports are not
// probed; ports open through QSerialPort.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"

namespace testenv {

class ExtraPortsOnly : public serial::PortSource {
 public:
  std::vector<serial::PortInfo> list() override {
    std::vector<serial::PortInfo> out;
    const char* env = std::getenv("EXTRA_SERIAL_PORTS");
    const auto extra = serial::parse_extra_ports(env ? env : "");
    for (const auto& p : serial::system_ports().list())
      for (const auto& e : extra)
        if (p.path == e.path) out.push_back(p);
    return out;
  }
  std::unique_ptr<serial::Endpoint> open(const std::string& path, const serial::LineSettings& s,
                                         serial::OpenError* error) override {
    return serial::system_ports().open(path, s, error);
  }
};

}  // namespace testenv
