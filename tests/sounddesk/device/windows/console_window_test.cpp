// The device console window against the simulated DCC interface in its "senddcc sync" mode: on an
// in-process port under the virtual clock (link sequences, controls, both widths), and end to end
// on a pseudo-terminal through the main window's menu entry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/platform/twips.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/mod_scroll.h"
#include "common/ui/windows/cv_page.h"
#include "sounddesk/device/windows/frm_Fahrpult.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "tests/sounddesk/device/windows/sd_device_fixture.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/inprocess.h"

namespace console_window_test {

using sounddesk::Console;
using sounddesk::frm_Fahrpult;
using Packet = std::vector<std::uint8_t>;

class ConsoleWindow : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    dev = std::make_shared<devsim::DccInterface>("lodra");
    dev->sync = true;
    dev->packet_us = 0;
    dev->answer_delay_ms = 1;
    dev->track.locos.push_back(devsim::DccLoco{});
    bus = std::make_shared<devsim::InProcessBus>();
    bus->add("/dev/ttyDCC", "Korva Interface", dev);
    serial::set_port_source(bus);
    c().Comport = "/dev/ttyDCC";
    c().Lok_Adresse = 3;
  }
  void TearDown() override {
    if (auto* w = sounddesk::Console_Window()) w->close();
    c().Console.reset();
    serial::set_port_source(nullptr);
    clock.reset();
    SounddeskTest::TearDown();
  }
  frm_Fahrpult& open() {
    sounddesk::Show_Console();
    frm_Fahrpult* w = sounddesk::Console_Window();
    if (!w) throw std::runtime_error("no console");
    w->Link.Print_List = [this](const std::string& l) { log.push_back(l); };
    return *w;
  }
  static void close(frm_Fahrpult& w) {
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::deque<Packet> track() {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return dev->track_log();
  }
  int commands(const std::string& word) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return static_cast<int>(std::count(dev->commands().begin(), dev->commands().end(), word));
  }
  // Runs the virtual clock for ms and returns the packets delivered meanwhile.
  std::vector<Packet> run(int ms) {
    const std::size_t before = track().size();
    ticks::wait_ticks(ms / 10);
    const auto t = track();
    return {t.begin() + static_cast<std::ptrdiff_t>(std::min(before, t.size())), t.end()};
  }

  bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::DccInterface> dev;
  std::vector<std::string> log;
};

TEST_F(ConsoleWindow, OpensConnectedAndChainsPacketsBySync) {
  frm_Fahrpult& w = open();
  EXPECT_EQ(commands("DCC_EIN"), 1);
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_EQ(w.Label1->text(), "Status: Verbunden");
  EXPECT_TRUE(c().Frm_Fahrpult_open);
  // Each sync sends the next packet at once: far more than one per 50-ms interval.
  EXPECT_GT(run(100).size(), 20u);
  EXPECT_EQ(w.txt_cv_nummer->text(), "266");
  EXPECT_EQ(w.findChild<QLineEdit*>("txt_intervall")->text(), "50");
}

TEST_F(ConsoleWindow, ItsLogButtonShowsTheOneTraceThatFrmConnWritesToo) {
  sounddesk::Show_Console();
  frm_Fahrpult* w = sounddesk::Console_Window();
  ASSERT_NE(w, nullptr);
  w->cmd_debug->click();
  Frm_Debug_List* list = sounddesk::Debug_Trace().Window();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  // Shown, the log is on: the console's "Ein" and frm_conn's trace land in the same list.
  w->cmd_start->click();
  sounddesk::frm_conn conn;
  conn.LogDebug("from frm_conn");
  auto has = [&](const char* line) { return !list->List1->findItems(line, Qt::MatchExactly).isEmpty(); };
  EXPECT_TRUE(has("Start"));
  EXPECT_TRUE(has("from frm_conn"));
  close(*w);
  EXPECT_EQ(sounddesk::Debug_Trace().Window(), nullptr);
}

TEST_F(ConsoleWindow, AnOkAfterTheRetryConnectsWithTwoDccEin) {
  dev->ok_from_ein = 2;
  frm_Fahrpult& w = open();
  EXPECT_EQ(dev->dcc_ein_count(), 2);
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_TRUE(w.Link.Port_Open());
}

