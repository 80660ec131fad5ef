// The device console's packet stream: 10 000 packets, each sent when the simulated interface on a
// pseudo-terminal answers the one before with "senddcc sync", against 10 000 line round trips
// through the serial control to a bare echo on a pseudo-terminal, measured in the same run (the
// median of three rounds of each). The target is at most 2 times the echo's time.
#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/pty_echo.h"
#include "bench/timing.h"
#include "sounddesk/device/console.h"
#include "tools/devsim/dcc_interface.h"

namespace {
constexpr int kTrips = 10000;
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  auto dev = std::make_shared<devsim::DccInterface>("lodra");
  dev->packet_us = 0;
  dev->sync = true;
  auto dcc_server = bench::serve(dev, "ttyCONSOLE");
  auto echo_server = bench::serve(std::make_shared<bench::Echo>(), "ttyECHO");
  if (!dcc_server || !echo_server) return 1;

  auto taken = [&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return dev->packets();
  };
  // Three rounds of both runs, one after the other, so a busy moment of the machine weighs on one
  // round only; the medians count.
  std::vector<double> console_rounds, echo_rounds;
  for (int round = 0; round < 3; ++round) {
    sounddesk::Console console;
    console.Port = dcc_server->link_path();
    // The chain starts with the connect; the clock starts with its first packet.
    std::int64_t t0 = 0;
    int start = 0;
    console.Status_Changed = [&](bool on) {
      if (!on) return;
      start = taken();
      t0 = bench::now_ns();
    };
    if (!console.Connect()) {
      std::fprintf(stderr, "console_stream: the interface did not switch the track on\n");
      return 1;
    }
    ticks::wait_until([&] { return taken() >= start + kTrips; }, 6000);
    const std::int64_t console_ns = bench::now_ns() - t0;
    const int trips = taken() - start;
    console.Tmr_DCC_Timeout.stop();
    console.Connected = false;
    console.Disconnect();
    const std::int64_t echo_ns = bench::echo_run(echo_server->link_path(), kTrips);
    if (trips < kTrips || echo_ns <= 0) {
      std::fprintf(stderr, "console_stream: incomplete run (%d packets, echo %s)\n", trips,
                   echo_ns > 0 ? "complete" : "incomplete");
      return 1;
    }
    console_rounds.push_back(static_cast<double>(console_ns));
    echo_rounds.push_back(static_cast<double>(echo_ns));
  }
  const double console_ns = bench::median(console_rounds);
  const double echo_ns = bench::median(echo_rounds);
  int bad = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    bad = dev->bad_packets();
  }
  const double ratio = console_ns / echo_ns;
  std::printf("console_stream: %d packets paced by sync %.3f s (%.1f us each), %d refused\n", kTrips,
              console_ns / 1e9, console_ns / 1e3 / kTrips, bad);
  std::printf("console_stream: %d echo round trips    %.3f s (%.1f us each)\n", kTrips, echo_ns / 1e9,
              echo_ns / 1e3 / kTrips);
  const bool ok = ratio <= 2.0 && bad == 0;
  std::printf("console_stream: ratio %.3f (target at most 2)  %s\n", ratio, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
