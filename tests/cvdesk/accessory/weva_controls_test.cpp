/*
 * Tests the accessory decoder's configuration controls without a cab: the output picture, the
 * toggle switch, the output-pair (motor) control, the locale formatting of weva_lists, and the
 * light-mode pages for mode 4 and mode 0. Controls are bound to a cls_Weva image with
 * Inject(image, index). Recorded_Weva hooks the image's change callbacks, so a test can compare
 * the exact ordered list of CV and bit writes. In the toggle and motor tests, the setters used to
 * show a state leave that list and the Changed count untouched, while clicks fill them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <stdexcept>

#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/windows/UC_Mode0.h"
#include "cvdesk/accessory/windows/UC_Mode4.h"
#include "cvdesk/accessory/windows/UC_ToggleSW.h"
#include "cvdesk/accessory/windows/UC_Weva_Motor.h"
#include "cvdesk/accessory/windows/UC_Weva_Outputs2.h"
#include "cvdesk/accessory/windows/weva_lists.h"
#include "tests/support/test_env.h"

namespace {

using Bild = UC_Weva_Outputs2::Bild;

// A CV image whose change events are written down as "cv=value" and "cv.bit=value".
struct Recorded_Weva {
  // Handed to the controls' Inject as this shared pointer, so the control and the test see the
  // same image.
  std::shared_ptr<cls_Weva> w = std::make_shared<cls_Weva>();
  std::vector<std::string> seen;
  Recorded_Weva() {
    // The callbacks capture this, so a Recorded_Weva must stay where it was constructed. A copy
    // would still push into the original's seen.
    w->ChangeCV = [this](Long cv, Integer v) { seen.push_back(std::to_string(cv) + "=" + std::to_string(v)); };
    w->ChangeCVBit = [this](Long cv, Integer b, Integer v) {
      seen.push_back(std::to_string(cv) + "." + std::to_string(b) + "=" + std::to_string(v));
    };
  }
};

class WevaControls : public testenv::ContextTest {};

// Clicks address outputs by one index over groups of eight: 9 is group 1, output 1. A click on a
// disabled output sends no OutputChanged; once enabled, three clicks cycle on, on with blinking,
// off.
TEST_F(WevaControls, OutputPictureCyclesAndIgnoresDisabledOutputs) {
  UC_Weva_Outputs2 p;
  std::vector<std::string> events;
  p.OutputChanged = [&](Integer g, Integer a, bool on, bool bl) {
    events.push_back(std::to_string(g) + std::to_string(a) + (on ? "on" : "off") + (bl ? "B" : ""));
  };
  p.Click(9);  // not enabled yet
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(p.Shown(9), Bild::Disabled);
  p.set_OutEnable(1, 1, true);
  for (int i = 0; i < 3; ++i) p.Click(9);
  EXPECT_EQ(events, (std::vector<std::string>{"11on", "11onB", "11off"}));
  EXPECT_EQ(p.Shown(9), Bild::Leer);

  for (Integer a = 0; a < 8; ++a) p.set_OutEnable(0, a, true);
  // The group value is a bit mask: 5 has bits 0 and 2 set, so outputs 0 and 2 are on.
  p.set_OutValueGruppe(0, 5);
  for (Integer a = 0; a < 8; ++a) EXPECT_EQ(p.OutValue(0, a), a == 0 || a == 2) << a;
  // Disabling an output clears its value, and enabling it again does not bring the value back, so
  // it shows Leer.
  p.set_OutEnable(0, 0, false);
  EXPECT_FALSE(p.OutValue(0, 0));
  p.set_OutEnable(0, 0, true);
  EXPECT_EQ(p.Shown(0), Bild::Leer);

  p.Set_Mode(2);
  p.set_OutBlinken(0, 2, true);
  EXPECT_EQ(p.Shown(2), Bild::Sel);
  p.Set_Mode(1);
  p.set_OutBlinken(0, 3, false);
  EXPECT_EQ(p.Shown(3), Bild::On);
  p.Click(3);
  EXPECT_EQ(p.Shown(3), Bild::Blink);
  // Group 2 and output 8 lie outside the picture and throw std::out_of_range.
  EXPECT_THROW(p.set_OutValue(2, 0, true), std::out_of_range);
  EXPECT_THROW(p.OutValue(0, 8), std::out_of_range);
}

// set_Value only shows the position and does not call Changed; a click on opt_pos[0] reports 0.
TEST_F(WevaControls, ToggleSwitchReportsOnlyTheUser) {
  UC_ToggleSW t;
  std::vector<Integer> changed;
  t.Changed = [&](Integer v) { changed.push_back(v); };
  t.set_Value(1);
  EXPECT_EQ(t.Value(), 1);
  EXPECT_TRUE(changed.empty());
  t.opt_pos[0]->click();
  EXPECT_EQ(changed, std::vector<Integer>{0});
  EXPECT_EQ(t.Value(), 0);
  t.set_Text("9");
  EXPECT_EQ(t.Text(), "9");
}

// For pair index 1 the input boxes are labeled 3 and 4, and the impulse-time list has 256 entries.
// Set_UA with 9 or 5 shows "Aus". None of the Set_* calls writes to the image or calls Changed.
TEST_F(WevaControls, OutputPairWritesItsBitsAndShowsWithoutWriting) {
  Recorded_Weva r;
  UC_Weva_Motor m;
  int changed = 0;
  m.Changed = [&] { ++changed; };
  m.Inject(r.w, 1);
  EXPECT_EQ(m.chk_inputs[0]->text(), "Eingang 3 aktiv");
  EXPECT_EQ(m.chk_inputs[1]->text(), "Eingang 4 aktiv");
  EXPECT_EQ(m.com_IZ->count(), 256);

  m.Set_UA(9);
  EXPECT_EQ(m.com_UA->currentText(), "Aus");
  m.Set_UA(5);
  EXPECT_EQ(m.com_UA->currentText(), "Aus");
  m.Set_IZ(12);
  m.Set_Einzel(1);
  m.Set_Input(0, 1);
  m.set_BlinkenOn(1, 1);
  m.Set_Invers(1);
  EXPECT_TRUE(r.seen.empty());
  EXPECT_EQ(changed, 0);

  // Six bit writes come from five clicks (the Blinken-invers click writes two bits), in the order
  // listed below. Changed fires once in total.
  m.chk_blinken_invers[0]->click();  // blinking off: "Ein" is ticked first
  EXPECT_TRUE(m.chk_blinken_on[0]->isChecked());
  m.chk_inputs[1]->click();
  m.chk_invers->click();  // clears bit 1 of CV 38 (shown set above, the image holds 0)
  m.chk_invers->click();
  m.opt_Einzel[0]->click();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"48.2=1", "48.6=1", "2.3=1", "38.1=0", "38.1=1", "40.1=0"}));

  r.seen.clear();
  m.com_UA->setCurrentIndex(4);
  // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends for user picks, so
  // the test emits it. The pick writes CV 33 and resets the impulse time, without calling Changed.
  emit m.com_UA->activated(4);
  EXPECT_EQ(r.w->CV_Wert(33), 90);
  EXPECT_EQ(m.com_IZ->currentIndex(), 0);  // "Aus" has no impulse time
  EXPECT_EQ(changed, 1);
}

// Zeit counts tenths of a second (255 gives 25,5s), and Prozent takes 256 as 100 % (1 gives 0,4
// %). Both use the default QLocale's decimal sign. The default is process-wide, so the last line
// restores it for the tests that follow.
TEST_F(WevaControls, ListsSpeakTheLocalesNumbers) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(weva_lists::Zeit(1), "0,1s");
  EXPECT_EQ(weva_lists::Zeit(10), "1s");
  EXPECT_EQ(weva_lists::Zeit(255), "25,5s");
  EXPECT_EQ(weva_lists::Prozent(1), "0,4 %");
  EXPECT_EQ(weva_lists::Prozent(256), "100,0 %");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(weva_lists::Zeit(15), "1.5s");
  QLocale::setDefault(QLocale::system());
}

// The light mode is set before Inject so that the page shows mode 4 for signal index 0. The
// address shows 4.
TEST_F(WevaControls, Mode4KeepsEachOutputToOneSignal) {
  Recorded_Weva r;
  r.w->set_LichtMode(0, 4);
  UC_Mode4 m;
  m.Inject(r.w, 0);
  m.AktGUI();
  EXPECT_EQ(m.opt_signal[3]->text(), "4");
  EXPECT_EQ(m.txt_Adresse->text(), "4");  // signal 1 at address 4, port 0

  // Signal 2 takes output 0; signal 1 then cannot.
  m.opt_signal[1]->click();
  EXPECT_EQ(m.Signal(), 1);
  ASSERT_EQ(r.w->AnzSignalbilder(1), 0);
  m.Weva_Signalmask->Click(0);
  EXPECT_TRUE(r.w->Signalmask(1, 0));
  EXPECT_EQ(r.w->AnzSignalbilder(1), 1);  // the first output gave it one aspect
  EXPECT_TRUE(m.opt_signalbild[0]->isChecked());
  EXPECT_EQ(m.com_anz_bilder->currentText(), "Einzellicht");
  m.opt_signal[0]->click();
  EXPECT_FALSE(m.Weva_Signalmask->OutEnable(0, 0));
  EXPECT_TRUE(m.Weva_Signalmask->OutEnable(0, 1));

  // The address clamps 600 to 510, and with UA index 2 the object address is 510 × 4 + 2 = 2042.
  m.com_UA->setCurrentIndex(2);
  m.txt_Adresse->setText("600");
  EXPECT_EQ(m.txt_Adresse->text(), "510");
  EXPECT_EQ(r.w->Objektadresse(0), 510 * 4 + 2);

  // An aspect's lamps go into the signal's aspect CVs and the group's blink CVs.
  m.Weva_Signalmask->Click(3);
  m.opt_signalbild[2]->click();
  r.seen.clear();
  // Output 3 is bit 3, value 8. The first click sets aspect CV 156 to 8 and writes blink CV 261 as
  // 0; the second rewrites 156 and sets blink bit 3, so 261 becomes 8.
  m.Weva_Signalbild->Click(3);
  m.Weva_Signalbild->Click(3);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"156=8", "261=0", "156=8", "261=8"}));

  // "+" up to eight aspects, then nothing.
  m.opt_signal[2]->click();
  // Ten presses of "+" stop at eight aspects, and the last aspect is selected.
  for (int i = 0; i < 10; ++i) m.cmd_bilder_plus->click();
  EXPECT_EQ(r.w->AnzSignalbilder(2), 8);
  EXPECT_TRUE(m.opt_signalbild[7]->isChecked());
}

// Set_Mode changes the address label and range at once, but the aspect list (8 or 32 entries) and
// the frame title only change with AktGUI. Pair index 1 is titled Signal 2.
TEST_F(WevaControls, Mode0FollowsTheLightMode) {
  Recorded_Weva r;
  UC_Mode0 m;
  m.Inject(r.w, 1);
  EXPECT_EQ(m.com_signalbild->count(), 8);
  EXPECT_EQ(m.txt_Adresse->text(), "5");
  r.w->CV().set_Wert(70, 30);
  m.Set_Mode(3);
  EXPECT_EQ(m.com_signalbild->count(), 8);  // nothing new until AktGUI
  EXPECT_EQ(m.lab_Adresse->text(), "Adresse (1-510):");
  m.AktGUI();
  EXPECT_EQ(m.com_signalbild->count(), 32);
  EXPECT_EQ(m.Frame1->title(), "Signal 2  (Modus 3)");
  EXPECT_EQ(m.lab_Adresse->text(), "Adresse (1-2043)");
  // The address clamps 3000 to 2043 and is stored as the image's Zusatzadresse for index 1.
  m.txt_Adresse->setText("3000");
  EXPECT_EQ(m.txt_Adresse->text(), "2043");
  EXPECT_EQ(r.w->Zusatzadresse(1), 2043);

  m.com_signalbild->setCurrentIndex(16);
  EXPECT_EQ(m.Weva_Signalbild->Mode(), 3);
  r.seen.clear();
  m.Weva_Signalbild->Click(10);
  m.Weva_Signalbild->Click(10);
  // Aspect 17 of group 1: CV 150 + 32 + 8 + 0, on then off; no blink CV beyond aspect 16.
  EXPECT_EQ(r.seen, (std::vector<std::string>{"190=4", "190=0"}));

  // Modes 1 and 2 edit the blink setting of each output and nothing else.
  r.w->CV().set_Wert(70, 10);
  m.Set_Mode(1);
  m.AktGUI();
  EXPECT_FALSE(m.com_signalbild->isVisibleTo(&m));
  r.seen.clear();
  // Output 9 is group 1, bit 1, so the click writes 2 into the group's blink CV 258 and shows
  // Blink.
  m.Weva_Signalbild->Click(9);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"258=2"}));
  EXPECT_EQ(m.Weva_Signalbild->Shown(9), Bild::Blink);
}

}  // namespace
