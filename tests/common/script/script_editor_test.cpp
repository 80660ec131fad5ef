// The script editor without its window: the working copy and its editing operations, the close
// table, the lists each command shows, the items of the list kinds, marks and row geometry.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_editor.h"
#include "common/ui/text_table.h"
#include "tests/common/script/script_editor_support.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;

// Fixture that puts one script into the test context's collection and loads it as script 1.
// variant is declared before model, so it is destroyed after the model that refers to it.
class EditModelTest : public ScriptTest {
 protected:
  // Script 1 of the collection holds these states; the model edits it.
  Script_Edit_Model& open(std::initializer_list<cls_Scriptstate> states) {
    Project_Scripts().Add(script("S1", states));
    model = std::make_unique<Script_Edit_Model>(variant);
    model->Load(1);
    return *model;
  }
  // Dereferences the working copy, so it must not be called after Unload, which sets Edit_Script
  // to null.
  cls_script& copy() { return *model->Edit_Script(); }
  std::vector<Long> commands() {
    std::vector<Long> v;
    for (Long i = 0; i < copy().State_Count(); ++i) v.push_back(copy().ScriptState(i).Command());
    return v;
  }
  editortest::TestVariant variant;
  std::unique_ptr<Script_Edit_Model> model;
};

TEST_F(EditModelTest, LoadMarksTheStoredScriptAndOnlyAWriteBackChangesIt) {
  Script_Edit_Model& m = open({st(24, {0, 1}), st(6, {0})});
  const auto before = states_of(Project_Scripts().Item(1));
  EXPECT_TRUE(Project_Scripts().Item(1).In_Editor());
  // Row 2 is the empty row past the two states, so this appends and the count becomes 3 after the
  // write-back.
  m.Set_Command(2, 24, 0);
  copy().ScriptState(0).set_Parameter(1, 7);
  EXPECT_EQ(states_of(Project_Scripts().Item(1)), before) << "edits stay in the working copy";
  m.Write_Back();
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 3);
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Parameter(1), 7);
  EXPECT_TRUE(Project_Scripts().Item(1).In_Editor()) << "still open until unloaded";
  m.Unload();
  EXPECT_FALSE(Project_Scripts().Item(1).In_Editor());
  EXPECT_EQ(m.Edit_Script(), nullptr);
}

TEST_F(EditModelTest, TheCloseTableAsksAndDecidesByModeAndModification) {
  using Q = Script_Edit_Model::Question;
  using A = Script_Edit_Model::Close_Action;
  using R = ui::MsgResult;
  struct Case {
    Script_End mode;
    bool modified;
    R answer;
    Q question;
    A action;
  };
  // Cancel fills the answer wherever no question is asked. Ask and By_Program ask only when
  // modified: Ask asks Yes_No_Cancel and By_Program asks Yes_No. Save and Discard never ask.
  const Case cases[] = {
      {Script_End::Ask, false, R::Cancel, Q::None, A::Discard},
      {Script_End::Ask, true, R::Yes, Q::Yes_No_Cancel, A::Save},
      {Script_End::Ask, true, R::No, Q::Yes_No_Cancel, A::Discard},
      {Script_End::Ask, true, R::Cancel, Q::Yes_No_Cancel, A::Stay},
      {Script_End::By_Program, true, R::Yes, Q::Yes_No, A::Save},
      {Script_End::By_Program, true, R::No, Q::Yes_No, A::Discard},
      {Script_End::By_Program, false, R::Cancel, Q::None, A::Discard},
      {Script_End::Save, false, R::Cancel, Q::None, A::Save},
      {Script_End::Save, true, R::Cancel, Q::None, A::Save},
      {Script_End::Discard, true, R::Cancel, Q::None, A::Discard},
  };
  Script_Edit_Model& m = open({st(2)});
  for (const Case& c : cases) {
    // The mode is stored as a Long in Akt_End_Setting and the flag is set directly, so a single
    // loaded model serves every case.
    m.Akt_End_Setting = static_cast<Long>(c.mode);
    m.Script_Modified = c.modified;
    EXPECT_EQ(m.Close_Question(), c.question) << static_cast<int>(c.mode) << c.modified;
    EXPECT_EQ(m.Decide_Close(c.answer), c.action) << static_cast<int>(c.mode) << c.modified;
  }
}

