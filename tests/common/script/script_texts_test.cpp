// The words for a state's parameters: derived choices, fixed texts and texts of script CVs.
#include <gtest/gtest.h>

#include "common/script/script_errors.h"
#include "common/script/script_texts.h"
#include "common/ui/text_table.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;

class ScriptTextsTest : public ScriptTest {};

// Each row gives p0 to p3 of a command 1 state and the list indexes expected back. Traced from the
// rows: p1 of 3 gives volume 3, or 13 when p3 is 1. For p2, 0 and 1 give loop 8 with end 0 and end
// 1, and 10 and 11 give loops 0 and 1 with end 1. For p0, 28 gives key 0, 0 gives key 1, 32 gives
// 30 and 73 gives 71, while 30, 74 and -1 fall back to 0.
TEST_F(ScriptTextsTest, DerivedChoicesOfAState) {
  struct Case {
    Long p0, p1, p2, p3;
    Long volume, loop, end, key;
  };
  const Case cases[] = {
      {28, 3, 0, 0, 3, 8, 0, 0},    {0, 3, 1, 1, 13, 8, 1, 1},   {27, 9, 2, 0, 9, 0, 0, 28},
      {29, 0, 10, 0, 0, 0, 1, 29},  {32, 0, 3, 0, 0, 1, 0, 30},  {73, 0, 9, 0, 0, 7, 0, 71},
      {30, 0, 11, 0, 0, 1, 1, 0},   {74, 0, 17, 0, 0, 7, 1, 0},  {-1, 0, 18, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const cls_Scriptstate s = st(1, {c.p0, c.p1, c.p2, c.p3});
    SCOPED_TRACE(testing::Message() << c.p0 << "," << c.p1 << "," << c.p2 << "," << c.p3);
    EXPECT_EQ(Volume_Listindex(s), c.volume);
    EXPECT_EQ(Loop_Mode(s), c.loop);
    EXPECT_EQ(End_Mode(s), c.end);
    EXPECT_EQ(Key_Listindex(s), c.key);
  }
}

// Indexes outside a text table give an empty string: loop 9, end 2, compare 0. Key -3 reads as
// "-". Get_CVRef_Text with true and 3 names CV 983. Get_Compare_Text throws for 4 instead of
// returning empty.
TEST_F(ScriptTextsTest, FixedTexts) {
  cls_script s;
  EXPECT_EQ(Get_Volume_Text(s, 0), "-0 dB");
  EXPECT_EQ(Get_Volume_Text(s, 9), "-27 dB");
  EXPECT_EQ(Get_Loop_Text(0), "Einmal abspielen");
  EXPECT_EQ(Get_Loop_Text(7), "Loop-Anzahl = 8");
  EXPECT_EQ(Get_Loop_Text(8), "Loop bis Sound Beenden");
  EXPECT_EQ(Get_Loop_Text(9), "");
  EXPECT_EQ(Get_End_Text(1), "Bei Ende vorspringen bis Loop-Ende");
  EXPECT_EQ(Get_End_Text(2), "");
  EXPECT_EQ(Get_Key_Text(s, 5), "Wenn F5");
  EXPECT_EQ(Get_Key_Text(s, 29), "Wenn MAN");
  EXPECT_EQ(Get_Key_Text(s, -3), "Wenn -");
  EXPECT_EQ(Get_OnOff_Text(2), "ist Ein");
  EXPECT_EQ(Get_OnOff_Text(0), "ist Aus");
  EXPECT_EQ(Get_Goto_Text(12), "dann gehe zu State 12");
  EXPECT_EQ(Get_Value_Name(23), "unknown");
  EXPECT_EQ(Get_Value_Text(4, 77), "77");
  EXPECT_EQ(Get_CVRef_Text(true, 3), "in CV#983");
  EXPECT_EQ(Get_CVRef_Text(false, 3), "in CV#-");
  EXPECT_EQ(Get_Compare_Text(0), "") << "a program without its own table has none";
  EXPECT_THROW(Get_Compare_Text(4), ScriptIndexError);
}

// The host holds 7 in CV 982. Script 1 is placed in the collection and opened in the editor as a
// copy, and that copy is what the host hands back as the edit script. Text_State chooses the state
// a text is written for, and Own_CV_Ref is cleared before each call.
TEST_F(ScriptTextsTest, ScriptCvTextsNameTheUserTheCvOrItsValue) {
  host().cvs[982] = 7;
  // Script 1 is open in the editor; its state 0 takes its volume from CV 982.
  scripts().Add(script("S1", {st(1, {1, 2, 0, 1})}));
  scripts().Item(1).set_In_Editor(true);
  cls_script edit(scripts().Item(1));
  host().edit_script = &edit;
  host().editor_open = true;

  edit.set_Text_State(0);
  edit.set_Own_CV_Ref(false);
  EXPECT_EQ(Get_Volume_Text(edit, 12), "CV#982 = 7") << "the state itself uses the CV: its value";
  edit.set_Own_CV_Ref(false);
  // Key index 32 names CV 982 as a key source, and its value 7 shows as F7.
  EXPECT_EQ(Get_Key_Text(edit, 32), Txt(523) + " CV#982 (F7)");

  // Described for another state, the CV names the state that feeds it.
  edit.set_Text_State(5);
  cls_script other;
  other.set_Text_State(0);
  other.set_Own_CV_Ref(false);
  // Index 13 names CV 983, which no state feeds, so only the number appears. Index 12 names CV
  // 982, and its text starts with the name of the script that feeds it.
  EXPECT_EQ(Get_Volume_Text(other, 13), "CV#983") << "a CV nothing feeds: its number";
  const std::string user = Get_Volume_Text(other, 12);
  EXPECT_EQ(user.rfind("CV#982 (Script1", 0), 0u) << user;
  EXPECT_EQ(Get_Key_Text(other, 32).rfind(Txt(523) + " = CV#982 (Script1", 0), 0u);
}

}  // namespace
