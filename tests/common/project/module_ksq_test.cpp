/*
 * Checks the mapping helpers that turn sound elements into CV numbers, values into volume steps,
 * servo codes into table rows and back, flash types into sizes, and bytes into bit flags and back.
 * With the ProjectTest fixture it also checks that the key-sound table is filled from the project
 * CVs and how the caption follows the modified state.
 */
#include <gtest/gtest.h>

#include "common/cv/bit_helpers.h"
#include "common/platform/maker.h"
#include "common/project/Module_ksq.h"
#include "tests/common/project/project_fixture.h"

TEST(ModuleKsq, CvMapsOfTheSoundElements) {
  // Each key uses three CVs and d picks one of them: key 19 with d 2 is 513 + 19 × 3 + 2 = 572,
  // and key 28 with d 2 is 673 + 8 × 3 + 2 = 699. Keys 29 and −1 give 0.
  struct { Integer k; Long d; Long cv; } keys[] = {{0, 0, 513}, {19, 2, 572}, {20, 0, 673}, {28, 2, 699}, {29, 0, 0}, {-1, 0, 0}};
  for (const auto& c : keys) EXPECT_EQ(Get_Tasten_CV(c.k, c.d), c.cv) << c.k;
  EXPECT_EQ(Get_Abl_Nummer_All(15), 143);
  EXPECT_EQ(Get_Abl_Nummer(6), 137);
  // An index outside Get_Abl_Nummer's table throws std::out_of_range instead of returning 0.
  EXPECT_THROW(Get_Abl_Nummer(12), std::out_of_range);
  EXPECT_EQ(Get_Abl_CV(143), 603);
  EXPECT_EQ(Get_Zuf_CV(7), 765);
  EXPECT_EQ(Get_Zuf_Zeit_CV(7), 336);
  EXPECT_EQ(Get_Reed_CV(3), 671);
  EXPECT_EQ(Get_Reed_Dauer_CV(3), 392);
  EXPECT_EQ(Get_Panto_CV(3), 189);
  EXPECT_EQ(Get_SampleFunc_CV(5), 736);
  EXPECT_EQ(Get_Servo_CV(3), 184);
  // Servos 4 and 7 pack a second number times 65536 above the CV number, and servo 8 gives 0.
  EXPECT_EQ(Get_Servo_CV(4), NMRA_Manufacturer_ID * 65536 + 25);
  EXPECT_EQ(Get_Servo_CV(7), 13 * 65536 + 28);
  EXPECT_EQ(Get_Servo_CV(8), 0);
}

TEST(ModuleKsq, VolumeSteps) {
  const std::pair<Long, Integer> cases[] = {{0, 0}, {1, 9}, {13, 9}, {14, 8}, {19, 8}, {20, 7}, {28, 6}, {40, 5}, {56, 4},
                                            {78, 3}, {110, 2}, {154, 2}, {155, 1}, {218, 1}, {219, 0}, {255, 0}, {256, 0}, {-1, 0}};
  // The step falls from 9 to 0 as the value grows, with edges such as 13/14, 154/155 and 218/219.
  // 0, 256 and −1 all give 0.
  for (auto [v, step] : cases) EXPECT_EQ(VolumeStepFromValue(v), step) << v;
}

TEST(ModuleKsq, ServoCodesAndFlashSizes) {
  const std::pair<Byte, Integer> codes[] = {{0, 0}, {28, 28}, {29, 0}, {90, 29}, {97, 36}, {98, 0}, {101, 37}, {114, 50}, {201, 51}, {208, 58}, {209, 0}};
  // Codes 0–28 map to themselves, 90–97 to rows 29–36, 101–114 to 37–50 and 201–208 to 51–58.
  // Codes in the gaps give 0, and all 59 rows survive the round trip.
  for (auto [code, row] : codes) EXPECT_EQ(Servo_Code_to_Index(code), row) << int(code);
  for (Integer row = 0; row <= 58; ++row) EXPECT_EQ(Servo_Code_to_Index(Servo_Index_to_Code(row)), row);
  EXPECT_EQ(Servo_Index_to_Code(36), 97);
  EXPECT_EQ(Servo_Index_to_Code(59), 0);
  EXPECT_EQ(Servo_Index_to_Code(-1), 0);
  // Only the listed flash types have sizes (type 1 is 2 MiB, type 3 is 16 MiB); others give 0.
  EXPECT_EQ(Get_Flash_Size(1), 2097152);
  EXPECT_EQ(Get_Flash_Size(3), 16777216);
  EXPECT_EQ(Get_Flash_Size(0), 0);
  EXPECT_EQ(Get_Flash_Size(4), 0);
}

