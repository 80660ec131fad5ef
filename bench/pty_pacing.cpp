// Pacing of the device simulator: streams 64 KiB through a paced pseudo-terminal in each
// direction, through the serial control and QSerialPort, and compares the time it took with the
// line time of those bytes (38400 baud, 11 bits per byte) computed in the same run. The target is
// 1.00 to 1.02 times the line time.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tools/devsim/pty_server.h"

namespace {

class Counter : public devsim::DeviceModel {
 public:
  void receive(const devsim::Bytes&) override {}
};

std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

bool report(const char* what, std::int64_t took_ns, std::int64_t line_ns) {
  double ratio = static_cast<double>(took_ns) / static_cast<double>(line_ns);
  bool ok = ratio >= 1.00 && ratio <= 1.02;
  std::printf("%-16s %8.3f s  line time %8.3f s  ratio %.4f  %s\n", what, took_ns / 1e9, line_ns / 1e9, ratio,
              ok ? "ok" : "OUTSIDE 1.00-1.02");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::size_t n = 64 * 1024;
  devsim::PtyServer::Options opt;
  opt.paced = true;
  opt.name = "ttyPACED";
  devsim::PtyServer server(std::make_shared<Counter>(), opt);
  std::string err;
  if (!server.start(&err)) {
    std::fprintf(stderr, "pty_pacing: %s\n", err.c_str());
    return 1;
  }
  const std::int64_t line_ns = static_cast<std::int64_t>(n) * 11 * 1000000000LL / 38400;

  serial::SerialControl port;
  port.set_Settings("38400,N,8,2");
  port.set_CommPort(server.link_path());
  if (!port.set_PortOpen(true)) {
    std::fprintf(stderr, "pty_pacing: %s\n", port.LastError().c_str());
    return 1;
  }
  std::vector<std::uint8_t> data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7);

  // Host to device.
  std::int64_t t0 = now_ns();
  port.Output(data);
  ticks::wait_until([&] { return server.bytes_received() >= n; }, 6000);
  bool ok = server.bytes_received() >= n && report("host to device", server.last_receive_ns() - t0, line_ns);

  // Device to host.
  std::size_t got = 0;
  std::int64_t done = 0;
  t0 = now_ns();
  server.send(data);
  ticks::wait_until(
      [&] {
        while (port.InBufferCount() > 0) got += port.InputBytes().size();
        if (got >= n && !done) done = now_ns();
        return got >= n;
      },
      6000);
  ok = got >= n && report("device to host", done - t0, line_ns) && ok;
  port.set_PortOpen(false);
  server.stop();
  return ok ? 0 : 1;
}
