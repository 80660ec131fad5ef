#pragma once
// Ground of the loading tests: a fresh program context, the virtual clock, a bus of simulated
// ports with the loading device on "/dev/ttySIM0", a byte spacing whose calibration rounds take a
// chosen time, a recording sleep inhibitor, and a byte builder of packages.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/link/byte_spacing.h"
#include "common/link/flash_loader.h"
#include "common/platform/context.h"
#include "common/platform/serial_control.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/platform/ticks.h"
#include "tests/support/test_env.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/loading_device.h"

namespace flashtest {

using Bytes = std::vector<std::uint8_t>;

// A spacing on its own clock: a pause of n costs n x ms_per_100000 / 100000 milliseconds, so a
// calibration round (40 pauses) at the start count 100000 takes 40 x ms_per_100000.
class ScriptedSpacing : public devlink::ByteSpacing {
 public:
  double ms_per_100000 = 1.5;  // 60 ms per round: accepted at once for the target 50
  double clock = 0;
  long pauses = 0;
  void pause(long n) override {
    clock += n * ms_per_100000 / 100000.0;
    ++pauses;
  }
  std::int64_t clock_ms() override { return static_cast<std::int64_t>(clock); }
  void spin_ms(int ms) override { clock += ms; }
};

// A package as the loading window reads it: a 128-byte header slot, the image, then the CV list.
struct PackagePlan {
  Bytes image;
  std::vector<std::pair<int, int>> cvs;  // address (CV number - 1), value
  int klasse = 1;                        // header bytes 2-3 (2 marks a 16-bit project)
  // Header values written instead of the true ones (-1 = the true one).
  long flash_len = -1;
  long eprom_adress = -1;
  long cv_anzahl = -1;
};

inline void put(Bytes& b, std::size_t at, long long v, int width) {
  for (int k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - k)));
}

inline Bytes build_package(const PackagePlan& s) {
  Bytes b(128 + s.image.size(), 0);
  b[0] = 'S';
  b[1] = 'P';
  put(b, 2, s.klasse, 2);
  long cv_at = 128 + static_cast<long>(s.image.size());
  put(b, 5, 128, 4);
  put(b, 9, s.flash_len >= 0 ? s.flash_len : static_cast<long>(s.image.size()), 4);
  put(b, 13, s.eprom_adress >= 0 ? s.eprom_adress : (s.cvs.empty() ? 0 : cv_at), 4);
  put(b, 17, s.cv_anzahl >= 0 ? s.cv_anzahl : static_cast<long>(s.cvs.size()), 2);
  std::copy(s.image.begin(), s.image.end(), b.begin() + 128);
  b.reserve(b.size() + 3 * s.cvs.size());
  for (auto [a, v] : s.cvs) {
    b.push_back(static_cast<std::uint8_t>(a >> 8));
    b.push_back(static_cast<std::uint8_t>(a & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v));
  }
  return b;
}

// An image of n bytes with a pattern that differs from page to page.
inline Bytes pattern_image(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + i / 256 * 13 + 1) & 0xFF);
  return b;
}

// A short CV list: CV 1, 7, 8, 29, 30 and the addresses given.
inline std::vector<std::pair<int, int>> small_cv_list() {
  return {{0, 3}, {6, 99}, {7, 77}, {28, 6}, {29, 41}, {100, 200}};
}

// A project for loads without a ready-made package.
class TestProject : public devlink::LoadProject {
 public:
  Long flashtyp = 1;
  std::vector<devlink::ProjectCv> cvs;
  Long Flashtyp() override { return flashtyp; }
  void Walk_CVs(const std::function<bool(const devlink::ProjectCv&)>& visit) override {
    for (const auto& cv : cvs)
      if (!visit(cv)) return;
  }
};

// Every caption, lab_3 text and progress position the display went through.
struct History {
  std::vector<std::string> captions, lab_3, speeds, rests;
  std::vector<std::pair<long, long>> progress;  // value, maximum
  void attach(devlink::FlashDisplay& d) {
    d.on_change = [this, &d] {
      if (captions.empty() || captions.back() != d.Caption) captions.push_back(d.Caption);
      if (lab_3.empty() || lab_3.back() != d.lab_3) lab_3.push_back(d.lab_3);
      if (speeds.empty() || speeds.back() != d.lab_speed) speeds.push_back(d.lab_speed);
      if (rests.empty() || rests.back() != d.lab_restzeit) rests.push_back(d.lab_restzeit);
      std::pair<long, long> p{d.Progress_Value, d.Progress_Max};
      if (progress.empty() || progress.back() != p) progress.push_back(p);
    };
  }
  bool caption(const std::string& c) const { return std::find(captions.begin(), captions.end(), c) != captions.end(); }
  bool total(const std::string& t) const { return std::find(lab_3.begin(), lab_3.end(), t) != lab_3.end(); }
};

