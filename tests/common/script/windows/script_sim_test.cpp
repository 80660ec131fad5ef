// The script simulator on the virtual clock: creation with its cab, the step timer with pause,
// single step and interval, the end of sounds, and both ways a simulation ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "common/platform/ticks.h"
#include "common/project/cls_project.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"

namespace {

using namespace scripttest;

// An editor that lets go of its simulator when asked, as the script editor does.
class SimulatorTest : public ScriptTest {
 protected:
  // The factory hands out the one shared test mixer on every call, so each test can read what the
  // cab did with it; the unload hook stands in for the editor and drops the simulator, which is
  // why tests that end a simulation find sim null afterwards.
  void SetUp() override {
    ScriptTest::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    mixer = std::make_shared<simtest::TestSimMixer>();
    common_ctx().Sim_Mixer_Factory = [this] { return mixer; };
    editor.on_unload_request = [this] { sim.reset(); };
  }
  // The simulator goes first while the virtual clock still exists, and processEvents lets whatever
  // its release queued run before the clock is dropped.
  void TearDown() override {
    sim.reset();
    QApplication::processEvents();
    clock.reset();
    ScriptTest::TearDown();
  }
  void start(std::initializer_list<cls_Scriptstate> states) {
    editor.script = script("sim", states);
    sim = std::make_unique<cls_script_sim>(editor);
  }
  // Positions after each of n step intervals of ms.
  std::vector<Long> ticks_of(int n, int ms) {
    // Example: ticks_of(3, 1000) advances the clock three times by one second and returns the
    // state read after each advance.
    std::vector<Long> at;
    for (int i = 0; i < n; ++i) {
      clock->advance(ms);
      at.push_back(common_ctx().Sim_State);
    }
    return at;
  }
  CommonContext& c() { return common_ctx(); }

  std::unique_ptr<ticks::VirtualClock> clock;
  std::shared_ptr<simtest::TestSimMixer> mixer;
  simtest::TestSimEditor editor;
  std::unique_ptr<cls_script_sim> sim;
};

TEST_F(SimulatorTest, CreationOpensTheCabWithItsMixerAndStartsAtStateZero) {
  // Stale values are set first so the checks below show that creation resets them.
  c().Sim_State = 9;
  c().Sim_Stopping = true;
  start({st(24, {0, 1}), st(24, {1, 2}), st(0)});
  ASSERT_NE(sim->SimFahrpult(), nullptr);
  EXPECT_TRUE(sim->SimFahrpult()->isVisible());
  EXPECT_EQ(mixer->inits, 1);
  EXPECT_TRUE(c().Sim_Running);
  EXPECT_FALSE(c().Sim_Stopping);
  EXPECT_EQ(c().Sim_State, 0);
  EXPECT_EQ(sim->tmr_sim().interval(), 1000);
  // Trace: the first tick runs state 0 and moves to 1, the second runs state 1 and moves to 2, and
  // the third leaves it at 2 because st(0) does not move on; state 1 stored 2 into variable 1.
  EXPECT_EQ(ticks_of(3, 1000), (std::vector<Long>{1, 2, 2}));
  EXPECT_EQ(c().Sim_Variables[1], 2);
}

TEST_F(SimulatorTest, TheCabOpensForTheEditorWithItsIcon) {
  QWidget owner;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  owner.setWindowIcon(QIcon(red));
  owner.show();
  editor.owner = &owner;
  start({st(0)});
  EXPECT_EQ(sim->SimFahrpult()->windowIcon().pixmap(16).toImage(), red.toImage());
  sim.reset();
}

TEST_F(SimulatorTest, APauseSetBeforeCreationHoldsUntilASingleStep) {
  // The pause is set before the simulator exists, so the timer must not step even once after
  // creation.
  c().Sim_Paused = true;
  start({st(24, {0, 1}), st(24, {1, 2}), st(0)});
  EXPECT_EQ(ticks_of(3, 1000), (std::vector<Long>{0, 0, 0}));
  sim->Einzelschritt();
  EXPECT_EQ(c().Sim_State, 1);
  EXPECT_EQ(ticks_of(2, 1000), (std::vector<Long>{1, 1}));
  // Clearing the flag alone is followed by Pause_Changed; only after both does the next tick step
  // again.
  c().Sim_Paused = false;
  sim->Pause_Changed();
  EXPECT_EQ(ticks_of(1, 1000), std::vector<Long>{2});
}

TEST_F(SimulatorTest, IntervalAndSingleStepWhileRunning) {
  start({st(24, {0, 1}), st(24, {1, 2}), st(24, {2, 3}), st(0)});
  // 3 * 200 + 100 is 700 ms, so 699 ms gives no step and the 700th millisecond gives exactly one.
  sim->Intervall(3 * 200 + 100);
  clock->advance(699);
  EXPECT_EQ(c().Sim_State, 0);
  clock->advance(1);
  EXPECT_EQ(c().Sim_State, 1);
  // The single step comes 400 ms into an interval; had the interval not restarted from it, the
  // next 699 ms would already have passed the 700 ms mark.
  clock->advance(400);
  sim->Einzelschritt();
  EXPECT_EQ(c().Sim_State, 2) << "exactly one state";
  clock->advance(699);
  EXPECT_EQ(c().Sim_State, 2) << "the interval starts again";
  clock->advance(1);
  EXPECT_EQ(c().Sim_State, 3);
}

TEST_F(SimulatorTest, TheNextSoundStartsInsideTheEndOfSoundsEvent) {
  c().AktProject = std::make_shared<cls_project>();
  c().AktProject->Sample(1).Usersample = true;
  c().AktProject->Sample(2).Usersample = true;
  // Trace: state 0 waits for the sounds to end and nothing plays, so the first tick moves to 1;
  // the second tick starts sample 1 and moves to the wait in state 2; ending the sounds runs state
  // 2 and state 3 at once, starting sample 2 and leaving state 4.
  start({st(3), st(1, {1}), st(3), st(1, {2}), st(0)});
  sim->Intervall(100);
  clock->advance(100);
  EXPECT_EQ(c().Sim_State, 1) << "nothing plays: the wait is over at the first tick";
  clock->advance(100);
  ASSERT_EQ(mixer->started.size(), 1u);
  clock->advance(300);
  EXPECT_EQ(c().Sim_State, 2) << "waits while the sound plays";
  mixer->end_all();
  ASSERT_EQ(mixer->started.size(), 2u) << "the second sound starts without a tick between";
  EXPECT_EQ(c().Sim_State, 4);
  EXPECT_EQ(mixer->started[1].KSQSample, &c().AktProject->Sample(2));
}

TEST_F(SimulatorTest, TheScriptTimerIsShownInTheCab) {
  // State 0 sets script timer value 3; the cab label lab_SPW(6) shows it counting down once per
  // second.
  start({st(12, {3}), st(0)});
  clock->advance(1000);
  QLabel* timer = sim->SimFahrpult()->findChild<QLabel*>("lab_SPW(6)");
  EXPECT_EQ(timer->text(), "3");
  clock->advance(1000);
  EXPECT_EQ(timer->text(), "2");
}

TEST_F(SimulatorTest, ClosingTheCabStopsTheMixerThenAsksTheEditorOnce) {
  start({st(0)});
  std::vector<std::string> order;
  // The fixture's hook is replaced so the order is recorded: the mixer's stop count read inside
  // the request proves the mixer stopped before the editor was asked.
  editor.on_unload_request = [this, &order] {
    order.push_back("unload (mixer stopped " + std::to_string(mixer->stops) + ")");
    sim.reset();
    order.push_back("released");
  };
  sim->SimFahrpult()->close();
  QApplication::processEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"unload (mixer stopped 1)", "released"}));
  EXPECT_EQ(editor.unload_requests, 1);
  EXPECT_FALSE(c().Sim_Running);
  EXPECT_EQ(mixer->clears, 1);
  // With the timer gone, later ticks leave the state at 0.
  EXPECT_EQ(ticks_of(2, 1000), (std::vector<Long>{0, 0}));
}

