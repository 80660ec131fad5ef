/*
 * Turns wheel message turns into whole notches, carrying the remainder between messages in each
 * Wheel_Notches.
 */
#include "common/ui/wheel_notches.h"

#include <cstdint>

namespace {
constexpr Long kNotch = 120;
}

Long Wheel_Notches::take(Long delta) {
  // Two 40 turns give 0 notches, then 1 notch with rest -40. The sum is widened so the rest plus
  // delta cannot overflow.
  const long long total = static_cast<long long>(rest_) + delta;
  const Long notches = vb::CLng(static_cast<double>(total) / kNotch);
  rest_ = static_cast<Long>(total - static_cast<long long>(notches) * kNotch);
  return notches;
}

Wheel_Rotation Read_Wheel_Message(Long wParam, Long lParam, Wheel_Notches& notches) {
  Wheel_Rotation r;
  const auto delta = static_cast<std::int16_t>((static_cast<std::uint32_t>(wParam) >> 16) & 0xFFFF);
  r.key_state = wParam & 0xFFFF;
  r.rotation = notches.take(delta);
  r.x = lParam & 0xFFFF;
  r.y = vb::CLng(static_cast<double>(lParam) / 65536.0);
  return r;
}
