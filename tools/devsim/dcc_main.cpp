/*
 * Builds a DccInterface and pty options from the command line, picks the default link path when no
 * place was given, then serves the device on a pty until SIGINT or SIGTERM sets a flag.
 * parse_dcc_options must run before use_default_link, because the default link is named after the
 * kind it stores. At the end the server is stopped before the counters are printed under the
 * device's mutex.
 */
#include "tools/devsim/dcc_main.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "tools/devsim/help.h"

namespace devsim {

namespace {

// Set only by the signal handler; the main loop checks it after each wake-up.
volatile std::sig_atomic_t g_dcc_stop = 0;
void on_dcc_signal(int) { g_dcc_stop = 1; }

// Accepts only a whole decimal string within lo..hi inclusive: for 1..1000, "12" passes while "",
// "12x" and "0" fail.
bool whole(const std::string& text, long lo, long hi, long* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Returns the locomotive at that address, adding a default one when none exists; the reference
// points into the vector and is good only until the next push_back.
DccLoco& loco_at(DccTrack& track, int address) {
  if (DccLoco* l = track.loco(address)) return *l;
  DccLoco l;
  l.address = address;
  track.locos.push_back(l);
  return track.locos.back();
}

}  // namespace

bool parse_dcc_options(const std::vector<std::string>& args, DccSetup* setup, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // First pass, so that the device is built with its kind before any other option sets its fields;
  // with several --kind options the last one wins.
  std::string kind = "lodra";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--kind" && i + 1 < args.size()) kind = args[++i];
  }
  if (kind.empty()) return fail("--kind takes a name");
  setup->kind = kind;
  setup->device = std::make_shared<DccInterface>(kind);
  DccInterface& d = *setup->device;
  setup->pty.name = "ttyDCC";
  setup->pty.description = "Korva Interface";
  setup->pty.bits_per_byte = 10;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    long v = 0;
    // Only a first word that does not start with "--" counts as the program name; a stray word
    // later ends in the unknown-option error.
    if (i == 0 && a.rfind("--", 0) != 0) continue;  // the program name
    // Only "--device dcc" is skipped; any other value makes the option unknown.
    if (a == "--device" && has_value && args[i + 1] == "dcc") ++i;
    else if (a == "--kind" && has_value) ++i;
    else if (a == "--name" && has_value) setup->pty.description = args[++i];
    else if (a == "--dir" && has_value) setup->pty.dir = args[++i];
    else if (a == "--link" && has_value) setup->pty.link = args[++i];
    else if (a == "--version" && has_value) d.version = args[++i];
    else if (a == "--revision" && has_value) d.revision = args[++i];
    else if (a == "--sync") d.sync = true;
    else if (a == "--paced") setup->pty.paced = true;
    else if (a == "--ok-from-ein" && has_value) {
      if (!whole(args[++i], 1, 1000, &v)) return fail("--ok-from-ein takes 1 to 1000");
      d.ok_from_ein = static_cast<int>(v);
    } else if (a == "--sync-stop" && has_value) {
      if (!whole(args[++i], 1, 1000000000, &v)) return fail("--sync-stop takes a packet line number from 1");
      d.sync_stop = static_cast<int>(v);
    } else if (a == "--line-end" && has_value && (args[i + 1] == "cr" || args[i + 1] == "crlf")) {
      d.line_end = args[++i] == "cr" ? "\r" : "\r\n";
    } else if (a == "--split-ms" && has_value) {
      if (!whole(args[++i], 0, 60000, &v)) return fail("--split-ms takes 0 to 60000 ms");
      d.split_ms = static_cast<int>(v);
    } else if (a == "--hold-fill" && has_value) {
      if (!whole(args[++i], 0, 255, &v)) return fail("--hold-fill takes a level from 0 to 255");
      d.hold_fill = static_cast<int>(v);
    } else if (a == "--unended" && has_value) {
      if (!whole(args[++i], 1, 100000, &v)) return fail("--unended takes 1 to 100000 characters");
      d.unended_after_ok = static_cast<int>(v);
    } else if (a == "--xor" && has_value && (args[i + 1] == "yes" || args[i + 1] == "no")) d.expect_check = args[++i] == "yes";
    else if (a == "--loco" && has_value) {
      if (!whole(args[++i], 1, 10239, &v)) return fail("--loco takes an address from 1 to 10239");
      loco_at(d.track, static_cast<int>(v));
    } else if (a == "--accessory" && has_value) {
      if (!whole(args[++i], 0, 511, &v)) return fail("--accessory takes a decoder address from 0 to 511");
      // An accessory already answering to that decoder address is kept, not added twice.
      if (!d.track.accessory(static_cast<int>(v))) {
        DccAccessory acc;
        acc.address = static_cast<int>(v);
        d.track.accessories.push_back(acc);
      }
    } else if (a == "--weva" && has_value) {
      if (!whole(args[++i], 1, 510, &v)) return fail("--weva takes a decoder address from 1 to 510");
      d.track.accessories.push_back(make_weva(static_cast<int>(v)));
    } else if (a == "--rerail" && has_value) {
      // Splits at the first colon: "1234:10" adds loco 1234 if missing and gives it 10 s, while
      // "1234:1:2" fails on "1:2".
      const std::string t = args[++i];
      const auto colon = t.find(':');
      long seconds = 0;
      if (colon == std::string::npos || !whole(t.substr(0, colon), 1, 10239, &v) ||
          !whole(t.substr(colon + 1), 0, 255, &seconds))
        return fail("--rerail takes ADDR:SECONDS (address 1 to 10239, 0 to 255 s)");
      loco_at(d.track, static_cast<int>(v)).rerail_seconds = static_cast<int>(seconds);
    } else {
      return fail("unknown or incomplete option " + a);
    }
  }
  // Checked after the loop, so the order of the two options makes no difference.
  if (!setup->pty.link.empty() && !setup->pty.dir.empty()) return fail("--link and --dir exclude each other");
  return true;
}

