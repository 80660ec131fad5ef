/*
 * Derives what a steam set plays at a speed position: the chuff interval in milliseconds, the step
 * whose switching time lies above that interval, a level from comparing the position with the
 * target, and the sample, falling back to level M. It also reads a momentum text as 1..255.
 */
#include "sounddesk/editing/set_preview.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace sounddesk {

// Position 0 gives 5200 / 104 = 50 ms, and position 100 gives 1300 ms.
Integer Chuff_Interval_Of(Integer speed_pos) { return static_cast<Integer>(5200 / (104 - speed_pos)); }

std::string Speed_Label(Integer target) {
  if (target == 100) return "STOP";
  return std::to_string(Chuff_Interval_Of(target)) + " ms";
}

Integer Chuff_Step(const DSet_Rec& set, Integer interval) {
  Integer step = 0;
  const Integer last = std::min<Integer>(set.STUFEN, static_cast<Integer>(set.time.size()));
  // Later steps overwrite earlier ones, so the highest i with time[i-1] above the interval wins;
  // with STUFEN 0 the step stays 0.
  for (Integer i = 1; i <= last; ++i)
    if (interval < set.time[static_cast<std::size_t>(i - 1)]) step = i;
  return step;
}

Integer Chuff_Level(Integer speed_pos, Integer target) {
  if (speed_pos == target) return 0;
  return speed_pos < target ? 1 : 2;
}

Integer Chuff_Sample(const DSet_Rec& set, Integer step, Integer level, Integer slot) {
  if (step < 0 || step > 9 || level < 0 || level > 2 || slot < 0 || slot > 15) return 0;
  const Integer s = set.sample[Steam_Entry(step, level, slot)];
  // An empty L or H entry falls back to the M entry of the same slot.
  if (level > 0 && s == 0) return set.sample[Steam_Entry(step, 0, slot)];
  return s;
}

std::optional<Integer> Momentum_Value(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t digits = i;
  if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
  const std::size_t first_digit = digits;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == first_digit) return Integer{1};  // no number at its start: its value is 0
  std::size_t end = digits;
  while (end < text.size() && text[end] == ' ') ++end;
  // Spaces may surround the number, but any other trailing text gives no value.
  if (end != text.size()) return std::nullopt;
  // At most 12 characters are parsed, and the result is clamped to 1..255.
  const long long v = std::stoll(text.substr(i, std::min<std::size_t>(digits - i, 12)));
  if (v < 1) return Integer{1};
  if (v > 255) return Integer{255};
  return static_cast<Integer>(v);
}

}  // namespace sounddesk
