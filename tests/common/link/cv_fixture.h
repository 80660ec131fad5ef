#pragma once
// Ground of the CV window tests: a CvDevice (update device with the CV frames) on a simulated
// port under the virtual clock, the port in the context's Comport, and a byte spacing whose
// clock moves only with the pauses, so every calibration is accepted at its first round.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/link/byte_spacing.h"
#include "common/link/cv_download.h"
#include "common/link/log_list.h"
#include "tests/common/link/link_fixture.h"
#include "tools/devsim/cv_device.h"

class ModelSpacing : public devlink::ByteSpacing {
 public:
  double now = 0;
  double ms_per_count = 1.5e-5;  // 100000 counts = 1.5 ms: 40 pauses = 60 ms
  void pause(long n) override { now += n * ms_per_count; }
  std::int64_t clock_ms() override { return static_cast<std::int64_t>(now); }
  void spin_ms(int ms) override { now += ms; }
};

class CvLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    dev = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
    bus->add(port, "Korva Lodra", dev);
    common_ctx().Comport = port;
    spacing = std::make_shared<ModelSpacing>();
    devlink::set_default_spacing(spacing);
  }
  void TearDown() override {
    link.close_port();
    devlink::set_default_spacing(nullptr);
    LinkTest::TearDown();
  }

  // The port open in the rail phase, the device in update mode.
  void open_rail() {
    common_ctx().SUSI_Aktiv = false;
    dev->set_mode(devsim::UpdateDevice::Mode::Update);
    ASSERT_TRUE(link.open(port));
    link.set_phase(devlink::Phase::Rail);
  }
  // The port open after the SUSI handshake, CRC-8 check bytes.
  void open_susi(Byte check_mode = 1) {
    common_ctx().SUSI_Aktiv = true;
    common_ctx().CRC_Mode = check_mode;
    dev->susi_check_mode = check_mode;
    dev->set_mode(devsim::UpdateDevice::Mode::Susi);
    ASSERT_TRUE(link.open(port));
    link.set_phase(devlink::Phase::Susi);
  }

  const std::vector<std::string>& log() { return devlink::link_log().lines(); }
  bool logged(const std::string& line) { return std::count(log().begin(), log().end(), line) > 0; }
  long count_lines(const std::string& line) { return std::count(log().begin(), log().end(), line); }
  long count_prefix(const std::string& prefix) {
    return std::count_if(log().begin(), log().end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  devsim::Bytes sent() { return dev->received(); }

  std::string port = "/dev/ttySIM0";
  std::shared_ptr<devsim::CvDevice> dev;
  std::shared_ptr<ModelSpacing> spacing;
  devlink::CvDownload link;
};