TEST_F(EditModelTest, AppendingUsesTheEmptyRowAndAnotherCommandZeroesTheParameters) {
  Script_Edit_Model& m = open({st(24, {1, 2}), st(24, {3, 4}), st(2)});
  // False means the row already held a state; true means the empty row was taken and the count
  // grew.
  EXPECT_FALSE(m.Set_Command(0, 24, 24));
  EXPECT_EQ(copy().ScriptState(0).Parameter(1), 2) << "the same command keeps its parameters";
  EXPECT_FALSE(m.Set_Command(1, 6, 24));
  for (int k = 0; k < 7; ++k) EXPECT_EQ(copy().ScriptState(1).Parameter(k), 0) << k;
  copy().ScriptState(3).set_Parameter(2, 9);
  EXPECT_TRUE(m.Set_Command(3, 2, 0));
  EXPECT_EQ(copy().State_Count(), 4);
  EXPECT_EQ(copy().ScriptState(3).Parameter(2), 0);
  // After the append the row past the end reads as command 0.
  EXPECT_EQ(copy().ScriptState(4).Command(), 0) << "the next row is the empty row";
}

TEST_F(EditModelTest, InsertMovesJumpTargetsAndTheNextClickCopiesTheStateNowInThatRow) {
  // Jumps at 0 (to 3) and 4 (to 1); state 4 is "Variable setzen" 5.
  Script_Edit_Model& m = open({st(6, {3}), st(2), st(3), st(24, {0, 5}), st(6, {1})});
  // Clicking row 2 inserts an empty row there and waits for the next click to fill it. Jump
  // targets at 2 or above move up by one, so 3 becomes 4, while 1 stays 1.
  EXPECT_EQ(m.Click_Number(2), Script_Edit_Model::Number_Click::Inserted);
  EXPECT_TRUE(m.Insert_Pending);
  EXPECT_EQ(m.Insert_Row, 2);
  EXPECT_EQ(commands(), (std::vector<Long>{6, 2, 0, 3, 24, 6}));
  EXPECT_EQ(copy().ScriptState(0).Parameter(0), 4) << "a target at or above 2 moves up";
  EXPECT_EQ(copy().ScriptState(5).Parameter(0), 1) << "a target below 2 stays";
  // Row 5 now holds the former state 4, which is copied (its target moves by 2 - 5).
  EXPECT_EQ(m.Click_Number(5), Script_Edit_Model::Number_Click::Copied);
  EXPECT_FALSE(m.Insert_Pending);
  EXPECT_EQ(copy().ScriptState(2).Command(), 6);
  EXPECT_EQ(copy().ScriptState(2).Parameter(0), 1) << "1 + 2 - 5 is below 1: kept as copied";
  EXPECT_EQ(copy().State_Count(), 6);
}

TEST_F(EditModelTest, DeletingLowersTheTargetsAboveAndEndsAPendingInsertion) {
  Script_Edit_Model& m = open({st(6, {3}), st(2), st(3), st(24), st(6, {1})});
  // Inserting at 4 leaves state 0's target 3 as it was, since 3 is below 4.
  m.Click_Number(4);
  ASSERT_TRUE(m.Insert_Pending);
  ASSERT_TRUE(m.Delete_Needs_Question(1));
  // Deleting row 1 lowers targets above 1, so 3 becomes 2, and ends the pending insertion.
  m.Delete_State(1);
  EXPECT_EQ(copy().State_Count(), 5);
  EXPECT_EQ(copy().ScriptState(0).Parameter(0), 2);
  EXPECT_FALSE(m.Insert_Pending) << "the pending row now holds a real state";
  const auto before = states_of(copy());
  // With no insertion pending, the click inserts a new empty row at 1, and the former row 1 moves
  // to row 2.
  EXPECT_EQ(m.Click_Number(1), Script_Edit_Model::Number_Click::Inserted) << "no copy over a real state";
  EXPECT_EQ(copy().State_Count(), 6);
  EXPECT_EQ(copy().ScriptState(2), before[1]);
}

