#pragma once
// The simulated cab's rules, without its window: key numbering, the decoder's target speed and
// direction under a script's influence, the speed ramp and the diesel step. All act on the
// simulation values of the common context. Speeds are 0..255, directions 0 forward, 1 backward.

#include <span>

#include "common/platform/vb.h"

struct DieselSet_Record;

namespace sim_cab {

// Function number (0 = F0 .. 28 = F28) to key index (28 = F0, 0..27 = F1..F28); 256 for others.
Long Func_To_Key(Long f);
Long Key_To_Func(Long k);

// Sets Sim_Values 1 and 10 from the cab, then the effective target speed and direction
// (Sim_Eff_Speed, Sim_Eff_Dir) after the "Lok steuern" requests and the consist inversion. A
// stop request also drops the current speed to 0 at once.
void Calc_Speed_Direction(Integer slider_speed, Long cab_direction);

// One ramp step of current towards target: up by 1 unless Sim_Lok_NoAccel is set, down by 1.
void Step_Towards(Integer target, Integer& current);

// The diesel step the decoder shows: 0 without driving sound; with it 3 at standstill, 6 when
// moving, and 3k + 3 for the highest k = 2..step count whose threshold k - 1 the speed exceeds.
Integer Diesel_Step(Integer speed, Integer driving_sound, const DieselSet_Record* set);
// The same over a step count and thresholds (entry k - 1 for step k); a count beyond the
// thresholds reads the thresholds there are.
Integer Diesel_Step(Integer speed, Integer driving_sound, Integer steps, std::span<const Integer> thresholds);

// One tick of the ramp (the window shows the values afterwards): steps the current speed,
// computes acceleration and deceleration, turns the current direction at standstill and the
// diesel step from diesel set 4 (nullptr: no project, no thresholds).
void Ramp_Tick(const DieselSet_Record* diesel_set_4);

// What opening the cab resets: every system value 0 but the operating mode 1 (digital), keys,
// events, variables, switch inputs with their latches and edges, outputs and every request of
// "Lok steuern" (a new simulation starts clean).
void Reset_Sim_Values();

}  // namespace sim_cab
