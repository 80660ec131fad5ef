// devsim: runs a simulated device on a pseudo-terminal until it is interrupted.
//   devsim --device update --kind lodra|palo3|updra [--name TEXT] [--status BYTE] [--paced]
//          [--dir FOLDER] [--manufacturer ID] [--type-id ID] [--protocol N] [--erase-delay MS]
// It prints the pty path and the EXTRA_SERIAL_PORTS entry that makes the programs list the port.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "tools/devsim/pty_server.h"
#include "tools/devsim/loading_device.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

int usage(const char* msg) {
  if (msg) std::fprintf(stderr, "devsim: %s\n", msg);
  std::fprintf(stderr,
               "usage: devsim --device update --kind lodra|palo3|updra [--name TEXT] [--status BYTE]\n"
               "              [--paced] [--dir FOLDER] [--manufacturer ID] [--type-id ID] [--protocol N]\n"
               "              [--erase-delay MS]\n");
  return 2;
}

bool parse_number(const char* text, long* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 0);
  if (!end || *end || end == text) return false;
  *out = v;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string device, kind = "lodra", name, dir;
  bool paced = false;
  long status = 0x40, manufacturer = -1, type_id = -1, protocol = -1, erase_delay = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--device" && (v = value("device"))) device = v;
    else if (a == "--kind" && (v = value("kind"))) kind = v;
    else if (a == "--name" && (v = value("name"))) name = v;
    else if (a == "--dir" && (v = value("dir"))) dir = v;
    else if (a == "--paced") paced = true;
    else if (a == "--status" && (v = value("status"))) {
      if (!parse_number(v, &status) || status < 0 || status > 255) return usage("--status takes a byte");
    } else if (a == "--manufacturer" && (v = value("manufacturer"))) {
      if (!parse_number(v, &manufacturer) || manufacturer < 0 || manufacturer > 255) return usage("--manufacturer takes a byte");
    } else if (a == "--type-id" && (v = value("type-id"))) {
      if (!parse_number(v, &type_id) || type_id < 0 || type_id > 255) return usage("--type-id takes a byte");
    } else if (a == "--protocol" && (v = value("protocol"))) {
      if (!parse_number(v, &protocol) || protocol < 0 || protocol > 255) return usage("--protocol takes a byte");
    } else if (a == "--erase-delay" && (v = value("erase-delay"))) {
      if (!parse_number(v, &erase_delay) || erase_delay < 0) return usage("--erase-delay takes milliseconds");
    } else if (a == "--help" || a == "-h") {
      return usage(nullptr);
    } else {
      return usage(("unknown or incomplete option " + a).c_str());
    }
  }
  if (device != "update") return usage("only --device update is simulated");
  devsim::DeviceKind k;
  if (kind == "lodra") k = devsim::DeviceKind::Lodra;
  else if (kind == "palo3") k = devsim::DeviceKind::Palo3;
  else if (kind == "updra") k = devsim::DeviceKind::Updra;
  else return usage("--kind is lodra, palo3 or updra");

  auto dev = std::make_shared<devsim::LoadingDevice>(k);
  dev->erase_delay_ms = static_cast<int>(erase_delay);
  dev->status_byte = static_cast<std::uint8_t>(status);
  if (manufacturer >= 0) dev->decoder.set_manufacturer(static_cast<std::uint8_t>(manufacturer));
  if (type_id >= 0) dev->decoder.type_id = static_cast<int>(type_id);
  if (protocol >= 0) dev->decoder.protocol_version = static_cast<int>(protocol);

  devsim::PtyServer::Options opt;
  opt.dir = dir;
  opt.name = "tty" + kind;
  opt.description = name.empty() ? devsim::UpdateDevice::default_description(k) : name;
  opt.paced = paced;
  devsim::PtyServer server(dev, opt);
  std::string err;
  if (!server.start(&err)) {
    std::fprintf(stderr, "devsim: %s\n", err.c_str());
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("devsim: update device (%s) on %s\n", kind.c_str(), server.pty_path().c_str());
  std::printf("pty: %s\n", server.pty_path().c_str());
  std::printf("EXTRA_SERIAL_PORTS=%s\n", server.extra_ports_entry().c_str());
  std::printf("Set it in the environment of a program to list the port; Ctrl+C ends the simulator.\n");
  std::fflush(stdout);
  while (!g_stop) ::pause();
  server.stop();
  return 0;
}