TEST_F(ConsoleWindow, ASilentDeviceLeavesThePortClosedAndEinTriesAgain) {
  dev->ok_from_ein = 4;
  frm_Fahrpult& w = open();
  EXPECT_EQ(dev->dcc_ein_count(), 2);
  EXPECT_FALSE(w.Link.Connected);
  EXPECT_FALSE(w.Link.Port_Open());
  EXPECT_EQ(w.Label1->text(), "Status: Nicht verbunden");
  EXPECT_TRUE(run(200).empty());
  w.cmd_start->click();
  EXPECT_EQ(dev->dcc_ein_count(), 4);
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_EQ(w.Label1->text(), "Status: Verbunden");
}

TEST_F(ConsoleWindow, PressingEinWhileConnectedSendsNoSecondDccEin) {
  frm_Fahrpult& w = open();
  w.cmd_func[3]->click();
  w.sli_speed->setValue(100);
  w.cmd_start->click();
  // Only the locomotive state is reset, and the controls show it.
  EXPECT_EQ(w.Link.Func_State[3], 0);
  EXPECT_EQ(w.cmd_func[3]->styleSheet(), QString());
  EXPECT_EQ(w.sli_speed->value(), 126);
  EXPECT_EQ(w.txt_speed->text(), "0");
  EXPECT_EQ(commands("DCC_EIN"), 1);
  EXPECT_TRUE(w.Link.Connected);
}

TEST_F(ConsoleWindow, WithoutSyncTheTimerPacesOnePacketPerInterval) {
  // CR LF line ends: only the first "OK" is recognised, no sync ever.
  dev->line_end = "\r\n";
  frm_Fahrpult& w = open();
  ASSERT_TRUE(w.Link.Connected);
  const auto packets = run(1000);
  EXPECT_GE(packets.size(), 18u);
  EXPECT_LE(packets.size(), 21u);
}

TEST_F(ConsoleWindow, NoSyncForASecondEndsTheConnectionAndEinConnectsAgain) {
  dev->sync_stop = 20;  // the 20th packet line gets no sync
  frm_Fahrpult& w = open();
  ASSERT_TRUE(w.Link.Connected);
  run(900);
  EXPECT_TRUE(w.Link.Connected);
  run(1000);
  EXPECT_FALSE(w.Link.Connected);
  EXPECT_FALSE(w.Link.Port_Open());
  // The interval timer sent nothing after the packet whose sync did not come.
  EXPECT_EQ(dev->packets(), 20);
  EXPECT_TRUE(logged(OwnText("dcc_no_sync")));
  // The narrow console has no "Ein": the status says how to connect again.
  EXPECT_EQ(w.Label1->text().toStdString(), "Status: " + OwnText("sd_console_no_sync"));
  EXPECT_NE(OwnText("sd_console_no_sync").find("Strg+F"), std::string::npos);

  dev->sync_stop = 0;
  w.cmd_start->click();
  EXPECT_EQ(commands("DCC_EIN"), 2);
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_EQ(w.Label1->text(), "Status: Verbunden");
  EXPECT_GT(run(100).size(), 20u);
}

TEST_F(ConsoleWindow, ADeadInterfaceEndsTheConnectionAndEinConnectsAsTheFirstTime) {
  frm_Fahrpult& w = open();
  run(100);
  dev->vanish_after = dev->answers();
  run(300);
  EXPECT_FALSE(w.Link.Connected);
  EXPECT_FALSE(w.Link.Port_Open());
  EXPECT_TRUE(logged(OwnText("dcc_port_lost")));
  EXPECT_EQ(w.Label1->text(), "Status: Nicht verbunden");

  // Plugged in again: "Ein" opens the port and switches the track on as at the start.
  dev->vanish_after = -1;
  bus->add("/dev/ttyDCC", "Korva Interface", dev);
  w.cmd_start->click();
  EXPECT_EQ(commands("DCC_EIN"), 2);
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_EQ(w.Label1->text(), "Status: Verbunden");
  EXPECT_GT(run(100).size(), 20u);
}

