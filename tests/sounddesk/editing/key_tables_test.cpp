// The key tables that the key information and the key output dialog read, on sounddesk's project:
// the NMRA mapping, the mapping groups with the MAN row, input mapping and old key numbers.
#include <gtest/gtest.h>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/mapping/mod_sm_gruppen.h"
#include "sounddesk/project/Module1.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"

namespace sound_pages_test {
namespace {

// Tests how Lade_Tasten_Tabelle(true) turns CVs into the key table. Each test writes CVs, reloads
// the table and inspects Tasten_Tabelle().entry, indexed by key, direction and output. on reads
// one cell, and marked counts all set cells, so a test can show that a CV marks only the cells
// expected. The last test reads group and PWM records and the key-number conversions directly.
class SoundKeyTables : public SoundPagesTest {
 protected:
  // Direction 1 is the reverse column, as the CV 34 message below shows.
  bool on(Integer key, Integer dir, Integer out) {
    return Tasten_Tabelle().entry[static_cast<std::size_t>(key)][static_cast<std::size_t>(dir)][static_cast<std::size_t>(out)];
  }
  // Sums every true cell across all keys, directions and outputs; the fixture's empty project
  // gives 0.
  int marked() {
    int n = 0;
    for (const auto& key : Tasten_Tabelle().entry)
      for (const auto& dir : key)
        for (bool b : dir) n += b;
    return n;
  }
};

TEST_F(SoundKeyTables, NmraRowsShiftWithCv61) {
  cv(33, 1);
  Lade_Tasten_Tabelle(true);
  EXPECT_TRUE(on(0, 0, 0));
  EXPECT_FALSE(on(0, 1, 0)) << "CV 34 governs reverse";
  cv(33, 0);
  cv(37, 1);
  Lade_Tasten_Tabelle(true);
  EXPECT_TRUE(on(3, 0, 3));
  // Setting CV 61 moves F3's forward entry from output 3 to output 0.
  cv(61, 1);
  Lade_Tasten_Tabelle(true);
  EXPECT_TRUE(on(3, 0, 0));
  cv(61, 0);
  cv(37, 0);
  cv(41, 128);
  Lade_Tasten_Tabelle(true);
  EXPECT_TRUE(on(7, 0, 13));
  // With CVs 33, 37 and 61 back at 0, both marked cells come from CV 41.
  EXPECT_EQ(marked(), 2);
}

TEST_F(SoundKeyTables, GroupsFillTheirRowsTheManRowIncluded) {
  cv(430, 158);  // MAN, inverted
  cv(432, 1);
  cv(436, 29);
  cv(440, 14);
  cv(442, 5);
  cv(444, 0xED);
  Lade_Tasten_Tabelle(true);
  // Key 29 is the MAN row; F0's reverse cell is marked while its forward cell stays clear.
  EXPECT_TRUE(on(29, 0, 2));
  EXPECT_TRUE(on(0, 1, 0));
  EXPECT_FALSE(on(0, 0, 0));
  EXPECT_TRUE(on(5, 0, 14));
  // The MAN group reads back key code 30, one above its table row 29, matching
  // Get_SM_Tastencode(29) = 30 below.
  const SM_Gruppe_Rec man = Read_SM_Gruppe(0);
  EXPECT_EQ(man.F_Taste, 30);
  EXPECT_EQ(man.F_Inv, 1);
  const SM_Gruppe_Rec g2 = Read_SM_Gruppe(2);
  EXPECT_EQ(g2.FA[0], 15);
  EXPECT_EQ(g2.PWM_Gruppe[0], 7);
  cv(444, 0xEC);  // FA13 becomes FA12
  Lade_Tasten_Tabelle(true);
  EXPECT_FALSE(on(5, 0, 14));
  EXPECT_TRUE(on(5, 0, 13));
}

TEST_F(SoundKeyTables, KeyCodesWithoutRowAddNothingAndFailNothing) {
  // These codes have no table row; the loader must skip them without marking a cell or failing.
  for (int code : {31, 45, 63}) {
    cv(448, code);
    cv(450, 3);
    Lade_Tasten_Tabelle(true);
    EXPECT_EQ(marked(), 0) << code;
  }
}

TEST_F(SoundKeyTables, PwmGroupInputMappingAndOldKeyNumbers) {
  cv(508, 0x2B);
  const SM_Zusatz_Rec z = Read_PWM_Gruppe(0);
  EXPECT_EQ(z.PWM, 5);
  EXPECT_EQ(z.Effekt_Aus, 1);
  EXPECT_EQ(z.Blinken, 1);
  EXPECT_EQ(z.Inv_Blinken, 0);
  const struct {
    int value;
    Integer key;
  } inputs[] = {{0, 3}, {58, 0}, {95, 255}, {1, 1}, {129, 0}, {186, 28}, {188, 255}};
  // 255 is what Get_Inmapp_Taste gives when the CV names no key.
  for (const auto& in : inputs) {
    cv(403, in.value);
    EXPECT_EQ(Get_Inmapp_Taste(3), in.key) << in.value;
  }
  EXPECT_EQ(sounddesk::Convert_Old_Taste(256), 0);
  EXPECT_EQ(sounddesk::Convert_Old_Taste(27), 28);
  EXPECT_EQ(sounddesk::Convert_Old_Taste(28), -1);
  EXPECT_EQ(Get_SM_Tastencode(0), 29);
  EXPECT_EQ(Get_SM_Tastencode(29), 30);
  EXPECT_EQ(Get_SM_Tastencode(31), 0);
}

}  // namespace
}  // namespace sound_pages_test
