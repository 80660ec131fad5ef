// End to end on a pseudo-terminal through the real serial control and the real clock: the jobs
// window writes a set into the simulated decoder, the transport reads it back bit-wise, a device
// that vanishes or falls silent mid-set gives no success and says so, and a restarted device is
// reached again with every try shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cstdlib>

#include "common/link/byte_spacing.h"
#include "common/link/log_list.h"
#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "setdesk/transfer/cls_tq_schiene_soundload.h"
#include "setdesk/transfer/windows/frm_download.h"
#include "tests/setdesk/setdesk_fixture.h"
#include "tests/setdesk/transfer/transfer_fixture.h"
#include "tests/support/pty_device.h"

namespace {

class SoundloadPty : public sdtest::SetdeskTest {
 protected:
  void SetUp() override {
    SetdeskTest::SetUp();
    devlink::set_default_spacing(std::make_shared<sdtest::SdSpacing>());
    start_device();
    ASSERT_NE(server, nullptr);
    Fresh_Database();
    set_id = Add_Set("Lok", 10);
    for (int cv = 1; cv <= 20; ++cv) Put_CV(static_cast<Integer>(cv + 30), static_cast<Integer>(cv * 5));
  }
  void TearDown() override {
    if (setdesk::Frm_Download* w = c().download_window) delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    devlink::set_default_spacing(nullptr);
    SetdeskTest::TearDown();
  }
  // A device just switched on (not in update mode) on the port the settings name.
  void start_device() {
    server.reset();
    dev = std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra);
    dev->decoder.set_manufacturer(13);
    dev->decoder.type_id = 185;
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttysd", "Korva Lodra"));
    if (server) c().Comport = server->link_path();
  }
  std::shared_ptr<devsim::LoadingDevice> dev;
  std::unique_ptr<devsim::PtyServer> server;
  Long set_id = 0;
};

TEST_F(SoundloadPty, WritesASetAndReadsItBack) {
  setdesk::Frm_Download& w = setdesk::Download_Window();
  w.show();
  w.Start_Download_CVSet(set_id);
  EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  EXPECT_TRUE(c().Lodra_Aktiv);

  setdesk::cls_TQ_Schiene_Soundload t;
  ASSERT_TRUE(t.Connect(nullptr));
  for (int cv : {31, 40, 50}) EXPECT_EQ(t.ReadCV(static_cast<Integer>(cv)), (cv - 30) * 5) << cv;
  EXPECT_EQ(t.ReadCV(30000), 185);
  t.Disconnect();
}

// A device that vanishes, or stops answering with its port still open, after the feature query,
// the start and six CVs: the job ends at the seventh CV, sends nothing after its tries, and says why.
TEST_F(SoundloadPty, ADeviceThatVanishesOrFallsSilentMidSetIsNoSuccess) {
  for (const bool vanish : {true, false}) {
    SCOPED_TRACE(vanish);
    if (!vanish) {
      start_device();
      c().Lodra_Aktiv = false;  // a device just switched on
    }
    {
      std::lock_guard<std::recursive_mutex> lock(dev->mutex());
      dev->cut = {devsim::LoadingDevice::CutFrame::SetFrame, 8, vanish};
    }
    setdesk::Frm_Download& w = setdesk::Download_Window();
    w.show();
    w.Start_Download_CVSet(set_id);
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "CV-Sets nicht geladen!");
    EXPECT_FALSE(w.Job_Aktiv());
    // The bar stays where the set stopped.
    EXPECT_GT(w.ProgressBar1->value(), 0);
    EXPECT_LT(w.ProgressBar1->value(), 100);
    // Why, and what to do: the port that went away, or the CV that got no answer.
    EXPECT_EQ(w.findChild<QLabel*>("lab_warnung")->text().toStdString(),
              vanish ? devlink::link_message("link_port_lost", {c().Comport}) + " " + OwnText("setdesk_plug_in_again")
                     : devlink::link_message("setdesk_set_no_answer", {"CV 37", c().Comport}));
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    EXPECT_EQ(dev->cvset_ends, 0);
    if (!vanish) {
      // The seventh CV's five tries are the last bytes sent.
      setdesk::cls_TQ_Schiene_Soundload packets;
      const std::vector<std::uint8_t> cv37 = packets.CVSet_Packet(0x04, 36, 35);
      const devsim::Bytes& sent = dev->received();
      ASSERT_GE(sent.size(), 25u);
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(devsim::Bytes(sent.end() - 25 + 5 * i, sent.end() - 20 + 5 * i), cv37) << i;
    }
  }
}

TEST_F(SoundloadPty, AJobAfterTheDeviceWasRestartedReachesIt) {
  setdesk::Frm_Download& w = setdesk::Download_Window();
  w.show();
  w.Start_Download_CVSet(set_id);
  ASSERT_EQ(w.findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  ASSERT_TRUE(c().Lodra_Aktiv);

  // The device is switched off and on again: it has left update mode.
  start_device();
  ASSERT_NE(server, nullptr);

  // What the window shows as each try goes out (every try sends its preamble).
  std::vector<std::string> shown;
  devlink::link_log().on_change = [&] {
    const auto& lines = devlink::link_log().lines();
    if (!lines.empty() && lines.back().rfind("Preamble gesendet", 0) == 0)
      shown.push_back(w.findChild<QLabel*>("lab_warnung")->text().toStdString());
  };
  w.Start_Download_CVSet(set_id);
  devlink::link_log().on_change = nullptr;
  // Three tries in the update mode the device has left, then it is switched on again.
  std::vector<std::string> tries{""};
  for (int n = 2; n <= 4; ++n)
    tries.push_back(devlink::link_message("setdesk_connect_try", {std::to_string(n), "5"}));
  EXPECT_EQ(shown, tries);
  EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), "CV-Set geladen!");
  EXPECT_EQ(w.ProgressBar1->value(), 100);
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->cvset.size(), 20u);
  EXPECT_NE(std::find(dev->commands().begin(), dev->commands().end(), "WFXFT_ARM"), dev->commands().end());
}

}  // namespace
