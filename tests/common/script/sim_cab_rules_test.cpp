// The simulated cab's rules without its window: key numbering, the target speed and direction
// under the script's requests, the ramp and the diesel step.
#include <gtest/gtest.h>

#include "common/project/cls_project.h"
#include "common/script/sim_cab.h"
#include "tests/support/test_env.h"

namespace {

// The cab's values live in the common context, so each test resets them before it sets the few
// fields it needs.
class CabRulesTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    testenv::ContextTest::SetUp();
    sim_cab::Reset_Sim_Values();
  }
  CommonContext& c() { return common_ctx(); }
};

// Function 0 sits at key 28, and function f sits at key f - 1 for 1 to 28. Function numbers
// outside 0 to 28, and key 29, map to 256.
TEST_F(CabRulesTest, FunctionNumbersAndKeyIndexesMapBothWays) {
  EXPECT_EQ(sim_cab::Func_To_Key(0), 28);
  EXPECT_EQ(sim_cab::Func_To_Key(1), 0);
  EXPECT_EQ(sim_cab::Func_To_Key(28), 27);
  EXPECT_EQ(sim_cab::Func_To_Key(29), 256);
  EXPECT_EQ(sim_cab::Func_To_Key(-1), 256);
  for (Long f = 0; f <= 28; ++f) EXPECT_EQ(sim_cab::Key_To_Func(sim_cab::Func_To_Key(f)), f);
  EXPECT_EQ(sim_cab::Key_To_Func(29), 256);
}

// The reset clears every Sim_Values entry except index 22, which becomes 1. It also clears the
// outputs, the reed edges, the no-accel flag and the keys.
TEST_F(CabRulesTest, ResetLeavesOnlyDigitalModeAndCleansEverything) {
  c().Sim_Outputs[3] = 9;
  c().Sim_Reed_Edge[2] = true;
  c().Sim_Lok_NoAccel = true;
  c().Sim_Keys[28] = 1;
  sim_cab::Reset_Sim_Values();
  for (std::size_t i = 0; i < c().Sim_Values.size(); ++i) EXPECT_EQ(c().Sim_Values[i], i == 22 ? 1 : 0);
  EXPECT_EQ(c().Sim_Outputs[3], 0);
  EXPECT_FALSE(c().Sim_Reed_Edge[2]);
  EXPECT_FALSE(c().Sim_Lok_NoAccel);
  EXPECT_EQ(c().Sim_Keys[28], 0);
}

// Each request flag is set alone and cleared before the next, so only one shapes each call.
// Without a request the target is the script's 200, also copied into Sim_Values[1]. The limit caps
// 200 at step 50 but lets 30 through. The set flag replaces a requested 0 with step 50. The stop
// forces the target to 0.
TEST_F(CabRulesTest, ScriptRequestsShapeTheTargetSpeed) {
  sim_cab::Calc_Speed_Direction(200, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 200);
  EXPECT_EQ(c().Sim_Values[1], 200);
  c().Sim_Lok_Step = 128;
  c().Sim_Lok_ScaleStep = true;
  sim_cab::Calc_Speed_Direction(255, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 128) << "127.5 goes to the even neighbour";
  c().Sim_Lok_ScaleStep = false;
  c().Sim_Lok_LimitStep = true;
  c().Sim_Lok_Step = 50;
  sim_cab::Calc_Speed_Direction(200, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 50);
  sim_cab::Calc_Speed_Direction(30, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 30);
  c().Sim_Lok_LimitStep = false;
  c().Sim_Lok_SetStep = true;
  sim_cab::Calc_Speed_Direction(0, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 50);
  c().Sim_Lok_SetStep = false;
  c().Sim_Values[0] = 90;
  c().Sim_Lok_Stop = true;
  sim_cab::Calc_Speed_Direction(200, 0);
  EXPECT_EQ(c().Sim_Eff_Speed, 0);
  EXPECT_EQ(c().Sim_Values[0], 0) << "the stop drops the speed at once";
}

