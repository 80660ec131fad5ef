/*
 * Pixels convert at 15 twips each, and to_px rounds halves to even: 37.5 twips (2.5 px) gives 2,
 * and 52.5 (3.5 px) gives 4.
 */
#include <gtest/gtest.h>

#include "common/platform/twips.h"

TEST(Twips, FifteenTwipsPerPixel) {
  EXPECT_EQ(twips::from_px(1920), 28800);
  EXPECT_EQ(twips::from_px(-100), -1500);
  struct { double tw; int px; } cases[] = {
      {28800, 1920}, {3000, 200}, {7, 0}, {8, 1}, {22.5, 2}, {37.5, 2}, {52.5, 4}, {-500, -33}};
  for (auto c : cases) EXPECT_EQ(twips::to_px(c.tw), c.px) << c.tw;
}
