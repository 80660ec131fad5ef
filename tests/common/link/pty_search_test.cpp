// End to end: simulated devices on pseudo-terminals, found by the search window through the real
// serial control and QSerialPort, on the real clock.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <memory>

#include "common/link/windows/frm_comm.h"
#include "common/ui/text_table.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/test_env.h"
#include "tools/devsim/pty_server.h"
#include "tools/devsim/update_device.h"
#include "tests/support/pty_device.h"

namespace {

// Serves a simulated device over a pseudo-terminal and runs the real search window against it; the
// port source offers only the extra ports, so the search sees no port of the machine.
class PtySearch : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
  }
  void TearDown() override {
    serial::set_port_source(nullptr);
    // Cleared so that no value of it set during this test reaches the next one.
    unsetenv("EXTRA_SERIAL_PORTS");
    ContextTest::TearDown();
  }
  std::unique_ptr<devsim::PtyServer> serve(std::shared_ptr<devsim::UpdateDevice> d, const std::string& desc) {
    return testenv::start_pty(d, tmp(), testenv::pty_options("ttySIM", desc));
  }
  // With Autoclose the window hides itself once the search ends; the test waits a bounded time for
  // that, demands exactly one listed device and keeps its text line for the checks.
  void search() {
    frm_comm w;
    w.Autoclose = true;
    w.show();
    ticks::wait_until([&] { return !w.isVisible(); }, 300);
    ASSERT_FALSE(w.isVisible());
    ASSERT_EQ(w.List1->count(), 1);
    line = w.List1->item(0)->text().toStdString();
  }
  std::string line;
};

TEST_F(PtySearch, FindsALodraByItsOkAnswer) {
  auto d = std::make_shared<devsim::UpdateDevice>(devsim::DeviceKind::Lodra);
  auto s = serve(d, "USB Serial Port");
  search();
  EXPECT_EQ(line, s->link_path() + " - Lodra/Palo3");
  EXPECT_EQ(common_ctx().Comport, s->link_path());
  EXPECT_TRUE(common_ctx().Lodra_Aktiv);
  // The device is served from another thread, so its mode and commands are read under its own
  // mutex.
  std::lock_guard<std::recursive_mutex> lock(d->mutex());
  EXPECT_EQ(d->mode(), devsim::UpdateDevice::Mode::Update);
  // An empty command comes before WFXFT_ARM in the exchange the search must have sent.
  EXPECT_EQ(d->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
}

TEST_F(PtySearch, FindsAnOlderDeviceByTheLinePulse) {
  auto d = std::make_shared<devsim::UpdateDevice>(devsim::DeviceKind::Updra);
  d->status_byte = 0x7E;
  auto s = serve(d, "USB Serial Port");
  search();
  EXPECT_EQ(line, s->link_path() + " - Updra");
  EXPECT_EQ(common_ctx().Comport, s->link_path());
  EXPECT_TRUE(common_ctx().Updra_Found);
  EXPECT_FALSE(common_ctx().Lodra_Aktiv);
}

}  // namespace
