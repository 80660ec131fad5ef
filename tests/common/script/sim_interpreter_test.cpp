// The interpreter of the script simulation: one state per step against the simulation values,
// the mixer and the editor's rows, driven headless with a test editor and a recording mixer.
#include <gtest/gtest.h>

#include "common/project/cls_project.h"
#include "common/script/script_interpreter.h"
#include "tests/common/script/script_test_support.h"
#include "tests/common/script/sim_test_support.h"

namespace {

using namespace scripttest;
using simtest::TestSimEditor;
using simtest::TestSimMixer;

// Wires a fresh interpreter to the test editor and the recording mixer. The cycle-end callback
// counts its calls and lowers Sim_Values[6] toward 0, so tests see both how many cycles ended and
// how the timer drains.
class InterpreterTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    interp.editor = &editor;
    interp.mixer = &mixer;
    interp.Sim_Timer1_Callback = [this] {
      ++cycle_ends;
      auto& v = common_ctx().Sim_Values[6];
      if (v > 0) --v;
    };
    interp.Show_Timer_Value = [this] { ++timer_shown; };
  }
  // The script is replaced, but Sim_State is not reset, so tests that rerun a script set it back
  // to 0 themselves.
  void run(std::initializer_list<cls_Scriptstate> states) { editor.script = script("sim", states); }
  // Steps n times; the positions reached.
  std::vector<Long> steps(int n) {
    std::vector<Long> at;
    for (int i = 0; i < n; ++i) {
      // Step returns false when the simulation ends, so each stepped call must still be running.
      EXPECT_TRUE(interp.Step());
      at.push_back(c().Sim_State);
    }
    return at;
  }
  CommonContext& c() { return common_ctx(); }

  TestSimEditor editor;
  TestSimMixer mixer;
  Script_Interpreter interp;
  int cycle_ends = 0;
  int timer_shown = 0;
};

// With no script in the editor, Step still returns true, stays at position 0 and ends no cycle.
TEST_F(InterpreterTest, NoOpenScriptDoesNothing) {
  EXPECT_TRUE(interp.Step());
  EXPECT_EQ(c().Sim_State, 0);
  EXPECT_EQ(cycle_ends, 0);
}

