/*
 * Tests the text summaries built from the script list: what a script CV is used for, timer times
 * in the user's locale, and the key, output and CV lists of one script. Each test fills
 * `scripts()` and the fake `host()` CVs before it asks for a summary. The default locale is
 * restored after each test, so a German locale cannot leak into later tests.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "common/script/mod_scripts.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;

class ScriptSummariesTest : public ScriptTest {
 protected:
  // Other tests format numbers with the C locale, so the default is reset before the base
  // teardown.
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    ScriptTest::TearDown();
  }
};

TEST_F(ScriptSummariesTest, CvTextNamesTheFirstScriptThatUsesTheCv) {
  host().cvs = {{983, 7}, {984, 21}, {986, 3}, {987, 2}, {988, 40}};
  scripts().Add(script("A", {st(2), st(1, {1, 1, 0, 1})}));
  scripts().Add(script("B", {st(1, {1, 1, 0, 1}), st(4, {35}), st(15, {4, 6, 3}), st(21, {7, 0, 0, 1})}));
  scripts().Add(script("C", {st(5, {0, 4, 8}), st(7, {0, 9, 0, 1}), st(22, {0, 4, 10}), st(23, {0, 4, 11}),
                             st(29, {12, 13, 3}), st(15, {2, 14, 2}), st(15, {6, 15, 3}), st(29, {16, 0, 1})}));
  QLocale::setDefault(QLocale::c());
  // The text names the first script, by position, that uses the CV. CV 980 is used by no script
  // here, so its text is empty. Output numbers come from direct values or from CVs, as in the
  // state tests.
  const std::pair<Long, std::string> cases[] = {
      {980, ""},
      {981, "Script1-Sound-Lautstärke"},
      {983, "Script2-Funktionstaste F7"},
      {984, "Script2-Ausgang FA20 schalten"},
      {986, "Script2-Ausgang FA20 PWM (0-31)"},
      {987, "Script2-Reed-Eingang IN3"},
      {988, "Script3-Parameterwert"},
      {989, "Script3-Lok-Geschwindigkeit"},
      {990, "Script3-Eventwert"},
      {991, "Script3-Variablenwert"},
      {992, "Script3-Ziellautstärke"},
      {993, "Script3-Fade-Zeit"},
      {994, "Script3-Ausgang FA1 PWM (0-31)"},  // output 2 is FA1
      {995, "Script3-Ausgang FA2 PWM (0-31)"},  // output from CV 986 = 3
      {996, "Script3-Ziellautstärke"},
  };
  for (const auto& [cv, text] : cases) EXPECT_EQ(Get_ScriptCV_Text(cv, false), text) << cv;
}

TEST_F(ScriptSummariesTest, TimerTextInTheStateUnitAndTheUserLocale) {
  host().cvs = {{990, 15}};
  scripts().Add(script("T", {st(12, {0, 11, 0})}));
  cls_Scriptstate& s = scripts().Item(1).ScriptState(0);
  // Units 0 and 3 both give seconds with one decimal place, and unit 7 gives no time at all. Only
  // the unit changes from case to case, while the CV value stays 15.
  const std::pair<Long, std::string> units[] = {{0, "1.5s"}, {3, "1.5s"}, {1, "15ms"}, {2, "150ms"},
                                                {4, "15s"},  {5, "150s"}, {6, "1500s"}, {7, ""}};
  for (const auto& [unit, time] : units) {
    s.set_Parameter(2, unit);
    EXPECT_EQ(Get_ScriptCV_Text(990, false), "Script1-Timer-Zeit = " + time) << unit;
  }
  // The German locale writes a decimal comma, and a whole value such as 3 is shown without one.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  s.set_Parameter(2, 0);
  EXPECT_EQ(Get_ScriptCV_Text(990, false), "Script1-Timer-Zeit = 1,5s");
  host().cvs[990] = 30;
  EXPECT_EQ(Get_ScriptCV_Text(990, false), "Script1-Timer-Zeit = 3s");
}

TEST_F(ScriptSummariesTest, OwnStateOfTheEditedScriptEndsTheSearch) {
  scripts().Add(script("A", {st(2)}));
  scripts().Add(script("B", {st(1, {5, 5, 0, 1})}));
  scripts().Item(1).set_In_Editor(true);
  // The editor's working copy of script 1 refers to CV 985 in state 1, its Text_State.
  cls_script edit;
  // The editor works on a copy in list form. Its Text_State marks the state whose own CV reference
  // should not describe itself.
  edit.Import_ksq_2_Listindex(scripts().Item(1));
  edit.set_ScriptState(1, st(1, {3, 5, 0, 1}));
  edit.set_State_Count(2);
  edit.set_Text_State(1);
  host().editor_open = true;
  host().edit_script = &edit;

  // When the copy's text state is the first use of the CV, the search ends with an empty text and
  // sets Own_CV_Ref. Script 2 also uses CV 985, yet it is never reached.
  EXPECT_EQ(Get_ScriptCV_Text(985, false), "");
  EXPECT_TRUE(edit.Own_CV_Ref());
  edit.set_Own_CV_Ref(false);
  // With true as the second argument, the editor's script is described under its own number, and
  // the flag stays clear.
  EXPECT_EQ(Get_ScriptCV_Text(985, true), "Script1-Sound-Lautstärke");
  EXPECT_FALSE(edit.Own_CV_Ref());
  edit.set_Text_State(0);  // another state of the copy uses the CV: a description
  EXPECT_EQ(Get_ScriptCV_Text(985, false), "Script1-Sound-Lautstärke");
}

TEST_F(ScriptSummariesTest, KeyOutputAndCvLists) {
  host().cvs = {{988, 40}, {981, 29}, {982, 3}};
  scripts().Add(script("K", {st(4, {5}), st(4, {28}), st(4, {40}), st(4, {33}), st(4, {5}), st(4, {27}),
                             st(15, {0, 0, 0}), st(15, {21, 0, 0}), st(15, {2, 0, 1}), st(15, {22}),
                             st(12, {0, 40}), st(1, {0, 5, 0, 1}), st(32, {0, 0}), st(29, {1, 1, 3})}));
  scripts().Add(script("E", {}));
  // Duplicate keys are listed once. Key 33 reads CV 981, which holds 29 and gives MAN. The CV list
  // is sorted ascending and has no duplicates.
  EXPECT_EQ(Get_Script_Keys_Text(1), "F0,F6,F28,MAN");  // the CV-supplied key 40 names no key
  EXPECT_EQ(Get_Script_Outputs_Text(1), "FA0v,FA2,FA20");
  EXPECT_EQ(Get_Script_CVs_Text(1), "981,982,985,988,1019");
  EXPECT_EQ(Get_Script_Keys_Text(2), "");
  EXPECT_EQ(Get_Script_Outputs_Text(2), "");
  EXPECT_EQ(Get_Script_CVs_Text(2), "");
}

}  // namespace
