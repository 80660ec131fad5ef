// Setting and clearing one bit of a CV value.
#include <gtest/gtest.h>

#include "common/cv/bit_helpers.h"

namespace {

TEST(BitHelpers, SetAndClearOneBit) {
  struct Case {
    Byte value;
    Integer bit;
    Byte set, cleared;
  };
  // Each case checks both operations on one value, e.g. 6 is binary 110, so setting bit 5 adds 32
  // to give 38 while clearing it leaves 6, and 255 with bit 7 cleared loses 128 to give 127.
  for (const Case& k : {Case{6, 5, 38, 6}, Case{38, 5, 38, 6}, Case{0, 0, 1, 0}, Case{255, 7, 255, 127}, Case{128, 7, 128, 0}})
  {
    EXPECT_EQ(Set_Bit(k.value, k.bit), k.set) << int(k.value) << " bit " << k.bit;
    EXPECT_EQ(Clear_Bit(k.value, k.bit), k.cleared) << int(k.value) << " bit " << k.bit;
  }
}

TEST(BitHelpers, BitsBeyondTheByte) {
  // Only setting a bit past 7 throws; clearing any bit outside 0 to 7 returns the value unchanged.
  EXPECT_THROW(Set_Bit(1, 8), vb::OverflowError);
  EXPECT_EQ(Clear_Bit(77, 8), 77);
  EXPECT_EQ(Clear_Bit(77, -1), 77);
}

}  // namespace
