// The feature record: where the CVs put a feature, and what moving or clearing it writes.
#include <gtest/gtest.h>

#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "tests/cvdesk/mapping/feature_fixture.h"

namespace {

using feature_test::FeatureTest;
using FeatureRecordTest = FeatureTest;

// Builds a bare feature record whose kind, CV and output index are all that CalcFTastIndex,
// Active, CV_Set and CV_Clear read in these tests.
cls_Feature make(Long kind, Long cv_number, Integer fa = 0) {
  cls_Feature f;
  f.Klasse = kind;
  f.CV_Num = cv_number;
  f.FAIndex = fa;
  return f;
}

// Each case sets one CV and reads back the row and the active flag. For kind 0 on CV 156: 229
// gives row 5, 29 gives row 0, 30 gives row 29 and 31 gives no row, all active, while 224 gives no
// row and inactive. For kind 8 on CV 313, 60 gives no row yet stays active.
TEST_F(FeatureRecordTest, RowAndForceFromTheCv) {
  const struct {
    Long kind, cv;
    Byte value;
    Integer row;
    bool active;
  } cases[] = {
      {0, 156, 229, 5, true}, {0, 156, 29, 0, true},   {0, 156, 30, 29, true},  {0, 156, 31, -1, true},
      {0, 156, 224, -1, false}, {4, 64, 0x35, 2, true}, {4, 64, 0x05, -1, false}, {7, 310, 0, 0, true},
      {7, 310, 255, -1, false}, {8, 313, 105, 5, true}, {8, 313, 60, -1, true},  {3, 181, 112, -1, true},
      {3, 181, 100, -1, false}, {2, 181, 4, 4, true},   {1, 119, 133, 6, true},  {1, 120, 128, 7, false},
      {10, 107, 0x23, 3, true},
  };
  for (const auto& t : cases) {
    cv(t.cv, t.value);
    const cls_Feature f = make(t.kind, t.cv);
    EXPECT_EQ(f.CalcFTastIndex(), t.row) << t.kind << " CV " << t.cv << " = " << int(t.value);
    EXPECT_EQ(f.Active(), t.active) << t.kind << " CV " << t.cv << " = " << int(t.value);
  }
}

// Key -100 means CV_Clear instead of CV_Set. Kind 0 on CV 156 set to key 0 turns 229 into 253, and
// clearing turns it into 224. Kind 7 on CV 310 cleared writes 255, and set to 29 writes 0. Kinds 9
// and 10 set to key 0 leave their CV as it was.
TEST_F(FeatureRecordTest, SetAndClearWriteTheKindsCv) {
  const struct {
    Long kind, cv;
    Byte value;
    Integer key;  // -100: CV_Clear
    Byte written;
  } cases[] = {
      {0, 156, 229, 0, 253},   {0, 156, 229, -100, 224}, {4, 64, 0x35, 0, 0x15}, {4, 64, 0x35, 15, 0x35},
      {4, 64, 0x35, -100, 0x05}, {7, 310, 0, -100, 255},  {7, 310, 0, 4, 4},      {7, 310, 0, 29, 0},
      {8, 313, 105, 7, 107},   {8, 313, 3, 7, 7},         {8, 313, 60, 7, 60},    {3, 181, 112, 4, 113},
      {3, 181, 112, 6, 112},   {3, 181, 101, 11, 111},    {9, 339, 5, 12, 12},    {9, 339, 5, 0, 5},
      {10, 107, 0x25, 3, 0x23}, {10, 107, 0x25, 0, 0x25}, {2, 181, 4, 29, 30},    {2, 181, 4, -100, 0},
  };
  for (const auto& t : cases) {
    cv(t.cv, t.value);
    cls_Feature f = make(t.kind, t.cv);
    if (t.key == -100) f.CV_Clear();
    else f.CV_Set(t.key);
    EXPECT_EQ(int(value(t.cv)), int(t.written)) << t.kind << " CV " << t.cv << " = " << int(t.value) << " key " << t.key;
  }
  // 255 on CV 310, the value its clear writes, reads as inactive.
  cv(310, 255);
  EXPECT_FALSE(make(7, 310).Active());
}

TEST_F(FeatureRecordTest, NmraOutputMovesToTheNewKeysCv) {
  cv(61, 0);
  cv(36, 0x10);  // F2 switches FA3
  cls_Feature f = make(12, 36, 4);
  f.FTastIndex = 2;
  // Check_Ok accepts F3 for this output and refuses F13. The refused key's CV_Set writes nothing.
  EXPECT_TRUE(f.Check_Ok(3));
  EXPECT_FALSE(f.Check_Ok(13));
  f.CV_Set(3);
  EXPECT_EQ(value(36), 0);
  EXPECT_EQ(value(37), 0x02);
  f.CV_Set(13);  // refused key: nothing
  EXPECT_EQ(value(37), 0x02);

  cls_Feature on_f3 = make(12, 37, 4);
  on_f3.FTastIndex = 3;
  cv(33, 0);
  cv(34, 0);
  // With CV 61 = 1, setting FA3 on F0 writes 0x10 into both CV 33 and CV 34.
  cv(61, 1);  // unshifted: F0 takes FA3 on bit 4 of both F0 CVs
  on_f3.CV_Set(0);
  EXPECT_EQ(value(33), 0x10);
  EXPECT_EQ(value(34), 0x10);
}

// CVs 513 to 521 are filled with n - 500 so moved values can be traced. CV 519 reads as row 3.
TEST_F(FeatureRecordTest, KeySoundsSwapRecords) {
  for (Long n = 513; n <= 521; ++n) cv(n, static_cast<Byte>(n - 500));
  cls_Feature f = make(5, 519);
  EXPECT_EQ(f.CalcFTastIndex(), 3);
  // Moving to F1 swaps the F1 and F3 records, checked on their first and third CVs: 513 gets 19
  // and 515 gets 21 from 519 and 521, which get 13 and 15. The record then follows the move to CV
  // 513.
  f.CV_Set(1);
  EXPECT_EQ(f.CV_Num, 513);
  EXPECT_EQ(value(513), 19);
  EXPECT_EQ(value(515), 21);
  EXPECT_EQ(value(519), 13);
  EXPECT_EQ(value(521), 15);
  // CV 570 reads as F0 and CV 697 as F28.
  EXPECT_EQ(make(5, 570).CalcFTastIndex(), 0);
  EXPECT_EQ(make(5, 697).CalcFTastIndex(), 28);
}

TEST_F(FeatureRecordTest, SampleOnNoKeyTakesAKeysRecord) {
  sample(9, "Glocke").Init = 0xFF;
  cv(674, 77);
  cls_Feature f = make(5, 0);
  f.SampleNr = 9;
  // An unplaced sample set on F20 takes the record at CV 673. CV 673 gets the sample number 9, CV
  // 674 is zeroed from 77, and CV 675 gets 0x48.
  f.CV_Set(20);
  EXPECT_EQ(f.CV_Num, 673);
  EXPECT_EQ(value(673), 9);
  EXPECT_EQ(value(674), 0);
  EXPECT_EQ(value(675), 0x48);
}

TEST_F(FeatureRecordTest, ASoundNeverLandsOnAKeyWithoutSoundRecord) {
  cv(1, 3);
  cv(2, 9);
  for (Long n = 519; n <= 521; ++n) cv(n, 12);
  sample(9, "Glocke").Init = 0xFF;
  cls_Feature on_key = make(5, 519);
  cls_Feature on_no_key = make(5, 0);
  on_no_key.SampleNr = 9;
  // Keys 29, -1 and 30 are refused for a sound, and CV_Set on them changes nothing for a placed or
  // an unplaced sound. CV 1, CV 2 and the 519 record are checked afterwards.
  for (Integer k : {29, -1, 30}) {
    EXPECT_FALSE(on_key.Check_Ok(k)) << k;
    on_key.CV_Set(k);
    on_no_key.CV_Set(k);
  }
  EXPECT_TRUE(on_key.Check_Ok(28));
  // Shunting (kind 0) is allowed on row 29, where sounds are not.
  EXPECT_TRUE(make(0, 156).Check_Ok(29));
  // Clearing a sound that is on no key writes nothing, so CV 1 and CV 2 keep 3 and 9.
  on_no_key.CV_Clear();
  EXPECT_EQ(value(1), 3);
  EXPECT_EQ(value(2), 9);
  EXPECT_EQ(on_key.CV_Num, 519);
  EXPECT_EQ(value(519), 12);
  EXPECT_EQ(value(521), 12);
  // Clearing the placed sound zeroes its key record's first CV.
  on_key.CV_Clear();
  EXPECT_EQ(value(519), 0);
}

// The host reports an open editor and hands out its working copy. Retargeting a script must
// therefore reach that copy as well as the project's script.
class ScriptRecordTest : public FeatureTest {
 protected:
  // A host whose editor holds a working copy of one script.
  struct EditorHost : ProjectScriptHost {
    cls_script copy;
    bool Script_Open() override { return true; }
    cls_script* Edit_Script() override { return &copy; }
  };
};

// Nine empty scripts go first so that the tested script is number 10. Its queries are 3 (F4), 40
// (the key in CV 988) and 10 (F11).
TEST_F(ScriptRecordTest, MovingAScriptRetargetsItsQueriesInTheProjectAndTheOpenEditor) {
  for (int i = 1; i <= 9; ++i) script("S" + std::to_string(i), {});
  cls_script& s10 = script("Pfeifen", {3, 40, 10});  // F4, the key in CV 988, F11
  cv(988, 4);
  cv(843, 0xFF);
  auto host = std::make_shared<EditorHost>();
  host->copy = s10;
  s10.set_In_Editor(true);
  c->Script_Host = host;
  Set_Modified(false);

  cls_Feature f = make(11, 0);
  f.ScriptNr = 10;
  f.FTastIndex = 4;
  EXPECT_FALSE(f.Active());
  // Moving from F4 to F6 changes CV 843 from 0xFF to 0xFD and makes the feature active. It
  // rewrites query 3 to 5 and CV 988 from 4 to 6, and leaves the F11 query at 10.
  f.CV_Set(6);
  EXPECT_EQ(value(843), 0xFD);
  EXPECT_TRUE(f.Active());
  EXPECT_EQ(s10.ScriptState(0).Parameter(0), 5);
  EXPECT_EQ(value(988), 6);
  EXPECT_EQ(s10.ScriptState(2).Parameter(0), 10);
  // In the editor's copy, query 3 becomes 5 while the CV-based query keeps 40. Only CV 988 carries
  // that key.
  EXPECT_EQ(host->copy.ScriptState(0).Parameter(0), 5);
  EXPECT_EQ(host->copy.ScriptState(1).Parameter(0), 40);
  EXPECT_TRUE(c->Project_Modified);

  // Clearing restores CV 843 to 0xFF.
  f.CV_Clear();
  EXPECT_EQ(value(843), 0xFF);
}

TEST_F(ScriptRecordTest, AScriptOnAKeyThatIsNoneStaysAsItIs) {
  cls_script& s = script("Pfeifen", {3});
  cv(837, 1);
  cls_Feature f = make(11, 0);
  f.ScriptNr = 1;
  f.FTastIndex = 4;
  // Key -1 leaves both the query and CV 837 untouched.
  f.CV_Set(-1);
  EXPECT_EQ(s.ScriptState(0).Parameter(0), 3);
  EXPECT_EQ(value(837), 1);
  // On its own key the script is only switched on: CV 837 goes from 1 to 0 and the query keeps 3.
  f.CV_Set(4);  // its own key: only switched on
  EXPECT_EQ(value(837), 0);
  EXPECT_EQ(s.ScriptState(0).Parameter(0), 3);
  // Only the script changes: the package holds it, so the project counts as modified.
  Set_Modified(false);
  // Moving to F7 rewrites query 3 to 6 with CV 837 unchanged. The project still counts as
  // modified.
  f.CV_Set(7);
  EXPECT_EQ(s.ScriptState(0).Parameter(0), 6);
  EXPECT_EQ(value(837), 0);
  EXPECT_TRUE(c->Project_Modified);
}

TEST_F(FeatureRecordTest, InfoTextsMarkTheProjectOnlyWhenTheyChange) {
  P().set_TastenInfo(2, "Pfeife");
  Set_Modified(false);
  cls_Feature fresh = make(14, 1);
  // Setting Neue Info (kind 14) on a key that already has text keeps that text and leaves the
  // project unmodified.
  fresh.CV_Set(2);
  EXPECT_EQ(P().TastenInfo(2), "Pfeife");
  EXPECT_FALSE(c->Project_Modified);
  // On an empty key, Neue Info writes the default text Txt(469) and marks the project modified.
  fresh.CV_Set(5);
  EXPECT_EQ(P().TastenInfo(5), Txt(469));
  EXPECT_TRUE(c->Project_Modified);

  Set_Modified(false);
  cls_Feature info = make(15, 0);
  info.FTastIndex = 2;
  info.CV_Set(2);
  EXPECT_FALSE(c->Project_Modified);
  // Moving an info text from F2 to F7 copies it to 7 and empties 2. A set on its own key marks
  // nothing.
  info.CV_Set(7);
  EXPECT_EQ(P().TastenInfo(7), "Pfeife");
  EXPECT_EQ(P().TastenInfo(2), "");
  EXPECT_TRUE(c->Project_Modified);
  info.FTastIndex = 7;
  // Key 30 is outside the keys, so the text stays on F7.
  info.CV_Set(30);
  EXPECT_EQ(P().TastenInfo(7), "Pfeife");
  info.CV_Clear();
  EXPECT_EQ(P().TastenInfo(7), "");
}

// Each case replaces the text measure with a fixed value. Measures of 480 and 500 give width 720,
// 0 gives 240, and 599.6 gives 840. Name() returns the name set, unchanged.
TEST_F(FeatureRecordTest, NameSetsTheWidthFromTheMeasure) {
  const struct {
    double measured;
    Long width;
  } cases[] = {{500, 720}, {480, 720}, {0, 240}, {599.6, 840}};
  for (const auto& t : cases) {
    c->Feature_Text_Width = [m = t.measured](const std::string&) { return m; };
    cls_Feature f;
    f.set_Name("x");
    EXPECT_EQ(f.Width, t.width) << t.measured;
    EXPECT_EQ(f.Name(), "x");
  }
  // Caption_Button_Width maps 240 to 480 and 239 to 360.
  EXPECT_EQ(Caption_Button_Width(240), 480);
  EXPECT_EQ(Caption_Button_Width(239), 360);
}

// Init_Feature_Typen in SetUp fills 46 fixed features, and each FTypIndex equals its position.
TEST_F(FeatureRecordTest, TheCollectionHoldsTheFixedFeatures) {
  cls_FTypen& ft = FTypen();
  ASSERT_EQ(ft.Count(), 46);
  EXPECT_EQ(ft.Item(1).Name(), "Neue Info");
  EXPECT_EQ(ft.Item(1).Klasse, 14);
  EXPECT_EQ(ft.Item(1).CV_Num, 1);
  EXPECT_EQ(ft.Item(46).Name(), "Ditchlight");
  EXPECT_EQ(ft.Item(46).Klasse, 4);
  EXPECT_EQ(ft.Item(46).CV_Num, 64);
  EXPECT_EQ(ft.Item(12).Name(), "Speed-lock");
  // Positions 22 and 23 are both Servo1 on CV 181 with output index 0. They differ only in kind, 2
  // and 3.
  for (Long pos : {22, 23}) {
    EXPECT_EQ(ft.Item(pos).Name(), "Servo1");
    EXPECT_EQ(ft.Item(pos).CV_Num, 181);
    EXPECT_EQ(ft.Item(pos).FAIndex, 0);
  }
  EXPECT_EQ(ft.Item(22).Klasse, 2);
  EXPECT_EQ(ft.Item(23).Klasse, 3);
  // Some CV numbers are built as 13·65536 + n, as for positions 30 and 37.
  EXPECT_EQ(ft.Item(30).CV_Num, 13 * 65536 + 25);
  EXPECT_EQ(ft.Item(37).CV_Num, 13 * 65536 + 28);
  EXPECT_EQ(ft.Item(37).FAIndex, 7);
  EXPECT_EQ(ft.Item(45).Name(), "Reed4");
  for (Long pos = 1; pos <= 46; ++pos) EXPECT_EQ(ft.Item(pos).FTypIndex, pos);

  // Rebuilding with Sprache 1 keeps the count at 46 and gives English names.
  c->Sprache = 1;
  Init_Feature_Typen();
  EXPECT_EQ(ft.Count(), 46);
  EXPECT_EQ(ft.Item(2).Name(), "Shunting key");
  EXPECT_EQ(ft.Item(41).Name(), "Panto4");
}

TEST_F(FeatureRecordTest, CollectionNumbersAndColours) {
  cls_FTypen& ft = FTypen();
  // color() returns the decimal string of r + 256·g + 65536·b for each kind. Kind 17 throws
  // std::out_of_range.
  EXPECT_EQ(ft.color(13), std::to_string(255 + 256 * 220 + 65536 * 240));
  EXPECT_EQ(ft.color(16), std::to_string(230 + 256 * 200 + 65536 * 255));
  EXPECT_EQ(ft.color(0), std::to_string(255 + 256 * 255 + 65536 * 190));
  EXPECT_THROW(ft.color(17), std::out_of_range);
  // Add_Feature appends at position 47 with FTypIndex 47.
  Add_Feature(5, "x", 1);
  EXPECT_EQ(ft.Item(47).FTypIndex, 47);
  // Remove does not renumber: the item now at position 2 keeps FTypIndex 3.
  ft.Remove(2);
  EXPECT_EQ(ft.Count(), 46);
  EXPECT_EQ(ft.Item(2).FTypIndex, 3);
  ft.Clear();
  EXPECT_EQ(ft.Count(), 0);
  // Clearing an empty collection is allowed and leaves the count at 0.
  ft.Clear();
  EXPECT_EQ(ft.Count(), 0);
}

}  // namespace
