/*
 * Computes the simulated decoder's behaviour from the cab inputs held in the common context's
 * simulation values. Calc_Speed_Direction turns the slider and the direction into an effective
 * target (Sim_Eff_Speed, Sim_Eff_Dir). Ramp_Tick, called repeatedly, moves the current speed v[0]
 * one step towards that target. It adopts a new direction only once v[0] is 0, so every direction
 * change passes through standstill. Reset_Sim_Values clears all of this state before a new run.
 */
#include "common/script/sim_cab.h"

#include <algorithm>

#include "common/platform/context.h"
#include "common/project/cls_project.h"

namespace sim_cab {

// These two functions are inverses on 0..28: F0 maps to key 28 and back, F5 to key 4 and back.
Long Func_To_Key(Long f) {
  if (f == 0) return 28;
  if (f >= 1 && f <= 28) return f - 1;
  return 256;
}

Long Key_To_Func(Long k) {
  if (k == 28) return 0;
  if (k >= 0 && k <= 27) return k + 1;
  return 256;
}

void Calc_Speed_Direction(Integer slider_speed, Long cab_direction) {
  auto& c = common_ctx();
  c.Sim_Values[1] = slider_speed;
  c.Sim_Values[10] = static_cast<Integer>(cab_direction);
  Integer s = slider_speed;
  Integer d = static_cast<Integer>(cab_direction);
  // Value 12 set to 1 inverts the cab direction. A SetDir request below can replace that result.
  if (c.Sim_Values[12] == 1) d = d == 0 ? 1 : 0;
  // The requests apply in order: SetStep replaces the speed, LimitStep caps it, and ScaleStep
  // recomputes it from the slider alone. For example, step 128 with slider 200 gives 100.
  if (c.Sim_Lok_SetStep) s = c.Sim_Lok_Step;
  if (c.Sim_Lok_LimitStep && s > c.Sim_Lok_Step) s = c.Sim_Lok_Step;
  if (c.Sim_Lok_ScaleStep) s = vb::CInt(static_cast<double>(c.Sim_Lok_Step) * slider_speed / 256.0);
  // Stop overrides every step request. It also zeroes the current speed v[0] at once, so the ramp
  // never runs down.
  if (c.Sim_Lok_Stop) {
    s = 0;
    c.Sim_Values[0] = 0;
  }
  if (c.Sim_Lok_SetDir) {
    switch (c.Sim_Lok_DirMode) {
      // Modes 0 and 1 start again from the raw cab_direction, so the value 12 inversion no longer
      // applies.
      case 0: d = static_cast<Integer>(cab_direction); break;
      case 1: d = cab_direction == 0 ? 1 : 0; break;
      case 2: d = 0; break;
      case 3: d = 1; break;
      default: break;
    }
  }
  // The locomotive stops before it turns.
  if (d != c.Sim_Values[9]) s = 0;
  c.Sim_Eff_Speed = s;
  c.Sim_Eff_Dir = d;
}

void Step_Towards(Integer target, Integer& current) {
  if (current < target) {
    // With NoAccel set the speed can fall but never rise.
    if (!common_ctx().Sim_Lok_NoAccel) ++current;
  } else if (current > target) {
    --current;
  }
}

Integer Diesel_Step(Integer speed, Integer driving_sound, const DieselSet_Record* set) {
  if (!set) return Diesel_Step(speed, driving_sound, 0, {});
  return Diesel_Step(speed, driving_sound, set->AnzStufen, set->Schwelle);
}

Integer Diesel_Step(Integer speed, Integer driving_sound, Integer steps, std::span<const Integer> thresholds) {
  if (driving_sound != 1) return 0;
  Integer step = speed == 0 ? 3 : 6;
  // The loop reads no more thresholds than the span holds. Threshold entry 0 is never read.
  const int count = std::min<int>(steps, static_cast<int>(thresholds.size()));
  // For example, steps 3 with thresholds {_, 40, 80}: speed 50 gives 9 and speed 90 gives 12,
  // because the last threshold passed wins.
  for (int k = 2; k <= count; ++k)
    if (speed > thresholds[static_cast<std::size_t>(k - 1)]) step = static_cast<Integer>(3 * k + 3);
  return step;
}

void Ramp_Tick(const DieselSet_Record* diesel_set_4) {
  auto& c = common_ctx();
  auto& v = c.Sim_Values;
  Step_Towards(c.Sim_Eff_Speed, v[0]);
  // v[7] and v[8] hold how far the current speed lies below or above the slider value v[1], each
  // clipped at 0.
  v[7] = static_cast<Integer>(std::max(0, v[1] - v[0]));
  v[8] = static_cast<Integer>(std::max(0, v[0] - v[1]));
  // The target direction becomes the current one only at standstill, after the speed zeroed by
  // Calc_Speed_Direction has ramped down.
  if (c.Sim_Eff_Dir != v[9] && v[0] == 0) v[9] = c.Sim_Eff_Dir;
  v[5] = Diesel_Step(v[0], v[2], diesel_set_4);
}

void Reset_Sim_Values() {
  auto& c = common_ctx();
  c.Sim_Values.fill(0);
  c.Sim_Values[22] = 1;
  c.Sim_Keys.fill(0);
  c.Sim_Lok_SetStep = c.Sim_Lok_LimitStep = c.Sim_Lok_ScaleStep = false;
  c.Sim_Lok_SetDir = c.Sim_Lok_Stop = c.Sim_Lok_NoAccel = false;
  c.Sim_Lok_Step = 0;
  c.Sim_Lok_DirMode = 0;
  c.Sim_Events.fill(0);
  c.Sim_Variables.fill(0);
  c.Sim_Reed.fill(false);
  c.Sim_Reed_Latch.fill(false);
  c.Sim_Reed_Edge.fill(false);
  c.Sim_Outputs.fill(0);
}

}  // namespace sim_cab