// Both answer forms, on a track that takes each packet in its real time: a scripted run (speed,
// functions, writes on the main) loses no packet line.
class ConsoleAnswerForms : public ConsoleWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ConsoleAnswerForms, AScriptedRunLosesNoPacketLine) {
  dev->sync = GetParam();
  dev->packet_us = -1;
  // A busy line holds back two of the answers for longer than the packet interval.
  dev->add_fault(devsim::Fault::late("senddcc", 80, 30));
  dev->add_fault(devsim::Fault::late("senddcc", 80, 90));
  frm_Fahrpult& w = open();
  ASSERT_TRUE(w.Link.Connected);
  run(200);
  w.sli_speed->setValue(126 - 40);
  w.cmd_func[0]->click();
  w.cmd_func[5]->click();
  w.cmd_func[28]->click();
  w.txt_cv_nummer->setText("29");
  w.txt_cv_wert->setText("6");
  w.cmd_Prog_CV->click();
  run(1000);
  w.txt_cv_nummer->setText("3");
  w.txt_cv_wert->setText("12");
  w.cmd_Prog_CV->click();
  run(1500);

  EXPECT_TRUE(w.Link.Connected);
  EXPECT_EQ(w.Link.Sync_Mode(), GetParam());
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  dev->track_log();
  EXPECT_EQ(dev->overflows() + dev->bad_packets() + dev->off_packets(), 0);
  const devsim::DccLoco& l = *dev->track.loco(3);
  EXPECT_EQ(l.speed, 40);
  EXPECT_TRUE(l.f[0] && l.f[5] && l.f[28]);
  EXPECT_EQ(l.decoder.read_cv(29), 6);
  EXPECT_EQ(l.decoder.read_cv(3), 12);
}

INSTANTIATE_TEST_SUITE_P(Forms, ConsoleAnswerForms, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Sync" : "Level"); });

TEST_F(ConsoleWindow, AnUnendedLineIsCutWithOneLogLine) {
  frm_Fahrpult& w = open();
  dev->send_unended(std::string(3000, 'x'));
  run(50);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("1024") != std::string::npos; }),
            1);
  // The cut line ended with the next reply, the sync of the packet under way: without it the
  // console sends nothing more, stops a second later and says so; "Ein" starts the stream again.
  EXPECT_TRUE(w.Link.RX_Buffer().RxStr().empty());
  EXPECT_TRUE(run(500).empty());
  run(600);
  EXPECT_FALSE(w.Link.Connected);
  EXPECT_TRUE(logged(OwnText("dcc_no_sync")));
  w.cmd_start->click();
  EXPECT_TRUE(w.Link.Connected);
  EXPECT_GT(run(50).size(), 10u);
}

TEST_F(ConsoleWindow, AusSendsTheTwoStopPacketsAndCloses) {
  frm_Fahrpult& w = open();
  w.sli_speed->setValue(100);
  run(50);
  dev->sync = false;  // replies no longer matter
  const std::size_t before = track().size();
  w.cmd_stop->click();
  const auto t = track();
  ASSERT_GE(t.size(), before + 2);
  // The device drained what was under way; the last two are the console's closing packets.
  EXPECT_EQ(t[t.size() - 2], (Packet{0x00, 0x41}));
  EXPECT_EQ(t.back(), (Packet{0x03, 0x3F, 0x81}));
  EXPECT_FALSE(w.Link.Port_Open());
  EXPECT_FALSE(w.Link.Connected);
  EXPECT_EQ(w.cmd_notstop->text(), "STOP");
  EXPECT_EQ(w.Label1->text(), "Status: Nicht verbunden");
  EXPECT_FALSE(w.Link.Page_Known);
  const std::size_t after = track().size();
  run(200);
  EXPECT_EQ(track().size(), after);
}

TEST_F(ConsoleWindow, ClosingSendsStopsThenSusiAndClosesThePort) {
  frm_Fahrpult& w = open();
  run(50);
  const std::size_t before = track().size();
  close(w);
  const auto t = track();
  const auto stops = std::count(t.begin() + static_cast<std::ptrdiff_t>(before), t.end(), Packet{0x00, 0x41});
  EXPECT_GE(stops, 10);
  EXPECT_EQ(t.back(), (Packet{0x00, 0x41}));
  EXPECT_EQ(commands("SUSIV2"), 1);
  EXPECT_FALSE(c().Frm_Fahrpult_open);
  EXPECT_FALSE(c().Console_Show_CV);
  EXPECT_EQ(sounddesk::Console_Window(), nullptr);
}

