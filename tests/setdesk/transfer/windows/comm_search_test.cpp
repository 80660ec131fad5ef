// setdesk's port search: its wording and rules on the shared search window, and the port check
// before a transfer.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "setdesk/transfer/windows/transfer_windows.h"
#include "tests/setdesk/transfer/transfer_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

class SdCommSearch : public sdtest::TransferTest {
 protected:
  std::vector<std::string> sd_lines(frm_comm& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.List1->count(); ++i) out.push_back(w.List1->item(i)->text().toStdString());
    return out;
  }
  // Opens the search window modally and runs it until its first search ended, then presses OK;
  // at_first_sight sees the window as it opened.
  void sd_search(const std::function<void(frm_comm&)>& at_first_sight = {},
                 const std::function<void(frm_comm&)>& after_search = {}) {
    testenv::ModalDriver modal;
    modal.then([&](QWidget*) {
      frm_comm& w = setdesk::Comm_Window();
      if (at_first_sight) at_first_sight(w);
      ticks::wait_until([&] { return w.cmd_ok->text() == "OK"; }, 100);
      if (after_search) after_search(w);
      w.cmd_ok->click();
    });
    setdesk::Show_Search_Window();
  }
};

TEST_F(SdCommSearch, WordingMarksAndProbes) {
  bus->add("/dev/ttyA", "Korva Interface");
  auto bt = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
  bus->add("/dev/rfcomm0", "Standard Serial over Bluetooth link", bt);
  std::string first_title, first_button, first_a;
  sd_search(
      [&](frm_comm& w) {
        first_title = w.windowTitle().toStdString();
        first_button = w.cmd_ok->text().toStdString();
      },
      [&](frm_comm& w) {
        EXPECT_EQ(sd_lines(w), (std::vector<std::string>{port + " - Palo3/Lodra", "/dev/ttyA - Palo3/Lodra",
                                                        "/dev/rfcomm0 - Palo3/Lodra"}));
      });
  EXPECT_EQ(first_title, "Select Comm");
  EXPECT_EQ(first_button, "Please Wait!");
  // Two newer devices answered: the later one is the port; both stay in update mode.
  EXPECT_EQ(c().Comport, "/dev/rfcomm0");
  EXPECT_TRUE(c().Lodra_Aktiv);
  EXPECT_EQ(dev->mode(), devsim::UpdateDevice::Mode::Update);
  EXPECT_EQ(bt->mode(), devsim::UpdateDevice::Mode::Update);
}

TEST_F(SdCommSearch, NothingAnsweringChoosesTheLastPort) {
  bus->remove(port);
  bus->add("/dev/ttyS3", "Serial");
  bus->add("/dev/ttyS7", "Serial");
  c().Comport.clear();
  sd_search({}, [&](frm_comm& w) {
    EXPECT_EQ(sd_lines(w), (std::vector<std::string>{"/dev/ttyS3 - exists", "/dev/ttyS7 - exists"}));
  });
  EXPECT_EQ(c().Comport, "/dev/ttyS7");
  EXPECT_FALSE(c().Lodra_Aktiv);
}

TEST_F(SdCommSearch, APresentStoredPortOpensNoWindow) {
  setdesk::Check_Comm_Port();
  EXPECT_FALSE(c().Frm_Comm);
  EXPECT_TRUE(setdesk::Comm_Port_Exists());
  c().Comport = "/dev/ttyGONE";
  EXPECT_FALSE(setdesk::Comm_Port_Exists());
  testenv::ModalDriver modal;
  modal.then([&](QWidget*) {
    frm_comm& w = setdesk::Comm_Window();
    ticks::wait_until([&] { return w.cmd_ok->text() == "OK"; }, 100);
    w.cmd_ok->click();
  });
  setdesk::Check_Comm_Port();
  EXPECT_EQ(c().Comport, port);
}

}  // namespace
