// The command-station window offscreen, on the virtual clock, against the simulated DCC interface
// on an in-process port: loading with the link, power on and off, global stop, cabs, the wide
// layout's test functions, the interval box and the re-rail search.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/link/port_messages.h"
#include "common/platform/twips.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/window_placement.h"
#include "tests/cvdesk/dcc/zentrale_fixture.h"

namespace {

using Rows = std::vector<std::string>;

TEST_F(ZentraleTest, MakingTheLinkLoadsTheWindowAndTheLogHidden) {
  cvdesk::Debug_Log().Print_List("before the link");
  dcc::cls_comm& comm = cvdesk::Comm();
  (void)comm;
  ASSERT_NE(c().Frm_Zentrale.get(), nullptr);
  EXPECT_FALSE(z().isVisible());
  ASSERT_NE(cvdesk::Debug_Log().Window(), nullptr);
  EXPECT_FALSE(cvdesk::Debug_Log().Window()->isVisible());
  EXPECT_TRUE(cvdesk::Debug_Log().Logging());
  EXPECT_TRUE(log_rows().empty());
  EXPECT_EQ(z().windowTitle().toStdString(), Txt(488));
  EXPECT_EQ(z().cmd_open_cab->Caption(), Txt(481));
  EXPECT_EQ(z().cmd_Weva_Konfig->Caption(), Txt(484));
  EXPECT_EQ(z().mnu_Log->text().toStdString(), Txt(487));
  EXPECT_EQ(status(), "Status: " + Txt(320));
  EXPECT_FALSE(z().chk_Spg->isChecked());
  EXPECT_FALSE(z().chk_SSP->isChecked());
}

TEST_F(ZentraleTest, BothWidthsHoldTheirControls) {
  for (bool wide : {false, true}) {
    install<CvdeskContext>();
    c().ExtendedCab = wide;
    const auto g = mod_monitor::Form_Geometry_Of(&z());
    EXPECT_NEAR(g.Width, wide ? 9705 : 3840, 15);
    EXPECT_NEAR(g.Height, 4545, 15);
    // The wide layout's controls lie right of the narrow width, inside the wide one.
    const QRect debug = z().cmd_debug->geometry();
    EXPECT_GE(twips::from_px(debug.left()), 3840 - 120);
    EXPECT_LE(twips::from_px(z().Frame1->geometry().right()), 9705);
    EXPECT_LE(twips::from_px(z().lab_status->geometry().right()), 3840);
  }
}

TEST_F(ZentraleTest, PowerOnConnectsAndLogsTheDevice) {
  power_on();
  EXPECT_EQ(status(), "Status: " + Txt(321));
  EXPECT_TRUE(z().chk_Spg->isChecked());
  EXPECT_EQ(st().Comm.DCC_Comport, kPort);
  EXPECT_EQ(c().DCC_Comport, kPort);
  const Rows rows = log_rows();
  const Rows want = {"RESET", "PING", "Lodra Rev.B Version 1.2.3 gefunden", "DCC_EIN", "OK"};
  auto it = rows.begin();
  for (const auto& w : want) {
    it = std::find(it, rows.end(), w);
    EXPECT_NE(it, rows.end()) << w;
  }
  run_for(200);
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_TRUE(dev->track_on());
  EXPECT_GT(dev->delivered(), 0u);
}

TEST_F(ZentraleTest, ANoAnswerLeavesTheWindowDisconnectedAndGlobalStopOff) {
  st().DCC_Aussendung.set_Sammelstop(true);
  dev->add_fault(devsim::Fault::drop("ok"));
  dialogs().answer_message(ui::MsgResult::OK);
  z().chk_Spg->click();
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(status(), "Status: " + Txt(320));
  // The user learns at which port no interface answered, and where the port is chosen.
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records().back().text,
            devlink::link_message("dcc_no_interface", {kPort}) + "\n" +
                devlink::link_message("link_port_choice", {Txt(59) + " → " + Txt(63)}));
  EXPECT_FALSE(z().chk_Spg->isChecked());
  EXPECT_FALSE(z().chk_SSP->isChecked());
  EXPECT_TRUE(logged("Keine Antwort"));
}

TEST_F(ZentraleTest, AVanishedDeviceShowsNotConnected) {
  power_on();
  run_for(100);
  dev->vanish_after = dev->answers() + 3;
  run_for(300);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(status(), "Status: " + Txt(320));
  EXPECT_FALSE(z().chk_Spg->isChecked());
}

TEST_F(ZentraleTest, OpenCabTakesTheFirstFreeAddress) {
  z().Open_Cab(4);
  EXPECT_EQ(z().Open_Cab(3), 3);
  EXPECT_EQ(z().Open_Cab(3), 5);
  ASSERT_EQ(cabs.size(), 3u);
  EXPECT_EQ(cabs[0]->index, 0);
  EXPECT_EQ(cabs[1]->index, 1);
  EXPECT_EQ(cabs[2]->index, 2);
  EXPECT_EQ(cabs[2]->adresse, 5);
  EXPECT_TRUE(cabs[2]->isVisible());
  // Opening a cab connects the output.
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(lines_sent("DCC_EIN"), 1u);
  // RailCom values reach the cab of their address.
  st().Comm.RX_Command("sendbidi l0005 00 00 A5 AC 00 00 00 00");
  EXPECT_EQ(cabs[2]->rc, (Rows{"RC_POM_CV 192"}));
  EXPECT_TRUE(cabs[0]->rc.empty());
}

