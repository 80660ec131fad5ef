/*
 * Drives the Weva configuration window end to end: each test opens it with a real click on the
 * main window's button, edits its controls and checks the CV image, the log, the send queues and,
 * once the track is powered, the simulated decoder. An edit flows from a control into the image,
 * which logs a "Weva CV n=v" row and queues a write whose queue and target address depend on the
 * chosen send mode. Tests that need the decoder call power_on() first, then run_for or
 * ticks::wait_until so the queues drain. Decoder state is read only while holding the device
 * mutex. The fixture's temporary folder holds the files of the save and load test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "common/platform/safe_file.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/windows/UCWeiche.h"
#include "cvdesk/accessory/windows/UC_CVReadWrite.h"
#include "cvdesk/accessory/windows/UC_Mode0.h"
#include "cvdesk/accessory/windows/UC_Mode4.h"
#include "cvdesk/accessory/windows/UC_ToggleSW.h"
#include "cvdesk/accessory/windows/frm_Weichen.h"
#include "cvdesk/accessory/windows/frm_Weva_Konfig.h"
#include "cvdesk/accessory/windows/frm_prog_Weva.h"
#include "cvdesk/accessory/windows/frm_show_Weva_Konfig.h"
#include "tests/cvdesk/accessory/accessory_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/write_failure.h"

namespace {

class KonfigTest : public AccessoryTest {
 protected:
  // Opens the window with a mouse click on the main button and returns the instance that the click
  // created.
  frm_Weva_Konfig& open() {
    QTest::mouseClick(z().cmd_Weva_Konfig, Qt::LeftButton);
    frm_Weva_Konfig* w = c().Frm_Weva_Konfig.get();
    EXPECT_TRUE(w && w->isVisible());
    return *w;
  }
  std::size_t weva_lines() {
    std::size_t n = 0;
    // rfind at position 0 can only match at the start, so this counts the rows that begin with
    // "Weva CV", one per logged CV edit.
    for (const auto& l : log_rows()) n += l.rfind("Weva CV", 0) == 0;
    return n;
  }
  // Full path of a file inside this test's temporary folder.
  std::string path(const std::string& name) { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  QTemporaryDir dir;
};

TEST_F(KonfigTest, EditsGoOutByTheSendMode) {
  frm_Weva_Konfig& w = open();
  EXPECT_EQ(w.windowTitle(), "Weva Konfigurator");
  EXPECT_EQ(w.txt_progadresse->text(), "3");
  EXPECT_EQ(w.Prog_Adresse, 3);
  EXPECT_EQ(w.Weva->CV().Count(), 182);
  EXPECT_EQ(weva_lines(), 0u);
  power_on();
  EXPECT_EQ(st().Acc_POM_Queue.Count() + st().Acc_POM_Bit_Queue.Count() + st().Lok_POM_Queue.Count(), 0u);

  // Index 20 of the start-up box stores 20 in CV 43. In send mode 0 the write is queued for the
  // accessory under 12, four times the programming address 3; later, address 12 gives 48.
  w.com_MotorAnlauf->setCurrentIndex(20);
  EXPECT_TRUE(logged("Weva CV 43=20"));
  ASSERT_EQ(st().Acc_POM_Queue.Count(), 1u);
  EXPECT_NE(st().Acc_POM_Queue.Item("12 43 20"), nullptr);
  // Mode 1 still uses the accessory queue, but under 2044 instead of the programmed address.
  w.opt_prog_mode[1]->click();
  w.com_MotorAnlauf->setCurrentIndex(21);
  EXPECT_NE(st().Acc_POM_Queue.Item("2044 43 21"), nullptr);
  // Mode 2 switches to the locomotive queue under address 0.
  w.opt_prog_mode[2]->click();
  w.com_MotorAnlauf->setCurrentIndex(22);
  EXPECT_NE(st().Lok_POM_Queue.Item("0 43 22"), nullptr);
  // Bit writes always go to the decoder address.
  w.chk_CV144[7]->click();
  // Bit 7 of CV 144 logs as the byte 128. The bit queue entry holds address, CV, bit and value,
  // even while mode 2 is chosen.
  EXPECT_TRUE(logged("Weva CV 144=128"));
  EXPECT_NE(st().Acc_POM_Bit_Queue.Item("12 144 7 1"), nullptr);

  // The address field.
  w.opt_prog_mode[0]->click();
  // Each bad entry (out of range, zero, not a number or overflowing) marks the field with a style
  // sheet and leaves Prog_Adresse at 3.
  for (const char* bad : {"600", "0", "abc", "99999999"}) {
    w.txt_progadresse->setText(bad);
    EXPECT_FALSE(w.txt_progadresse->styleSheet().isEmpty()) << bad;
    EXPECT_EQ(w.Prog_Adresse, 3) << bad;
  }
  // A valid address clears the marking and takes effect at once, so the next write goes out under
  // 48.
  w.txt_progadresse->setText("12");
  EXPECT_TRUE(w.txt_progadresse->styleSheet().isEmpty());
  w.com_Helligkeit->setCurrentIndex(100);
  EXPECT_NE(st().Acc_POM_Queue.Item("48 39 100"), nullptr);
}

TEST_F(KonfigTest, LightPageWritesThroughTheImage) {
  frm_Weva_Konfig& w = open();
  w.SSTab1->setCurrentIndex(1);
  // The slider and CV 133 use different scales: slider 10 stores 43, while CV values 255 and 2
  // show as 63 and 1.
  w.sli_licht_pwm[5]->setValue(10);
  EXPECT_EQ(w.Weva->CV_Wert(133), 43);
  w.Weva->CV().set_Wert(133, 255);
  w.Refresh_GUI();
  EXPECT_EQ(w.sli_licht_pwm[5]->value(), 63);
  w.Weva->CV().set_Wert(133, 2);
  w.Refresh_GUI();
  EXPECT_EQ(w.sli_licht_pwm[5]->value(), 1);
  EXPECT_EQ(w.Weva->CV_Wert(133), 2);  // a refresh writes nothing

  // The toggle switch of LED 9 sets bit 1 of CV 146, which is logged as the whole byte 2.
  w.ToggleSWLed[9]->opt_pos[1]->click();
  EXPECT_EQ(w.Weva->CV_Bit(146, 1), 1);
  EXPECT_TRUE(logged("Weva CV 146=2"));

  // Clearing the CV 29 RailCom box clears bit 3 and disables both CV 28 boxes. Ticking it again
  // enables them.
  w.chk_railcom29->click();
  EXPECT_FALSE(w.chk_railcom28[0]->isEnabled());
  EXPECT_FALSE(w.chk_railcom28[1]->isEnabled());
  EXPECT_EQ(w.Weva->CV_Bit(29, 3), 0);
  w.chk_railcom29->click();
  EXPECT_TRUE(w.chk_railcom28[1]->isEnabled());

  // Mode 4 shows the signal control on tab 2.
  EXPECT_FALSE(w.Mode0[0]->isHidden());
  // Light mode 4 stores 44 in CV 70 and swaps the mode-0 panel for the mode-4 signal panel.
  w.opt_Mode_1[4]->click();
  EXPECT_EQ(w.Weva->CV_Wert(70), 44);
  EXPECT_TRUE(w.Mode0[0]->isHidden());
  EXPECT_FALSE(w.Mode4[0]->isHidden());
  w.SSTab1->setCurrentIndex(2);
  // The layout is given in twips and converted to pixels, so the expected rectangle uses the same
  // conversion.
  EXPECT_EQ(w.Mode4[0]->geometry(), QRect(twips::to_px(360), twips::to_px(720), twips::to_px(8655), twips::to_px(8415)));
  w.SSTab1->setCurrentIndex(3);
  EXPECT_TRUE(w.Mode4[1]->isVisibleTo(&w));

  // The output pairs decide which option frames show.
  w.SSTab1->setCurrentIndex(0);
  EXPECT_TRUE(w.Frame_Motor->isVisibleTo(&w));
  // With both motor pairs set to single outputs, the motor and power-on frames hide and the lamp
  // frame shows.
  w.Motor[0]->opt_Einzel[1]->click();
  w.Motor[1]->opt_Einzel[1]->click();
  EXPECT_FALSE(w.Frame_Motor->isVisibleTo(&w));
  EXPECT_FALSE(w.Frame_PowerOn->isVisibleTo(&w));
  EXPECT_TRUE(w.Frame_Lampen->isVisibleTo(&w));

  w.SSTab1->setCurrentIndex(1);
  // The day/night address is clamped to 510: the box is rewritten and the image holds 510.
  w.txt_nacht_adresse->setText("600");
  EXPECT_EQ(w.txt_nacht_adresse->text(), "510");
  EXPECT_EQ(w.Weva->TagNachtAdresse(), 510);
}

TEST_F(KonfigTest, FunctionKeysSwitchTheTurnoutWindow) {
  frm_Weva_Konfig& w = open();
  EXPECT_EQ(c().Frm_Weichen.get(), nullptr);
  // F3 pressed on a child control creates the turnout window without showing it.
  QTest::keyClick(w.txt_progadresse, Qt::Key_F3);
  ASSERT_NE(c().Frm_Weichen.get(), nullptr);
  EXPECT_FALSE(c().Frm_Weichen.get()->isVisible());
  // F10 switches turnout 1 and sends packet {131, 250}. The address field keeps "3", so the key
  // never reaches it as text.
  QTest::keyClick(&w, Qt::Key_F10);
  EXPECT_TRUE(c().Frm_Weichen.get()->Weiche[1]->Einzel());
  EXPECT_EQ(fifo(), (Packets{{131, 250}}));
  EXPECT_EQ(w.txt_progadresse->text(), "3");
}

TEST_F(KonfigTest, ProgramsTheWholeImageOnTheTrack) {
  c().ExtendedCab = true;
  frm_Weva_Konfig& w = open();
  // Without track power, programming all CVs shows one message and opens no progress window.
  dialogs().answer_message(ui::MsgResult::OK);
  w.mnu_prog_all_CVs->trigger();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Keine Verbindung zu Lodra!");
  EXPECT_EQ(w.Progress(), nullptr);

  power_on();
  // "Anlaufzeit" 2s reaches the decoder, and "Lesen" brings it back over RailCom.
  w.com_MotorAnlauf->setCurrentIndex(20);
  // 500 ms lets the accessory queue carry CV 43 to the simulated decoder.
  run_for(500);
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    EXPECT_EQ(weva().decoder.read_cv(43), 20);
  }
  // The read of CV 43 comes back over RailCom and fills the value field.
  w.UC_CVRW->txt_cv->setText("43");
  w.UC_CVRW->cmd_lesen->click();
  run_for(500);
  EXPECT_EQ(w.UC_CVRW->txt_wert->text(), "20");
  EXPECT_TRUE(logged("RC CV: 20"));

  // The whole image: the progress window follows the queue and closes when it is empty.
  w.Weva->CV().set_Wert(34, 77);
  w.Weva->CV().set_Wert(245, 9);
  w.mnu_prog_all_CVs->trigger();
  QPointer<frm_prog_Weva> prog = w.Progress();
  ASSERT_TRUE(prog);
  EXPECT_TRUE(prog->isVisible());
  EXPECT_EQ(prog->ProgressBar1->maximum(), 182);
  EXPECT_EQ(weva_lines(), 1u);  // only the earlier edit
  run_for(150);
  ASSERT_TRUE(prog);
  EXPECT_GT(prog->ProgressBar1->value(), 0);
  // The window closes itself when the queue is empty, and the QPointer turns null once it is
  // destroyed.
  ticks::wait_until([&] { return prog.isNull(); }, 2000);
  EXPECT_TRUE(prog.isNull());
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(weva().decoder.read_cv(34), 77);
  EXPECT_EQ(weva().decoder.read_cv(245), 9);
}

TEST_F(KonfigTest, BroadcastZeroReachesLocomotivesToo) {
  frm_Weva_Konfig& w = open();
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    // A locomotive on the track shows that broadcast address 0 reaches it as well as the
    // accessory.
    dev->track.locos.emplace_back();
  }
  power_on();
  w.opt_prog_mode[2]->click();
  w.com_MotorSpeed->setCurrentIndex(99);
  // Waits for the single CV 45 write to drain, so the later count reflects only the full image.
  ticks::wait_until([&] { return st().Lok_POM_Queue.Count() == 0; }, 300);
  // In mode 2 the image goes to the locomotive queue. The accessory queues that the progress
  // window watches are therefore already empty.
  w.mnu_prog_all_CVs->trigger();
  QPointer<frm_prog_Weva> prog = w.Progress();
  ASSERT_TRUE(prog);
  run_for(150);
  EXPECT_TRUE(prog.isNull());  // no accessory writes pending at its first tick
  EXPECT_GT(st().Lok_POM_Queue.Count(), 100u);  // closing it kept the queue
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(weva().decoder.read_cv(45), 99);
  EXPECT_EQ(dev->track.locos.back().decoder.read_cv(45), 99);
}

TEST_F(KonfigTest, OverviewFollowsTheEditsAndClosesWithTheWindow) {
  frm_Weva_Konfig& w = open();
  // The overview lists every CV of the image as "CVn=v", in image order.
  w.mnu_show_Konfig->trigger();
  QPointer<frm_show_Weva_Konfig> ov = w.Overview();
  ASSERT_TRUE(ov);
  EXPECT_EQ(ov->ListView1->count(), 182);
  EXPECT_EQ(ov->ListView1->item(0)->text(), "CV1=3");
  // Einzeit index 3 lands in the high nibble of CV 47 (3 × 16 = 48), and the overview selects that
  // row.
  w.com_Einzeit->setCurrentIndex(3);
  EXPECT_EQ(ov->ListView1->currentItem()->text(), "CV47=48");
  // A change of CV 7, which the image lacks, leaves the selection where it was.
  ov->ChangeCV(7, 1);
  EXPECT_EQ(ov->ListView1->currentItem()->text(), "CV47=48");
  ov->resize(400, 300);
  EXPECT_EQ(ov->ListView1->width(), 400 - twips::to_px(615));

  // The modal driver answers the address dialog by typing 300 and pressing the change button.
  testenv::ModalDriver modal;
  modal.then([](QWidget* d) {
    d->findChild<QLineEdit*>("txt_adresse")->setText("300");
    testenv::ModalDriver::press(d, "cmd_aendern");
  });
  w.cmd_change_address->click();
  EXPECT_EQ(w.txt_progadresse->text(), "300");
  EXPECT_EQ(w.Weva->Hauptadresse(), 300);
  // 300 splits as 4 × 64 + 44, so CV 1 gets 44 and CV 9 gets 4.
  EXPECT_TRUE(logged("Weva CV 1=44"));
  EXPECT_TRUE(logged("Weva CV 9=4"));
  EXPECT_EQ(ov->ListView1->currentItem()->text(), "CV9=4");
  EXPECT_EQ(fifo().size(), 10u);

  // Closing the window destroys the overview and clears Frm_Weva_Konfig once the event loop has
  // settled.
  w.close();
  settle();
  EXPECT_TRUE(ov.isNull());
  EXPECT_EQ(c().Frm_Weva_Konfig.get(), nullptr);
  // A new opening starts from the defaults.
  frm_Weva_Konfig& again = open();
  EXPECT_EQ(again.Weva->Hauptadresse(), 3);
  EXPECT_EQ(again.txt_progadresse->text(), "3");
}

TEST_F(KonfigTest, CvListFilesSaveAndLoad) {
  frm_Weva_Konfig& w = open();
  c().Projektdir = "/proj/";
  c().LastCvdir = "/last/";
  const std::string csv = path("w.csv");
  // The save dialog starts in LastCvdir, not in Projektdir.
  dialogs().answer_save(csv);
  w.mnu_speichern->trigger();
  ASSERT_EQ(dialogs().records().back().file.initial_folder, "/last/");
  EXPECT_EQ(dialogs().records().back().file.filter, "Alle (*.csv, *.txt)|*.csv;*.txt|CV-Set (*.csv)|*.csv;*.txt");
  // The file begins with the heading, then one "cv,value" line per CV in image order, each ending
  // in CRLF.
  EXPECT_EQ(safe_file::read_all(csv)->substr(0, 20), "CV, value\r\n1,3\r\n2,0\r");
  // After saving, LastCvdir becomes the chosen file's folder with a trailing slash.
  EXPECT_EQ(c().LastCvdir, dir.path().toStdString() + "/");

  power_on();
  // The lines mix ';' and ',' separators, and the extension is in upper case.
  std::ofstream(path("list.TXT"), std::ios::binary) << "33;21\r\n1;7\r\n2,5\r\n3;9\r\n";
  c().StdCvdir = "/std/";
  dialogs().answer_open(path("list.TXT"));
  dialogs().answer_message(ui::MsgResult::OK);
  w.mnu_open->trigger();
  EXPECT_EQ(dialogs().records()[dialogs().records().size() - 2].file.initial_folder, "/std/");
  // CV 33 = 21 changes the output pair settings shown by Motor[0]. Loaded values go only into the
  // image and are neither queued nor logged.
  EXPECT_EQ(w.Weva->CV_Wert(1), 7);
  EXPECT_EQ(w.Weva->CV_Wert(3), 1);
  EXPECT_EQ(w.Motor[0]->com_UA->currentIndex(), 1);  // the window shows the loaded image
  EXPECT_NE(dialogs().records().back().text.find("3"), std::string::npos);
  EXPECT_EQ(st().Acc_POM_Queue.Count() + st().Acc_POM_Bit_Queue.Count(), 0u);
  EXPECT_EQ(weva_lines(), 0u);

  // A .dat file is not read, but its folder is remembered.
  c().LastCvdir.clear();
  // Only the folder part of the path is kept.
  dialogs().answer_open(std::string("/elsewhere/list.dat"));
  w.mnu_open->trigger();
  EXPECT_EQ(c().LastCvdir, "/elsewhere/");

  // A failed save says so and keeps the old file.
  dialogs().answer_save(csv);
  dialogs().answer_message(ui::MsgResult::OK);
  w.Weva->CV().set_Wert(1, 9);
  {
    // File writes fail while this object is in scope.
    testenv::FailingWrites full_disk;
    w.mnu_speichern->trigger();
  }
  EXPECT_EQ(dialogs().records().back().text, "Fehler beim Speichern!");
  EXPECT_EQ(safe_file::read_all(csv)->substr(11, 3), "1,3");
}

}  // namespace
