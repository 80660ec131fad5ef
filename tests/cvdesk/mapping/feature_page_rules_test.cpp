// The feature page's decisions that need no widgets.
#include <gtest/gtest.h>

#include "cvdesk/mapping/cls_Feature.h"
#include "common/project/Module_ksq.h"
#include "cvdesk/mapping/feature_page_rules.h"
#include "tests/cvdesk/mapping/feature_fixture.h"

namespace {

using feature_test::FeatureTest;
using FeaturePageRulesTest = FeatureTest;

// Rows start at 500 twips, are 350 twips tall and round down. So 849 is still row 0 and 850 is row
// 1, 10650 is row 29 (MAN) and 11000 is row 30. A point above the grid gives a negative row: -300
// gives -3 and 499 gives -1.
TEST(FeaturePageRules, DropRows) {
  const std::pair<Long, Integer> cases[] = {{499, -1}, {500, 0}, {849, 0}, {850, 1}, {10650, 29}, {11000, 30}, {-300, -3}};
  for (const auto& [y, row] : cases) EXPECT_EQ(Drop_Row(y), row) << y;
}

// The editor is chosen by CV number alone. CV 47, CV 396 and CV 0 get no editor, although CV 46
// and CV 120 next to them do.
TEST(FeaturePageRules, EditorsByCv) {
  const std::pair<Long, Feature_Editor> cases[] = {
      {155, Feature_Editor::Optionen},  {120, Feature_Editor::Optionen},  {33, Feature_Editor::Optionen},
      {46, Feature_Editor::Optionen},   {47, Feature_Editor::None},       {430, Feature_Editor::SM_Gruppe},
      {507, Feature_Editor::SM_Gruppe}, {823, Feature_Editor::SM_Gruppe}, {513, Feature_Editor::SOptionen},
      {570, Feature_Editor::SOptionen}, {697, Feature_Editor::SOptionen}, {0, Feature_Editor::None},
      {396, Feature_Editor::None},
  };
  for (const auto& [cv_number, editor] : cases) EXPECT_EQ(Editor_For_CV(cv_number), editor) << cv_number;
}

// A drop on a row writes only if the feature is not already there. Shunting with CV 156 = 3 writes
// nothing on row 3 but does on row 4, and writes again on row 3 once CV 156 is 0. An info (kind
// 15) writes even on its own row, and a script (kind 11) does not.
TEST_F(FeaturePageRulesTest, ADropOnTheOwnRowSetsAgainOnlyWhatIsNotThere) {
  cv(156, 3);
  cls_Feature shunting;
  shunting.Klasse = 0;
  shunting.CV_Num = 156;
  shunting.FTastIndex = 3;
  EXPECT_FALSE(Grid_Drop_Sets(shunting, 3));
  EXPECT_TRUE(Grid_Drop_Sets(shunting, 4));
  cv(156, 0);
  EXPECT_TRUE(Grid_Drop_Sets(shunting, 3));
  cls_Feature info;
  info.Klasse = 15;
  info.FTastIndex = 3;
  EXPECT_TRUE(Grid_Drop_Sets(info, 3));
  cls_Feature script;
  script.Klasse = 11;
  script.FTastIndex = 3;
  EXPECT_FALSE(Grid_Drop_Sets(script, 3));
  EXPECT_TRUE(Grid_Drop_Sets(script, 5));
}

// Storing the same text leaves the modified flag off. Index 30 is outside the keys and stores
// nothing.
TEST_F(FeaturePageRulesTest, RenamingStoresOnlyARealChange) {
  P().set_TastenInfo(4, "Pfeife");
  Set_Modified(false);
  Set_Tasten_Info(4, "Pfeife");
  EXPECT_FALSE(c->Project_Modified);
  Set_Tasten_Info(4, "Glocke");
  EXPECT_EQ(P().TastenInfo(4), "Glocke");
  EXPECT_TRUE(c->Project_Modified);
  Set_Tasten_Info(30, "x");
  EXPECT_EQ(P().TastenInfo(30), "");
}

}  // namespace
