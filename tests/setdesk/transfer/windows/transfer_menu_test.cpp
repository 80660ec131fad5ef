// The main window's "Lodra" items, its export menus and its exit, with the transfer part wired in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "common/platform/safe_file.h"
#include "common/platform/ticks.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/loading_device.h"
#include "tests/setdesk/transfer/transfer_fixture.h"

namespace {

class TransferMenus : public sdtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    devlink::set_default_spacing(std::make_shared<sdtest::SdSpacing>());
    dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    dev->decoder.set_manufacturer(13);
    dev->decoder.type_id = 185;
    dev->decoder.set_version(2, 1);
    bus->add("/dev/ttyUSB0", "Korva Lodra", dev);
  }
  void TearDown() override {
    if (setdesk::Frm_Download* d = c().download_window) delete d;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowTest::TearDown();
    devlink::set_default_spacing(nullptr);
    bus.reset();
    clock_.reset();
  }
  void add_set(const std::string& name, const std::string& number) {
    dialogs().answer_two_strings(name, number);
    w().mnu_cvset_hinzu->trigger();
  }
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::LoadingDevice> dev;
  std::unique_ptr<ticks::VirtualClock> clock_;
};

TEST_F(TransferMenus, LoadSetQueryExportAndExit) {
  start();
  c().Comport = "/dev/ttyUSB0";  // the settings read at start know no port
  w().opt_dec[1]->click();  // TQ mode
  add_set("Lok", "10");
  Put_CV(3, 5);
  w().lst_sets->setCurrentRow(0);

  w().mnu_CVSet_Laden->trigger();
  setdesk::Frm_Download* d = c().download_window;
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->isModal());
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  EXPECT_EQ(dev->decoder.read_cv(3), 5);

  // The stored port exists: the query asks no search first.
  w().mnu_get_decodertyp->trigger();
  EXPECT_EQ(d->findChild<QLabel*>("lab_decoder")->text(), "TQ 185 Version 2.1 gefunden");
  EXPECT_FALSE(c().Frm_Comm);

  // The export menu (TR mode) writes through the TL export.
  w().opt_dec[0]->click();
  const std::string file = tmp() + "x.ksq";
  dialogs().answer_save(file);
  w().mnu_export_oem->trigger();
  const auto bytes = safe_file::read_bytes(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ((*bytes)[0], 'T');

  // Exit unloads the jobs window.
  EXPECT_TRUE(quit());
  EXPECT_EQ(c().download_window, nullptr);
}

TEST_F(TransferMenus, ExitIsRefusedWhileAJobRuns) {
  start();
  c().Comport = "/dev/ttyUSB0";
  w().opt_dec[1]->click();
  add_set("Lok", "10");
  w().lst_sets->setCurrentRow(0);
  dev->decoder.set_manufacturer(99);  // the failed connection keeps the job flag until the window closes
  w().mnu_CVSet_Laden->trigger();
  ASSERT_TRUE(c().Download_Gestartet);
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(quit());
  c().download_window->close();
  EXPECT_FALSE(c().Download_Gestartet);
  EXPECT_TRUE(quit());
}

}  // namespace
