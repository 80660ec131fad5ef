// What the line benchmarks share: a bare echo on a pseudo-terminal and the round trips of packet
// lines to it through the serial control, the yardstick their device runs are measured against.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tools/devsim/pty_server.h"

namespace bench {

inline std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sends every line back as it came.
class Echo : public devsim::DeviceModel {
 public:
  void receive(const devsim::Bytes& bytes) override {
    for (auto b : bytes) {
      line_.push_back(b);
      if (b == '\r') {
        answer("echo", line_);
        line_.clear();
      }
    }
  }

 private:
  devsim::Bytes line_;
};

// The device on a pseudo-terminal named name; null (and the reason on stderr) when it fails.
inline std::unique_ptr<devsim::PtyServer> serve(std::shared_ptr<devsim::DeviceModel> d, const char* name) {
  devsim::PtyServer::Options opt;
  opt.name = name;
  auto s = std::make_unique<devsim::PtyServer>(std::move(d), opt);
  std::string err;
  if (!s->start(&err)) {
    std::fprintf(stderr, "%s: %s\n", name, err.c_str());
    return nullptr;
  }
  return s;
}

// trips lines of a packet line's length, each sent when the echo of the one before is back; the
// nanoseconds they took, -1 when the run did not complete.
inline std::int64_t echo_run(const std::string& path, int trips) {
  serial::SerialControl port;
  port.set_Settings("38400,N,8,1");
  port.set_CommPort(path);
  port.set_RThreshold(1);
  if (!port.set_PortOpen(true)) return -1;
  const std::string line = "senddcc 00 41 41\r";
  int back = 0;
  port.OnComm = [&] {
    if (port.CommEvent() != serial::comEvReceive) return;
    while (port.InBufferCount() > 0) {
      for (char c : port.InputText()) {
        if (c == '\r' && ++back < trips) port.Output(line);
      }
    }
  };
  const std::int64_t t0 = now_ns();
  port.Output(line);
  ticks::wait_until([&] { return back >= trips; }, 6000);
  const std::int64_t took = now_ns() - t0;
  port.set_PortOpen(false);
  return back >= trips ? took : -1;
}

}  // namespace bench
