// sounddesk's scripts on the common script code: the host's answers (sample names from the sample
// table, CVs through Set_CV_Value), the used-samples text, and script files written and read
// without a form conversion.
#include <gtest/gtest.h>

#include "common/platform/codepage.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "sounddesk/scripts/sounddesk_script_host.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/test_env.h"

namespace {

// Builds a standalone state: parameters are filled from index 0 in the given order, and the info
// text is moved in.
cls_Scriptstate sd_state(Long command, std::initializer_list<Long> params = {}, std::string info = {}) {
  cls_Scriptstate s;
  s.set_Command(command);
  Long k = 0;
  for (Long v : params) s.set_Parameter(k++, v);
  s.set_Info(std::move(info));
  return s;
}

// Appends a script to the project collection and copies the states into it in order. The returned
// reference points into the collection.
cls_script& sd_add_script(const std::string& name, std::initializer_list<cls_Scriptstate> states) {
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name(name);
  s.set_State_Count(static_cast<Long>(states.size()));
  Long i = 0;
  for (const auto& st : states) s.set_ScriptState(i++, st);
  return s;
}

// Ends every line with CR LF, the line ending of the files these tests write by hand.
std::string sd_crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

class SdScriptsModel : public sdtest::SounddeskTest {
 protected:
  // Any dialog that a test did not answer fails the test. Entry 7 has a name but ART 0;
  // Get_Sound_String still names it, unlike the parameter text.
  void SetUp() override {
    SounddeskTest::SetUp();
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
    c().Samples[2].ART = 1;
    c().Samples[2].NAME = "Pfiff.wav";
    c().Samples[5].ART = 4;
    c().Samples[5].NAME = "Kohle.wav";
    c().Samples[7].ART = 0;  // an empty entry that still carries a name
    c().Samples[7].NAME = "alt.wav";
  }
};

TEST_F(SdScriptsModel, TheContextInstallsSounddesksHost) {
  EXPECT_NE(dynamic_cast<sounddesk::Sounddesk_Script_Host*>(&script_host()), nullptr);
  EXPECT_TRUE(script_host().Scripts_In_File_Form());
  EXPECT_EQ(script_host().Get_Sample_Name(5), "Kohle.wav");
  // Sample numbers outside the table, whether beyond it or negative, give an empty name rather
  // than an error.
  EXPECT_EQ(script_host().Get_Sample_Name(260), "");
  EXPECT_EQ(script_host().Get_Sample_Name(-1), "");
}

TEST_F(SdScriptsModel, SoundStringNamesEachStartedSampleOnceInAscendingOrder) {
  struct Case {
    const char* what;
    std::vector<cls_Scriptstate> states;
    std::string expected;
  };
  // In the first case sample 5 is started before 2 and twice, yet the text lists 2 and then 5,
  // each once.
  const Case cases[] = {
      {"states 0 and 3 start 5, state 1 starts 2",
       {sd_state(1, {5}), sd_state(1, {2}), sd_state(2), sd_state(1, {5})},
       "Pfiff.wav, Kohle.wav"},
      {"no sample, out of range, negative", {sd_state(1, {0}), sd_state(1, {300}), sd_state(1, {-1})}, ""},
      {"an empty entry is named all the same", {sd_state(1, {7})}, "alt.wav"},
      {"other commands start nothing", {sd_state(2, {5}), sd_state(8, {5})}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    cls_script s;
    s.set_State_Count(static_cast<Long>(k.states.size()));
    for (std::size_t i = 0; i < k.states.size(); ++i) s.set_ScriptState(static_cast<Long>(i), k.states[i]);
    EXPECT_EQ(s.Get_Sound_String(), k.expected);
  }
}

TEST_F(SdScriptsModel, AddAndDeleteRebuildTheScriptMenu) {
  int menu = 0;
  // The hook counts menu rebuilds, one for each add and one for each delete.
  c().Hooks.Update_Script_Mnu = [&] { ++menu; };
  New_Script();
  EXPECT_EQ(menu, 1);
  // Project scripts are numbered from 1, and the first new one is named Script1.
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "Script1");
  // Delete_Script asks for confirmation, which is answered Yes in advance.
  dialogs().answer_message(ui::MsgResult::Yes);
  Delete_Script(1);
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(Project_Scripts().Count(), 0);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdScriptsModel, DeletingLeavesTheSwitchCvsAlone) {
  load_table(false);
  set(1);
  make_current(1);
  // CV 837 is set through the host before the delete, so the test can check that removing one of
  // two scripts leaves it at 5.
  sounddesk::Script_Host().Set_CV_Value(837, 0x05);
  sd_add_script("A", {});
  sd_add_script("B", {});
  dialogs().answer_message(ui::MsgResult::Yes);
  Delete_Script(1);
  EXPECT_EQ(script_host().Get_CV_Wert(837), 0x05);
}

TEST_F(SdScriptsModel, ExportedScriptReadsBackWithTheSameValues) {
  // Volume step 3 and loop code 5 in project-file form: a conversion would change both.
  sd_add_script("Anfahren", {sd_state(1, {5, 3, 5, 0}, "los"), sd_state(4, {2, 1, 0}), sd_state(2)});
  const std::string path = tmp() + "anfahren.ktx";
  dialogs().answer_save(path);
  // Export_Scripts(1) writes script 1, and the import appends the read script as item 2. The loop
  // then compares the command, all five parameters and the info of each state.
  Export_Scripts(1);
  ASSERT_TRUE(is_file(path));
  dialogs().answer_open(path);
  Import_Scripts();
  ASSERT_EQ(Project_Scripts().Count(), 2);
  const cls_script& a = Project_Scripts().Item(1);
  const cls_script& b = Project_Scripts().Item(2);
  EXPECT_EQ(b.Name(), "Anfahren");
  ASSERT_EQ(b.State_Count(), a.State_Count());
  for (Long i = 0; i < a.State_Count(); ++i) {
    EXPECT_EQ(b.ScriptState(i).Command(), a.ScriptState(i).Command()) << i;
    for (Long k = 0; k < 5; ++k) EXPECT_EQ(b.ScriptState(i).Parameter(k), a.ScriptState(i).Parameter(k)) << i << " " << k;
    EXPECT_EQ(b.ScriptState(i).Info(), a.ScriptState(i).Info());
  }
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SdScriptsModel, KsjImportTakesOnlyTheScriptsAndNamesWhatItSkips) {
  const std::string path = tmp() + "project.ksj";
  // The project file also holds samples and CVs, which the import must not take over. Its
  // parameter indexes start at 1, so "Parameter",2,9 ends up in Parameter(1). Index 9 and command
  // 40 are out of range; they are dropped and listed in order in the final message.
  testenv::write_file(path, sd_crlf({"\"Samples\"", "\"Sample\",1,\"fremd.wav\"", "\"/Samples\"", "\"Scripts\"",
                                     "\"Script\",1", "\"Name\",\"Horn\"", "\"State\",0", "\"Command\",1",
                                     "\"Parameter\",1,2", "\"Parameter\",2,9", "\"Parameter\",9,4", "\"Info\",\"\"",
                                     "\"State\",1", "\"Command\",40", "\"Info\",\"\"", "\"/Scripts\"", "\"CVs\"",
                                     "\"CV\",1,77", "\"/CVs\""}));
  const std::string samples_before = c().Samples[1].NAME;
  dialogs().answer_open(path);
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  ASSERT_EQ(Project_Scripts().Count(), 1);
  const cls_script& s = Project_Scripts().Item(1);
  EXPECT_EQ(s.Name(), "Horn");
  EXPECT_EQ(s.State_Count(), 2);
  EXPECT_EQ(s.ScriptState(0).Parameter(1), 9) << "the volume step as stored";
  EXPECT_EQ(s.ScriptState(1).Command(), 0) << "a command beyond 33 is left out";
  EXPECT_EQ(c().Samples[1].NAME, samples_before);
  const auto& note = dialogs().records().back();
  EXPECT_EQ(note.text, OwnText("script_import_left_out") + "\n\"Horn\": State 0 \"Parameter\",9" +
                           "\n\"Horn\": State 1 \"Command\",40");
}

TEST_F(SdScriptsModel, AFileEndingInsideTheScriptsKeepsWhatWasRead) {
  const std::string path = tmp() + "cut.ktx";
  // The file stops right after script B's name. Both scripts are kept, and the script number is
  // accepted in quotes as well.
  testenv::write_file(path, sd_crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"A\"", "\"State\",0",
                                     "\"Command\",2", "\"Info\",\"\"", "\"Script\",\"1\"", "\"Name\",\"B\""}));
  dialogs().answer_open(path);
  Import_Scripts();
  ASSERT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "A");
  EXPECT_EQ(Project_Scripts().Item(2).Name(), "B");
}

}  // namespace