TEST_F(EditModelTest, TheLastStateIsRemovedWithoutAQuestionAndTheLimitIs256) {
  Script_Edit_Model& m = open({st(2), st(3, {}, "Ende")});
  // Deleting the last state needs no question.
  EXPECT_FALSE(m.Delete_Needs_Question(1));
  m.Truncate_At(1);
  EXPECT_EQ(copy().State_Count(), 1);
  // The removed state's info "Ende" is gone from the row past the end.
  EXPECT_EQ(copy().ScriptState(1).Info(), "");
  for (Long i = 1; i < 255; ++i) m.Set_Command(i, 2, 0);
  ASSERT_EQ(copy().State_Count(), 255);
  EXPECT_TRUE(m.Set_Command(255, 3, 0));
  EXPECT_EQ(copy().State_Count(), 256);
  // At 256 states a click on a row number neither inserts nor copies.
  EXPECT_EQ(m.Click_Number(3), Script_Edit_Model::Number_Click::None);
  EXPECT_EQ(copy().State_Count(), 256);
}

TEST_F(EditModelTest, TypedTextFindsTheFirstItemContainingItAndSampleItemsGiveNumbers) {
  const std::vector<std::string> items{"-", "Sound starten", "Abfrage Taste", "Abfrage Parameter"};
  // Matching ignores case and looks for the text anywhere in an item, and the first match wins.
  // "abfr" matches item 2 before item 3, and no match gives -1.
  EXPECT_EQ(Script_Edit_Model::Find_Item(items, "abfr"), 2);
  EXPECT_EQ(Script_Edit_Model::Find_Item(items, "PARAM"), 3);
  EXPECT_EQ(Script_Edit_Model::Find_Item(items, "xyz"), -1);
  Script_Edit_Model& m = open({st(2)});
  EXPECT_EQ(m.Sample_Of_Item(7, 0), 0) << "no samples: the item \"-\" stands for none";
  EXPECT_EQ(m.Sample_Of_Item(20, 0), 0);
  m.SampleList = {{"Pfiff (4)", 4}, {"Glocke (9)", 9}};
  // Kind 7 maps item i to sample i, so item 1 is number 9. Kind 20 puts "-" at item 0, so item 1
  // is the first sample, number 4, and item 0 is 0.
  EXPECT_EQ(m.Sample_Of_Item(7, 1), 9);
  EXPECT_EQ(m.Sample_Of_Item(20, 1), 4);
  EXPECT_EQ(m.Sample_Of_Item(20, 0), 0);
}

TEST(ScriptSampleChoice, TheCommandSaysWhichSampleListItsFirstParameterUses) {
  const std::vector<Script_Sample> samples{{"Pfiff (4)", 4}, {"Glocke (9)", 9}};
  const struct {
    Long command, index;
    std::optional<Long> sample;
  } cases[] = {{1, 1, 9}, {8, 0, 4}, {17, 1, 4}, {17, 0, 0}, {1, 5, 0}, {4, 1, std::nullopt}, {0, 0, std::nullopt}};
  for (const auto& k : cases)
    EXPECT_EQ(Sample_Of_Command_Item(k.command, k.index, samples), k.sample) << k.command << " " << k.index;
}

// ---- lists per command ----

class ParamLayoutTest : public ScriptTest {
 protected:
  Row_Layout layout(cls_Scriptstate& s) {
    // Stands in for CV reads: CV 982 reads 44 and any other CV reads its own number. A selection
    // of 44 therefore shows that the value came through the lookup.
    return Param_Layout(s, [this](Long cv) { return cv == 982 ? 44 : cv; });
  }
};

