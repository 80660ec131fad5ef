#pragma once
// Ground of the update tests: the flashdesk context, the virtual clock, a bus of simulated ports
// with an update device whose decoder takes firmware, and a byte spacing whose calibration round
// takes exactly the target.

#include <memory>
#include <string>
#include <vector>

#include "common/link/byte_spacing.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "flashdesk/firmware_update.h"
#include "tests/flashdesk/flashdesk_fixture.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/loader_device.h"

namespace fdtest {

// A pause of n lasts n / 1000 milliseconds of its own clock, at least one: with a counter of 1000
// or less a calibration round (40 pauses) takes 40 ms.
class StepSpacing : public devlink::ByteSpacing {
 public:
  void pause(long n) override { t_ += n / 1000 > 1 ? n / 1000 : 1; }
  std::int64_t clock_ms() override { return t_; }
  void spin_ms(int ms) override { t_ += ms; }

 private:
  std::int64_t t_ = 0;
};

class UpdateTest : public FlashdeskTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The update device on "/dev/ttySIM0"; its decoder answers to id with blocks of block_size.
  std::shared_ptr<devsim::LoaderDevice> add_device(devsim::DeviceKind kind = devsim::DeviceKind::Lodra,
                                                  int id = 200, int block_size = 64);
  // Writes a software file into the software folder and chooses it.
  std::string choose_file(const std::vector<devsim::SoftwareEntry>& entries, bool fixed = false);
  // Everything the host wrote to the device.
  std::vector<std::uint8_t> written() const;

  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::LoaderDevice> dev;
  StepSpacing spacing;
  const std::string port = "/dev/ttySIM0";

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

}  // namespace fdtest