TEST_F(SimulatorTest, ReleaseFromTheEditorClosesTheCabFirstAndAsksNothing) {
  start({st(0)});
  // A QPointer, because releasing the simulator may delete the cab; the check accepts a deleted or
  // a hidden cab.
  QPointer<frm_Sim_Fahrpult> cab = sim->SimFahrpult();
  sim.reset();
  EXPECT_TRUE(cab.isNull() || !cab->isVisible());
  EXPECT_EQ(mixer->stops, 1);
  EXPECT_EQ(editor.unload_requests, 0);
  EXPECT_FALSE(c().Sim_Running);
}

TEST_F(SimulatorTest, AScriptLeavingItsStateTableEndsLikeAClosedCab) {
  // The only state jumps to 300, far outside a one-state table, so the step ends the simulation;
  // the request to the editor is deferred until the event loop runs, where the fixture's hook then
  // drops the simulator.
  start({st(6, {300})});
  sim->Einzelschritt();
  EXPECT_EQ(editor.unload_requests, 0) << "not from inside the step";
  EXPECT_TRUE(c().Sim_Stopping);
  QApplication::processEvents();
  EXPECT_EQ(editor.unload_requests, 1);
  EXPECT_EQ(sim, nullptr);
  EXPECT_FALSE(c().Sim_Running);
  EXPECT_EQ(c().Sim_State, 0);
}

// Tried as a user would: a script waits for F1 and then starts a sound; row 0 is red at the
// start, pressing F1 in the cab makes it jump, and the sound goes to the mixer.
TEST_F(SimulatorTest, PressingF1InTheCabMakesTheScriptJump) {
  c().AktProject = std::make_shared<cls_project>();
  c().AktProject->Sample(3).Usersample = true;
  start({st(4, {0, 1, 2}), st(6, {0}), st(1, {3, 0, 2}), st(0)});
  editor.Mark_Row(0, true);  // the editor marks row 0 when it starts the simulation
  // Without F1 state 0 goes to 1 and state 1 jumps back to 0, giving the alternating 1, 0, 1, 0.
  EXPECT_EQ(ticks_of(4, 1000), (std::vector<Long>{1, 0, 1, 0}));
  QTest::mouseClick(sim->SimFahrpult()->findChild<QPushButton*>("cmd_func(1)"), Qt::LeftButton);
  // After the click state 0 goes to 2, whose sound command starts sample 3 and moves to 3; the
  // editor then marks row 3 and unmarks row 2.
  EXPECT_EQ(ticks_of(2, 1000), (std::vector<Long>{2, 3}));
  EXPECT_TRUE(editor.red[3]);
  EXPECT_FALSE(editor.red[2]);
  ASSERT_EQ(mixer->started.size(), 1u);
  EXPECT_EQ(mixer->plays, 1);
}

}  // namespace
