// The simulated cab window, opened for real offscreen and driven by its controls' names: its
// opening state, the ramp on the virtual clock, the buttons, the CV 3 field, typed values, the
// value display and the mixer it owns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "common/platform/ticks.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/ui/text_table.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"

namespace {

using namespace scripttest;

// Builds the names of indexed controls, e.g. at("cmd_func", 3) gives "cmd_func(3)".
QString at(const char* name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

class CabWindowTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The cab's timers run on this virtual clock, so tests move time with clock->advance.
    clock = std::make_unique<ticks::VirtualClock>();
  }
  void TearDown() override {
    // The cab is destroyed while the virtual clock that drives its timers still exists.
    cab.reset();
    clock.reset();
    ScriptTest::TearDown();
  }
  void open() {
    cab = std::make_unique<frm_Sim_Fahrpult>();
    // The spy is attached after construction, so the single AfterSimStart it records in the first
    // test comes from showing the window or later.
    started = std::make_unique<QSignalSpy>(cab.get(), &frm_Sim_Fahrpult::AfterSimStart);
    cab->show();
    QApplication::processEvents();
  }
  template <class W = QWidget>
  W* ctl(const QString& name) const {
    W* w = cab->findChild<W*>(name);
    // A missing control fails the test with its name in the message.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void press(const QString& name) { QTest::mouseClick(ctl<QPushButton>(name), Qt::LeftButton); }
  // Reads the Button palette colour, the face compared against Light_Green and Light_Red.
  QColor face(const QString& name) { return ctl(name)->palette().color(QPalette::Button); }
  std::string text_of(const QString& label) { return ctl<QLabel>(label)->text().toStdString(); }
  CommonContext& c() { return common_ctx(); }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::unique_ptr<frm_Sim_Fahrpult> cab;
  std::unique_ptr<QSignalSpy> started;
};

TEST_F(CabWindowTest, OpeningShowsEveryControlAndStartsClean) {
  // Stale values in the shared context show that opening clears them.
  c().Sim_Values[4] = 7;
  c().Sim_Outputs[2] = 9;
  c().Sim_Reed_Edge[1] = true;
  c().Sim_Lok_NoAccel = true;
  c().Sim_Keys[3] = 1;
  c().Sprache = 1;
  open();
  EXPECT_EQ(started->count(), 1);
  // Opening leaves every value at 0 except index 22, which is 1, shown in lab_SPW(22) and
  // explained by the LabWerte(22) tooltip.
  for (std::size_t i = 0; i < c().Sim_Values.size(); ++i) EXPECT_EQ(c().Sim_Values[i], i == 22 ? 1 : 0) << i;
  EXPECT_EQ(c().Sim_Outputs[2], 0);
  EXPECT_FALSE(c().Sim_Reed_Edge[1]);
  EXPECT_FALSE(c().Sim_Lok_NoAccel);
  EXPECT_EQ(c().Sim_Keys[3], 0);

  EXPECT_EQ(cab->windowTitle(), "Simulation");
  EXPECT_EQ(ctl<QPushButton>("cmd_richtung")->text().toStdString(), Txt(532));
  EXPECT_EQ(face("cmd_richtung"), frm_Sim_Fahrpult::Light_Green());
  EXPECT_EQ(ctl<QPushButton>("cmd_notstop")->text().toStdString(), Txt(103));
  EXPECT_EQ(ctl<QPushButton>("cmd_MAN")->text().toStdString(), Txt(103));
  EXPECT_EQ(ctl<QPushButton>("cmd_Fahrsound")->text().toStdString(), Txt(103));
  EXPECT_EQ(ctl<QGroupBox>("Frame1")->title().toStdString(), Txt(314));
  EXPECT_EQ(ctl<QGroupBox>("Fra_Debug")->title().toStdString(), Txt(534));
  EXPECT_EQ(text_of("LabWerte(6)"), Txt(536));
  EXPECT_EQ(text_of("lab_sollrichtung"), Txt(280));
  // The speed bar runs inverted: 255 is speed 0 and 0 is full speed, e.g. 252 later asks for speed
  // 3.
  EXPECT_EQ(ctl<QScrollBar>("sli_speed")->value(), 255);
  EXPECT_EQ(ctl<QLineEdit>("txt_cv3")->text(), "8");
  // The CV 3 spinner shows 256 minus the field, so 8 gives 248, 10 gives 246 and 200 gives 56.
  EXPECT_EQ(ctl<QScrollBar>("spn_cv3")->value(), 248);
  for (int i = 0; i <= 28; ++i) EXPECT_EQ(ctl<QPushButton>(at("cmd_func", i))->text(), QStringLiteral("F%1").arg(i));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctl<QPushButton>(at("cmd_reed", i))->text(), QStringLiteral("Input %1").arg(i + 1));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(ctl<QProgressBar>(at("ProgressBar1", i))->maximum(), 31);
    EXPECT_EQ(ctl<QLabel>(at("LabEvent", i))->text(), QStringLiteral("Event%1").arg(i + 1));
    EXPECT_EQ(text_of(at("lab_event", i)), Txt(225));
    EXPECT_FALSE(ctl(at("Lab_FA", i))->toolTip().isEmpty());
  }
  // These value labels are only checked for existence.
  for (int i : {0, 1, 3, 4, 5, 6, 11, 12, 22}) ctl(at("lab_SPW", i));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctl<QLabel>(at("lab_var", i))->text(), "0");
  EXPECT_EQ(text_of("lab_SPW(22)"), "1");
  EXPECT_EQ(ctl(at("LabWerte", 22))->toolTip(), "1=Digitalbetrieb, 2=Analogbetrieb");
}

