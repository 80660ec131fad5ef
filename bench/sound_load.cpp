// A sound load from start to "Fertig" against the simulated update device on a pseudo-terminal,
// paced at the line rate (38400 baud, 11 bits per byte), once on the rails and once over SUSI: a
// 512 KiB image with its 1020-entry CV list, erase delay 0. A third run is sounddesk's rail load of
// a TQ project whose samples make a 512 KiB image: its loading window builds the package and then
// loads it with the project's CVs; timed from the end of the build to "Fertig". The simulator counts the bytes of both
// directions; the line time of those bytes is what the load cannot beat. Target: each load at
// most 1.05 x that line time, so the fixed waits, the calibration and the preamble fit into the
// margin only when every answer ends its wait at once and every frame is written at once.
//
// Usage: bench_sound_load [KiB]   (512 unless given)

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/link/flash_loader.h"
#include "common/link/flash_package.h"
#include "common/platform/context.h"
#include "common/platform/known_folders.h"
#include "common/platform/safe_file.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "sounddesk/device/windows/device_windows.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "bench/sound_samples.h"
#include "tools/devsim/loading_device.h"
#include "tools/devsim/pty_server.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::size_t at, long long v, int width) {
  for (int k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - k)));
}

// A package: header slot, image, and the CV list a package writer makes (CVs 1 to 1024 without
// 260 to 263).
Bytes make_package(std::size_t image_len) {
  Bytes b(128 + image_len, 0);
  b[0] = 'S';
  b[1] = 'P';
  put(b, 2, 1, 2);
  put(b, 5, 128, 4);
  put(b, 9, static_cast<long long>(image_len), 4);
  for (std::size_t i = 0; i < image_len; ++i) b[128 + i] = static_cast<std::uint8_t>((i * 31 + i / 256) & 0xFF);
  put(b, 13, static_cast<long long>(b.size()), 4);
  int count = 0;
  for (int n = 1; n <= 1024; ++n) {
    if (n >= 260 && n <= 263) continue;
    int v = (n == 7 || n == 31 || n == 32) ? 0 : (n * 5) & 0xFF;
    b.push_back(static_cast<std::uint8_t>((n - 1) >> 8));
    b.push_back(static_cast<std::uint8_t>((n - 1) & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v));
    ++count;
  }
  put(b, 17, count, 2);
  return b;
}

// The project of a load from a ready-made package: only its flash type is asked (line TQ).
class PackageOnly : public devlink::LoadProject {
 public:
  Long Flashtyp() override { return 1; }
  void Walk_CVs(const std::function<bool(const devlink::ProjectCv&)>&) override {}
};

struct Result {
  bool ok = false;
  double seconds = 0;
  double line_seconds = 0;
  std::uint64_t bytes = 0;
};

// The simulated device on a pseudo-terminal, paced unless BENCH_UNPACED is set, counting what it
// sends to the host on its way to the line; the program finds it through EXTRA_SERIAL_PORTS.
struct Served {
  Served(std::shared_ptr<devsim::LoadingDevice> d, const std::string& dir, const std::string& name) : device(std::move(d)) {
    devsim::PtyServer::Options o;
    o.dir = dir;
    o.name = name;
    o.description = "Korva Lodra";
    o.paced = std::getenv("BENCH_UNPACED") == nullptr;
    server = std::make_unique<devsim::PtyServer>(device, o);
    std::string err;
    if (!server->start(&err)) {
      std::fprintf(stderr, "cannot start the simulator: %s\n", err.c_str());
      server.reset();
      return;
    }
    device->attach(
        [this](Bytes b, int delay) {
          to_host += b.size();
          server->send(std::move(b), delay);
        },
        [this] { server->vanish(); });
    setenv("EXTRA_SERIAL_PORTS", server->extra_ports_entry().c_str(), 1);
    common_ctx().Comport = server->link_path();
    common_ctx().Lodra_Aktiv = false;
    common_ctx().CRC_Mode = 0;
  }
  ~Served() {
    if (server) server->stop();
    unsetenv("EXTRA_SERIAL_PORTS");
  }
  // Bytes of both directions so far.
  std::uint64_t bytes() {
    std::lock_guard<std::recursive_mutex> lock(device->mutex());
    return server->bytes_received() + to_host;
  }
  double line_seconds(std::uint64_t bytes) const { return static_cast<double>(bytes) * server->byte_ns() / 1e9; }

