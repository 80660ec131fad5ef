// devsim: runs a simulated device on a pseudo-terminal until it is interrupted.
//   devsim --device update --kind lodra|palo3|updra [--name TEXT] [--status BYTE] [--paced]
//          [--link PATH | --dir FOLDER] [--manufacturer ID] [--type-id ID] [--protocol N]
//          [--erase-delay MS]
//          [--stop-after-page|--stop-after-cv-read|--stop-after-cv-write|--stop-after-set-frame N]
//          [--vanish-after-page|--vanish-after-cv-read|--vanish-after-cv-write|--vanish-after-set-frame N]
//          [--loader-id ID [--block-size 32|64] [--write-software FILE [--payload-bytes N]]
//           [--nack-block N[:K]] [--silent-block N[:K]] [--lose-answer-block N] [--id-nack]
//           [--no-decoder] [--vanish-after-block N]]
// With --loader-id the decoder waits for new firmware under that ID (flashdesk's update); the
// software file written by --write-software holds the matching entry. Without it the decoder
// takes the loading frames, the CV window's reads and writes (rails and SUSI) and setdesk's CV-set
// frames alike; the --stop-after-* and --vanish-after-* options let it stop answering, or close
// its port, from the frame after the n-th sound page, CV read, CV write or CV-set frame (each
// frame sent counts).
// The port is a link to the pty: at PATH with --link, a new link in FOLDER with --dir, and by
// default "update-<kind>" in the folder "devsim" of the user's runtime folder. That link stays the
// same when the simulator starts again, so a program keeps the port it stored. It prints the pty
// path and the EXTRA_SERIAL_PORTS line that makes the programs list the port.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/devsim/dcc_main.h"
#include "tools/devsim/help.h"
#include "tools/devsim/station_main.h"
#include "tools/devsim/loader_device.h"
#include "tools/devsim/pty_server.h"
#include "tools/devsim/loading_device.h"
#include "tools/devsim/software_file.h"
#include "tools/devsim/update_device.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

// The error and, below it, the help with every device's options (tools/devsim/help.cpp).
int usage(const char* msg) { return devsim::print_usage_error(msg ? msg : "wrong call"); }

