/*
 * Tests for the turnout window, its CV read/write panel, its address dialog and the extended
 * aspect window. Each test reaches the windows the way the user does, through the cab window's
 * buttons and key presses, and checks the packets they leave in the station's FIFO. fifo() drains
 * the FIFO, so each comparison sees only packets from the steps since the previous call. The
 * end-to-end parts switch on track power and run the simulation, so that the simulated decoder at
 * address 3 acts on the packets. CvPanelTest hosts UC_CVReadWrite alone, with recording callbacks
 * in place of real reads and writes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFocusEvent>
#include <QTest>

#include "cvdesk/accessory/windows/UCWeiche.h"
#include "cvdesk/accessory/windows/UC_CVReadWrite.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weichen_change_Adr.h"
#include "cvdesk/accessory/windows/frm_Weichen_ext.h"
#include "tests/cvdesk/accessory/accessory_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

class WeichenTest : public AccessoryTest {
 protected:
  // Opens the window through the cab window's button and returns the instance the context keeps in
  // Frm_Weichen. EXPECT is used because gtest's ASSERT macros can only be used in functions
  // returning void, and this one returns a reference.
  frm_Weichen& open() {
    QTest::mouseClick(z().cmd_open_weichen, Qt::LeftButton);
    frm_Weichen* w = c().Frm_Weichen.get();
    EXPECT_TRUE(w && w->isVisible());
    return *w;
  }
};

// At base address 3 the four controls are labeled Adr=9 to 12 for sub-addresses 0 to 3. Control
// 1's second key is F4, and the controls sit side by side with no gap.
TEST_F(WeichenTest, ButtonsAndKeysSwitchTheOutputsOfTheBaseAddress) {
  frm_Weichen& w = open();
  EXPECT_EQ(w.windowTitle(), "Weichenpult");
  EXPECT_EQ(w.width(), twips::to_px(8250));
  // The read button is hidden without ExtendedCab; PanelWritesAndReadsOnTheMain sets it and gets a
  // wider window with the button shown.
  EXPECT_FALSE(w.Panel->cmd_lesen->isVisible());
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(w.Weiche[i]->lab_adresse->text(), QString("Unteradr=%1   Adr=%2").arg(i).arg(9 + i));
  EXPECT_EQ(w.Weiche[1]->lab_taste[1]->text(), "F4");
  EXPECT_EQ(w.Weiche[1]->x(), w.Weiche[0]->x() + w.Weiche[0]->width());

  w.Weiche[0]->cmd_Switch[0]->click();
  EXPECT_EQ(w.Weiche[0]->cmd_Switch[0]->text(), QString(QChar(0x25CF)));
  // The FIFO check below expects the second packet to come from this key press, and txt_cv must
  // still read "1". So F4 reaches the window even while the box has the focus, and is not taken as
  // typing.
  QTest::keyClick(w.Panel->txt_cv, Qt::Key_F4);  // a control with the focus does not see it first
  w.Weiche[0]->cmd_Switch[0]->click();  // pair function: state 1 again
  EXPECT_EQ(fifo(), (Packets{{131, 248}, {131, 251}, {131, 248}}));
  EXPECT_EQ(w.Panel->txt_cv->text(), "1");

  // F10 switches control 1 to single function (opt_Funktion[1]) without sending anything; the two
  // F3 presses then send two different packets.
  QTest::keyClick(&w, Qt::Key_F10);  // single function for control 1; nothing sent
  EXPECT_TRUE(w.Weiche[1]->opt_Funktion[1]->isChecked());
  EXPECT_TRUE(fifo().empty());
  QTest::keyClick(&w, Qt::Key_F3);
  QTest::keyClick(&w, Qt::Key_F3);
  EXPECT_EQ(fifo(), (Packets{{131, 250}, {131, 242}}));

  // End to end: with the track on the decoder's outputs follow.
  power_on();
  QTest::keyClick(&w, Qt::Key_F8);
  run_for(300);
  // The simulated device's state is read under its mutex, as the fixture's SetUp does when it adds
  // the decoder.
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_TRUE(weva().outputs[7]);
  EXPECT_FALSE(weva().outputs[6]);
}

// The address box clamps 600 to 511 and an empty box to 1. At 511 the last control reads Adr=2044.
// Only the number of packets from NOP and POM[0] is checked here.
TEST_F(WeichenTest, AddressBoxIsHeldToTheRange) {
  frm_Weichen& w = open();
  w.txt_adresse->setText("600");
  EXPECT_EQ(w.txt_adresse->text(), "511");
  EXPECT_EQ(w.Weiche[3]->lab_adresse->text(), "Unteradr=3   Adr=2044");
  w.txt_adresse->clear();
  EXPECT_EQ(w.txt_adresse->text(), "1");
  w.cmd_NOP->click();
  w.cmd_POM[0]->click();
  EXPECT_EQ(fifo().size(), 4u);
}

TEST_F(WeichenTest, AddressDialogReaddressesEveryDecoder) {
  frm_Weichen& w = open();
  testenv::ModalDriver modal;
  for (const char* text : {"0", "511", "99999", "abc", "300"}) {
    // The handler runs on the dialog opened by the click below. Any input that leaves the dialog
    // open is dismissed, so the click returns and the loop goes on. Of the five inputs only "300"
    // may send packets.
    modal.then([text](QWidget* d) {
      auto* box = d->findChild<QLineEdit*>("txt_adresse");
      box->setText(text);
      testenv::ModalDriver::press(d, "cmd_aendern");
      if (d->isVisible()) testenv::ModalDriver::dismiss(d);
    });
    w.cmd_aendern->click();
    if (std::string(text) != "300") { EXPECT_TRUE(fifo().empty()) << text; }
  }
  EXPECT_EQ(w.txt_adresse->text(), "300");
  // The FIFO must hold exactly ten packets: five copies of one packet followed by five copies of
  // another, in that order.
  Packets want = times(5, {191, 128, 236, 0, 44});
  const Packets cv9 = times(5, {191, 128, 236, 8, 4});
  want.insert(want.end(), cv9.begin(), cv9.end());
  const Packets sent = fifo();
  EXPECT_EQ(sent, want);

  // The simulated decoder now answers at 300.
  for (const auto& p : sent) {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    dev->track.apply(p);
  }
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->track.accessory(300), &weva());
  EXPECT_EQ(dev->track.accessory(3), nullptr);
}

// ExtendedCab must be set before the window opens for the wider layout and the read button.
// Reading CV 7 queues ten copies of one packet.
TEST_F(WeichenTest, PanelWritesAndReadsOnTheMain) {
  c().ExtendedCab = true;
  frm_Weichen& w = open();
  EXPECT_EQ(w.width(), twips::to_px(9690));
  ASSERT_TRUE(w.Panel->cmd_lesen->isVisible());
  w.Panel->txt_cv->setText("7");
  w.Panel->cmd_lesen->click();
  EXPECT_EQ(fifo(), times(10, {131, 240, 228, 6, 0}));

  // A write with an empty value sends nothing and leaves the button red.
  w.Panel->cmd_schreiben->click();
  EXPECT_EQ(st().Acc_POM_Queue.Count(), 0u);
  EXPECT_FALSE(w.Panel->cmd_schreiben->styleSheet().isEmpty());
  w.Panel->txt_wert->setText("20");
  QTest::keyClick(w.Panel->txt_wert, Qt::Key_Return);
  // The write goes into Acc_POM_Queue rather than the FIFO. 12 is the highest of the four
  // addresses shown at base address 3.
  ASSERT_EQ(st().Acc_POM_Queue.Count(), 1u);
  EXPECT_EQ(st().Acc_POM_Queue.Item(std::size_t{1})->DCC_Adresse, 12);
  EXPECT_TRUE(w.Panel->cmd_schreiben->styleSheet().isEmpty());

  // End to end: the write reaches the decoder, the read comes back over RailCom.
  power_on();
  // Here the write and read run against the simulated decoder; the value 20 comes back into
  // txt_wert through the RailCom answer path and is logged.
  w.Panel->txt_cv->setText("43");
  w.Panel->txt_wert->setText("20");
  w.Panel->cmd_schreiben->click();
  run_for(500);
  w.Panel->cmd_lesen->click();
  run_for(500);
  EXPECT_EQ(w.Panel->txt_wert->text(), "20");
  EXPECT_TRUE(logged("RC CV: 20"));
}

// A RailCom read answer for destination 0 arrives while no turnout window exists; the handler must
// create the window and show the value. Closing all cabs afterwards must release it again.
TEST_F(WeichenTest, RailcomAnswerMakesTheWindowWhenMissing) {
  EXPECT_EQ(c().Frm_Weichen.get(), nullptr);
  st().Railcom.WeichenCVDest = 0;
  st().Railcom.Weichen_CV_Read_Antwort[0](17);
  ASSERT_NE(c().Frm_Weichen.get(), nullptr);
  EXPECT_EQ(c().Frm_Weichen.get()->Panel->txt_wert->text(), "17");
  open();
  z().Open_Cab(3);
  z().Close_All_Cab();
  settle();
  EXPECT_EQ(c().Frm_Weichen.get(), nullptr);
}

// The panel alone, as the configurator hosts it.
class CvPanelTest : public AccessoryTest {
 protected:
  void SetUp() override {
    AccessoryTest::SetUp();
    p = std::make_unique<UC_CVReadWrite>();
    // The callbacks only record, so the test sees exactly which CV and value the panel hands on.
    p->ProgCV = [this](Long cv, Integer v) { writes.emplace_back(cv, v); };
    p->ReadCV = [this](Long cv) { reads.push_back(cv); };
    p->show();
  }
  std::unique_ptr<UC_CVReadWrite> p;
  std::vector<std::pair<Long, Integer>> writes;
  std::vector<Long> reads;
};

// Limits: the CV box caps at 1024 and the value box at 255 (a clamped value is left selected). Up
// in the value box moves to the next CV and clears the value, but not past 1024; Down stops at CV
// 1. Typed hex "0x07" becomes "7". Return then writes CV 1 with 7, the first recorded write.
TEST_F(CvPanelTest, BoxesKeepToTheirRanges) {
  EXPECT_FALSE(p->cmd_lesen->isVisible());
  p->txt_cv->setText("2000");
  EXPECT_EQ(p->txt_cv->text(), "1024");
  EXPECT_EQ(p->CV_Nummer(), 1024);
  QTest::keyClick(p->txt_wert, Qt::Key_Up);
  EXPECT_EQ(p->txt_cv->text(), "1024");
  p->txt_cv->setText("5");
  p->txt_wert->setText("9");
  QTest::keyClick(p->txt_wert, Qt::Key_Up);
  EXPECT_EQ(p->txt_cv->text(), "6");
  EXPECT_EQ(p->txt_wert->text(), "");
  p->txt_cv->setText("1");
  QTest::keyClick(p->txt_wert, Qt::Key_Down);
  EXPECT_EQ(p->txt_cv->text(), "1");

  p->txt_wert->setText("300");
  EXPECT_EQ(p->txt_wert->text(), "255");
  EXPECT_EQ(p->txt_wert->selectedText(), "255");
  p->txt_wert->clear();
  QTest::keyClicks(p->txt_wert, "0x07");
  EXPECT_EQ(p->txt_wert->text(), "7");
  QTest::keyClick(p->txt_wert, Qt::Key_Return);

  // A CV of "0" empties both boxes; losing the focus then fills in 1 for the CV and 0 for the
  // value.
  p->txt_cv->setText("0");
  EXPECT_EQ(p->txt_cv->text(), "");
  EXPECT_EQ(p->txt_wert->text(), "");
  QFocusEvent leave(QEvent::FocusOut);
  QApplication::sendEvent(p->txt_cv, &leave);
  EXPECT_EQ(p->txt_cv->text(), "1");
  QApplication::sendEvent(p->txt_wert, &leave);
  EXPECT_EQ(p->txt_wert->text(), "0");
  p->ClearCVWert();
  p->SetCVWert(17);
  p->cmd_schreiben->click();
  p->cmd_lesen->click();
  // After ClearCVWert and SetCVWert(17), the write button hands on the current CV with 17, and the
  // read button calls ReadCV once for that CV.
  EXPECT_EQ(writes, (std::vector<std::pair<Long, Integer>>{{1, 7}, {p->CV_Nummer(), 17}}));
  EXPECT_EQ(reads, std::vector<Long>{p->CV_Nummer()});
}

// Aspects are laid out in columns of eight, 1200 twips apart, so index 8 starts the second column
// and index 31 (Aspect 32) shares a column with index 24. The address clamps 3000 to 2043, and
// each pick sends one packet.
TEST_F(WeichenTest, ExtendedWindowSendsOneAspectPerPick) {
  QTest::mouseClick(z().cmd_open_extweichen, Qt::LeftButton);
  frm_Weichen_ext* w = c().Frm_Weichen_ext.get();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->Opt_Aspect[8]->y(), w->Opt_Aspect[0]->y());
  EXPECT_EQ(w->Opt_Aspect[8]->x() - w->Opt_Aspect[0]->x(), twips::to_px(1200));
  EXPECT_EQ(w->Opt_Aspect[31]->text(), "Aspect 32");
  EXPECT_EQ(w->Opt_Aspect[31]->x(), w->Opt_Aspect[24]->x());
  w->txt_adresse->setText("3000");
  EXPECT_EQ(w->txt_adresse->text(), "2043");
  w->Opt_Aspect[4]->click();
  EXPECT_EQ(fifo(), (Packets{{191, 5, 4}}));
  w->txt_adresse->clear();
  EXPECT_EQ(w->txt_adresse->text(), "1");

  power_on();
  w->txt_adresse->setText("2043");
  w->Opt_Aspect[9]->click();
  run_for(300);
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  // The track must have recorded exactly this one packet from the pick at address 2043.
  EXPECT_EQ(dev->track.recorded, (Packets{{191, 5, 9}}));
}

}  // namespace
