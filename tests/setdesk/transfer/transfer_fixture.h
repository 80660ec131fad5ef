#pragma once
// Ground of setdesk's transfer tests: a setdesk context, the virtual clock, a bus of simulated
// ports with the update device and its decoder on Comport, and a byte spacing whose calibration
// rounds take a chosen time.

#include <memory>
#include <string>
#include <vector>

#include "common/link/byte_spacing.h"
#include "common/link/log_list.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tests/setdesk/setdesk_fixture.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/loading_device.h"

namespace sdtest {

// Pauses advance a clock of their own: 100000 counts take ms_per_100000 ms.
class SdSpacing : public devlink::ByteSpacing {
 public:
  double ms_per_100000 = 1.5;  // 60 ms per calibration round: accepted at once for the target 50
  double clock = 0;
  long pauses = 0;
  void pause(long n) override {
    clock += n * ms_per_100000 / 100000.0;
    ++pauses;
  }
  std::int64_t clock_ms() override { return static_cast<std::int64_t>(clock); }
  void spin_ms(int ms) override { clock += ms; }
};

class TransferTest : public SetdeskTest {
 protected:
  void SetUp() override {
    SetdeskTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    spacing = std::make_shared<SdSpacing>();
    devlink::set_default_spacing(spacing);
    add_device();
    c().Comport = port;
  }
  // The update device on the port with its decoder (type 185, version 4.7, serial 185:2:3:4).
  void add_device() {
    dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    auto& d = dev->decoder;
    d.set_manufacturer(13);
    d.type_id = 185;
    d.set_version(4, 7);
    d.cv[249] = 185;
    d.cv[250] = 2;
    d.cv[251] = 3;
    d.cv[252] = 4;
    bus->add(port, "Korva Lodra", dev);
  }
  // Another such device in its place, just switched on (not in update mode).
  void replace_device() {
    bus->remove(port);
    add_device();
    c().Lodra_Aktiv = false;
  }
  void TearDown() override {
    devlink::set_default_spacing(nullptr);
    serial::set_port_source(nullptr);
    bus.reset();
    clock_.reset();
    SetdeskTest::TearDown();
  }
  const std::vector<std::string>& log_lines() { return devlink::link_log().lines(); }
  bool logged(const std::string& line) {
    for (const auto& l : log_lines())
      if (l == line) return true;
    return false;
  }
  std::int64_t now() const { return ticks::now_ms(); }

  std::string port = "/dev/ttyUSB0";
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::LoadingDevice> dev;
  std::shared_ptr<SdSpacing> spacing;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

}  // namespace sdtest
