#pragma once
// The driving rules of the set preview: the speed position 0..100 (100 standstill, 0 the highest
// speed) gives the chuff interval, the interval picks the step of a steam set by its switching
// times, the ramp's direction picks the level (0 M running, 1 L braking, 2 H accelerating), and a
// chuff takes the sample of (step, level, slot), a missing L or H sample the step's M sample.

#include <optional>
#include <string>

#include "common/platform/vb.h"
#include "sounddesk/project/records.h"

namespace sounddesk {

// floor(5200 / (104 - position)): 50 ms at position 0, 1040 ms at 99.
Integer Chuff_Interval_Of(Integer speed_pos);
// "STOP" at standstill (100), else the chuff interval of the target and " ms".
std::string Speed_Label(Integer target);
// The number of the set's switching times 0..STUFEN - 1 that lie above the interval (the step).
Integer Chuff_Step(const DSet_Rec& set, Integer interval);
// M at the target, L while the position rises toward it (braking), H while it falls (accelerating).
Integer Chuff_Level(Integer speed_pos, Integer target);
// The sample of (step, level, slot) of a steam set, the M sample for an empty L or H entry.
Integer Chuff_Sample(const DSet_Rec& set, Integer step, Integer level, Integer slot);
// The momentum value CV3 that a text gives: 1 for a value of 0 or below (or a text that does not
// start with a number), 255 above 255; none for an empty text or one that starts with a number
// but does not read as a whole ("12a").
std::optional<Integer> Momentum_Value(const std::string& text);

}  // namespace sounddesk
