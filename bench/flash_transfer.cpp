// The block phase of a firmware update against the simulator paced at the line rate (38400 baud,
// 11 bits per byte): flashing a 32 KiB entry in blocks of 64 bytes, every block awaiting its
// answer, against writing the same frames to the paced simulator without awaiting anything. Both
// are measured in the same run. Target: the flashing at most 1.25 x the bare writing, which holds
// only when an answer ends its 5-tick window at once rather than at the next 10 ms tick.

#include <QCoreApplication>
#include <QDir>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "flashdesk/firmware_update.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/mod_config.h"
#include "tools/devsim/loader_device.h"
#include "tools/devsim/pty_server.h"
#include "tools/devsim/software_file.h"

namespace {

class Quiet_View : public flashdesk::Update_View {
 public:
  std::vector<std::string> lines;
  void clear_list() override { lines.clear(); }
  void add_line(const std::string& l) override { lines.push_back(l); }
  void remove_last_lines(int n) override { lines.resize(lines.size() > static_cast<std::size_t>(n) ? lines.size() - n : 0); }
  void set_colour(flashdesk::List_Colour) override {}
  void set_progress(int) override {}
  bool no_query() const override { return true; }
  bool blind() const override { return false; }
  std::string preamble_text() const override { return "100"; }
  std::string timing_target_text() const override { return "40"; }
  std::string timing_text() const override { return "100000"; }
  void set_timing_text(const std::string&) override {}
  void set_busy(bool) override {}
  void back_to_file_page() override {}
};

std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  install_context(std::make_unique<FlashdeskContext>());
  auto& c = flashdesk::ctx();
  const std::string dir = QDir::tempPath().toStdString() + "/flash_transfer_bench";
  std::filesystem::create_directories(dir);

  auto dev = std::make_shared<devsim::LoaderDevice>(devsim::DeviceKind::Lodra, 200, 64);
  devsim::PtyServer::Options o;
  o.dir = dir;
  o.name = "ttyBENCH";
  o.paced = true;
  devsim::PtyServer server(dev, o);
  std::string err;
  if (!server.start(&err)) {
    std::fprintf(stderr, "flash_transfer: cannot start the simulator: %s\n", err.c_str());
    return 1;
  }
  setenv("EXTRA_SERIAL_PORTS", server.extra_ports_entry().c_str(), 1);

  const auto payload = devsim::software_pattern(32 * 1024);
  const std::string file = dir + "/DS_bench.kfw";
  {
    std::ofstream out(file, std::ios::binary);
    out << devsim::software_file({{.id = 200, .name = "BENCH", .type = 2, .payload = payload}});
  }
  for (int i = 0; i <= 50; ++i) c.Texts[i] = flashdesk::Builtin_Text(i);
  c.Software_File = file;
  c.Decoder_IDs = {"200"};
  c.Selected_Port = server.link_path();
  c.Lodra_Aktiv = true;

  // Flashing, every block awaiting its answer.
  Quiet_View view;
  flashdesk::Firmware_Update up(view);
  const auto result = up.Command3_Click();
  const double flash_ms = (up.Block_Phase_End_Ns - up.Block_Phase_Start_Ns) / 1e6;
  bool flashed_ok;
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    flashed_ok = result == flashdesk::Update_Result::Finished && dev->loader.flashed() == payload;
    std::printf("  frames sent %zu for %ld blocks\n", dev->loader.frames_seen().size(), dev->loader.blocks_stored());
    dev->loader.faults.no_decoder = true;  // the bare writing gets no answers
  }

  // The same frames written without awaiting answers, until the device has taken the last byte.
  serial::SerialControl port;
  port.set_Settings("38400,N,8,2");
  port.set_CommPort(server.link_path());
  if (!port.set_PortOpen(true)) {
    std::fprintf(stderr, "flash_transfer: cannot open %s\n", server.link_path().c_str());
    return 1;
  }
  // Whatever the flashing left on the line is taken first.
  for (std::uint64_t last = ~0ULL; last != server.bytes_received();) {
    last = server.bytes_received();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const std::uint64_t before = server.bytes_received();
  const std::size_t blocks = payload.size() / 64;
  // The frames go out back to back; at most about 1 KiB waits in the pseudo-terminal at any time
  // (a third of a second of line time), so the line never idles and nothing overflows.
  const std::int64_t t0 = now_ns();
  std::uint64_t written = 0;
  auto in_flight = [&] { return before + written - server.bytes_received(); };
  for (std::size_t b = 0; b < blocks; ++b) {
    std::vector<std::uint8_t> frame(66);
    frame[0] = static_cast<std::uint8_t>(b % 256);
    std::copy(payload.begin() + b * 64, payload.begin() + (b + 1) * 64, frame.begin() + 1);
    std::uint8_t x = 0;
    for (int i = 0; i < 65; ++i) x ^= frame[i];
    frame[65] = x;
    while (in_flight() > 1024) {
      ticks::do_events();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    port.Output(frame);
    port.Drain();
    written += frame.size();
  }
  const std::uint64_t total = before + written;
  while (server.bytes_received() < total && now_ns() - t0 < 60'000'000'000LL) {
    ticks::do_events();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double bare_ms = (server.last_receive_ns() - t0) / 1e6;
  port.set_PortOpen(false);

  const double ratio = flash_ms / bare_ms;
  std::printf("flash_transfer: %zu blocks of 64 bytes, paced at 38400 baud\n", blocks);
  std::printf("  flashing, answers awaited: %.1f ms (%s)\n", flash_ms, flashed_ok ? "payload flashed" : "FAILED");
  if (!flashed_ok)
    for (std::size_t i = view.lines.size() > 8 ? view.lines.size() - 8 : 0; i < view.lines.size(); ++i)
      std::printf("    %s\n", view.lines[i].c_str());
  std::printf("  bare writing of the frames: %.1f ms (%llu bytes taken, line time %.1f ms)\n", bare_ms,
              static_cast<unsigned long long>(server.bytes_received() - before),
              blocks * 66 * server.byte_ns() / 1e6);
  std::printf("  ratio %.3f (target at most 1.25): %s\n", ratio, flashed_ok && ratio <= 1.25 ? "met" : "NOT met");
  server.stop();
  unsetenv("EXTRA_SERIAL_PORTS");
  return flashed_ok && ratio <= 1.25 ? 0 : 1;
}