class FlashTest : public testenv::ContextTest {
 protected:
  static constexpr const char* kPort = "/dev/ttySIM0";

  void SetUp() override {
    ContextTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    spacing = std::make_shared<ScriptedSpacing>();
    devlink::set_default_spacing(spacing);
    inhibitor = std::make_shared<platform::RecordingSleepInhibitor>();
    platform::set_sleep_inhibitor(inhibitor);
    device = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    device->decoder.set_manufacturer(13);
    bus->add(kPort, "Korva Lodra", device);
    common_ctx().Comport = kPort;
    common_ctx().Lodra_Aktiv = false;
    project = std::make_shared<TestProject>();
  }

  void TearDown() override {
    platform::set_sleep_inhibitor(nullptr);
    devlink::set_default_spacing(nullptr);
    serial::set_port_source(nullptr);
    device.reset();
    bus.reset();
    clock_.reset();
    ContextTest::TearDown();
  }

  // A TQ decoder on the rails (type id 160, protocol version pv).
  void rail_decoder(int pv = 0, int type_id = 160) {
    device->decoder.type_id = type_id;
    device->decoder.protocol_version = pv;
    device->decoder.set_version(5, 3);
  }

  // A TR decoder over SUSI (type id t, version v.sub).
  void susi_decoder(int type_id = 0, int v = 4, int sub = 229) {
    device->decoder.type_id = type_id;
    device->decoder.line = 'R';
    device->decoder.cv[249] = static_cast<std::uint8_t>(type_id);  // CV 250
    device->decoder.set_version(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(sub));
  }

  // Writes the package into the test folder and returns its path.
  std::string write_package(const PackagePlan& s, const std::string& name = "load.ksq") {
    std::string path = tmp() + name;
    Bytes b = build_package(s);
    testenv::write_file(path, std::string(b.begin(), b.end()));
    return path;
  }

  // The members Start_Sound_Load sets, in its order.
  static void start_members(devlink::FlashLoader& f, const std::string& path, bool susi) {
    f.Prepare_Sound_Load(path, susi);
  }

  static bool has_line(const devlink::FlashLoader& f, const std::string& line) {
    const auto& l = f.Display.List1.lines();
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  // The lines stand one after the other in the list.
  static bool has_lines(const devlink::FlashLoader& f, const std::vector<std::string>& lines) {
    const auto& l = f.Display.List1.lines();
    return std::search(l.begin(), l.end(), lines.begin(), lines.end()) != l.end();
  }
  static std::string last_line(const devlink::FlashLoader& f) {
    const auto& l = f.Display.List1.lines();
    return l.empty() ? std::string() : l.back();
  }
  static long count_lines(const devlink::FlashLoader& f, const std::string& prefix) {
    const auto& l = f.Display.List1.lines();
    return std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }

  // The flash holds the image and is FF behind it up to the end of its last page.
  ::testing::AssertionResult flash_holds(const Bytes& image) {
    std::size_t pages = (image.size() + 255) / 256;
    for (std::size_t i = 0; i < pages * 256; ++i) {
      std::uint8_t want = i < image.size() ? image[i] : 0xFF;
      std::uint8_t got = device->decoder.read_flash(i);
      if (got != want)
        return ::testing::AssertionFailure() << "flash byte " << i << " is " << int(got) << ", not " << int(want);
    }
    return ::testing::AssertionSuccess();
  }

  // Every written CV of the list except CV 7 and CV 8 holds its value; CV 7 and 8 are untouched.
  ::testing::AssertionResult cvs_hold(const std::vector<std::pair<int, int>>& cvs) {
    for (auto [a, v] : cvs) {
      if (a == 6 || a == 7) continue;
      int got = device->decoder.read_cv(a + 1);
      if (got != v) return ::testing::AssertionFailure() << "CV " << a + 1 << " is " << got << ", not " << v;
    }
    for (auto [a, v] : device->cv_writes)
      if (a == 6 || a == 7) return ::testing::AssertionFailure() << "CV " << a + 1 << " was written";
    return ::testing::AssertionSuccess();
  }

  // How often needle stands in hay.
  static long occurrences(const Bytes& hay, const Bytes& needle) {
    long n = 0;
    for (auto it = hay.begin(); (it = std::search(it, hay.end(), needle.begin(), needle.end())) != hay.end(); ++it) ++n;
    return n;
  }

  std::int64_t now() const { return ticks::now_ms(); }
  devsim::InProcessEndpoint* endpoint() { return bus->endpoint(kPort); }

  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::LoadingDevice> device;
  std::shared_ptr<ScriptedSpacing> spacing;
  std::shared_ptr<platform::RecordingSleepInhibitor> inhibitor;
  std::shared_ptr<TestProject> project;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

}  // namespace flashtest