TEST_F(ConsoleWindow, BothWidths) {
  for (bool wide : {false, true}) {
    c().ExtendedCab = wide;
    frm_Fahrpult& w = open();
    EXPECT_EQ(w.width(), twips::to_px(wide ? frm_Fahrpult::kWideWidth : frm_Fahrpult::kNarrowWidth));
    // The extended area lies beyond the narrow window's edge.
    const QPoint start = w.cmd_start->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(start.x() < w.width(), wide);
    EXPECT_LT(w.cmd_notstop->mapTo(&w, QPoint(w.cmd_notstop->width(), 0)).x(), w.width());
    close(w);
  }
}

TEST_F(ConsoleWindow, ControlsDriveTheDecoder) {
  frm_Fahrpult& w = open();
  devsim::DccLoco& loco = *dev->track.loco(3);
  // Slider, direction, function keys, MAN.
  w.sli_speed->setValue(86);
  EXPECT_EQ(w.txt_speed->text(), "40");
  w.cmd_richtung->click();
  EXPECT_EQ(w.cmd_richtung->text(), "RÜCK");
  w.cmd_func[0]->click();
  w.cmd_func[28]->click();
  w.cmd_MAN->click();
  run(100);
  EXPECT_EQ(loco.speed, 40);
  EXPECT_FALSE(loco.forward);
  EXPECT_TRUE(loco.f[0] && loco.f[28] && loco.man);
  // The wheel while the console is hooked: one notch forward is one step faster.
  Hook_MouseWheel(&w);
  QWheelEvent wheel(QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&w, &wheel);
  EXPECT_EQ(w.txt_speed->text(), "41");
  // Over the slider too, one step per notch.
  QWheelEvent over(QPointF(5, 5), w.sli_speed->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.sli_speed, &over);
  EXPECT_EQ(w.txt_speed->text(), "42");
  Long back = -1, k0 = 0, x0 = 0, y0 = 0;
  w.MouseWheelRotation(back, k0, x0, y0);
  Long r = -1, k = 0, x = 0, y = 0;
  w.MouseWheelRotation(r, k, x, y);
  EXPECT_EQ(w.txt_speed->text(), "40");
  // Emergency stop: only the broadcast stop goes out until the slider moves up.
  w.cmd_notstop->click();
  EXPECT_EQ(w.cmd_notstop->text(), "STOP");
  const auto stops = run(50);
  ASSERT_FALSE(stops.empty());
  EXPECT_TRUE(std::all_of(stops.begin() + 1, stops.end(), [](const Packet& p) { return p == Packet{0x00, 0x41}; }));
  w.sli_speed->setValue(120);
  EXPECT_EQ(w.cmd_notstop->text(), "AUS");
  run(50);
  EXPECT_EQ(loco.speed, 6);
  // East/west: at most one box ticked.
  w.Check_OW5->click();
  w.Check_OW6->click();
  EXPECT_FALSE(w.Check_OW5->isChecked());
  EXPECT_TRUE(w.Link.OW6);
}

TEST_F(ConsoleWindow, SpeedSweepClimbsInSixesAndStops) {
  frm_Fahrpult& w = open();
  w.cmd_FS_test->click();
  ticks::wait_ticks(150);
  EXPECT_EQ(w.txt_speed->text(), "6");
  ticks::wait_ticks(2000);
  EXPECT_EQ(w.txt_speed->text(), "126");
  EXPECT_EQ(dev->track.loco(3)->speed, 126);
  ticks::wait_ticks(100);
  EXPECT_EQ(w.txt_speed->text(), "0");
  EXPECT_FALSE(w.Timer_FS_test.is_active());
}

