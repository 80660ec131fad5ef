/*
 * Runs the command-station role. It reads the options into a CommandStation and the pty options,
 * picks the default link when no place is given, and starts the PtyServer. It then prints the
 * link, the pty and the EXTRA_SERIAL_PORTS line and sleeps until SIGINT or SIGTERM. Finally it
 * stops the server and reports how many lines the station received.
 */
#include "tools/devsim/station_main.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "tools/devsim/command_station.h"
#include "tools/devsim/help.h"
#include "tools/devsim/pty_server.h"

namespace devsim {
namespace {

// Written only by the signal handler; volatile sig_atomic_t makes that write seen by the waiting
// loop.
volatile std::sig_atomic_t g_station_stop = 0;
void on_station_signal(int) { g_station_stop = 1; }

int station_usage(const char* msg) { return print_usage_error(msg); }

}  // namespace

int station_main(int argc, char** argv) {
  if (asks_for_help(argc, argv)) return print_help();
  auto station = std::make_shared<CommandStation>();
  PtyServer::Options pty;
  pty.description = "Basa Command Station";
  pty.bits_per_byte = 10;  // 8N1
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    // The role's own option is accepted here and its value skipped.
    if (a == "--device" && has_value) {
      ++i;
    } else if (a == "--address" && has_value) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // The whole argument must be a decimal number, so "12x" is refused; "0", "128" and an empty
      // value fail the range.
      if (!end || *end || n < 1 || n > 127) return station_usage("--address takes 1 to 127");
      station->decoder.cv[0] = static_cast<std::uint8_t>(n);
    } else if (a == "--paced") {
      pty.paced = true;
    } else if (a == "--link" && has_value) {
      pty.link = argv[++i];
    } else if (a == "--dir" && has_value) {
      pty.dir = argv[++i];
    } else {
      return station_usage(("unknown option " + a).c_str());
    }
  }
  std::string err;
  // With --dir, the link is made as dir/name by PtyServer itself.
  if (pty.link.empty() && pty.dir.empty()) {
    pty.link = default_link_path("station", "basa", &err);
    if (pty.link.empty()) {
      std::fprintf(stderr, "devsim: %s\n", err.c_str());
      return 1;
    }
  }
  PtyServer server(station, pty);
  if (!server.start(&err)) {
    std::fprintf(stderr, "devsim: %s\n", err.c_str());
    return 1;
  }
  std::signal(SIGINT, on_station_signal);
  std::signal(SIGTERM, on_station_signal);
  std::printf("devsim: command station on %s (decoder address %d)\n", server.link_path().c_str(),
              static_cast<int>(station->decoder.cv[0]));
  std::printf("pty: %s\n", server.pty_path().c_str());
  std::printf("%s\n", server.extra_ports_line().c_str());
  std::fflush(stdout);
  while (!g_station_stop) ::pause();
  server.stop();
  // The serving thread has been joined by stop, so only this lock guards the read.
  std::lock_guard<std::recursive_mutex> lock(station->mutex());
  std::printf("devsim: %zu lines received\n", station->lines().size());
  return 0;
}

}  // namespace devsim