TEST_F(ZentraleTest, OpenCabWithoutACabWindowStillConnects) {
  c().DCC_Hooks.Create_Cab = nullptr;
  EXPECT_EQ(z().Open_Cab(3), 3);
  EXPECT_TRUE(z().Fahrpulte.empty());
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
}

// Power off with one cab at that speed step: whether the global stop was shown when the output
// ended, and how long the switch took.
struct Power_Off {
  bool stop_shown = false;
  std::int64_t took = 0;
};

class ZentralePowerOff : public ZentraleTest, public ::testing::WithParamInterface<Integer> {
 protected:
  Power_Off power_off_with_cab_at(Integer speed) {
    z().Open_Cab(3);
    cabs.back()->speed = speed;
    Power_Off r;
    auto shown = st().Comm.On_Send_DCC_Active;
    st().Comm.On_Send_DCC_Active = [&r, this, shown](bool on) {
      r.stop_shown = z().chk_SSP->isChecked();
      shown(on);
    };
    const auto t0 = ticks::now_ms();
    z().chk_Spg->click();
    r.took = ticks::now_ms() - t0;
    return r;
  }
};

TEST_P(ZentralePowerOff, AMovingCabGetsTheGlobalStopFirst) {
  const Integer speed = GetParam();
  const Power_Off r = power_off_with_cab_at(speed);
  const std::int64_t wait = speed > 0 ? 1500 : 0;
  EXPECT_EQ(r.stop_shown, speed > 0);
  EXPECT_GE(r.took, wait);
  EXPECT_LT(r.took, wait + 250);
  EXPECT_FALSE(st().Comm.MSComm1.PortOpen());
  EXPECT_EQ(lines_sent("RESET"), 2u);  // the connect's and the close's
  EXPECT_EQ(status(), "Status: " + Txt(320));
  EXPECT_EQ(z().chk_SSP->isChecked(), speed > 0);
  // Power on again clears the global stop.
  power_on();
  EXPECT_FALSE(st().DCC_Aussendung.Sammelstop());
  EXPECT_FALSE(z().chk_SSP->isChecked());
}

INSTANTIATE_TEST_SUITE_P(CabSpeed, ZentralePowerOff, ::testing::Values(1, 0));

TEST_F(ZentraleTest, ASecondPowerClickDuringTheStopWaitIsIgnored) {
  z().Open_Cab(3);
  cabs.back()->speed = 40;
  bool active_after_second_click = false;
  ticks::single_shot(500, [&] {
    EXPECT_TRUE(z().Busy());
    z().chk_Spg->click();
    active_after_second_click = st().Comm.Send_DCC_Active();
  });
  z().chk_Spg->click();
  EXPECT_TRUE(active_after_second_click);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_FALSE(z().chk_Spg->isChecked());
  EXPECT_EQ(lines_sent("RESET"), 2u);  // one at the connect, one at the close
  EXPECT_EQ(lines_sent("DCC_EIN"), 1u);
}

TEST_F(ZentraleTest, GlobalStopButtonTogglesTheScheduler) {
  z().chk_SSP->click();
  EXPECT_TRUE(st().DCC_Aussendung.Sammelstop());
  EXPECT_TRUE(z().chk_SSP->isChecked());
  z().chk_SSP->click();
  EXPECT_FALSE(st().DCC_Aussendung.Sammelstop());
  EXPECT_FALSE(z().chk_SSP->isChecked());
}

TEST_F(ZentraleTest, IntervalBoxTakesWholeMillisecondsFromTen) {
  struct Case {
    const char* text;
    Integer interval;
  };
  power_on();
  run_for(100);
  for (const Case k : {Case{"10", 10}, Case{"9", 10}, Case{"abc", 10}, Case{"70000", 10}, Case{"15.6", 16},
                       Case{"15.5", 16}, Case{"250ms", 250}}) {
    z().txt_intervall->setText(k.text);
    EXPECT_EQ(z().DCC_Intervall, k.interval) << k.text;
    EXPECT_EQ(st().Comm.DCC_Timer_Interval(), k.interval) << k.text;
    EXPECT_TRUE(st().Comm.DCC_Timer_Running()) << k.text;
  }
}

