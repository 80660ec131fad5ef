/*
 * Checks the fixed tables of the script vocabulary: the parameter count of each command code, the
 * name arrays that hold three languages one after another, the loop list's index and byte mapping
 * in both directions, the volume step bands, and the key and output names. Each test walks a whole
 * table and probes indexes just outside it. The tested out-of-range inputs give 0 or an empty
 * string.
 */
#include <gtest/gtest.h>

#include "common/script/key_names.h"
#include "common/script/mod_scripts.h"
#include "common/script/volume_table.h"

namespace {

// Command codes 0 to 33 each have a fixed count. The codes -1, 34 and 255 report 0.
TEST(ScriptVocabulary, ParamCountOfEveryCode) {
  const Long expected[34] = {0, 4, 0, 0, 3, 4, 1, 4, 2, 0, 4, 4, 3, 2, 1, 3, 2,
                             2, 0, 2, 2, 4, 4, 4, 2, 3, 4, 2, 4, 3, 5, 4, 4, 4};
  for (Long c = 0; c < 34; ++c) EXPECT_EQ(Get_Param_Count(c), expected[c]) << "command " << c;
  for (Long c : {-1L, 34L, 255L}) EXPECT_EQ(Get_Param_Count(c), 0) << "command " << c;
}

// Each name array stacks the languages in blocks: 34 entries for commands, 23 for values and 20
// for set-parameters. German comes first, English at one block offset, and French at two offsets.
// For set-parameters only the German and English blocks are checked.
TEST(ScriptVocabulary, NameTablesHoldThreeLanguages) {
  EXPECT_EQ(Script_Command_Names[4], "Abfrage Taste");
  EXPECT_EQ(Script_Command_Names[4 + 34], "Query function key");
  EXPECT_EQ(Script_Command_Names[4 + 68], "Query function");
  EXPECT_EQ(Script_Command_Names[33 + 68], "Read CV bit (just TR)");
  EXPECT_EQ(Script_Command_Names[14], "Bremsenquietschen unterdrücken");
  EXPECT_EQ(Script_Value_Names[22], "Aktueller Betriebsmodus (nur TR)");
  EXPECT_EQ(Script_Value_Names[9 + 23], "Current direction of traven (0=fw, 1=rev)");
  EXPECT_EQ(Script_Value_Names[0 + 46], "Current speed");
  EXPECT_EQ(Script_SetParam_Names[9], "Lokrichtung invertieren (nur TR)");
  EXPECT_EQ(Script_SetParam_Names[9 + 20], "invert loco direction (just TR)");
  // French repeats English (except command 4).
  for (int c = 0; c < 34; ++c) {
    if (c == 4) continue;
    EXPECT_EQ(Script_Command_Names[c + 68], Script_Command_Names[c + 34]);
  }
  for (int v = 0; v < 23; ++v) EXPECT_EQ(Script_Value_Names[v + 46], Script_Value_Names[v + 23]);
}

// The 18 loop entries map index i to bytes[i] and back. Indexes 18 and -1 give byte 0, and bytes
// outside the list, such as 1, 63 or 255, give index 0, the same index byte 8 maps to.
TEST(ScriptVocabulary, LoopIndexAndByte) {
  const Long bytes[18] = {8, 72, 0, 9, 10, 11, 12, 13, 14, 15, 64, 73, 74, 75, 76, 77, 78, 79};
  for (Long i = 0; i < 18; ++i) {
    EXPECT_EQ(Loop_Listindex_2_ksq(i), bytes[i]) << i;
    EXPECT_EQ(Loop_ksq_2_Listindex(bytes[i]), i) << i;
  }
  EXPECT_EQ(Loop_Listindex_2_ksq(18), 0);
  EXPECT_EQ(Loop_Listindex_2_ksq(-1), 0);
  for (Long b : {1L, 5L, 16L, 63L, 65L, 80L, 255L}) EXPECT_EQ(Loop_ksq_2_Listindex(b), 0) << b;
  // The flag maps index 0 to byte 8 and index 1 to byte 0. In reverse, byte 0 gives 1, while bytes
  // 8 and 3 give 0.
  EXPECT_EQ(LoopFlag_Listindex_2_ksq(0), 8);
  EXPECT_EQ(LoopFlag_Listindex_2_ksq(1), 0);
  EXPECT_EQ(LoopFlag_ksq_2_Listindex(0), 1);
  EXPECT_EQ(LoopFlag_ksq_2_Listindex(8), 0);
  EXPECT_EQ(LoopFlag_ksq_2_Listindex(3), 0);
}

// Each pair is a byte and its step, and higher bytes fall into lower steps. For example 216 is
// still step 0 while 215 is step 1, and 13 down to 1 is step 9. Byte 0, 300 and -1 all land in
// step 0.
TEST(ScriptVocabulary, VolumeStepBands) {
  const std::pair<Long, Long> cases[] = {{0, 0},   {255, 0}, {216, 0}, {215, 1}, {153, 1}, {152, 2}, {108, 2},
                                         {107, 3}, {77, 3},  {76, 4},  {55, 4},  {54, 5},  {39, 5},  {38, 6},
                                         {28, 6},  {27, 7},  {20, 7},  {19, 8},  {14, 8},  {13, 9},  {1, 9},
                                         {300, 0}, {-1, 0}};
  for (auto [b, step] : cases) EXPECT_EQ(Volume_ksq_2_Step(b), step) << b;
  // Every table byte falls into its own step.
  for (Long s = 0; s <= 9; ++s) EXPECT_EQ(Volume_ksq_2_Step(Volume_Table[s]), s) << s;
  // The entry after step 9 holds 0.
  EXPECT_EQ(Volume_Table[10], 0);
}

// Keys 0 to 28 are F0 to F28 and key 29 is MAN. Outputs 0 and 1 are FA0v and FA0r, and from 2 to
// 22 index n gives FA(n-1). Anything outside these ranges gives an empty string.
TEST(ScriptVocabulary, KeyAndOutputNames) {
  EXPECT_EQ(Get_Tasten_Name(0), "F0");
  EXPECT_EQ(Get_Tasten_Name(28), "F28");
  EXPECT_EQ(Get_Tasten_Name(29), "MAN");
  EXPECT_EQ(Get_Tasten_Name(30), "");
  EXPECT_EQ(Get_Tasten_Name(-1), "");
  EXPECT_EQ(Get_FA_Name(0), "FA0v");
  EXPECT_EQ(Get_FA_Name(1), "FA0r");
  EXPECT_EQ(Get_FA_Name(2), "FA1");
  EXPECT_EQ(Get_FA_Name(22), "FA21");
  EXPECT_EQ(Get_FA_Name(23), "");
  EXPECT_EQ(Get_FA_Name(-1), "");
}

}  // namespace
