// setdesk's script model without windows: keys through conversions, CV values and texts from the
// current set, and the database writes of whole scripts as one transaction each.
#include <gtest/gtest.h>

#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_host.h"
#include "setdesk/scripts/setdesk_script_host.h"
#include "tests/common/script/script_test_support.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

using scripttest::st;
using sdtest::Sqlite;
using sdtest::Sqlite_Count;

class SdScriptModel : public sdtest::SetdeskTest {
 protected:
  void SetUp() override {
    SetdeskTest::SetUp();
    db_path = Fresh_Database();
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
  }
  std::string db_path;
};

TEST_F(SdScriptModel, TheKeySurvivesTheEditorsRoundTrip) {
  EXPECT_EQ(cls_script().ScriptID, 0);
  auto stored = scripttest::script("S", {st(1, {3, 7, 2, 0}), st(28, {1, 1, 9})});
  stored->ScriptID = 17;
  cls_script edit;
  edit.Import_ksq_2_Listindex(*stored);
  stored->Import_Listindex_2_ksq(edit);
  EXPECT_EQ(stored->ScriptID, 17);
  EXPECT_EQ(stored->ScriptState(1).Parameter(2), 9);
}

TEST_F(SdScriptModel, CvValuesAndTextsComeFromTheCurrentSet) {
  const Long a = Add_Set("A", 10);
  Put_CV(981, 4);
  const Long b = Add_Set("B", 11);
  Put_CV(981, 30);
  // A timer loaded from CV 981 (p1 = 2) in the current set's script.
  Project_Scripts().Add(scripttest::script("T", {st(12, {0, 2})}));
  c().DBConn.set_AktCVSetID(a);
  EXPECT_EQ(script_host().Get_CV_Wert(981), 4);
  const std::string text_a = Get_ScriptCV_Text(981, true);
  c().DBConn.set_AktCVSetID(b);
  EXPECT_EQ(script_host().Get_CV_Wert(981), 30);
  const std::string text_b = Get_ScriptCV_Text(981, true);
  EXPECT_EQ(text_a.rfind("Script1-Timer-Zeit = ", 0), 0u) << text_a;
  EXPECT_NE(text_a, text_b) << "the value of the set that is current";
  EXPECT_EQ(Get_ScriptCV_Text(982, true), "");
  EXPECT_EQ(script_host().Get_CV_Wert(999), 0) << "a CV the set lacks";
}

TEST_F(SdScriptModel, SavingAScriptIsOneTransaction) {
  Add_Set("A", 10);
  auto s = scripttest::script("N", {st(16, {1, 2}), st(6, {0})});
  ASSERT_TRUE(setdesk::Save_Script_to_DB(*s));
  EXPECT_EQ(s->ScriptID, 1);
  EXPECT_EQ(Sqlite(db_path, "SELECT State, Command, Par1, Par2 FROM Scriptstates ORDER BY State;"), "0|16|1|2\n1|6|0|0\n");

  // The states of a new script are refused: no row is left and the key stays 0.
  Sqlite(db_path, "CREATE TRIGGER refuse BEFORE INSERT ON Scriptstates BEGIN SELECT RAISE(ABORT, 'x'); END;");
  auto t = scripttest::script("M", {st(24, {0, 1})});
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(setdesk::Save_Script_to_DB(*t));
  EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_db_scripts_failed") + "\n" + db_path + "\n" +
                                                 OwnText("setdesk_db_cause_refused"));
  EXPECT_EQ(dialogs().records().back().title, "Achtung");
  EXPECT_EQ(t->ScriptID, 0);
  EXPECT_EQ(Sqlite_Count(db_path, "SELECT count(*) FROM Scripte;"), 1);
  // An existing script keeps its stored states.
  s->ScriptState(0).set_Command(24);
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(setdesk::Save_Script_to_DB(*s));
  EXPECT_EQ(Sqlite(db_path, "SELECT Command FROM Scriptstates ORDER BY State;"), "16\n6\n");
}

TEST_F(SdScriptModel, NewScriptsTakeTheirRowsAndWithoutASetNothingIsAdded) {
  setdesk::Setdesk_Script_Host* host = setdesk::Setdesk_Host();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->Lists_Sounds());
  EXPECT_FALSE(host->Switch_Box_Sets_CV());
  EXPECT_EQ(host->Edit_Script(), nullptr);
  // No current set: the list refuses with a message.
  dialogs().answer_message(ui::MsgResult::OK);
  New_Script();
  EXPECT_EQ(Project_Scripts().Count(), 0);
  Add_Set("A", 10);
  New_Script();
  ASSERT_EQ(Project_Scripts().Count(), 1);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "Script1");
  EXPECT_EQ(Sqlite(db_path, "SELECT ScriptID, SetID, ScriptName FROM Scripte;"), "1|1|Script1\n");
  // The file dialogs start in the database folder until a script file was chosen.
  c().Database_Path = tmp();
  EXPECT_EQ(host->Script_Folder(), tmp());
  c().LastScriptdir = "/x/";
  EXPECT_EQ(host->Script_Folder(), "/x/");
}

}  // namespace