bool use_default_link(DccSetup* setup, std::string* error) {
  // An explicit place is kept; an empty default path counts as failure, with the message left in
  // error.
  if (!setup->pty.link.empty() || !setup->pty.dir.empty()) return true;
  setup->pty.link = default_link_path("dcc", setup->kind, error);
  return !setup->pty.link.empty();
}

int dcc_main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  DccSetup setup;
  std::string err;
  // Help is checked before parsing, so it wins even when bad options stand beside it.
  if (asks_for_help(argc, argv)) return print_help();
  if (!parse_dcc_options(args, &setup, &err)) return print_usage_error(err);
  if (!use_default_link(&setup, &err)) {
    std::fprintf(stderr, "devsim: %s\n", err.c_str());
    return 1;
  }
  PtyServer server(setup.device, setup.pty);
  if (!server.start(&err)) {
    std::fprintf(stderr, "devsim: %s\n", err.c_str());
    return 1;
  }
  // The handlers only set the flag; ::pause() below returns after each handled signal, and the
  // loop then checks the flag again.
  std::signal(SIGINT, on_dcc_signal);
  std::signal(SIGTERM, on_dcc_signal);
  std::printf("devsim: DCC interface (%s) on %s\n", setup.device->name.c_str(), server.link_path().c_str());
  std::printf("pty: %s\n", server.pty_path().c_str());
  std::printf("%s\n", server.extra_ports_line().c_str());
  std::printf("Set it in the environment of a program to list the port (the link stays the same when the\n"
              "simulator starts again); Ctrl+C ends the simulator.\n");
  std::fflush(stdout);
  while (!g_dcc_stop) ::pause();
  // The server is stopped first, and the counters are then read under the device's recursive
  // mutex.
  server.stop();
  std::lock_guard<std::recursive_mutex> lock(setup.device->mutex());
  std::printf("devsim: %d packet lines, %llu packets on the track, %d refused (check byte), %d buffer overflows\n",
              setup.device->packets(), static_cast<unsigned long long>(setup.device->delivered()),
              setup.device->bad_packets(), setup.device->overflows());
  return 0;
}

}  // namespace devsim