TEST_F(CabWindowTest, TheRampReachesFullSpeedAfter255TicksOfCv3TimesThreeMs) {
  open();
  ctl<QLineEdit>("txt_cv3")->setText("10");
  // The ramp timer ticks every CV 3 times 3 ms, so 10 gives 30 ms; each tick moves the speed by
  // one toward the target.
  EXPECT_EQ(cab->Timer2().interval(), 30);
  EXPECT_EQ(ctl<QScrollBar>("spn_cv3")->value(), 246);
  ctl<QScrollBar>("sli_speed")->setValue(0);
  // 254 ticks of 30 ms give speed 254, and the 255th tick reaches 255.
  clock->advance(254 * 30);
  EXPECT_EQ(c().Sim_Values[0], 254);
  clock->advance(30);
  EXPECT_EQ(c().Sim_Values[0], 255);
  EXPECT_EQ(text_of("lab_SPW(0)"), "255");
  EXPECT_EQ(ctl<QLabel>("lab_speed")->text(), "126");
}

TEST_F(CabWindowTest, StopDropsTheSpeedAtOnceAndKeepsItAfterRelease) {
  open();
  ctl<QScrollBar>("sli_speed")->setValue(55);
  // CV 3 stays 8, so each tick is 24 ms; the target is 255 - 55 = 200, and 50 ticks reach 50.
  clock->advance(50 * 24);
  ASSERT_EQ(c().Sim_Values[0], 50);
  press("cmd_notstop");
  EXPECT_EQ(c().Sim_Values[0], 0);
  // The stop resets the bar to its rest position, so after the release the target is 0 and the
  // speed stays at 0.
  EXPECT_EQ(ctl<QScrollBar>("sli_speed")->value(), 255);
  EXPECT_EQ(ctl<QPushButton>("cmd_notstop")->text(), "STOP");
  EXPECT_EQ(face("cmd_notstop"), frm_Sim_Fahrpult::Light_Red());
  press("cmd_notstop");
  EXPECT_FALSE(c().Sim_Lok_Stop);
  clock->advance(2000);
  EXPECT_EQ(c().Sim_Values[0], 0);
}

TEST_F(CabWindowTest, DirectionButtonTurnsTheLocoAfterItStopped) {
  open();
  ctl<QScrollBar>("sli_speed")->setValue(252);
  // Target 3 is reached after three 24 ms ticks.
  clock->advance(3 * 24);
  ASSERT_EQ(c().Sim_Values[0], 3);
  press("cmd_richtung");
  EXPECT_EQ(ctl<QPushButton>("cmd_richtung")->text().toStdString(), Txt(533));
  EXPECT_EQ(face("cmd_richtung"), frm_Sim_Fahrpult::Light_Red());
  // Turning ramps the speed down to 0 first; the actual direction (value 9) then flips, and three
  // more ticks bring it back to 3 the other way.
  clock->advance(3 * 24);
  EXPECT_EQ(c().Sim_Values[0], 0);
  EXPECT_EQ(c().Sim_Values[9], 1);
  EXPECT_EQ(text_of("lab_istrichtung"), Txt(281));
  clock->advance(3 * 24);
  EXPECT_EQ(c().Sim_Values[0], 3);
}