// State 0 loads 5 into the timer and moves to 1. State 1 rests there, and each later step ends a
// cycle. Six steps therefore give five cycle ends, which drain the timer to 0.
TEST_F(InterpreterTest, DashStaysAndEndsACycleAtEveryStep) {
  run({st(12, {5}), st(0)});
  EXPECT_EQ(steps(6), (std::vector<Long>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(timer_shown, 1);
  EXPECT_EQ(cycle_ends, 5);
  EXPECT_EQ(c().Sim_Values[6], 0);
}

TEST_F(InterpreterTest, TimerCountsDownOncePerStepWhileResting) {
  run({st(12, {5}), st(0)});
  interp.Step();
  std::vector<Integer> timer;
  for (int i = 0; i < 6; ++i) {
    interp.Step();
    timer.push_back(c().Sim_Values[6]);
  }
  EXPECT_EQ(timer, (std::vector<Integer>{4, 3, 2, 1, 0, 0}));
}

// With p1 set, the load reads CV 981 from the host (42) instead of the constant 5.
TEST_F(InterpreterTest, TimerLoadTakesAScriptCvWhenP1IsSet) {
  host().cvs[981] = 42;
  run({st(12, {5, 2})});
  interp.Step();
  EXPECT_EQ(c().Sim_Values[6], 42);
}

// The jump forward from 0 to 2 ends no cycle, and the jump back from 2 to 0 ends one. A state that
// jumps to itself adds one per step, taking the count from 1 to 3.
TEST_F(InterpreterTest, BackwardJumpEndsACycleForwardJumpDoesNot) {
  run({st(6, {2}), st(0), st(6, {0})});
  EXPECT_EQ(steps(1), std::vector<Long>{2});
  EXPECT_EQ(cycle_ends, 0);
  EXPECT_EQ(steps(1), std::vector<Long>{0});
  EXPECT_EQ(cycle_ends, 1);
  run({st(6, {0})});
  c().Sim_State = 0;
  steps(2);
  EXPECT_EQ(cycle_ends, 3) << "a jump to its own state is a cycle end at every step";
}

// Each row asks whether the key chosen by p0 is on (p1 = 1): the state jumps to 7 or falls through
// to 1. For p0 from 32 to 71, CV 980 + (p0 - 32) is read and its value picks the function. For
// example value 0 gives F0 at key 28, and value 5 gives F5 at key 4.
TEST_F(InterpreterTest, KeyQueryReadsKeysAndScriptCvReferences) {
  struct Case {
    Long p0;
    Long cv;       // CV the reference reads (0: none)
    Long value;    // its value
    Long key;      // key index switched on
    bool jumps;
  };
  const Case cases[] = {
      {28, 0, 0, 28, true},     // F0
      {0, 0, 0, 0, true},       // F1
      {0, 0, 0, 28, false},
      {32, 980, 0, 28, true},   // CV 980 = 0 -> F0
      {32, 980, 5, 4, true},    // CV 980 = 5 -> F5
      {64, 1012, 3, 2, true},   // CV 1012 = 3 -> F3: references reach up to p0 = 71
      {71, 1019, 1, 0, true},
      {29, 0, 0, 29, false},    // MAN: the cab never sets it, so a query for "on" never jumps
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.p0);
    c().Sim_Keys.fill(0);
    host().cvs.clear();
    if (k.cv) host().cvs[k.cv] = k.value;
    // MAN is never switched on here.
    if (k.p0 != 29) c().Sim_Keys[static_cast<std::size_t>(k.key)] = 1;
    run({st(4, {k.p0, 1, 7})});
    c().Sim_State = 0;
    interp.Step();
    EXPECT_EQ(c().Sim_State, k.jumps ? 7 : 1);
  }
  // MAN queried for "off" always jumps.
  run({st(4, {29, 0, 7})});
  c().Sim_State = 0;
  interp.Step();
  EXPECT_EQ(c().Sim_State, 7);
}

// Each of the eleven states names an index outside its table in one parameter, for example 20 for
// command 16 or 300 for the key query. Each state is passed over to the next, with no event or
// variable written and no cycle ended.
TEST_F(InterpreterTest, ValuesOutsideTheirTablesPassTheStateOverAndWriteNothing) {
  run({st(16, {20, 9}), st(24, {4, 9}), st(5, {23, 0, 0, 9}), st(22, {16, 0, 0, 9}), st(23, {4, 0, 0, 9}),
       st(4, {300, 0, 9}), st(21, {4, 1, 9}), st(26, {1, 1, 7}), st(32, {0, 0, 4}), st(25, {4, 0, 0}), st(25, {16, 0, 1})});
  EXPECT_EQ(steps(11), (std::vector<Long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  for (Long e : c().Sim_Events) EXPECT_EQ(e, 0);
  for (Integer v : c().Sim_Variables) EXPECT_EQ(v, 0);
  EXPECT_EQ(cycle_ends, 0);
}

// Sim_Values[3] is 7 and is compared with b by operator op. Op 0 jumps for b = 7, ops 1 and 2 jump
// for 6, and op 3 jumps for 8 but not for 7. Adding 4 to the operator compares against the host's
// CV 985 (7) instead of b.
TEST_F(InterpreterTest, ComparisonsUseOperatorAndOptionalCv) {
  c().Sim_Values[3] = 7;
  host().cvs[985] = 7;
  struct Case {
    Long op;
    Long b;
    bool jumps;
  };
  const Case cases[] = {{0, 7, true}, {0, 6, false}, {1, 6, true}, {2, 6, true}, {3, 8, true}, {3, 7, false},
                        {4 + 0, 5, true} /* CV 985 = 7 */, {4 + 1, 5, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.op * 100 + k.b);
    run({st(5, {3, k.op, k.b, 9})});
    c().Sim_State = 0;
    interp.Step();
    EXPECT_EQ(c().Sim_State, k.jumps ? 9 : 1);
  }
  EXPECT_TRUE(Script_Interpreter::Compare_Values(-1, 3, 0)) << "signed";
  EXPECT_FALSE(Script_Interpreter::Compare_Values(1, 4, 1));
}

// State 0 sets event 3 to 2, so state 1 jumps to 5. States 5 to 7 set variable 1 to 254 and raise
// it twice, and state 8 finds it at 255 and jumps to 11. States 11 to 13 set variable 2 to 1 and
// lower it twice.
TEST_F(InterpreterTest, EventsAndVariablesAreSetQueriedAndChangedWithinByteBounds) {
  run({st(16, {3, 2}), st(22, {3, 0, 2, 5}), st(0), st(0), st(0), st(24, {1, 254}), st(25, {1, 0, 0}), st(25, {1, 0, 0}),
       st(23, {1, 0, 255, 11}), st(0), st(0), st(24, {2, 1}), st(25, {2, 1, 0}), st(25, {2, 1, 0})});
  interp.Step();
  EXPECT_EQ(c().Sim_Events[3], 2);
  interp.Step();
  EXPECT_EQ(c().Sim_State, 5) << "event 3 = 2 jumps";
  steps(4);
  EXPECT_EQ(c().Sim_Variables[1], 255) << "stops at 255";
  EXPECT_EQ(c().Sim_State, 11);
  steps(3);
  EXPECT_EQ(c().Sim_Variables[2], 0) << "stops at 0";
}

// A range of 5 to 5 must give 5. Reseeding with 7 must repeat the same twenty draws, each within 1
// to 6.
TEST_F(InterpreterTest, RandomNumberStaysInItsRangeAndIsSeeded) {
  run({st(26, {5, 5, 0}), st(26, {1, 6, 2})});
  interp.Step();
  EXPECT_EQ(c().Sim_Values[6], 5);
  interp.seed(7);
  std::vector<Integer> first;
  for (int i = 0; i < 20; ++i) {
    c().Sim_State = 1;
    interp.Step();
    first.push_back(c().Sim_Variables[1]);
    EXPECT_GE(first.back(), 1);
    EXPECT_LE(first.back(), 6);
  }
  interp.seed(7);
  for (int i = 0; i < 20; ++i) {
    c().Sim_State = 1;
    interp.Step();
    EXPECT_EQ(c().Sim_Variables[1], first[static_cast<std::size_t>(i)]);
  }
}

// Output 2 takes the PWM value 20, while output 3 with 33 takes variable 1's 200 rather than the
// number.
TEST_F(InterpreterTest, OutputTakesItsPwmOrAVariable) {
  c().Sim_Variables[1] = 200;
  run({st(15, {2, 20, 0}), st(15, {3, 33, 0}), st(15, {30, 5, 0})});
  steps(3);
  EXPECT_EQ(c().Sim_Outputs[2], 20);
  EXPECT_EQ(c().Sim_Outputs[3], 200);
}

// One command 7 state sets ScaleStep, clears NoAccel, stores p1 (17) as the step and p2 (2) as the
// direction mode.
TEST_F(InterpreterTest, LokSteuernSetsItsRequestsAndTakesP1AsTheStep) {
  c().Sim_Lok_NoAccel = true;
  run({st(7, {3, 17, 2, 1})});
  interp.Step();
  EXPECT_TRUE(c().Sim_Lok_ScaleStep);
  EXPECT_FALSE(c().Sim_Lok_NoAccel);
  EXPECT_EQ(c().Sim_Lok_Step, 17) << "the CV flag of p3 does not turn p1 into a CV value";
  EXPECT_EQ(c().Sim_Lok_DirMode, 2);
}

// Both the level and the latch of input 2 are on. The first step falls through to 1, and only
// after the cycle end at state 1 does the query see the edge.
TEST_F(InterpreterTest, SwitchInputEdgeArrivesInTheCycleAfterTheNextCycleEnd) {
  // State 0 asks for the edge of input 2 and jumps to 3; state 1 jumps back to 0 (a cycle end).
  run({st(21, {1, 1, 3}), st(6, {0}), st(0), st(0)});
  c().Sim_Reed[1] = true;
  c().Sim_Reed_Latch[1] = true;
  EXPECT_EQ(steps(3), (std::vector<Long>{1, 0, 3}));
  // Level query: jumps while the input stays on.
  run({st(21, {1, 3, 3}), st(6, {0}), st(0), st(0)});
  c().Sim_State = 0;
  EXPECT_EQ(steps(1), std::vector<Long>{3});
  c().Sim_Reed[1] = false;
  c().Sim_State = 0;
  EXPECT_EQ(steps(1), std::vector<Long>{1});
  // Another query kind stays.
  run({st(21, {1, 7, 3})});
  c().Sim_State = 0;
  EXPECT_EQ(steps(1), std::vector<Long>{0});
}

// Sample 4 is a user sample with loop 100 to 899, and CV 982 holds 0. The states in turn play it
// at volume 91 looping freely, then with p2 4 limited to loop count 3, and then with p2 12 adding
// the short flag at count 3. Command 2 counts one end-loop, and the missing sample 5 starts
// nothing.
TEST_F(InterpreterTest, SoundStartSetsUpTheStreamFromTheSample) {
  c().AktProject = std::make_shared<cls_project>();
  cls_sample& s = c().AktProject->Sample(4);
  s.Usersample = true;
  s.Set_Loop(0, 100);
  s.Set_Loop(1, 899);
  host().cvs[982] = 0;
  run({st(1, {4, 91, 0, 0}), st(1, {4, 2, 4, 1}), st(1, {4, 0, 12, 0}), st(2), st(1, {5, 0, 0, 0})});
  steps(5);
  ASSERT_EQ(mixer.started.size(), 3u) << "sample 5 does not exist: no sound";
  const auto& a = mixer.started[0];
  EXPECT_EQ(a.KSQSample, &s);
  EXPECT_TRUE(a.LoopActive);
  EXPECT_FALSE(a.LoopCntLimit);
  EXPECT_EQ(a.Volume_255, 91);
  EXPECT_EQ(a.Loop_Start_Pos, 100);
  EXPECT_EQ(a.Loop_End_Pos, 899);
  const auto& b = mixer.started[1];
  EXPECT_EQ(b.Volume_255, 0) << "p3 = 1: the volume byte comes from CV 980 + p1";
  EXPECT_TRUE(b.LoopCntLimit);
  EXPECT_EQ(b.LoopCount, 3);
  const auto& d = mixer.started[2];
  EXPECT_TRUE(d.ShortActive);
  EXPECT_EQ(d.LoopCount, 3);
  EXPECT_EQ(mixer.end_loops, 1);
  EXPECT_FALSE(c().AktProject->Sample_exists(5)) << "a simulation never changes the project";
}

// From the rows: p2 0 loops without a count and 2 plays once. Values 3 to 9 loop with counts 2 to
// 8. Each value from 10 to 17, and 1, behaves like p2 - 8 (or 0) with the short flag added. 18
// neither loops nor sets short.
TEST_F(InterpreterTest, LoopModesFollowTheLoopList) {
  c().AktProject = std::make_shared<cls_project>();
  c().AktProject->Sample(1).Usersample = true;
  struct Mode {
    Long p2;
    bool loop, limit;
    Integer count;
    bool shrt;
  };
  const Mode modes[] = {{0, true, false, 0, false},  {1, true, false, 0, true},  {2, false, false, 0, false},
                        {3, true, true, 2, false},   {9, true, true, 8, false},  {10, false, false, 0, true},
                        {11, true, true, 2, true},   {17, true, true, 8, true},  {18, false, false, 0, false}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.p2);
    mixer.started.clear();
    run({st(1, {1, 0, m.p2, 0})});
    c().Sim_State = 0;
    interp.Step();
    ASSERT_EQ(mixer.started.size(), 1u);
    const auto& s = mixer.started[0];
    EXPECT_EQ(s.LoopActive, m.loop);
    EXPECT_EQ(s.LoopCntLimit, m.limit);
    EXPECT_EQ(s.LoopCount, m.count);
    EXPECT_EQ(s.ShortActive, m.shrt);
  }
}

// A refused play clears the mixer once, and the script still moves on to state 1.
TEST_F(InterpreterTest, FailedPlayClearsTheMixAndTheScriptGoesOn) {
  c().AktProject = std::make_shared<cls_project>();
  c().AktProject->Sample(1).Usersample = true;
  mixer.play_ok = false;
  run({st(1, {1}), st(0)});
  EXPECT_EQ(steps(1), std::vector<Long>{1});
  EXPECT_EQ(mixer.clears, 1);
}

// With one stream playing, state 0 waits. A failed mixer, zero streams or no mixer at all each let
// it pass to 1.
TEST_F(InterpreterTest, WaitForSoundEndStaysOnlyWhileSoundsPlay) {
  run({st(3), st(0)});
  mixer.streams = 1;
  EXPECT_EQ(steps(1), std::vector<Long>{0});
  mixer.ok = false;
  EXPECT_EQ(steps(1), std::vector<Long>{1}) << "a failed mixer does not hold the script";
  c().Sim_State = 0;
  mixer.ok = true;
  mixer.streams = 0;
  EXPECT_EQ(steps(1), std::vector<Long>{1});
  c().Sim_State = 0;
  interp.mixer = nullptr;
  EXPECT_EQ(steps(1), std::vector<Long>{1}) << "without a mixer nothing plays";
}

// The jumps 0 to 12 to 10 to 0 mark each row in turn. Reaching row 12 sets top to -4320, which row
// 10 does not change, and returning to row 0 sets -120. Row 0 loses its red mark when row 12 gains
// it.
TEST_F(InterpreterTest, RowsAreMarkedAndScrolledIntoView) {
  run({st(6, {12})});
  editor.script->set_ScriptState(12, st(6, {10}));
  editor.script->set_ScriptState(10, st(6, {0}));
  editor.script->set_State_Count(13);
  interp.Step();
  EXPECT_EQ(c().Sim_State, 12);
  EXPECT_EQ(editor.top, -4320);
  EXPECT_FALSE(editor.red[0]);
  EXPECT_TRUE(editor.red[12]);
  interp.Step();
  EXPECT_EQ(c().Sim_State, 10);
  EXPECT_EQ(editor.top, -4320) << "row 10 is visible";
  interp.Step();
  EXPECT_EQ(c().Sim_State, 0);
  EXPECT_EQ(editor.top, -120);
  EXPECT_EQ(editor.marks, (std::vector<Long>{12, 10, 0}));
}

// A jump to 300 makes Step return false without moving or marking a row. So does a state in slot
// 255 that would go on past the table.
TEST_F(InterpreterTest, LeavingTheStateTableEndsTheSimulationWithoutMoving) {
  run({st(6, {300})});
  EXPECT_FALSE(interp.Step());
  EXPECT_EQ(c().Sim_State, 0);
  EXPECT_TRUE(editor.marks.empty());
  run({});
  editor.script->set_ScriptState(255, st(24, {0, 1}));
  c().Sim_State = 255;
  EXPECT_FALSE(interp.Step());
  EXPECT_EQ(c().Sim_State, 255);
}

// The CV read is p0 * 256 + p1 + 1, here 518, and its value lands in variable p2 (3).
TEST_F(InterpreterTest, ReadCvStoresTheCvValueInAVariable) {
  host().cvs[2 * 256 + 5 + 1] = 77;
  run({st(32, {2, 5, 3})});
  interp.Step();
  EXPECT_EQ(c().Sim_Variables[3], 77);
}

}  // namespace