TEST_F(ZentraleTest, TestFunctionsQueueTheirBroadcasts) {
  z().cmd_Systemzeit->click();
  EXPECT_TRUE(logged("Broadcast Adresse Systemzeit"));
  ASSERT_EQ(st().DCC_Aussendung.Count(), 1u);
  EXPECT_EQ(st().DCC_Aussendung.Get_DCC_from_FIFO()->Get_Send_String(dcc::Check_Choice{false, false, 1}),
            "senddcc 00 C2 A0 14 76\r");

  // Command2 asks nothing.
  z().Command2->click();
  EXPECT_TRUE(dialogs().records().empty());
  ASSERT_EQ(st().DCC_Aussendung.Count(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(st().DCC_Aussendung.Get_DCC_from_FIFO()->Get_Send_String(dcc::Check_Choice{}), "senddcc 00 01\r");

  // The menu entry asks first, in the user's language; No sends nothing.
  c().Sprache = 1;
  dialogs().answer_message(ui::MsgResult::No);
  z().mnu_hardreset->trigger();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Send a hard reset to all connected decoders?");
  EXPECT_EQ(dialogs().records()[0].title, "Hard reset");
  EXPECT_EQ(st().DCC_Aussendung.Count(), 0u);
  dialogs().answer_message(ui::MsgResult::Yes);
  z().mnu_hardreset->trigger();
  EXPECT_EQ(st().DCC_Aussendung.Count(), 3u);
}

TEST_F(ZentraleTest, LogButtonAndMenuShowTheLogWindow) {
  z();
  z().cmd_debug->click();
  ASSERT_NE(cvdesk::Debug_Log().Window(), nullptr);
  EXPECT_TRUE(cvdesk::Debug_Log().Window()->isVisible());
  cvdesk::Debug_Log().Window()->hide();
  z().mnu_Log->trigger();
  EXPECT_TRUE(cvdesk::Debug_Log().Window()->isVisible());
}

TEST_F(ZentraleTest, ReRailSearchShowsTheAnswerOfItsSecondOnly) {
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    devsim::DccLoco loco;
    loco.address = 1258;
    loco.rerail_seconds = 5;
    dev->track.locos.push_back(loco);
  }
  c().ExtendedCab = true;
  power_on();
  z().txt_Abkipp->setPlainText("old");
  z().cmd_suche2->click();
  EXPECT_TRUE(logged("Aufgleissuche XF2 Start"));
  EXPECT_TRUE(st().Railcom.Search_active);
  EXPECT_EQ(st().DCC_Aussendung.Count(), 50u);
  EXPECT_TRUE(z().txt_Abkipp->toPlainText().isEmpty());
  run_for(1000);
  EXPECT_FALSE(st().Railcom.Search_active);
  EXPECT_EQ(z().txt_Abkipp->toPlainText().toStdString(), "Adresse = 1258\nZeit = 5s");
  // After the search second a re-rail answer is no longer read as one.
  z().txt_Abkipp->clear();
  st().Comm.RX_Command("sendbidi b0000 00 00 A3 A3 A5 C9 AC A6");
  EXPECT_TRUE(z().txt_Abkipp->toPlainText().isEmpty());
  // The address-253 search logs its own line.
  z().cmd_suche->click();
  EXPECT_TRUE(logged("Aufgleissuche Adr. 253 Start"));
}

TEST_F(ZentraleTest, ClosingWithoutCabsLeavesTheLogOpen) {
  power_on();
  cvdesk::Debug_Log().Show();
  z().close();
  settle();
  EXPECT_EQ(c().Frm_Zentrale.get(), nullptr);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  ASSERT_NE(cvdesk::Debug_Log().Window(), nullptr);
  EXPECT_TRUE(cvdesk::Debug_Log().Window()->isVisible());
  // The station lives on; the next use loads a fresh window that follows the link again.
  z().chk_Spg->click();
  EXPECT_EQ(status(), "Status: " + Txt(321));
}

TEST_F(ZentraleTest, ClosingWithCabsClosesThemAndTheLog) {
  z().Open_Cab(3);
  z().Open_Cab(3);
  cvdesk::Debug_Log().Show();
  QPointer<frm_zentrale> window(&z());
  window->close();
  settle();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(cabs[0].isNull());
  EXPECT_TRUE(cabs[1].isNull());
  // The log window was closed with its lines; the power off's own lines loaded it again, hidden.
  ASSERT_NE(cvdesk::Debug_Log().Window(), nullptr);
  EXPECT_FALSE(cvdesk::Debug_Log().Window()->isVisible());
  EXPECT_FALSE(logged("DCC_EIN"));
  EXPECT_TRUE(logged("Close COM Port"));
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(lines_sent("DCC_EIN"), 1u);
  // The last cab's Close_Cab did not close the window a second time: one RESET for the connect,
  // one for the close.
  EXPECT_EQ(lines_sent("RESET"), 2u);
}

TEST_F(ZentraleTest, ClosingTheLastCabClosesTheWindowAndSwitchesOff) {
  z().Open_Cab(3);
  z().Open_Cab(3);
  QPointer<frm_zentrale> window(&z());
  cabs[0]->close();
  settle();
  EXPECT_FALSE(window.isNull());
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  cabs[1]->close();
  settle();
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
}

TEST_F(ZentraleTest, ALoadWhileTheProgramClosesUnloadsAtOnce) {
  c().Prg_Closing = true;
  z();
  settle();
  EXPECT_EQ(c().Frm_Zentrale.get(), nullptr);
  EXPECT_EQ(cvdesk::Debug_Log().Window(), nullptr);
}

}  // namespace