TEST_F(CabWindowTest, FunctionKeysAndTheDrivingSoundFollowEachOtherThroughCv310) {
  // CV 310 set to 8 ties F8 to the driving sound, as the checks below show.
  host().cvs[310] = 8;
  open();
  press("cmd_func(1)");
  // Key indexes: F1 sits at 0 and Fn at n - 1, while F0 sits at 28.
  EXPECT_EQ(c().Sim_Keys[0], 1);
  EXPECT_EQ(face("cmd_func(1)"), frm_Sim_Fahrpult::Light_Green());
  press("cmd_func(0)");
  EXPECT_EQ(c().Sim_Keys[28], 1);
  press("cmd_func(8)");
  EXPECT_EQ(c().Sim_Values[2], 1) << "F8 switches the driving sound";
  EXPECT_EQ(ctl<QPushButton>("cmd_Fahrsound")->text().toStdString(), Txt(173));
  press("cmd_Fahrsound");
  EXPECT_EQ(c().Sim_Values[2], 0);
  // Switching the driving sound off through its own button also clears F8's key at index 7.
  EXPECT_EQ(c().Sim_Keys[7], 0) << "the driving-sound button switches F8 off";
  press("cmd_func(1)");
  EXPECT_EQ(c().Sim_Keys[0], 0);
  press("cmd_MAN");
  EXPECT_EQ(ctl<QPushButton>("cmd_MAN")->text().toStdString(), Txt(173));
  // MAN changes no key: all keys stay 0 or 1 and index 29 stays 0.
  for (Integer k : c().Sim_Keys) EXPECT_TRUE(k == 0 || k == 1);
  EXPECT_EQ(c().Sim_Keys[29], 0) << "MAN is no key of the simulation";
}

TEST_F(CabWindowTest, InputButtonsSetLevelAndLatch) {
  open();
  // A press sets both the level and the latch; the latch is then cleared by hand, and a second
  // press clears the level without setting the latch again.
  press("cmd_reed(1)");
  EXPECT_TRUE(c().Sim_Reed[1]);
  EXPECT_TRUE(c().Sim_Reed_Latch[1]);
  EXPECT_EQ(face("cmd_reed(1)"), frm_Sim_Fahrpult::Light_Red());
  c().Sim_Reed_Latch[1] = false;
  press("cmd_reed(1)");
  EXPECT_FALSE(c().Sim_Reed[1]);
  EXPECT_FALSE(c().Sim_Reed_Latch[1]);
}

