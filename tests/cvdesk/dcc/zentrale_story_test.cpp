// End to end, as a new user tries the command station: the simulated DCC interface runs on a
// pseudo-terminal (as `devsim --device dcc --loco 3 --rerail 1258:5` starts it), cvdesk's Ctrl+F
// finds it (through the port search when the stored port does not match), the command-station
// window connects, and global stop, the system time, a re-rail search and power off reach the
// track. Through the real serial control and QSerialPort, on the real clock.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>

#include "common/dcc/dcc_station.h"
#include "common/link/port_messages.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/frm_CV_List.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/frm_Fahrpult.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/dcc_main.h"
#include "tools/devsim/loading_device.h"

namespace {

class ZentraleStory : public MainWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    devsim::DccSetup setup;
    ASSERT_TRUE(devsim::parse_dcc_options({"devsim", "--device", "dcc", "--loco", "3", "--rerail", "1258:5"}, &setup, nullptr));
    dev = setup.device;
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyDCC", "Korva Interface"));
    ASSERT_NE(server, nullptr);
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
  }
  void TearDown() override {
    // As at the program's end, the command-station window and its cabs go while the station they
    // talk to still lives: a cab left open would outlive this test's context, and the next test's
    // shutdown would close it over a station that is gone.
    if (frm_zentrale* z = c().Frm_Zentrale.get()) z->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window goes before the context that holds the command station its cab talks to.
    w.reset();
    install<CvdeskContext>();
    settle();
    serial::set_port_source(nullptr);
    unsetenv("EXTRA_SERIAL_PORTS");
    server.reset();
    MainWindowTest::TearDown();
  }
  // Waits for cond, up to 10 s: it ends as soon as cond holds, and a machine busy with other
  // test programs may take seconds to schedule the simulator's thread.
  static bool within(const std::function<bool()>& cond) {
    ticks::wait_until(cond, 1000);
    return cond();
  }
  std::vector<std::vector<std::uint8_t>> track() {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    const auto& t = dev->track_log();
    return {t.begin(), t.end()};
  }
  // Index of the first track packet with these bytes after position from, or -1.
  long find_packet(const std::vector<std::uint8_t>& bytes, long from = 0) {
    const auto t = track();
    for (long i = from; i < static_cast<long>(t.size()); ++i)
      if (t[static_cast<std::size_t>(i)] == bytes) return i;
    return -1;
  }
  std::vector<std::string> log_rows() {
    std::vector<std::string> out;
    if (Frm_Debug_List* l = cvdesk::Debug_Log().Window())
      for (int i = 0; i < l->List1->count(); ++i) out.push_back(l->List1->item(i)->text().toStdString());
    return out;
  }

  std::shared_ptr<devsim::DccInterface> dev;
  std::unique_ptr<devsim::PtyServer> server;
};

TEST_P(ZentraleStory, CtrlFConnectsAndTheTrackFollows) {
  const bool stored_port_matches = GetParam();
  c().ExtendedCab = true;
  c().Device = 3;
  load();
  c().Comport = stored_port_matches ? server->link_path() : std::string(tmp() + "gone");

  press(key_target(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(c().Frm_Zentrale.get(), nullptr);
  frm_zentrale& z = *c().Frm_Zentrale.get();
  EXPECT_EQ(c().Comport, server->link_path());
  EXPECT_TRUE(z.isVisible());
  EXPECT_EQ(z.lab_status->text().toStdString(), "Status: " + Txt(321));
  dcc::Command_Station& st = cvdesk::Station();
  ASSERT_TRUE(st.Comm.Send_DCC_Active());
  const auto rows = log_rows();
  auto it = rows.begin();
  for (const char* line : {"RESET", "PING", "Lodra Rev.B Version 1.2.3 gefunden", "DCC_EIN", "OK"}) {
    it = std::find(it, rows.end(), line);
    EXPECT_NE(it, rows.end()) << line;
  }

  // Global stop on and off, then the system time, then a re-rail search.
  z.chk_SSP->click();
  EXPECT_TRUE(st.DCC_Aussendung.Sammelstop());
  z.chk_SSP->click();
  z.cmd_Systemzeit->click();
  z.cmd_suche2->click();
  EXPECT_TRUE(within([&] { return !z.txt_Abkipp->toPlainText().isEmpty(); }));
  EXPECT_EQ(z.txt_Abkipp->toPlainText().toStdString(), "Adresse = 1258\nZeit = 5s");
  EXPECT_TRUE(within([&] { return find_packet({0x00, 0xDD, 0x02}) >= 0; }));
  const long systemzeit = find_packet({0x00, 0xC2, 0xA0, 0x14});
  ASSERT_GE(systemzeit, 0);
  EXPECT_GT(find_packet({0x00, 0xDD, 0x02}), systemzeit);
  EXPECT_TRUE(within([&] { return !st.Railcom.Search_active; }));

  // Power off.
  z.chk_Spg->click();
  EXPECT_FALSE(st.Comm.Send_DCC_Active());
  EXPECT_EQ(z.lab_status->text().toStdString(), "Status: " + Txt(320));
  EXPECT_TRUE(within([&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return !dev->track_on();
  }));
}

INSTANTIATE_TEST_SUITE_P(Port, ZentraleStory, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "Stored" : "Searched"); });

// With the update device's port chosen (the simulator runs the two devices on two ports), Ctrl+F
// opens the command station, which says at which port no DCC interface answered and where cvdesk
// chooses its port.
using ZentraleOnTheUpdatePort = ZentraleStory;