// Traced rows: without SetDir, cab direction 0 with Sim_Values[12] at 1 gives 1. With SetDir, mode
// 0 gives 0 for the same input. Modes 1 and 2 give 1 and 0, against cab directions 0 and 1. Mode 3
// gives 1 for cab 0, and mode 9 with the inversion set gives 1.
TEST_F(CabRulesTest, DirectionModesAndConsistInversion) {
  struct Case {
    bool set_dir;
    Long mode;
    Integer consist_inv;
    Long cab;
    Integer dir;
  };
  const Case cases[] = {{false, 0, 0, 1, 1}, {false, 0, 1, 0, 1}, {true, 0, 1, 0, 0},
                        {true, 1, 0, 0, 1},  {true, 2, 0, 1, 0},  {true, 3, 0, 0, 1}, {true, 9, 1, 0, 1}};
  for (const Case& k : cases) {
    // The trace label packs the mode and the cab direction as mode * 10 + cab.
    SCOPED_TRACE(k.mode * 10 + k.cab);
    c().Sim_Lok_SetDir = k.set_dir;
    c().Sim_Lok_DirMode = k.mode;
    c().Sim_Values[12] = k.consist_inv;
    c().Sim_Values[9] = k.dir;  // already turned: the speed is not held back
    sim_cab::Calc_Speed_Direction(100, k.cab);
    EXPECT_EQ(c().Sim_Eff_Dir, k.dir);
    EXPECT_EQ(c().Sim_Eff_Speed, 100);
  }
}

// Three ticks bring the speed to 3. Asking for direction 1 at that speed ramps down one per tick
// to 0. The direction in Sim_Values[9] turns on the tick that reaches 0, and only then does the
// speed climb back to 3.
TEST_F(CabRulesTest, ReversingAtSpeedStopsTurnsThenRampsUp) {
  sim_cab::Calc_Speed_Direction(3, 0);
  for (int i = 0; i < 3; ++i) sim_cab::Ramp_Tick(nullptr);
  EXPECT_EQ(c().Sim_Values[0], 3);
  std::vector<Integer> speeds;
  std::vector<Integer> dirs;
  for (int i = 0; i < 7; ++i) {
    sim_cab::Calc_Speed_Direction(3, 1);
    sim_cab::Ramp_Tick(nullptr);
    speeds.push_back(c().Sim_Values[0]);
    dirs.push_back(c().Sim_Values[9]);
  }
  EXPECT_EQ(speeds, (std::vector<Integer>{2, 1, 0, 1, 2, 3, 3}));
  EXPECT_EQ(dirs, (std::vector<Integer>{0, 0, 1, 1, 1, 1, 1}));
}

// One tick toward target 10 raises the speed by one, with Sim_Values[7] at 9 and [8] at 0. With
// NoAccel set, a tick holds the speed against a higher target but still lets it fall toward a
// lower one.
TEST_F(CabRulesTest, RampAccelerationValuesAndNoAccel) {
  sim_cab::Calc_Speed_Direction(10, 0);
  sim_cab::Ramp_Tick(nullptr);
  EXPECT_EQ(c().Sim_Values[0], 1);
  EXPECT_EQ(c().Sim_Values[7], 9);
  EXPECT_EQ(c().Sim_Values[8], 0);
  c().Sim_Lok_NoAccel = true;
  sim_cab::Ramp_Tick(nullptr);
  EXPECT_EQ(c().Sim_Values[0], 1) << "may not rise";
  sim_cab::Calc_Speed_Direction(0, 0);
  sim_cab::Ramp_Tick(nullptr);
  EXPECT_EQ(c().Sim_Values[0], 0) << "may fall";
}

// With three steps and thresholds 50 and 100, speeds 0, 30, 60 and 120 give 3, 6, 9 and 12 when
// the second argument is 1, and 0 when it is 0. Without a set, speed 60 gives 6.
TEST_F(CabRulesTest, DieselStepReadsItsThresholds) {
  DieselSet_Record set;
  set.AnzStufen = 3;
  set.Schwelle[1] = 50;
  set.Schwelle[2] = 100;
  const std::pair<Integer, Integer> expected[] = {{0, 3}, {30, 6}, {60, 9}, {120, 12}};
  for (auto [speed, step] : expected) {
    EXPECT_EQ(sim_cab::Diesel_Step(speed, 1, &set), step) << speed;
    EXPECT_EQ(sim_cab::Diesel_Step(speed, 0, &set), 0) << speed;
  }
  EXPECT_EQ(sim_cab::Diesel_Step(60, 1, nullptr), 6);
  // A step count beyond the 20 thresholds reads no further than the last one (0 here).
  set.AnzStufen = 99;
  EXPECT_EQ(sim_cab::Diesel_Step(60, 1, &set), 63);
}

}  // namespace