TEST_F(CabWindowTest, Cv3FieldTakesWholeNumbersOnlyWithinOneTo255) {
  open();
  auto* txt = ctl<QLineEdit>("txt_cv3");
  struct Case {
    const char* typed;
    const char* shown;
    int interval;
  };
  // Trace: "12x" and "1.5" are rejected and the field keeps "12"; "300" is clamped to 255 (765
  // ms); "0" is raised to 1 (3 ms); "" stays empty and the interval stays at 3 ms.
  const Case cases[] = {{"12", "12", 36}, {"12x", "12", 36}, {"1.5", "12", 36}, {"300", "255", 765}, {"0", "1", 3}, {"", "", 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    txt->setText(k.typed);
    EXPECT_EQ(txt->text(), k.shown);
    EXPECT_EQ(cab->Timer2().interval(), k.interval);
  }
  txt->setText("");
  // Typed keys go through the same rule: the "x" is dropped and "7" remains.
  QTest::keyClicks(txt, "7x");
  EXPECT_EQ(txt->text(), "7");
  // Spinner 200 gives 256 - 200 = 56, and 56 * 3 = 168 ms.
  ctl<QScrollBar>("spn_cv3")->setValue(200);
  EXPECT_EQ(txt->text(), "56");
  EXPECT_EQ(cab->Timer2().interval(), 168);
}

TEST_F(CabWindowTest, TypedValuesInRangeAreStoredAndShown) {
  open();
  // The edit box is found under the name with index 0, whichever event label was clicked, and the
  // LabEvent caption opens it too.
  QTest::mouseClick(ctl(at("lab_event", 3)), Qt::LeftButton);
  auto* box = cab->findChild<QLineEdit*>("txtLabelEdit_lab_event(0)");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  // 300 is out of range, so event 3 keeps 0 and its label keeps its text.
  box->setText("300");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(c().Sim_Events[3], 0);
  EXPECT_EQ(text_of(at("lab_event", 3)), Txt(225));
  QTest::mouseClick(ctl(at("LabEvent", 3)), Qt::LeftButton);
  box->setText("2");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(c().Sim_Events[3], 2);
  // The display refreshes on a timer; 60 ms of virtual time is enough for the new event value to
  // show.
  clock->advance(60);
  EXPECT_EQ(text_of(at("lab_event", 3)), Txt(227));

  QTest::mouseClick(ctl(at("lab_var", 2)), Qt::LeftButton);
  auto* var_box = cab->findChild<QLineEdit*>("txtLabelEdit_lab_var(0)");
  ASSERT_NE(var_box, nullptr);
  var_box->setText("77");
  QTest::keyClick(var_box, Qt::Key_Return);
  EXPECT_EQ(c().Sim_Variables[2], 77);

  // The box for value 12 is found under the name txtLabelEdit_lab_SPW(6).
  QTest::mouseClick(ctl(at("LabWerte", 12)), Qt::LeftButton);
  auto* spw_box = cab->findChild<QLineEdit*>("txtLabelEdit_lab_SPW(6)");
  ASSERT_NE(spw_box, nullptr);
  spw_box->setText("1");
  QTest::keyClick(spw_box, Qt::Key_Return);
  EXPECT_EQ(c().Sim_Values[12], 1);
  EXPECT_EQ(text_of(at("lab_SPW", 12)), "1");
}

TEST_F(CabWindowTest, BarsShowOutputsAndAValueAbove31AsFull) {
  open();
  c().Sim_Outputs[0] = 12;
  // 200 is above the bar's maximum of 31, so it is shown as a full bar.
  c().Sim_Outputs[5] = 200;
  c().Sim_Variables[1] = 9;
  clock->advance(60);
  EXPECT_EQ(ctl<QProgressBar>(at("ProgressBar1", 0))->value(), 12);
  EXPECT_EQ(ctl<QProgressBar>(at("ProgressBar1", 5))->value(), 31);
  EXPECT_EQ(ctl<QLabel>(at("lab_var", 1))->text(), "9");
}

TEST_F(CabWindowTest, TheWindowOwnsTheMixerAndPassesItsNotifications) {
  auto mixer = std::make_shared<simtest::TestSimMixer>();
  c().Sim_Mixer_Factory = [mixer] { return mixer; };
  open();
  // The mixer comes from the factory on the first call and the same one is returned afterwards,
  // with a single init.
  Sim_Mixer* m = cab->Init_WavPlayer();
  EXPECT_EQ(m, mixer.get());
  EXPECT_EQ(cab->Init_WavPlayer(), m) << "made once";
  EXPECT_EQ(mixer->inits, 1);
  // The reference count is taken while the window holds the mixer, so the drop by one at the end
  // shows the window released it.
  const long held = mixer.use_count();
  mixer->notify(2);
  mixer->notify(1);
  EXPECT_EQ(mixer->callbacks, (std::vector<Long>{2, 1}));
  // An exception thrown inside the callback is caught: the mixer is marked failed and the
  // notification goes on.
  mixer->throw_in_callback = true;
  mixer->notify(2);
  EXPECT_TRUE(mixer->failed) << "a failed refill marks the mixer failed and goes on";

  QSignalSpy before(cab.get(), &frm_Sim_Fahrpult::BeforeSimStop);
  QSignalSpy after(cab.get(), &frm_Sim_Fahrpult::AfterSimStop);
  cab->close();
  // Close and Unload together emit each stop signal once and stop and clear the mixer once.
  cab->Unload();
  EXPECT_EQ(before.count(), 1);
  EXPECT_EQ(after.count(), 1);
  EXPECT_EQ(mixer->stops, 1);
  EXPECT_EQ(mixer->clears, 1);
  EXPECT_EQ(mixer.use_count(), held - 1) << "the window let go of its mixer";
}

TEST_F(CabWindowTest, WithoutAMixerTheWindowStillWorks) {
  open();
  // With no factory set, Init_WavPlayer returns null, and closing still works.
  EXPECT_EQ(cab->Init_WavPlayer(), nullptr);
  cab->close();
  EXPECT_TRUE(cab->Win_Closing());
}

}  // namespace