  std::shared_ptr<devsim::LoadingDevice> device;
  std::unique_ptr<devsim::PtyServer> server;
  std::uint64_t to_host = 0;
};

Result run(bool susi, const std::string& package, const std::string& dir) {
  auto device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
  device->decoder.type_id = susi ? 0 : 160;
  device->decoder.cv[249] = static_cast<std::uint8_t>(device->decoder.type_id);
  device->decoder.protocol_version = 1;
  device->decoder.set_version(4, 229);
  Served served(device, dir, susi ? "ttyBenchSusi" : "ttyBenchRail");
  if (!served.server) return {};

  devlink::FlashLoader f(std::make_shared<PackageOnly>());
  f.Prepare_Sound_Load(package, susi);
  auto t0 = std::chrono::steady_clock::now();
  // With BENCH_VERBOSE set, every log line is printed with its time since the start.
  if (std::getenv("BENCH_VERBOSE")) {
    f.Display.on_change = [&f, t0, n = std::size_t(0)]() mutable {
      while (n < f.Display.List1.size()) {
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("  %8.3f s  %s\n", s, f.Display.List1.lines()[n++].c_str());
      }
    };
  }
  f.Run_Sound_Load();
  auto t1 = std::chrono::steady_clock::now();

  Result r;
  r.ok = f.Display.List1.size() > 0 && f.Display.List1.last() == "Fertig";
  if (!r.ok)
    for (const auto& l : f.Display.List1.lines()) std::fprintf(stderr, "  %s\n", l.c_str());
  r.seconds = std::chrono::duration<double>(t1 - t0).count();
  r.bytes = served.bytes();
  r.line_seconds = served.line_seconds(r.bytes);
  return r;
}

// A TQ project (flash type 2) of 16 samples of 16-bit points at 44.1 kHz, written as WAV files
// into folder: the build halves them to 8 bits behind 48 KiB of tables, so the image is kib KiB.
void make_sound_project(const std::string& folder, std::size_t kib) {
  auto& c = sounddesk::ctx();
  constexpr Integer kSamples = 16;
  constexpr std::size_t kTables = 48 * 1024;
  const std::size_t sample_bytes = kib * 1024 > 2 * kTables ? kib * 1024 - kTables : kib * 1024;
  const std::size_t points = sample_bytes * 2 / kSamples;
  std::filesystem::create_directories(folder);
  c.Prj_Dir = folder;
  c.Prj_File = "Bench.ksj";
  cls_project& p = Akt_Project();
  p.CDecoder.set_Flashtyp(2);
  c.AktLokset = p.Loksets.Get_Obj(1);
  bench::add_wav_samples(c, folder, kSamples, points);
}

struct SoundResult : Result {
  long image = 0;  // bytes of the built image
};