TEST_F(ParamLayoutTest, ListsFollowTheCommandAndTheParametersTheyDependOn) {
  using M = Param_List_Layout::Mode;
  struct Case {
    cls_Scriptstate state;
    int list;
    M mode;
    std::string caption;
    Long kind;
    Long selection;
  };
  const Case cases[] = {
      {st(2, {1, 2, 3, 4}), 0, M::Hidden, "", 0, 0},
      {st(2), 3, M::Hidden, "", 0, 0},
      {st(1, {5, 7, 0, 1}), 1, M::Shown, Txt(18), 29, 7},
      {st(1, {5, 7, 0, 0}), 1, M::Shown, Txt(18), 9, 7},
      {st(4, {3, 1, 2}), 0, M::Shown, Txt(182) + " / CV", 1, 3},
      {st(5, {17, 2, 9}), 2, M::Shown, Txt(234), 45, 9},
      {st(5, {3, 2, 9}), 2, M::Shown, Txt(234), 4, 9},
      {st(5, {17, 4, 9}), 2, M::Shown, "CV", 29, 9},
      {st(5, {17, 4, 9, 6}), 3, M::Shown, Txt(235), 3, 6},
      {st(12, {5, 3, 0}), 0, M::Shown, Txt(247) + " [0,1s]", 55, 44},
      {st(12, {5, 0, 0}), 0, M::Shown, Txt(247) + " [0,1s]", 55, 5},
      {st(15, {2, 3, 3}), 1, M::Shown, Txt(250) + " (0-31)", 29, 3},
      {st(26, {0, 9, 0, 2}), 3, M::Shown, Txt(333), 37, 2},
      {st(26, {0, 9, 3, 2}), 3, M::Hidden, "", 0, 0},
      {st(27, {0, 5}), 1, M::Shown, "Set-Offset", 4, 5},
      {st(27, {1, 5}), 1, M::Shown, Txt(274), 2, 5},
      {st(27, {7, 5}), 1, M::Shown, Txt(261), 38, 5},
      {st(27, {9, 5}), 1, M::Shown, Txt(261), 2, 5},
      {st(25, {1, 0, 0}), 0, M::Shown, Txt(260), 27, 1},
      {st(25, {1, 0, 1}), 0, M::Shown, Txt(260), 17, 1},
      {st(29, {1, 2, 3}), 1, M::Shown, "Fade-" + Txt(247) + " [0,1s]", 29, 2},
      {st(29, {1, 2, 0}), 1, M::Shown, "Fade-" + Txt(247) + " [s]", 40, 2},
      {st(30, {2, 8, 5, 0}), 1, M::Shown, Txt(353), 49, 8},
      {st(30, {2, 8, 5, 3}), 2, M::Shown, Txt(352), 0, 5},
      {st(31, {6, 8}), 1, M::Untouched, "", 0, 0},
      {st(32, {-1, 8}), 1, M::Untouched, "", 0, 0},
      {st(33, {6, 8}), 0, M::Shown, Txt(135), 46, 6},
      {st(40, {1}), 0, M::Untouched, "", 0, 0},
  };
  for (const Case& c : cases) {
    cls_Scriptstate s = c.state;
    // The list index is 0-based; the message counts lists from 1.
    const Param_List_Layout l = layout(s)[static_cast<std::size_t>(c.list)];
    const std::string what = "command " + std::to_string(c.state.Command()) + " list " + std::to_string(c.list + 1);
    EXPECT_EQ(l.mode, c.mode) << what;
    // Hidden and Untouched lists have no caption, kind or selection to check.
    if (c.mode != M::Shown) continue;
    EXPECT_EQ(l.caption, c.caption) << what;
    EXPECT_EQ(l.kind, c.kind) << what;
    EXPECT_EQ(l.selection, c.selection) << what;
  }
}

TEST_F(ParamLayoutTest, SetCvResetsAValueTheSourceCannotAddress) {
  struct Case {
    Long p2, p3, p2_after, kind;
  };
  const Case cases[] = {{9, 1, 0, 27}, {3, 1, 3, 27}, {16, 2, 0, 17}, {15, 2, 15, 17}, {200, 0, 200, 4}};
  for (const Case& c : cases) {
    // Param_Layout takes the state by reference and may change parameter 2, so the state is
    // checked after the call.
    cls_Scriptstate s = st(30, {0, 0, c.p2, c.p3});
    const auto l = layout(s);
    // The value is reset when it is past the list the source selects. Kind 27 has 4 items, so 3 is
    // kept and 9 becomes 0. Kind 17 has 16, so 15 is kept and 16 becomes 0. Kind 4 has 256, so 200
    // stays.
    EXPECT_EQ(s.Parameter(2), c.p2_after) << c.p2 << "/" << c.p3;
    EXPECT_EQ(l[2].kind, c.kind);
    EXPECT_EQ(l[2].selection, c.p2_after);
  }
}

// ---- items ----

class ParamItemsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    kept_locale = QLocale();
    // The German default locale gives decimal commas such as "0,1s". TearDown restores the saved
    // locale so later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override {
    QLocale::setDefault(kept_locale);
    ScriptTest::TearDown();
  }
  std::vector<std::string> items(Long kind, Long time_base = 0) {
    // Each call replaces the script, and src is pointed at the new one. Row 0's third parameter is
    // the time base for kind 55, and Update_State_Marks takes the mark "Ende" from state 2's info
    // for kind 3.
    s = script("t", {st(12, {0, 0, time_base}), st(2), st(3, {}, "x {Ende}")});
    Update_State_Marks(*s);
    src.script = s.get();
    src.row = 0;
    src.samples = &samples;
    src.volume_items = {"100%", "1"};
    return Param_Items(kind, src);
  }
  std::unique_ptr<cls_script> s;
  std::vector<Script_Sample> samples;
  Param_Items_Source src;
  QLocale kept_locale;
};

TEST_F(ParamItemsTest, EveryKindHasItsCount) {
  const std::pair<Long, std::size_t> counts[] = {
      {0, 0},    {1, 72},   {2, 2},   {3, 256},  {4, 256},  {5, 8},    {6, 23},   {8, 2},   {9, 2},   {10, 18},
      {11, 2},   {12, 21},  {13, 7},  {14, 6},   {15, 19},  {16, 36},  {17, 16},  {18, 256}, {19, 65}, {21, 64},
      {22, 2},   {23, 9},   {24, 28}, {25, 4},   {26, 4},   {27, 4},   {28, 41},  {29, 40}, {30, 2},  {31, 5},
      {32, 10},  {33, 4},   {34, 14}, {35, 32},  {36, 3},   {37, 7},   {38, 3},   {39, 129}, {40, 256}, {41, 4},
      {42, 3},   {43, 10},  {44, 16}, {45, 256}, {46, 6},   {47, 256}, {48, 256}, {49, 256}, {50, 256}, {51, 52},
      {52, 24},  {53, 8},   {54, 2},  {55, 256}, {56, 3},   {57, 3},   {58, 2},   {59, 0},
  };
  // Kinds 0 and 59 have no items.
  for (const auto& [kind, count] : counts) EXPECT_EQ(items(kind).size(), count) << "kind " << kind;
}

TEST_F(ParamItemsTest, ItemsByRule) {
  struct Case {
    Long kind;
    Long time_base;
    std::size_t index;
    std::string text;
  };
  const Case cases[] = {
      {55, 1, 0, "0ms"},        {55, 1, 255, "255ms"},  {55, 0, 0, "0s"},       {55, 0, 1, "0,1s"},
      {55, 0, 255, "25,5s"},    {55, 0, 3, "0,3s"},     {55, 6, 2, "200s"},     {55, 9, 17, "0"},
      {39, 0, 8, "12%"},        {39, 0, 24, "38%"},     {39, 0, 128, "200%"},   {40, 0, 1, "0,1"},
      {40, 0, 10, "1"},         {40, 0, 0, "CV314 [0,1s]"}, {45, 0, 1, "3,5 ms"}, {3, 0, 2, "2 - Ende"},
      {3, 0, 1, "1"},           {46, 0, 4, "Page13.0"}, {46, 0, 5, "Page13.2"}, {1, 0, 28, "F0"},
      {1, 0, 29, "MAN"},        {16, 0, 1, Txt(173) + " 3%"}, {16, 0, 30, Txt(173) + " 96%"},
      {16, 0, 32, "Variable 1  (0-255)"}, {19, 0, 8, "F2-F1"}, {19, 0, 64, "F20"}, {21, 0, 0, "Fahrsound aus"},
      {34, 0, 13, Txt(177) + " 7 " + Txt(342)}, {48, 0, 0, "CV257"}, {52, 0, 23, "CV280"}, {9, 0, 1, "1"},
  };
  for (const Case& c : cases) {
    const auto v = items(c.kind, c.time_base);
    ASSERT_LT(c.index, v.size()) << "kind " << c.kind;
    EXPECT_EQ(v[c.index], c.text) << "kind " << c.kind << " item " << c.index;
  }
  const auto zeros = items(55, 9);
  // Under time base 9 every one of the 256 items is "0".
  EXPECT_EQ(std::count(zeros.begin(), zeros.end(), "0"), 256);
}

