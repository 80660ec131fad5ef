// Keys, outputs and the key-to-output tables.
#include <gtest/gtest.h>

#include "common/mapping/Mod_Tasten_Info.h"
#include "tests/common/mapping/mapping_fixture.h"

namespace {

using KeyTableTest = MappingTest;

// entry is indexed by key, then direction (0 forward, 1 reverse), then output index, where 0 is
// FA0v and 14 is FA13.
bool fw(int k, int o) { return Tasten_Tabelle().entry[k][0][o]; }
bool rw(int k, int o) { return Tasten_Tabelle().entry[k][1][o]; }

// With CV 61 at 0, F3 rows are shifted by 3 and F7 rows by 6. So bit 0 of CV 37 lands on output 3
// and bit 7 of CV 41 on output 13, and no key reaches output 14. CV 61 = 1 removes the shift.
TEST_F(KeyTableTest, NmraRowsShiftFromCv37AndCv41UnlessCv61IsSet) {
  cvs({{61, 0}, {37, 1}, {41, 128}});
  Lade_Tasten_Tabelle();
  EXPECT_TRUE(fw(3, 3) && rw(3, 3));  // F3 -> FA2
  EXPECT_FALSE(fw(3, 0));
  EXPECT_TRUE(fw(7, 13) && rw(7, 13));  // F7 -> FA12
  for (int k = 0; k < 30; ++k) EXPECT_FALSE(fw(k, 14) || rw(k, 14)) << k;

  cv(61, 1);
  Lade_Tasten_Tabelle();
  EXPECT_TRUE(fw(3, 0) && rw(3, 0));
  EXPECT_FALSE(fw(3, 3));
  EXPECT_TRUE(fw(7, 7));
}

// CV 125 sets the effect direction of output 0. A value of 2 removes its forward entries and 1 its
// reverse entries, for every key that reaches it.
TEST_F(KeyTableTest, EffectDirectionFiltersTheEntries) {
  cvs({{61, 0}, {33, 1}, {35, 1}, {125, 2}});
  Lade_Tasten_Tabelle();
  EXPECT_FALSE(fw(0, 0));  // CV 125 = 2: reverse only
  EXPECT_FALSE(fw(1, 0));
  EXPECT_TRUE(rw(1, 0));
  EXPECT_FALSE(rw(0, 0));  // F0 reverse comes from CV 34 alone
  cv(125, 1);
  Lade_Tasten_Tabelle();
  EXPECT_TRUE(fw(0, 0));
  EXPECT_FALSE(rw(1, 0));  // bit 0 hides FA0v from the reverse entries of F1 too
  EXPECT_TRUE(fw(1, 0));
}

// Key byte 157 is 128 + 29 and still reads as F0. Group 0's first output byte (CV 432) gives a
// forward entry only, and group 1's third (CV 440) a reverse one. Each load starts from an empty
// table.
TEST_F(KeyTableTest, MappingGroupsAddOutputsAndARebuildForgetsRemovedOnes) {
  cvs({{430, 157}, {432, 13}, {436, 2}, {438, 14}, {440, 15}});
  Lade_Tasten_Tabelle();
  EXPECT_TRUE(fw(0, 14));  // F0 (flag bit 7 ignored) -> FA13
  EXPECT_FALSE(rw(0, 14));
  EXPECT_TRUE(fw(2, 0));  // code 14 -> FA0v
  EXPECT_TRUE(rw(2, 1));  // code 15 -> FA0r
  cv(432, 0);
  Lade_Tasten_Tabelle();
  EXPECT_FALSE(fw(0, 14));
  // The NMRA table holds no group.
  Lade_NMRA_Tabelle();
  EXPECT_FALSE(NMRA_Tabelle().entry[2][0][0]);
}

// CV 37 = 9 sets bits 0 and 3, giving outputs 0 and 3, and CV 128 = 2 makes output 3 reverse only,
// hence "bei Rw". The text is added after what the string already holds, joined by " + ". A key
// with no outputs leaves the string unchanged.
TEST_F(KeyTableTest, KeyTextNamesOutputsAndOneWayDirections) {
  cvs({{61, 1}, {37, 9}, {128, 2}});  // F3: FA0v both ways, FA2 reverse only
  P().set_FA_Text(0, "N");
  Lade_Tasten_Tabelle();
  std::string text;
  Get_Tasten_FA_Text(3, text);
  EXPECT_EQ(text, "N an FA0v + FA2 bei Rw");
  std::string sound = "Pfiff";
  Get_Tasten_FA_Text(3, sound);
  EXPECT_EQ(sound, "Pfiff + N an FA0v + FA2 bei Rw");
  std::string none = "Pfiff";
  Get_Tasten_FA_Text(20, none);
  EXPECT_EQ(none, "Pfiff");
}

// Each CV 404 value is written right before the call, and the pair gives the key that
// Get_Inmapp_Taste(4) must return for it.
TEST_F(KeyTableTest, InputMappingCodes) {
  const std::pair<Byte, Integer> cases[] = {{0, 4}, {5, 5}, {29, 0}, {35, 6}, {58, 0}, {87, 0},
                                            {100, 255}, {128, 28}, {130, 1}, {187, 0}, {188, 255}, {254, 255}};
  for (const auto& [code, key] : cases) {
    cv(404, code);
    EXPECT_EQ(Get_Inmapp_Taste(4), key) << int(code);
  }
}

// Sound CVs run in steps of 3, from 513 for F1 to 567 for F19, with F0 at 570. They start again at
// 673 for F20 and reach 697 for F28. Group CVs are 430 + 6 × group up to 502 for group 12, then
// 800 + 6 × (group − 13).
TEST_F(KeyTableTest, Conversions) {
  EXPECT_EQ(Listindex_2_Taste(29), 0);
  EXPECT_EQ(Listindex_2_Taste(30), 29);
  EXPECT_EQ(Listindex_2_Taste(0), -1);
  EXPECT_EQ(Listindex_2_Taste(31), -1);
  EXPECT_EQ(Taste_2_Listindex(0), 29);
  EXPECT_EQ(Taste_2_Listindex(29), 30);
  EXPECT_EQ(Taste_2_Listindex(-1), 0);
  EXPECT_EQ(Check_Taste(29), -1);
  const std::pair<Integer, Long> sound_cvs[] = {{0, 570}, {1, 513}, {3, 519}, {19, 567}, {20, 673}, {28, 697}, {29, 0}, {-1, 0}};
  for (const auto& [k, c] : sound_cvs) EXPECT_EQ(Get_Tasten_Sound_CV(k), c) << k;
  EXPECT_EQ(Get_Tasten_Sound_Index(0), 19);
  EXPECT_EQ(Get_Tasten_Sound_Index(20), 20);
  EXPECT_EQ(Get_SM_CV(12), 502);
  EXPECT_EQ(Get_SM_CV(13), 800);
  EXPECT_EQ(Get_SM_CV(16), 818);
}

// The bit is -1 wherever none exists. Output 2 lies below F3's shift of 3, key 13 has no row, and
// without the shift output 9 is beyond eight bits.
TEST_F(KeyTableTest, NmraBitsAndRows) {
  cvs({{61, 0}, {37, 3}});
  EXPECT_EQ(Get_NMRA_Bit(2, 4), 4);
  EXPECT_EQ(Get_NMRA_Bit(3, 4), 1);
  EXPECT_EQ(Get_NMRA_Bit(3, 2), -1);
  EXPECT_EQ(Get_NMRA_Bit(12, 13), 7);
  EXPECT_EQ(Get_NMRA_Bit(13, 0), -1);
  const auto row = Get_NMRA_Zeile(4);  // CV 37 shifted by 3
  EXPECT_TRUE(row[3] && row[4]);
  EXPECT_FALSE(row[0]);
  cv(61, 1);
  EXPECT_EQ(Get_NMRA_Bit(3, 4), 4);
  EXPECT_EQ(Get_NMRA_Bit(3, 9), -1);
  EXPECT_TRUE(Get_NMRA_Zeile(4)[0]);
}

// 0xFE splits into direction 0xFE & 3 = 2 and code 0xFE >> 2 = 63. After Flashtyp is set to 2,
// output 12 has no effect CV.
TEST_F(KeyTableTest, OutputLabelsAndEffectCvs) {
  EXPECT_EQ(Get_Effekt_CV(12), 197);
  EXPECT_EQ(Get_Effekt_CV(8), 159);
  EXPECT_EQ(Get_Effekt_CV(15), 0);
  cvs({{127, 1}, {129, 2}});  // FA1 forward only, FA3 reverse only
  EXPECT_EQ(Get_NMRA_FA_Text(0, 2), "FA1/Vw/Vw");
  EXPECT_EQ(Get_NMRA_FA_Text(1, 4), "FA3/Rw/Rw");
  EXPECT_EQ(Get_NMRA_FA_Text(5, 5), "FA4");
  EXPECT_EQ(Get_SM_FA_Text(5, 2, 6), "FA4/Rw Aus");
  EXPECT_EQ(Get_Effekt_Richtung(0xFE), 2);
  EXPECT_EQ(Get_Effekt_Code(0xFE), 63);
  EXPECT_EQ(Get_Effekt_CV_Wert(0), 0);
  P().CDecoder.set_Flashtyp(2);
  EXPECT_EQ(Get_Effekt_CV(12), 0);
}

}  // namespace