// "N" or "N:K" (K defaults to 1).
bool parse_block_times(const char* text, long* block, long* times) {
  std::string t = text;
  auto colon = t.find(':');
  *times = 1;
  if (colon != std::string::npos) {
    char* end = nullptr;
    *times = std::strtol(t.c_str() + colon + 1, &end, 0);
    if (!end || *end || *times < 1) return false;
    t.resize(colon);
  }
  char* end = nullptr;
  *block = std::strtol(t.c_str(), &end, 0);
  return end && !*end && !t.empty() && *block >= 0;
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
  if (devsim::asks_for_help(argc, argv)) return devsim::print_help();
  for (int i = 1; i + 1 < argc; ++i)
  {
    if (std::string(argv[i]) == "--device" && std::string(argv[i + 1]) == "dcc") return devsim::dcc_main(argc, argv);
    if (std::string(argv[i]) == "--device" && std::string(argv[i + 1]) == "station")
      return devsim::station_main(argc, argv);
  }
  std::string device, kind = "lodra", name, dir, link;
  bool paced = false;
  long status = 0x40, manufacturer = -1, type_id = -1, protocol = -1, erase_delay = 0;
  long loader_id = -1, block_size = 64, payload_bytes = 4096;
  std::string software_out;
  devsim::FirmwareLoader::Faults faults;
  devsim::LoadingDevice::Cut cut;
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
    else if (a == "--link" && (v = value("link"))) link = v;
    else if (a == "--paced") paced = true;
    else if (bool vanish = false; auto frame = devsim::LoadingDevice::cut_option(a, &vanish)) {
      if (cut.after >= 0) return usage("only one --stop-after-* or --vanish-after-* option");
      if (!(v = value("cut")) || !parse_number(v, &cut.after) || cut.after < 1)
        return usage((a + " takes a frame count from 1").c_str());
      cut.frame = *frame;
      cut.vanish = vanish;
    }
    else if (a == "--status" && (v = value("status"))) {
      if (!parse_number(v, &status) || status < 0 || status > 255) return usage("--status takes a byte");
    } else if (a == "--manufacturer" && (v = value("manufacturer"))) {
      if (!parse_number(v, &manufacturer) || manufacturer < 0 || manufacturer > 255) return usage("--manufacturer takes a byte");
    } else if (a == "--type-id" && (v = value("type-id"))) {
      if (!parse_number(v, &type_id) || type_id < 0 || type_id > 255) return usage("--type-id takes a byte");
    } else if (a == "--protocol" && (v = value("protocol"))) {
      if (!parse_number(v, &protocol) || protocol < 0 || protocol > 255) return usage("--protocol takes a byte");
    } else if (a == "--loader-id" && (v = value("loader-id"))) {
      if (!parse_number(v, &loader_id) || loader_id < 0 || loader_id > 255) return usage("--loader-id takes a byte");
    } else if (a == "--block-size" && (v = value("block-size"))) {
      if (!parse_number(v, &block_size) || (block_size != 32 && block_size != 64)) return usage("--block-size is 32 or 64");
    } else if (a == "--write-software" && (v = value("write-software"))) {
      software_out = v;
    } else if (a == "--payload-bytes" && (v = value("payload-bytes"))) {
      if (!parse_number(v, &payload_bytes) || payload_bytes < 0 || payload_bytes > (16L << 20)) return usage("--payload-bytes takes 0 to 16 MiB");
    } else if (a == "--nack-block" && (v = value("nack-block"))) {
      long t = 0;
      if (!parse_block_times(v, &faults.nack_block, &t)) return usage("--nack-block takes N or N:K");
      faults.nack_times = static_cast<int>(t);
    } else if (a == "--silent-block" && (v = value("silent-block"))) {
      long t = 0;
      if (!parse_block_times(v, &faults.silent_block, &t)) return usage("--silent-block takes N or N:K");
      faults.silent_times = static_cast<int>(t);
    } else if (a == "--lose-answer-block" && (v = value("lose-answer-block"))) {
      if (!parse_number(v, &faults.lose_answer_block) || faults.lose_answer_block < 0) return usage("--lose-answer-block takes a block number");
    } else if (a == "--vanish-after-block" && (v = value("vanish-after-block"))) {
      if (!parse_number(v, &faults.vanish_after_block) || faults.vanish_after_block < 0) return usage("--vanish-after-block takes a block number");
    } else if (a == "--id-nack") {
      faults.id_nack = true;
    } else if (a == "--no-decoder") {
      faults.no_decoder = true;
    } else if (a == "--erase-delay" && (v = value("erase-delay"))) {
      if (!parse_number(v, &erase_delay) || erase_delay < 0) return usage("--erase-delay takes milliseconds");
    } else {
      return usage(("unknown or incomplete option " + a).c_str());
    }
  }
  if (device.empty()) return usage("choose the device to simulate: --device update, dcc or station");
  if (device != "update") return usage(("unknown device " + device + " (update, dcc or station)").c_str());
  if (!link.empty() && !dir.empty()) return usage("--link and --dir exclude each other");
  devsim::DeviceKind k;
  if (kind == "lodra") k = devsim::DeviceKind::Lodra;
  else if (kind == "palo3") k = devsim::DeviceKind::Palo3;
  else if (kind == "updra") k = devsim::DeviceKind::Updra;
  else return usage("--kind is lodra, palo3 or updra");

  if (loader_id < 0 && !software_out.empty()) return usage("--write-software needs --loader-id");
  if (loader_id >= 0 && cut.after >= 0) return usage("--stop-after-* and --vanish-after-* are not for the firmware loader");
  std::shared_ptr<devsim::UpdateDevice> dev;
  std::shared_ptr<devsim::LoaderDevice> loader;
  std::vector<std::uint8_t> payload;
  if (loader_id >= 0) {
    loader = std::make_shared<devsim::LoaderDevice>(k, static_cast<int>(loader_id), static_cast<int>(block_size));
    loader->loader.faults = faults;
    dev = loader;
    if (!software_out.empty()) {
      payload = devsim::software_pattern(static_cast<std::size_t>(payload_bytes));
      devsim::SoftwareEntry e;
      e.id = static_cast<int>(loader_id);
      e.type = block_size == 32 ? 1 : 2;
      e.payload = payload;
      std::error_code ec;
      const auto folder = std::filesystem::path(software_out).parent_path();
      if (!folder.empty()) std::filesystem::create_directories(folder, ec);
      std::ofstream out(software_out, std::ios::binary);
      out << devsim::software_file({e});
      if (!out) {
        std::fprintf(stderr, "devsim: cannot write %s\n", software_out.c_str());
        return 1;
      }
      std::printf("software file: %s (decoder %ld, %ld payload bytes in blocks of %ld)\n", software_out.c_str(),
                  loader_id, payload_bytes, block_size);
    }
  } else {
    auto loading = std::make_shared<devsim::LoadingDevice>(k);
    loading->erase_delay_ms = static_cast<int>(erase_delay);
    loading->cut = cut;
    dev = loading;
  }
  dev->status_byte = static_cast<std::uint8_t>(status);
  if (manufacturer >= 0) dev->decoder.set_manufacturer(static_cast<std::uint8_t>(manufacturer));
  if (type_id >= 0) dev->decoder.type_id = static_cast<int>(type_id);
  if (protocol >= 0) dev->decoder.protocol_version = static_cast<int>(protocol);

  devsim::PtyServer::Options opt;
  opt.dir = dir;
  opt.name = "tty" + kind;
  opt.link = link;
  if (link.empty() && dir.empty()) {
    std::string err;
    opt.link = devsim::default_link_path(device, kind, &err);
    if (opt.link.empty()) {
      std::fprintf(stderr, "devsim: %s\n", err.c_str());
      return 1;
    }
  }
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
  std::printf("devsim: update device (%s) on %s\n", kind.c_str(), server.link_path().c_str());
  std::printf("pty: %s\n", server.pty_path().c_str());
  std::printf("%s\n", server.extra_ports_line().c_str());
  std::printf("Set it in the environment of a program to list the port (the link stays the same when the\n"
              "simulator starts again); Ctrl+C ends the simulator.\n");
  std::fflush(stdout);
  while (!g_stop) ::pause();
  server.stop();
  if (loader) {
    std::lock_guard<std::recursive_mutex> lock(loader->mutex());
    const auto& f = loader->loader.flashed();
    std::printf("devsim: %zu payload bytes flashed in %ld blocks", f.size(), loader->loader.blocks_stored());
    if (!payload.empty())
      std::printf(" (%s the software file's payload)",
                  std::equal(f.begin(), f.end(), payload.begin(), payload.begin() + std::min(f.size(), payload.size())) &&
                          f.size() == payload.size() - payload.size() % static_cast<std::size_t>(block_size)
                      ? "matching"
                      : "NOT matching");
    std::printf("\n");
  }
  return 0;
}
