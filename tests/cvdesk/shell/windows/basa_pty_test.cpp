// End to end: the main window's hidden command-station button reads a simulated decoder's CVs 1 to
// 180 through the real serial control and a pseudo-terminal; "Prog CVs" writes the table there.
#include <gtest/gtest.h>

#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "common/link/windows/frm_Read_CVs_Basa.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/project/cls_project.h"
#include "cvdesk/shell/windows/tool_windows.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/modal_driver.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/command_station.h"

namespace {

class BasaPty : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    station = std::make_shared<devsim::CommandStation>();
    station->answer_delay_ms = 0;
    for (int n = 1; n <= 180; ++n) station->decoder.cv[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(n * 3);
    station->decoder.cv[0] = 3;
    server = testenv::start_pty(station, tmp());
    ASSERT_NE(server, nullptr);
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    ticks::set_tick_ms(1);  // the station answers at once; short ticks keep the read short
    load();
    Attach_Tool_Windows(*w);
  }
  void TearDown() override {
    ticks::set_tick_ms(10);
    serial::set_port_source(nullptr);
    MainWindowTest::TearDown();
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
  }
  std::shared_ptr<devsim::CommandStation> station;
  std::unique_ptr<devsim::PtyServer> server;
};

TEST_F(BasaPty, TheHiddenButtonReadsTheDecodersCvs) {
  auto* button = control<QPushButton>("cmd_cv_read_basa");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());
  const auto redraws = count("Redraw_CVs");
  testenv::ModalDriver modal(30000);
  modal.then([](QWidget*) {});  // the window reads by itself and closes
  button->click();
  cls_project& p = Akt_Project();
  int compared = 0;
  for (Long n = 1; n <= 180; ++n) {
    if (!p.CVC.Find(n)) continue;
    EXPECT_EQ(p.CV(n), station->decoder.cv[static_cast<std::size_t>(n - 1)]) << n;
    ++compared;
  }
  EXPECT_GT(compared, 100);
  EXPECT_EQ(count("Redraw_CVs"), redraws + 1);
  // The window closes once it has sent the end; the station's thread may still be reading it.
  const auto last_line = [this] {
    std::lock_guard<std::recursive_mutex> lock(station->mutex());
    return station->lines().empty() ? std::string() : station->lines().back();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return last_line() == "RE"; }, 5000)) << last_line();
}

TEST_F(BasaPty, ProgCvsLeavesTheTableInTheDecoder) {
  frm_Read_CVs_Basa reader;
  reader.Read_On_Activate = false;
  reader.txt_CV_Nr[0]->setText("300");
  reader.txt_CV_Wert[0]->setText("5");
  EXPECT_TRUE(reader.cmd_Prog_CVs_Click());
  std::lock_guard<std::recursive_mutex> lock(station->mutex());
  const auto& cv = station->decoder.cv;
  EXPECT_EQ(cv[180], 1);
  EXPECT_EQ((std::vector<int>{cv[699], cv[700], cv[701], cv[702], cv[703], cv[704]}),
            (std::vector<int>{1, 43, 5, 0, 13, 128}));
}

}  // namespace