TEST_F(ConsoleWindow, TestButtonsSendTheirPackets) {
  frm_Fahrpult& w = open();
  struct Case {
    QPushButton* button;
    Packet packet;
    int count;
  };
  for (const Case& k : {Case{w.cmd_reset, {0x03, 0x01}, 2}, Case{w.cmd_Ruecksetz, {0x03, 0x00}, 2},
                        Case{w.cmd_wr_bit, {0x03, 0xE8, 0x03, 0xFF}, 2}, Case{w.cmd_suche2, {0x00, 0xDD, 0x02}, 20}}) {
    run(20);
    k.button->click();
    const auto sent = run(100);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), k.packet), k.count) << k.button->objectName().toStdString();
  }
  // The boot entry: nine verify-byte packets of the placeholder code.
  w.cmd_boot_einstieg->click();
  const auto boot = run(100);
  EXPECT_EQ(std::count_if(boot.begin(), boot.end(), [](const Packet& p) { return p.size() == 4 && p[1] == 0xE4; }), 9);
}

TEST_F(ConsoleWindow, AddressBoxesAndTheAddressGuard) {
  frm_Fahrpult& w = open();
  w.txt_adr->setText("10240");
  EXPECT_EQ(w.txt_adr->text(), "3");
  w.txt_adr->setText("");
  EXPECT_FALSE(w.Link.Address_Valid());
  const auto none = run(100);
  EXPECT_TRUE(none.empty());
  w.cmd_suche->click();
  const auto search = run(30);
  ASSERT_FALSE(search.empty());
  EXPECT_EQ(search.front(), (Packet{0xFD, 0x0F}));
  w.txt_adr_neu->setText("20000");
  EXPECT_EQ(w.txt_adr_neu->text(), "10239");
  w.txt_adr->setText("3");
  w.txt_adr_neu->setText("1000");
  w.cmd_short_adr->click();
  // Without an address nothing went out, so no sync came: the next interval starts the stream again.
  run(100);
  EXPECT_EQ(w.txt_adr->text(), "1000");
  const auto t = track();
  EXPECT_EQ(std::count(t.begin(), t.end(), Packet{0x03, 0xF4, 0xC3, 0xE8}), 2);
}

