#include "common/ui/wheel_notches.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

Long wparam(int delta, Long keys) {
  return static_cast<Long>((static_cast<std::uint32_t>(delta & 0xFFFF) << 16) | static_cast<std::uint32_t>(keys));
}

TEST(WheelNotches, TurnsBelowHalfANotchAddUpAndTheRestIsCarried) {
  struct Case {
    std::vector<int> deltas;
    std::vector<Long> notches;
  } cases[] = {
      {{120}, {1}},
      {{-240}, {-2}},
      {{180}, {2}},  // 1.5 notches: the even neighbour
      {{60}, {0}},
      {{30, 30, 30, 30}, {0, 0, 1, 0}},
      {{-30, -30, -30, -30}, {0, 0, -1, 0}},
      {{180, 60}, {2, 0}},  // 2 notches leave -60, and 60 cancels it
      {{8, 8, 8, 8, 8, 8, 8, 8}, {0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    Wheel_Notches n;
    std::vector<Long> got;
    for (int d : c.deltas) got.push_back(n.take(d));
    EXPECT_EQ(got, c.notches) << "first delta " << c.deltas.front();
    EXPECT_LE(std::abs(n.rest()), 60);
  }
  Wheel_Notches n;
  n.take(60);
  n.clear();
  EXPECT_EQ(n.take(60), 0) << "a cleared rest counts no more";
}

TEST(WheelNotches, MessageGivesKeyStateAndScreenPosition) {
  Wheel_Notches n;
  const Wheel_Rotation r = Read_Wheel_Message(wparam(-120, 0x08 | 0x01), (700 << 16) | 300, n);
  EXPECT_EQ(r.rotation, -1);
  EXPECT_EQ(r.key_state, 0x09);
  EXPECT_EQ(r.x, 300);
  EXPECT_EQ(r.y, 700);
  // A position left of the first screen: x is the low word as it stands, y rounds up past it.
  const Wheel_Rotation left = Read_Wheel_Message(wparam(120, 0), static_cast<Long>((5u << 16) | 0xFFF6u), n);
  EXPECT_EQ(left.x, 0xFFF6);
  EXPECT_EQ(left.y, 6);
}

}  // namespace