// sounddesk's loading window loads the project into a TQ decoder on the rails.
SoundResult run_sounddesk(const std::string& dir, std::size_t kib) {
  auto device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
  device->decoder.set_manufacturer(13);
  device->decoder.type_id = 160;
  device->decoder.protocol_version = 1;
  device->decoder.set_version(5, 1);
  Served served(device, dir, "ttyBenchSound");
  if (!served.server) return {};
  auto& c = sounddesk::ctx();
  make_sound_project(dir + "/prj/", kib);
  c.SUSI_Soundload_Aktiv = false;
  c.Temp_Project_Path = dir + "/KLV_Temp.ksq";
  std::filesystem::remove(c.Temp_Project_Path);

  sounddesk::Sound_Flash f;
  f.Abbruch_Anforderung = false;
  f.Write_via_SUSI = false;
  f.RTU_File.clear();
  f.Flash_RTU = false;
  f.Write_RTU = false;
  f.nur_cv = false;
  f.Verify_Flash = false;
  // The build ends when its package stands complete (it is written to a new file and renamed);
  // the first change of the window after that is where the clock starts.
  std::optional<std::chrono::steady_clock::time_point> t0;
  std::uint64_t bytes_at_t0 = 0;
  f.Display.on_change = [&] {
    if (t0 || !std::filesystem::exists(c.Temp_Project_Path)) return;
    t0 = std::chrono::steady_clock::now();
    bytes_at_t0 = served.bytes();
  };
  // As the window's activation starts the run the menu entry asked for.
  f.Start_Anforderung = true;
  f.Form_Activate();
  const auto t1 = std::chrono::steady_clock::now();

  SoundResult r;
  r.ok = t0 && f.Display.List1.size() > 0 && f.Display.List1.last() == "Fertig";
  if (!r.ok)
    for (const auto& l : f.Display.List1.lines()) std::fprintf(stderr, "  %s\n", l.c_str());
  if (t0) r.seconds = std::chrono::duration<double>(t1 - *t0).count();
  r.bytes = served.bytes() - bytes_at_t0;
  r.line_seconds = served.line_seconds(r.bytes);
  devlink::LoadPackage pkg;
  if (pkg.Open(c.Temp_Project_Path)) r.image = pkg.Flash_Len;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // sounddesk's loading window is a window: no screen is needed to run it.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  install_context(std::make_unique<sounddesk::SounddeskContext>());
  known_folders::Set_Shared_Data_Paths(std::string(KORVA_SOURCE_DATA_DIR) + "/");
  sounddesk::Init_Globals();
  sounddesk::Clear_Project();
  platform::set_sleep_inhibitor(std::make_shared<platform::RecordingSleepInhibitor>());
  Fill_Strings();
  std::size_t kib = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 512;
  if (kib == 0) kib = 512;
  std::string dir = (std::filesystem::temp_directory_path() / ("bench_sound_load_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  std::string package = dir + "/load.ksq";
  Bytes p = make_package(kib * 1024);
  safe_file::write_all(package, std::string(p.begin(), p.end()));

  bool all = true;
  for (bool susi : {false, true}) {
    Result r = run(susi, package, dir);
    double ratio = r.line_seconds > 0 ? r.seconds / r.line_seconds : 0;
    bool pass = r.ok && ratio <= 1.05;
    all = all && pass;
    std::printf("%-5s load of %zu KiB: %.2f s for %llu bytes on the line (%.2f s line time): %.3f x  %s\n",
                susi ? "SUSI" : "rail", kib, r.seconds, static_cast<unsigned long long>(r.bytes), r.line_seconds, ratio,
                !r.ok ? "FAILED (no \"Fertig\")" : pass ? "ok (target 1.05)" : "TOO SLOW (target 1.05)");
    std::fflush(stdout);
  }
  {
    SoundResult r = run_sounddesk(dir, kib);
    double ratio = r.line_seconds > 0 ? r.seconds / r.line_seconds : 0;
    bool pass = r.ok && ratio <= 1.05;
    all = all && pass;
    std::printf("sounddesk rail load of a %ld-byte image, build end to \"Fertig\": %.2f s for %llu bytes on the line "
                "(%.2f s line time): %.3f x  %s\n",
                r.image, r.seconds, static_cast<unsigned long long>(r.bytes), r.line_seconds, ratio,
                !r.ok ? "FAILED (no \"Fertig\")" : pass ? "ok (target 1.05)" : "TOO SLOW (target 1.05)");
    std::fflush(stdout);
  }
  std::filesystem::remove_all(dir);
  return all ? 0 : 1;
}