TEST_F(ConsoleWindow, CvBoxesKeysAndProg) {
  c().ExtendedCab = true;
  frm_Fahrpult& w = open();
  w.show();
  w.txt_cv_nummer->setFocus();
  w.txt_cv_nummer->selectAll();
  QTest::keyClicks(w.txt_cv_nummer, "2x9");
  EXPECT_EQ(w.txt_cv_nummer->text(), "29");
  EXPECT_EQ(w.CV_Number(), 29);
  QTest::keyClick(w.txt_cv_nummer, Qt::Key_Return);
  w.txt_cv_wert->selectAll();
  QTest::keyClicks(w.txt_cv_wert, "a6");
  EXPECT_EQ(w.txt_cv_wert->text(), "6");
  QTest::keyClick(w.txt_cv_wert, Qt::Key_Return);
  ASSERT_NE(w.CV_List(), nullptr);
  run(100);
  EXPECT_EQ(dev->track.loco(3)->decoder.read_cv(29), 6);
  EXPECT_EQ(w.cmd_Prog_CV->styleSheet(), QString());
  // Arrow Down steps the CV number; 1025 becomes 1024.
  QTest::keyClick(w.txt_cv_wert, Qt::Key_Down);
  EXPECT_EQ(w.txt_cv_nummer->text(), "30");
  w.txt_cv_nummer->setText("1025");
  EXPECT_EQ(w.txt_cv_nummer->text(), "1024");
  // CV 1 with 0 is refused: red, nothing queued.
  w.txt_cv_nummer->setText("1");
  w.txt_cv_wert->setText("0");
  w.cmd_Prog_CV->click();
  EXPECT_TRUE(w.cmd_Prog_CV->styleSheet().contains("255,100,100"));
  EXPECT_TRUE(w.Link.POM_Queue.empty());
  // The CV tab feeds the number box while the console is open.
  ASSERT_TRUE(c().Console_Show_CV);
  c().Console_Show_CV(300);
  EXPECT_EQ(w.txt_cv_nummer->text(), "300");
  // "CV Read" sends ten reads of that CV.
  w.cmd_cv_read->click();
  EXPECT_TRUE(w.txt_cv_wert->text().isEmpty());
  run(50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Send POM Read CV 300"), 10);
}

TEST_F(ConsoleWindow, ProgWithoutConnectionDoesNothing) {
  dev->ok_from_ein = 5;
  frm_Fahrpult& w = open();
  ASSERT_FALSE(w.Link.Connected);
  w.txt_cv_nummer->setText("29");
  w.txt_cv_wert->setText("6");
  w.cmd_Prog_CV->click();
  EXPECT_EQ(w.cmd_Prog_CV->styleSheet(), QString());
  EXPECT_TRUE(w.Link.POM_Queue.empty());
  EXPECT_EQ(w.CV_List(), nullptr);
}

TEST_F(ConsoleWindow, TheLiveFilterEditorForgetsThePageAndIsClosedWithTheConsole) {
  frm_Fahrpult& w = open();
  w.cmd_TR_Filter->click();
  ASSERT_NE(w.Filter_Form(), nullptr);
  EXPECT_TRUE(vb::IsTrue(w.Filter_Form()->Online));
  EXPECT_FALSE(w.Link.Page_Known);
  w.FP_Send_CV_Page(13, 2);
  EXPECT_EQ(w.Link.POM_Queue, (std::deque<std::string>{"31,13", "32,2"}));
  run(100);
  EXPECT_EQ(dev->track.loco(3)->decoder.read_cv(31), 13);
  QPointer<frm_TR_Filter> filter = w.Filter_Form();
  close(w);
  EXPECT_TRUE(!filter || !filter->isVisible());
  // Closing the editor put back the standard page before the console went.
  EXPECT_EQ(dev->track.loco(3)->decoder.read_cv(31), 0);
  EXPECT_EQ(dev->track.loco(3)->decoder.read_cv(32), 1);
}

// ---- end to end ----

class ConsolePty : public sdtest::SdDeviceTest {
 protected:
  // An interface answering "sync", one loco on its track, on the port the program uses.
  devsim::PtyServer& serve_interface() {
    dev = std::make_shared<devsim::DccInterface>("lodra");
    dev->sync = true;
    dev->track.locos.push_back(devsim::DccLoco{});
    devsim::PtyServer& server = serve(dev, "ttyDCC", "Korva Interface");
    publish_ports();
    c().Comport = server.link_path();
    return server;
  }
  std::shared_ptr<devsim::DccInterface> dev;
};

TEST_F(ConsolePty, CtrlFDrivesTheLocoAndProgWritesOnTheMain) {
  serve_interface();
  c().Lok_Adresse = 3;
  QKeyEvent ctrl_f(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
  QApplication::sendEvent(main.get(), &ctrl_f);
  frm_Fahrpult* w = sounddesk::Console_Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Link.Connected);
  w->sli_speed->setValue(86);
  auto until = [&](const std::function<bool(devsim::DccInterface&)>& cond) {
    auto check = [&] {
      std::lock_guard<std::recursive_mutex> lock(dev->mutex());
      dev->track_log();
      return cond(*dev);
    };
    ticks::wait_until(check, 300);
    return check();
  };
  EXPECT_TRUE(until([](devsim::DccInterface& d) { return d.track.loco(3)->speed == 40; }));
  // The CV chosen on the main window's CV tab goes into the console's number box.
  main->CV_Page->txt_cv_nummer->setText("29");
  EXPECT_EQ(w->txt_cv_nummer->text(), "29");
  w->txt_cv_wert->setText("6");
  w->cmd_Prog_CV->click();
  EXPECT_TRUE(until([](devsim::DccInterface& d) { return d.track.loco(3)->decoder.read_cv(29) == 6; }));
  w->close();
  EXPECT_TRUE(until([](devsim::DccInterface& d) {
    return std::count(d.commands().begin(), d.commands().end(), "SUSIV2") == 1;
  }));
}

TEST_F(ConsolePty, AnInterfaceThatGoesAwayShowsNotConnected) {
  devsim::PtyServer& server = serve_interface();
  sounddesk::Show_Console();
  frm_Fahrpult* w = sounddesk::Console_Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Link.Connected);
  server.vanish();
  ticks::wait_until([&] { return !w->Link.Connected; }, 500);
  EXPECT_FALSE(w->Link.Connected);
  EXPECT_FALSE(w->Link.Port_Open());
  EXPECT_EQ(w->Label1->text(), "Status: Nicht verbunden");
  w->close();
}

}  // namespace console_window_test