TEST_F(ParamItemsTest, SampleListsSelectByNumberAndMarkAMissingSample) {
  EXPECT_EQ(items(7), std::vector<std::string>{"-"}) << "no samples";
  // Kind 7 shows one "-" when there are no samples; kind 20 shows two.
  EXPECT_EQ(items(20), (std::vector<std::string>{"-", "-"}));
  samples = {{"Pfiff (4)", 4}, {"Glocke (9)", 9}};
  EXPECT_EQ(items(20), (std::vector<std::string>{"-", "Pfiff (4)", "Glocke (9)"}));
  struct Case {
    Long kind, number, index;
    bool missing;
  };
  const Case cases[] = {{7, 9, 1, false}, {7, 5, 0, true}, {20, 9, 2, false}, {20, 0, 0, false}, {20, 5, 0, true}};
  for (const Case& c : cases) {
    // A number not in the list selects index 0 and is flagged missing. Number 0 in kind 20 is the
    // "-" item and is not missing.
    const Sample_Selection sel = Select_Sample(c.kind, samples, c.number);
    EXPECT_EQ(sel.index, c.index) << c.kind << "/" << c.number;
    EXPECT_EQ(sel.missing, c.missing) << c.kind << "/" << c.number;
  }
}

// ---- marks and geometry ----

TEST(ScriptEditorMarks, MarksComeFromBracesElseBrackets) {
  const std::pair<std::string, std::string> cases[] = {
      {"ab", ""}, {"{x}", "x"}, {"{}[y]", "y"}, {"}a{b}", "b"}, {"Start [Warten]", "Warten"}, {"a {b} [c]", "b"}, {"{}", ""}};
  for (const auto& [info, mark] : cases) EXPECT_EQ(State_Mark(info), mark) << info;
}

TEST(ScriptEditorMarks, JumpTargetsAreMarkedInTheRowNumbers) {
  auto s = scripttest::script("j", {st(6, {3}), st(4, {0, 0, 9}), st(2), st(2), st(21, {0, 0, 1})});
  // State 0 targets row 3 and state 4 targets row 1, so those two row numbers get the "-> "
  // prefix.
  EXPECT_EQ(Row_Numbers(*s), (std::vector<std::string>{"0", "-> 1", "2", "-> 3", "4"}));
  EXPECT_EQ(Jump_Target(s->ScriptState(0)), 3);
  EXPECT_EQ(Jump_Target(s->ScriptState(2)), std::nullopt);
}

TEST(ScriptEditorGeometry, ColumnsRowsAndScrolling) {
  namespace g = script_geometry;
  // 11535 wide in the units these functions use.
  const Long picture = 12285 - 750;
  EXPECT_EQ(g::Col_Width(picture), 2055);
  std::vector<Long> lefts;
  for (int k = 0; k < 4; ++k) lefts.push_back(g::Param_Left(k, g::Col_Width(picture), 720));
  // The parameter columns start at 2880 and step by 2160.
  EXPECT_EQ(lefts, (std::vector<Long>{2880, 5040, 7200, 9360}));
  EXPECT_EQ(g::Param_Width(picture, 720, false), 2055);
  EXPECT_EQ(g::Param_Width(picture, 720, true), 2063);
  EXPECT_EQ(g::Command_Left(true, 2), 2160);
  EXPECT_EQ(g::Command_Left(false, 2), 720);
  EXPECT_EQ(g::Visible_Rows(7200, 600), 10);
  // The scroll range is 63 per hidden row: 30 - 10 = 20 rows give 1260. A script shorter than the
  // window still gets 63.
  EXPECT_EQ(g::Scroll_Max(30, 10), 1260);
  EXPECT_EQ(g::Scroll_Max(5, 10), 63);
  // Full scroll moves 20 rows of 600, which is 12000. With fewer rows than the window the offset
  // stays 0.
  EXPECT_EQ(g::Scroll_Offset(1260, 1260, 30, 10, 600), 12000);
  EXPECT_EQ(g::Scroll_Offset(63, 63, 5, 10, 600), 0) << "a short script does not move";
  EXPECT_EQ(g::Wheel_Value(0, 1260, -1), 63);
  EXPECT_EQ(g::Wheel_Value(1250, 1260, -1), 1260);
  EXPECT_EQ(g::Wheel_Value(63, 1260, 1), 0);
  // A wheel step moves 63 per notch against the sign and clamps to 0..1260: 200 - 2 * 63 = 74, and
  // 1250 + 63 stops at 1260.
  EXPECT_EQ(g::Wheel_Value(200, 1260, 2), 74);
}

}  // namespace