TEST_F(ZentraleOnTheUpdatePort, NamesThePortWhereNoInterfaceAnswered) {
  load();
  auto update = testenv::start_pty(std::make_shared<devsim::LoadingDevice>(devsim::DeviceKind::Lodra), tmp(),
                                   testenv::pty_options("ttyUPD", "Korva Lodra"), false);
  ASSERT_NE(update, nullptr);
  setenv("EXTRA_SERIAL_PORTS", (server->extra_ports_entry() + ";" + update->extra_ports_entry()).c_str(), 1);
  c().Device = 3;
  c().Comport = update->link_path();
  dialogs().answer_message(ui::MsgResult::OK);
  press(key_target(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(c().Frm_Zentrale.get(), nullptr);
  EXPECT_FALSE(cvdesk::Station().Comm.Send_DCC_Active());
  EXPECT_EQ(c().Frm_Zentrale.get()->lab_status->text().toStdString(), "Status: " + Txt(320));
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records().back().text,
            devlink::link_message("dcc_no_interface", {update->link_path()}) + "\n" +
                devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(63)}));
  c().Frm_Zentrale.get()->close();
}

// The cab Ctrl+F opens drives the simulated decoder over the same link, which reports speed and
// state back in RailCom; a CV written on the main goes into the change list and reads back.
using CabStory = ZentraleStory;

TEST_F(CabStory, DrivesWritesOnTheMainAndReadsBackThroughRailCom) {
  c().Device = 3;
  load();
  c().ExtendedCab = true;
  c().Comport = server->link_path();
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    dev->track.loco(3)->rc_temp = 31;
    dev->track.loco(3)->rc_voltage = 172;
  }
  press(key_target(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(c().Frm_Zentrale.get(), nullptr);
  frm_zentrale& z = *c().Frm_Zentrale.get();
  ASSERT_EQ(z.Fahrpulte.size(), 1u);
  auto* cab = qobject_cast<frm_Fahrpult*>(z.Fahrpulte[0].data());
  ASSERT_NE(cab, nullptr);
  ASSERT_EQ(cab->Akt_Lokadresse(), 3);
  auto cab_key = [&](int key) { press(cab->focusWidget() ? cab->focusWidget() : cab, key, Qt::NoModifier); };
  cab_key(Qt::Key_Up);
  cab_key(Qt::Key_F1);
  auto decoder = [&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return *dev->track.loco(3);
  };
  EXPECT_TRUE(within([&] { return decoder().speed == 9 && decoder().f[1]; }));
  auto row = [&](int r) { return cab->ListView1->topLevelItem(r)->text(1).toStdString(); };
  EXPECT_TRUE(within([&] { return row(0) == "9" && row(1) == "172" && row(4) == "31"; }))
      << row(0) << " " << row(1) << " " << row(4);

  cab->Set_POM_Panel(true);
  cab->txt_cv_nummer->setText("29");
  cab->txt_cv_wert->setText("14");
  cab->cmd_Prog_CV->click();
  ASSERT_NE(cab->CV_List(), nullptr);
  ASSERT_EQ(cab->CV_List()->lst_changed_cvs->count(), 1);
  const std::string line = cab->CV_List()->lst_changed_cvs->item(0)->text().toStdString();
  EXPECT_EQ(line.rfind("CV29 = ", 0), 0u) << line;
  EXPECT_EQ(line.substr(line.size() - 6), " -> 14") << line;
  EXPECT_TRUE(within([&] { return decoder().decoder.read_cv(29) == 14; }));
  cab->cmd_cv_read->click();
  EXPECT_TRUE(within([&] { return cab->txt_cv_wert->text() == "14"; })) << cab->txt_cv_wert->text().toStdString();
  EXPECT_EQ(row(5), "14");
}

// The shutdown sets the link's abort flag, closes the command-station window by its name (which
// switches the output off at once) and lets the program end; a cancelled shutdown clears the flag.
using ZentraleShutdown = ZentraleStory;

TEST_F(ZentraleShutdown, ClosesTheWindowAndTheLink) {
  load();
  w->hooks.Set_DCC_Abort(true);
  EXPECT_EQ(c().DCC_Station, nullptr);  // the abort flag makes no link

  c().Comport = server->link_path();
  press(key_target(), Qt::Key_F, Qt::ControlModifier);
  dcc::Command_Station& st = cvdesk::Station();
  ASSERT_TRUE(st.Comm.Send_DCC_Active());
  w->hooks.Set_DCC_Abort(true);
  EXPECT_TRUE(st.Comm.Abbruch);
  w->hooks.Set_DCC_Abort(false);
  EXPECT_FALSE(st.Comm.Abbruch);

  // The abort flag ends the link's waits at once; the bound only catches a shutdown that hangs,
  // so that a busy machine does not fail it.
  const auto t0 = ticks::now_ms();
  ASSERT_TRUE(w->ConfirmShutdown());
  EXPECT_LT(ticks::now_ms() - t0, 10000);
  settle();
  EXPECT_EQ(c().Frm_Zentrale.get(), nullptr);
  EXPECT_TRUE(st.Comm.Abbruch);
  EXPECT_FALSE(st.Comm.Send_DCC_Active());
  EXPECT_FALSE(st.Comm.MSComm1.PortOpen());
  EXPECT_TRUE(within([&] {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return !dev->track_on();
  }));
  // A use of the window while the program closes unloads it at once.
  cvdesk::Zentrale();
  settle();
  EXPECT_EQ(c().Frm_Zentrale.get(), nullptr);
}

}  // namespace
