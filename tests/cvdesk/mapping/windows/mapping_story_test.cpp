// A new user maps F3 to FA1 in the mapping editor and writes the CVs into a simulated decoder
// through the device menu.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <mutex>

#include "common/link/windows/frm_download.h"
#include "common/mapping/windows/frm_SMapp.h"
#include "common/mapping/windows/sm_group_controls.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/cv_device.h"

namespace {

using namespace mapping_test;

class MappingStory : public feature_test::FeaturePageTest {
 protected:
  void TearDown() override {
    // The window goes before the simulated device's server, and the variable is removed so no
    // later test sees it.
    w.reset();
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    FeaturePageTest::TearDown();
  }
  std::unique_ptr<devsim::PtyServer> server;
};

TEST_F(MappingStory, GroupOnF3ReachesTheDecoder) {
  // A simulated device whose decoder reports type 5, protocol 1 and manufacturer 13.
  auto device = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Lodra);
  device->decoder.type_id = 5;
  device->decoder.protocol_version = 1;
  device->decoder.set_manufacturer(13);
  server = testenv::start_pty(device, tmp(), testenv::pty_options("ttyMAP", "Korva Lodra"));
  ASSERT_TRUE(server);
  load();
  // Points the program at the pty link and marks the port search as done.
  c->Comport = server->link_path();
  c->com_seached = true;
  c->SUSI_Aktiv = false;
  // Zeroing these ranges makes the three CVs in the closing message the only ones the edit sets.
  for (Long n = 430; n <= 512; ++n) cv(n, 0);
  for (Long n = 800; n <= 823; ++n) cv(n, 0);

  QApplication::setActiveWindow(w.get());
  // Ctrl+M goes to the focused widget of the main window, or to the window itself, and opens the
  // mapping editor.
  ctrl_m(w.get());
  frm_SMapp& e = activated(c->Frm_SMapp);
  SM_Group_Row& g1 = *e.Rows[0];
  // Key entry 4, output entry 3, PWM group 2 and a PWM of 20 together yield CV430=3, CV432=65 and
  // CV509=160.
  choose(g1.combo_FTaste, 4);
  choose(g1.FA[0], 3);
  choose(g1.Pwm_Gruppe[0], 2);
  type_into(e.PWM->txt_PWM[1], "20");
  // The queued Yes answers the question asked on close, which is also the one recorded message.
  dialogs().answer_message(ui::MsgResult::Yes);
  e.close();
  settle();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, Txt(179) + "\rCV430=3, CV432=65, CV509=160");
  show_features();
  EXPECT_TRUE(on_row(3, "FA1/Vw"));

  // Write all CVs: the CV window's OK once its job has ended.
  QTimer ok_when_done;
  // Every 20 ms, OK is clicked only once the download has started and its job is no longer active.
  QObject::connect(&ok_when_done, &QTimer::timeout, [&] {
    Frm_Download* f = c->frm_download.get();
    if (f && f->isVisible() && f->Download_Gestartet && !f->Job_Aktiv) f->findChild<QPushButton*>("Command2")->click();
  });
  ok_when_done.start(20);
  w->mnu_lodra_prog_cvs_Click();  // the window runs the job without blocking the menu
  ASSERT_NE(c->frm_download.get(), nullptr);
  Frm_Download& d = *c->frm_download.get();
  QApplication::setActiveWindow(&d);
  // Waits up to 60000 ms for the window to report it is done.
  ticks::wait_until([&] { return d.Fertig; }, 60000);
  ok_when_done.stop();
  EXPECT_TRUE(d.Fertig);
  EXPECT_FALSE(d.Fehler);
  EXPECT_FALSE(c->frm_download.get()->User_Abbruch);
  // The decoder is read while holding the device's own lock.
  std::lock_guard<std::recursive_mutex> lock(device->mutex());
  EXPECT_EQ(device->decoder.read_cv(430), 3);
  EXPECT_EQ(device->decoder.read_cv(432), 65);
  EXPECT_EQ(device->decoder.read_cv(509), 160);
}

}  // namespace