TEST(ModuleKsq, BitFlags) {
  const BitFlags f = Byte_to_Bits(0xA5);
  // 0xA5 is binary 10100101, read from bit 0 up; set bits become −1.
  EXPECT_EQ((std::vector<Integer>(f.flag, f.flag + 8)), (std::vector<Integer>{-1, 0, -1, 0, 0, -1, 0, -1}));
  EXPECT_EQ(Bits_to_Byte(f), 0xA5);
  BitFlags ones;
  ones.flag[0] = 1;
  ones.flag[3] = -1;
  // Only −1 counts as set: flag[0] = 1 is ignored, and flag[3] alone gives 8.
  EXPECT_EQ(Bits_to_Byte(ones), 8);
}

namespace {
class KeySounds : public ProjectTest {};
}  // namespace

TEST_F(KeySounds, TableIsFilledFromTheProjectCvs) {
  add_cv_range(513, 572);
  add_cv_range(673, 699);
  p().set_CV(513, 12);
  p().set_CV(514, 14);
  p().set_CV(515, 0xF8);
  p().set_CV(699, 0x07);
  p().set_CV(697, 200);
  p().set_CV(698, 0);
  // Key 0 takes its sample from 513, its volume from 514 (14 → step 8) and its flags from 515,
  // where 0xF8 sets all five. Key 28 uses 697 to 699: volume 0 gives step 0 and 0x07 sets no flag.
  Fill_Tasten_Sound_Tab();
  const auto& t = Tasten_Sound_Tab();
  EXPECT_EQ(t[0].Sample, 12);
  EXPECT_EQ(t[0].Lautst, 8);
  for (Integer f : {t[0].Loop, t[0].Short, t[0].VW, t[0].RW, t[0].FS}) EXPECT_EQ(f, 1);
  EXPECT_EQ(t[28].Sample, 200);
  EXPECT_EQ(t[28].Lautst, 0);
  for (Integer f : {t[28].Loop, t[28].Short, t[28].VW, t[28].RW, t[28].FS}) EXPECT_EQ(f, 0);
  p().set_CV(515, 0x48);  // bits 3 and 6
  Fill_Tasten_Sound_Tab();
  // Bits 3 and 6 turn on Loop and Short only.
  EXPECT_EQ((std::vector<Integer>{t[0].Loop, t[0].Short, t[0].VW, t[0].RW, t[0].FS}), (std::vector<Integer>{1, 1, 0, 0, 0}));
}

TEST_F(KeySounds, CaptionNamesThePackageOrTheImportedFile) {
  std::vector<std::string> titles;
  common_ctx().Update_Caption_Hook = Update_Caption;
  common_ctx().Show_Caption = [&](const std::string& t) { titles.push_back(t); };
  Update_Caption();
  common_ctx().Caption_File_Name = "/home/u/cvs.txt";
  Set_Modified(true);
  // The second Set_Modified(true) adds no title, so a caption is only made when the state changes.
  // Once a package path is known it replaces the file name, and clearing the state drops the '*'.
  Set_Modified(true);
  std::optional<std::string> package;
  common_ctx().Loaded_Package_Path = [&] { return package; };
  package = "/home/u/Lok.ksq";
  Set_Modified(false);
  EXPECT_EQ(titles, (std::vector<std::string>{"cvdesk   Geladen: ", "cvdesk   Geladen: /home/u/cvs.txt*",
                                              "cvdesk   Geladen: /home/u/Lok.ksq"}));
}
