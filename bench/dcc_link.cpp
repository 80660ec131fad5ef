// Packet round trips of the DCC interface link: the command station writes a packet line, the
// simulated interface on a pseudo-terminal answers "senddcc", and the receive event fetches the
// next packet from the scheduler, 10 000 times, against 10 000 line round trips through the serial
// control to a bare echo on a pseudo-terminal, measured in the same run. The track of the simulated
// interface takes packets at once, so the buffer level stays low and every answer fetches the next
// packet; the pacing timer is set out of the way. The target is at most 2 times the echo's time.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/pty_echo.h"
#include "common/dcc/dcc_station.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/pty_server.h"

namespace {

using bench::echo_run;
using bench::now_ns;
using bench::serve;

constexpr int kTrips = 10000;
constexpr int kQuiet = 3600000;  // a pacing interval that never comes during the run

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  auto dev = std::make_shared<devsim::DccInterface>("lodra");
  dev->packet_us = 0;
  auto dcc_server = serve(dev, "ttyDCCBENCH");
  auto echo_server = serve(std::make_shared<bench::Echo>(), "ttyECHO");
  if (!dcc_server || !echo_server) return 1;

  dcc::Command_Station st;
  dcc::cls_comm& comm = st.Comm;
  comm.DCC_Comport = dcc_server->link_path();
  comm.Connect();
  if (!comm.Send_DCC_Active()) {
    std::fprintf(stderr, "dcc_link: the interface did not switch the track on\n");
    return 1;
  }
  auto taken = [&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return dev->packets();
  };
  // One chain of packets: started by hand, the timer kept out of it (the first answer sets 20 ms).
  comm.Change_DCC_Timer(kQuiet);
  comm.Send_DCC_Command();
  ticks::wait_until([&] { return comm.DCC_Timer_Interval() == 20; }, 100);
  comm.Change_DCC_Timer(kQuiet);
  const int start = taken();
  std::int64_t t0 = now_ns();
  ticks::wait_until([&] { return taken() >= start + kTrips; }, 6000);
  const std::int64_t dcc_ns = now_ns() - t0;
  const int trips = taken() - start;
  comm.Close_Com_Port();

  const std::int64_t echo_ns = echo_run(echo_server->link_path(), kTrips);
  if (trips < kTrips || echo_ns <= 0) {
    std::fprintf(stderr, "dcc_link: incomplete run (%d packet round trips, echo %s)\n", trips,
                 echo_ns > 0 ? "complete" : "incomplete");
    return 1;
  }
  int bad = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    bad = dev->bad_packets();
  }
  const double ratio = static_cast<double>(dcc_ns) / static_cast<double>(echo_ns);
  std::printf("dcc_link: %d packet round trips %.3f s (%.1f us each), %d refused\n", kTrips, dcc_ns / 1e9,
              dcc_ns / 1e3 / kTrips, bad);
  std::printf("dcc_link: %d echo round trips   %.3f s (%.1f us each)\n", kTrips, echo_ns / 1e9, echo_ns / 1e3 / kTrips);
  const bool ok = ratio <= 2.0 && bad == 0;
  std::printf("dcc_link: ratio %.3f (target at most 2)  %s\n", ratio, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
