// Reading mapping groups and PWM groups.
#include <gtest/gtest.h>

#include "common/mapping/mod_sm_gruppen.h"
#include "tests/common/mapping/mapping_fixture.h"

namespace {

using GroupReadTest = MappingTest;

// Group 0 uses CVs 430 to 435. Key byte 29 reads as list position 1 (F0), and an M-key byte of 255
// sets Ohne_M. Output codes 14 and 15 become list positions 1 and 2, and code 0 means no output.
TEST_F(GroupReadTest, GroupWithoutMKeyOnF0) {
  cvs({{430, 29}, {431, 255}, {432, 14}, {433, 0}, {434, 15}, {435, 0}});
  const SM_Gruppe_Rec r = Read_SM_Gruppe(0);
  EXPECT_EQ(r.F_Taste, 1);
  EXPECT_TRUE(r.Ohne_M);
  EXPECT_EQ(r.M_Taste, 0);
  EXPECT_EQ(r.FA, (std::array<Integer, 4>{1, 0, 2, 0}));
}

// Group 13 starts at CV 800, not right after group 12. Bits 7 and 6 of the key byte and bits 7, 6
// and 5 of the M-key byte read as flags. Group 16 starts at CV 818, where code 5 reads as position
// 6.
TEST_F(GroupReadTest, KeyBytesAndMKeyBytes) {
  cvs({{800, 30 + 128 + 64}, {801, 29 + 128 + 64 + 32}});  // group 13: MAN, flags; M key F0
  const SM_Gruppe_Rec r = Read_SM_Gruppe(13);
  EXPECT_EQ(r.F_Taste, 30);
  EXPECT_EQ(r.F_Inv, 1);
  EXPECT_EQ(r.Zweitadresse, 1);
  EXPECT_FALSE(r.Ohne_M);
  EXPECT_EQ(r.M_Taste, 1);
  EXPECT_EQ(r.Nur_mit_M, 1);
  EXPECT_EQ(r.M_Aus_Vw, 1);
  EXPECT_EQ(r.M_Aus_Rw, 1);
  cv(818, 5);
  EXPECT_EQ(Read_SM_Gruppe(16).F_Taste, 6);
}

// The high three bits give the PWM group (0xA5 >> 5 = 5, 0xC0 >> 5 = 6). 0xB5 differs from 0xA5
// only in bit 4 and splits the same way, so that bit is ignored.
TEST_F(GroupReadTest, OutputBytes) {
  const struct {
    Byte value;
    Integer position, pwm;
  } cases[] = {{0xA5, 7, 5}, {0xB5, 7, 5}, {14, 1, 0}, {15, 2, 0}, {0xC0, 0, 6}, {13, 15, 0}};
  for (const auto& c : cases) {
    Integer position = -1, pwm = -1;
    Split_Output_Byte(position, pwm, c.value);
    EXPECT_EQ(position, c.position) << int(c.value);
    EXPECT_EQ(pwm, c.pwm) << int(c.value);
  }
}

// Each load fills only the table passed in, so an edit in one copy is not seen by the next load.
// CV 512 = 26 gives PWM 26 >> 3 = 3, with Blinken taken from bit 1.
TEST_F(GroupReadTest, LoadingFillsOnlyTheTableItIsGiven) {
  cvs({{508, 0xFF}, {512, 8 * 3 + 2}, {436, 4}});
  P().set_SM_Gruppen_Namen(1, "Rangierlicht");
  SM_Gruppen_Table edited;
  Lade_SM_Gruppen(edited);
  edited.Gruppen[1].FA[0] = 9;  // an edit in one window
  SM_Gruppen_Table other;
  Lade_SM_Gruppen(other);
  EXPECT_EQ(edited.Gruppen[1].FA[0], 9);
  EXPECT_EQ(other.Gruppen[1].F_Taste, 5);
  EXPECT_EQ(other.Gruppen[1].Name, "Rangierlicht");
  const SM_Zusatz_Rec& full = other.Zusatz[0];
  EXPECT_EQ(full.PWM, 31);
  EXPECT_EQ(full.Effekt_Aus + full.Blinken + full.Inv_Blinken, 3);
  EXPECT_EQ(other.Zusatz[4].PWM, 3);
  EXPECT_EQ(other.Zusatz[4].Blinken, 1);
  EXPECT_EQ(other.Zusatz[4].Effekt_Aus, 0);
}

}  // namespace
