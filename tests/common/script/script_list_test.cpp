/*
 * Tests the script list operations: adding and deleting scripts, exporting one script to a file,
 * importing scripts from script or project files, and moving script CVs on import when they
 * collide. Each test queues its dialog answers in `dialogs()` before calling the operation, and
 * the dialogs consume them in call order. After the operation, the test checks
 * `dialogs().records()`, the fake `host()` counters and the written files. Export and import meet
 * in the round-trip test, which rebuilds every command from its file form.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <random>

#include "common/platform/codepage.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/mod_scripts.h"
#include "common/script/volume_table.h"
#include "common/ui/text_table.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;
using Kind = ui::ScriptedDialogs::Kind;

// Joins the lines into one text, each line ending in CR LF, which is the line end the export
// writes and the import reads.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Wraps the dialog answering so that each export or import call in a test is one step. Answers
// must be queued before the call, because the operation asks for them synchronously.
class ScriptListTest : public ScriptTest {
 protected:
  void add(std::unique_ptr<cls_script> s) { scripts().Add(std::move(s)); }
  // Names the scripts S1, S2, and so on, with no states, so they only fill slots toward the limit
  // of 16.
  void add_empty(int n) {
    for (int i = 0; i < n; ++i) add(script("S" + std::to_string(i + 1), {}));
  }
  // Exports script n to `path` through the save dialog.
  void export_to(Long n, const std::string& path) {
    dialogs().answer_save(path);
    Export_Scripts(n);
  }
  // The import appends to the scripts already in the list, and the new ones come last.
  void import_from(const std::string& path) {
    dialogs().answer_open(path);
    Import_Scripts();
  }
  const ui::ScriptedDialogs::Record& last_dialog() { return dialogs().records().back(); }
  // The limit message puts the count 16 between two texts, so a test compares the whole sentence
  // rather than a hard-coded one.
  std::string limit_text() { return Txt(264) + "16" + Txt(265); }
};

// ---- adding and deleting ----

TEST_F(ScriptListTest, NewScriptNamesByNumberUpToSixteen) {
  // With 15 scripts present, the new one is numbered by its position, giving "Script16". The next
  // call hits the limit and only shows the message.
  add_empty(15);
  New_Script();
  ASSERT_EQ(scripts().Count(), 16);
  EXPECT_EQ(scripts().Item(16).Name(), "Script16");
  dialogs().answer_message(ui::MsgResult::OK);
  New_Script();
  EXPECT_EQ(scripts().Count(), 16);
  EXPECT_EQ(last_dialog().text, "Maximal 16 Scripte möglich!");
  EXPECT_EQ(last_dialog().title, "Information");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Information);
}

// The new name is "Script" plus the count after adding. So after deleting Script1 and adding, the
// count is 2 and two scripts carry the name "Script2".
TEST_F(ScriptListTest, DeleteAsksAndNamesAreNotKeptUnique) {
  New_Script();
  New_Script();
  dialogs().answer_message(ui::MsgResult::Yes);
  Delete_Script(1);
  EXPECT_EQ(last_dialog().text, "Script 'Script1' löschen?");
  EXPECT_EQ(last_dialog().buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(host().modified_calls, 1);
  EXPECT_TRUE(host().modified);
  EXPECT_EQ(host().recalc_calls, 1);
  New_Script();
  EXPECT_EQ(scripts().Item(1).Name(), "Script2");
  EXPECT_EQ(scripts().Item(2).Name(), "Script2");

  // Sprache 1 switches the question to the other language's texts. Answering No leaves the count
  // at 2 and does not add a modified call.
  common_ctx().Sprache = 1;
  dialogs().answer_message(ui::MsgResult::No);
  Delete_Script(2);
  EXPECT_EQ(last_dialog().text, Strings(199, 1) + " 'Script2' ?");
  EXPECT_EQ(last_dialog().title, Strings(199, 1));
  EXPECT_EQ(scripts().Count(), 2);
  EXPECT_EQ(host().modified_calls, 1);
}

// The open editor blocks deletion with only an OK message, and no question is asked.
TEST_F(ScriptListTest, DeleteIsRefusedWhileTheEditorIsOpen) {
  New_Script();
  host().editor_open = true;
  dialogs().answer_message(ui::MsgResult::OK);
  Delete_Script(1);
  EXPECT_EQ(last_dialog().text, Txt(522));
  EXPECT_EQ(scripts().Count(), 1);
}

TEST_F(ScriptListTest, RefreshRedrawsTheList) {
  Refresh_Scripts();
  Scripts_Changed(1);
  EXPECT_EQ(host().redraw_calls, 1);
}

// ---- export ----

TEST_F(ScriptListTest, ExportWritesExactlyTheRecords) {
  // The package form {5,100,72,0} is written in file form, with parameters numbered from 1: volume
  // byte 100 becomes step 3 and loop byte 72 becomes list index 1.
  add(script("Script1", {st(1, {5, 100, 72, 0})}));
  add(script("Zwei", {st(2)}));
  common_ctx().Projektdir = tmp() + "prj/";
  export_to(1, tmp() + "one.ktx");
  const auto& req = last_dialog().file;
  EXPECT_EQ(req.file_name, "Script1");
  EXPECT_EQ(req.initial_folder, tmp() + "prj/");
  EXPECT_EQ(req.filter, "Korva Script (*.ktx)|*.ktx");
  EXPECT_EQ(req.default_ext, "ktx");
  EXPECT_EQ(testenv::read_file(tmp() + "one.ktx"),
            crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"Script1\"", "\"State\",0", "\"Command\",1",
                  "\"Parameter\",1,5", "\"Parameter\",2,3", "\"Parameter\",3,1", "\"Parameter\",4,0", "\"Info\",\"\"",
                  "\"/Scripts\""}));
  // Choosing a file stores its folder, and the next export starts there.
  EXPECT_EQ(common_ctx().LastScriptdir, tmp());

  export_to(2, tmp() + "two");  // no extension: ".ktx" is added
  EXPECT_EQ(last_dialog().file.initial_folder, tmp());  // the last folder now
  EXPECT_EQ(testenv::read_file(tmp() + "two.ktx"),
            crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"Zwei\"", "\"State\",0", "\"Command\",2",
                  "\"Info\",\"\"", "\"/Scripts\""}));
  // Once StdScriptdir is set, it is proposed even though LastScriptdir already holds tmp().
  common_ctx().StdScriptdir = tmp() + "std/";
  export_to(2, tmp() + "three.KTX");  // the extension test is exact
  EXPECT_EQ(last_dialog().file.initial_folder, tmp() + "std/");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp() + "three.KTX.ktx")));
}

TEST_F(ScriptListTest, ExportTextsInTheCodePageWithoutDoubleQuotes) {
  // Checks the non-ASCII characters and the double quote in the texts.
  add(script("Prüfung €", {st(2, {}, "Ab\"c")}));
  export_to(1, tmp() + "t.ktx");
  const std::string bytes = testenv::read_file(tmp() + "t.ktx");
  // The name is written in the code page, one byte per character, and not in UTF-8. Import turns
  // the bytes back into the same characters.
  EXPECT_NE(bytes.find("\"Name\",\"Pr\xFC" "fung \x80\"\r\n"), std::string::npos);
  // A double quote inside a text would end the field, so it is written as an apostrophe. This
  // change survives the import.
  EXPECT_NE(bytes.find("\"Info\",\"Ab'c\"\r\n"), std::string::npos);
  import_from(tmp() + "t.ktx");
  ASSERT_EQ(scripts().Count(), 2);
  EXPECT_EQ(scripts().Item(2).Name(), "Prüfung €");
  EXPECT_EQ(scripts().Item(2).ScriptState(0).Info(), "Ab'c");
}

TEST_F(ScriptListTest, ExportProposesFilenameForAnInvalidName) {
  // The slash cannot stand in a file name, so "Filename" is proposed instead. Cancelling the
  // dialog leaves the last folder untouched.
  add(script("Pfeife/Glocke", {}));
  dialogs().answer_save(std::nullopt);
  Export_Scripts(1);
  EXPECT_EQ(last_dialog().file.file_name, "Filename");
  EXPECT_EQ(common_ctx().LastScriptdir, "");  // cancelled before a folder was chosen
  // An index of 0 opens no dialog, because none is queued and none is needed.
  Export_Scripts(0);  // no script chosen: nothing at all
}

TEST_F(ScriptListTest, ExportAsksBeforeOverwriting) {
  add(script("A", {st(2)}));
  testenv::write_file(tmp() + "a.ktx", "old");
  // Answers in order: save dialog, No to overwrite, the save dialog again, then Yes. This yields
  // four records.
  dialogs().answer_save(tmp() + "a.ktx");
  dialogs().answer_message(ui::MsgResult::No);  // not this one: the dialog comes again
  dialogs().answer_save(tmp() + "a.ktx");
  dialogs().answer_message(ui::MsgResult::Yes);
  Export_Scripts(1);
  const auto& r = dialogs().records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].text, "Script vorhanden. Überschreiben?");
  EXPECT_EQ(r[1].title, "Achtung");  // the German title of the German question
  EXPECT_EQ(r[2].kind, Kind::SaveFile);
  EXPECT_NE(testenv::read_file(tmp() + "a.ktx").find("\"Name\",\"A\""), std::string::npos);
}

TEST_F(ScriptListTest, FailedWriteKeepsTheOldFileAndSaysSo) {
  // A file name that leaves no room for the temporary file beside it: the write cannot start.
  add(script("A", {st(2)}));
  // A 250-character name plus ".ktx" leaves no room for a longer temporary name beside it.
  const std::string path = tmp() + std::string(250, 'k') + ".ktx";
  testenv::write_file(path, "old contents");
  ASSERT_EQ(testenv::read_file(path), "old contents");
  // The Yes answers the overwrite question for the existing file, and the OK answers the failure
  // message that follows.
  dialogs().answer_save(path);
  dialogs().answer_message(ui::MsgResult::Yes);  // overwrite
  dialogs().answer_message(ui::MsgResult::OK);   // the failure
  Export_Scripts(1);
  EXPECT_EQ(last_dialog().text, OwnText("file_save_failed") + "\n" + path);
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(testenv::read_file(path), "old contents");
}

// A cancelled save still counts, because the editor is closed before the dialog opens.
TEST_F(ScriptListTest, ExportClosesAnOpenEditorFirst) {
  add(script("A", {st(2)}));
  host().editor_open = true;
  dialogs().answer_save(std::nullopt);
  Export_Scripts(1);
  EXPECT_EQ(host().close_calls, 1);
}

// ---- export then import ----

// A package-form state of the command with values its parameters can hold.
cls_Scriptstate valid_state(Long c, std::mt19937& rng) {
  // Fills every parameter of command c with a random byte, then fixes the parameters that the
  // conversions restrict. The result round-trips exactly through the file form.
  auto byte = [&] { return static_cast<Long>(rng() % 256); };
  cls_Scriptstate s = st(c);
  const Long n = Get_Param_Count(c);
  for (Long k = 0; k < n; ++k) s.set_Parameter(k, byte());
  switch (c) {
    case 1: {
      const bool from_cv = rng() % 2;
      // For command 1, parameter 3 chooses between a CV index below 40 in parameter 1 and one of
      // the first ten volume table bytes. Parameter 2 always holds a loop byte from one of the 18
      // list indices.
      s.set_Parameter(1, from_cv ? byte() % 40 : Volume_Table[rng() % 10]);
      s.set_Parameter(2, Loop_Listindex_2_ksq(rng() % 18));
      s.set_Parameter(3, from_cv ? 1 : 0);
      break;
    }
    // Commands 8 and 17 keep only 0 or 8 in parameter 1.
    case 8: case 17: s.set_Parameter(1, rng() % 2 ? 8 : 0); break;
    // Command 28 needs parameter 0 below 128, parameter 1 as 0 or 1, and parameter 3 as 0.
    case 28: s.set_Parameter(0, byte() % 128); s.set_Parameter(1, rng() % 2); s.set_Parameter(3, 0); break;
  }
  // The info holds double quotes, braces and non-ASCII letters, so the text handling is exercised
  // for every command.
  s.set_Info("Zustand " + std::to_string(c) + " \"{" + std::to_string(byte()) + "}\" äß");
  return s;
}

TEST_F(ScriptListTest, ExportedScriptImportsBackEqualForEveryCommand) {
  std::mt19937 rng(42);
  auto s = std::make_unique<cls_script>();
  s->set_Name("Alle Befehle");
  Long j = 0;
  // Three rounds over commands 0 to 33 give 102 states. The extra state below makes j equal to
  // 103.
  for (int round = 0; round < 3; ++round)
    for (Long c = 0; c < 34; ++c) s->set_ScriptState(j++, valid_state(c, rng));
  // Byte 100 lies outside the volume table, so this state cannot come back unchanged and is
  // checked separately after the loop.
  s->set_ScriptState(j++, st(1, {9, 100, 8, 0}));  // a byte that is no volume step
  s->set_State_Count(j);
  const cls_script original = *s;
  add(std::move(s));
  export_to(1, tmp() + "all.ktx");
  scripts().Clear();  // the project's script CVs would collide with the copy's
  import_from(tmp() + "all.ktx");
  ASSERT_EQ(scripts().Count(), 1);
  const cls_script& back = scripts().Item(1);
  EXPECT_EQ(back.Name(), "Alle Befehle");
  ASSERT_EQ(back.State_Count(), original.State_Count());
  // The last state is skipped here. Every other state must match once its double quotes become
  // apostrophes, as the export writes them.
  for (Long i = 0; i + 1 < j; ++i) {
    cls_Scriptstate expected = original.ScriptState(i);
    std::string info = expected.Info();
    for (char& ch : info)
      if (ch == '"') ch = '\'';
    expected.set_Info(info);
    EXPECT_EQ(back.ScriptState(i), expected) << "state " << i << ", command " << expected.Command();
  }
  EXPECT_EQ(back.ScriptState(j - 1).Parameter(1), 91);  // volume byte 100 comes back as its step's byte
  EXPECT_TRUE(host().modified);
}

// ---- import ----

TEST_F(ScriptListTest, ImportStopsAtSixteenScripts) {
  // The file holds three scripts, a, b and c. With 14 scripts already present, only two fit.
  const std::string three = crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"a\"", "\"Script\",\"1\"",
                                  "\"Name\",\"b\"", "\"Script\",\"1\"", "\"Name\",\"c\"", "\"/Scripts\""});
  testenv::write_file(tmp() + "three.ktx", three);
  add_empty(14);
  dialogs().answer_open(tmp() + "three.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  ASSERT_EQ(scripts().Count(), 16);
  EXPECT_EQ(scripts().Item(15).Name(), "a");
  EXPECT_EQ(scripts().Item(16).Name(), "b");
  EXPECT_EQ(last_dialog().text, limit_text());

  dialogs().clear();
  // Any dialog without a queued answer now fails the test. With 16 scripts, the import must refuse
  // before it opens the file dialog.
  dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << what; };
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();  // the message comes before any dialog
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].kind, Kind::Message);
}

TEST_F(ScriptListTest, ImportReadsOnlyTheScriptsSectionOfAProjectFile) {
  // The fixture is a project file. Only its "Scripts" section is read, and every other section is
  // skipped.
  import_from(fixture("script/project_with_scripts.ksj"));
  EXPECT_EQ(last_dialog().file.filter, "Korva Script/Projekt (*.ktx;*.ksj)|*.ktx;*.ksj");
  EXPECT_EQ(common_ctx().LastScriptdir, fixture("script/"));
  ASSERT_EQ(scripts().Count(), 2);
  const cls_script& a = scripts().Item(1);
  EXPECT_EQ(a.Name(), "Pfeife");
  ASSERT_EQ(a.State_Count(), 3);
  EXPECT_EQ(a.ScriptState(0), st(4, {2, 1, 2}, "{Taste} F3?"));
  EXPECT_EQ(a.ScriptState(1), st(6, {0}));
  EXPECT_EQ(a.ScriptState(2), st(1, {3, 128, 0, 0}, "Pfiff"));
  EXPECT_EQ(scripts().Item(2).Name(), "Licht");
  EXPECT_EQ(scripts().Item(2).ScriptState(0), st(15, {2, 31, 0}));
}

TEST_F(ScriptListTest, ValuesStartingWithASlashDoNotCloseASkippedSection) {
  // A value field that begins with "/" (a path, a text typed by the user) lies inside a record;
  // only a tag line closes a section.
  const std::pair<const char*, std::string> cases[] = {
      {"path as the last value", crlf({"\"Sample\"", "\"NUMMER\",3", "\"PFAD\",\"/home/a.wav\"", "\"/Sample\""})},
      {"several slash values", crlf({"\"FA_Info\"", "\"INFO\",\"/x\",\"/y\"", "\"/FA_Info\"", "\"SMGR_Info\"",
                                     "\"INFO\",\"/Licht\"", "\"/SMGR_Info\""})},
  };
  for (const auto& [name, before] : cases) {
    SCOPED_TRACE(name);
    // Each case starts from an empty list, so the count of 2 comes only from this file.
    scripts().Clear();
    testenv::write_file(tmp() + "p.ksj", before + crlf({"\"Scripts\"", "\"Script\",1", "\"Name\",\"A\"",
                                                        "\"State\",0", "\"Command\",2", "\"Info\",\"\"",
                                                        "\"Script\",2", "\"Name\",\"B\"", "\"/Scripts\""}));
    import_from(tmp() + "p.ksj");
    ASSERT_EQ(scripts().Count(), 2);
    EXPECT_EQ(scripts().Item(1).Name(), "A");
    EXPECT_EQ(scripts().Item(2).Name(), "B");
  }
}

TEST_F(ScriptListTest, ImportSkipsStatesOutsideTheScript) {
  // States 300 and -1 lie outside the script and are dropped. Each one is listed in the message as
  // "name": State n, while state 0 is kept.
  testenv::write_file(tmp() + "s.ktx",
                      crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"X\"", "\"State\",0", "\"Command\",6",
                            "\"Parameter\",1,0", "\"Info\",\"a\"", "\"State\",300", "\"Command\",5",
                            "\"Parameter\",1,9", "\"Info\",\"b\"", "\"State\",-1", "\"Command\",2", "\"/Scripts\""}));
  dialogs().answer_open(tmp() + "s.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  ASSERT_EQ(scripts().Count(), 1);
  EXPECT_EQ(scripts().Item(1).State_Count(), 1);
  EXPECT_EQ(scripts().Item(1).ScriptState(0), st(6, {0}, "a"));
  EXPECT_EQ(last_dialog().text, OwnText("script_import_left_out") + "\n\"X\": State 300\n\"X\": State -1");
}

TEST_F(ScriptListTest, ImportLeavesOutScriptsWithValuesOutsideBytes) {
  // A parameter of 256 or -1 drops the whole script, and the script is named with the bad-values
  // text. A parameter index of 9 drops only that parameter, so "good" still comes in.
  testenv::write_file(tmp() + "v.ktx",
                      crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"bad\"", "\"State\",0", "\"Command\",15",
                            "\"Parameter\",1,256", "\"Info\",\"\"", "\"Script\",\"1\"", "\"Name\",\"good\"",
                            "\"State\",0", "\"Command\",2", "\"Parameter\",9,-5", "\"Info\",\"\"", "\"Script\",\"1\"",
                            "\"Name\",\"neg\"", "\"State\",1", "\"Command\",24", "\"Parameter\",2,-1", "\"/Scripts\""}));
  dialogs().answer_open(tmp() + "v.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  ASSERT_EQ(scripts().Count(), 1);
  EXPECT_EQ(scripts().Item(1).Name(), "good");
  const std::string bad = OwnText("script_import_bad_values");
  // A parameter index beyond the seven slots is left out too and named with its state.
  EXPECT_EQ(last_dialog().text, OwnText("script_import_left_out") + "\n\"good\": State 0 \"Parameter\",9" + "\n\"bad\" " +
                                    bad + "\n\"neg\" " + bad);
}

// The package keeps script names in a table of one index byte and a counted text each, 1024
// bytes in all: an import that would outgrow it changes nothing.
TEST_F(ScriptListTest, ImportRefusesNamesThePackageCannotHold) {
  // Builds a file with one script, holding a single state with command 2, under the given name.
  auto ktx = [](const std::string& name) {
    return crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"" + name + "\"", "\"State\",0", "\"Command\",2",
                 "\"Info\",\"\"", "\"/Scripts\""});
  };
  struct Case {
    const char* what;
    int existing;  // scripts of 250-character names already in the project
    std::string name;
    bool imported;
  };
  // The arithmetic behind the cases: four 250-character names take 4 × (1 + 1 + 250) = 1008 bytes.
  // A 14-character name adds 1 + 1 + 14 = 16, filling 1024 exactly, while 15 characters need 1025.
  // A lone name of 255 characters fits and one of 256 does not.
  for (const Case& c : {Case{"255 characters", 0, std::string(255, 'a'), true},
                        Case{"256 characters", 0, std::string(256, 'a'), false},
                        Case{"the last bytes of the table", 4, std::string(14, 'b'), true},
                        Case{"one byte too many together", 4, std::string(15, 'b'), false}}) {
    scripts().Clear();
    dialogs().clear();
    host().modified = false;
    for (int k = 0; k < c.existing; ++k) add(script(std::string(250, static_cast<char>('c' + k)), {}));
    testenv::write_file(tmp() + "n.ktx", ktx(c.name));
    dialogs().answer_open(tmp() + "n.ktx");
    // Only a refused import shows a message, so only a refused import needs an answer.
    if (!c.imported) dialogs().answer_message(ui::MsgResult::OK);
    Import_Scripts();
    EXPECT_EQ(scripts().Count(), c.existing + (c.imported ? 1 : 0)) << c.what;
    EXPECT_EQ(host().modified, c.imported) << c.what;
    if (c.imported) {
      EXPECT_EQ(scripts().Item(scripts().Count()).Name(), c.name) << c.what;
      continue;
    }
    // A refused import gives two records, the open dialog and the error, and the modified flag
    // stays false.
    ASSERT_EQ(dialogs().records().size(), 2u) << c.what;
    EXPECT_EQ(last_dialog().text, OwnText("script_import_names_too_long") + "\n\"" + c.name + "\"") << c.what;
    EXPECT_EQ(last_dialog().title, Txt(270));
    EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Critical);
  }
}

TEST_F(ScriptListTest, ImportEdgesOfTheFile) {
  // A file that ends inside the scripts section keeps what was read; records before the first
  // "Script" are ignored; comments and empty fields between sections are skipped.
  testenv::write_file(tmp() + "cut.ktx", crlf({"\";note\"", "\"Scripts\"", "\"Name\",\"lost\"", "\"State\",4",
                                               "\"Script\",1", "\"Name\",\"kept\"", "\"State\",1",
                                               "\"Command\",6", "\"Parameter\",1"}));
  // Leaves out "lost" because it comes before the first "Script". The file ends inside state 1, so
  // the states read up to there give a count of 2.
  import_from(tmp() + "cut.ktx");
  ASSERT_EQ(scripts().Count(), 1);
  EXPECT_EQ(scripts().Item(1).Name(), "kept");
  EXPECT_EQ(scripts().Item(1).State_Count(), 2);
  EXPECT_EQ(scripts().Item(1).ScriptState(1).Command(), 6);

  // Cancel changes nothing.
  host().modified_calls = 0;
  dialogs().answer_open(std::nullopt);
  Import_Scripts();
  EXPECT_EQ(host().modified_calls, 0);
}

TEST_F(ScriptListTest, ImportOfAFileThatCannotBeReadSaysSo) {
  dialogs().answer_open(tmp() + "missing.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  EXPECT_EQ(last_dialog().text, OwnText("script_file_open_failed") + "\n" + tmp() + "missing.ktx");
  // "abc" is not a number for a state index. The whole file is rejected as damaged, and nothing is
  // added.
  testenv::write_file(tmp() + "bad.ktx", crlf({"\"Scripts\"", "\"Script\",1", "\"State\",\"abc\"", "\"/Scripts\""}));
  dialogs().answer_open(tmp() + "bad.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  EXPECT_EQ(last_dialog().text, OwnText("script_file_damaged") + "\n" + tmp() + "bad.ktx");
  EXPECT_EQ(scripts().Count(), 0);
  EXPECT_EQ(host().modified_calls, 0);
}

// ---- moving colliding script CVs ----

std::string ktx_using(std::initializer_list<Long> cvs) {
  // Each listed CV becomes a command-12 state whose parameter 2 holds cv − 979. For example, CV
  // 980 is stored as 1, the form that Get_CV maps back to 980.
  std::string out = crlf({"\"Scripts\"", "\"Script\",\"1\"", "\"Name\",\"neu\""});
  Long i = 0;
  for (Long cv : cvs) {
    out += crlf({"\"State\"," + std::to_string(i++), "\"Command\",12", "\"Parameter\",1,0",
                 "\"Parameter\",2," + std::to_string(cv - 979), "\"Parameter\",3,0", "\"Info\",\"\""});
  }
  return out + crlf({"\"/Scripts\""});
}

TEST_F(ScriptListTest, CollidingCvsMoveToTheLowestFreeOnes) {
  testenv::write_file(tmp() + "n.ktx", ktx_using({980, 982}));
  // Whether the answer is No or Yes, the script is imported. Only Yes moves the colliding CV 980
  // to 981, the lowest CV that no script uses.
  for (auto answer : {ui::MsgResult::No, ui::MsgResult::Yes}) {
    scripts().Clear();
    add(script("alt", {st(1, {1, 0, 0, 1})}));  // uses CV 980
    dialogs().answer_open(tmp() + "n.ktx");
    dialogs().answer_message(answer);
    Import_Scripts();
    EXPECT_EQ(last_dialog().text, "CV 980 verschieben?");
    EXPECT_EQ(last_dialog().title, "CV-Kollision");
    EXPECT_EQ(last_dialog().buttons, ui::MsgButtons::YesNo);
    ASSERT_EQ(scripts().Count(), 2);
    EXPECT_EQ(Get_Script_CVs_Text(2), answer == ui::MsgResult::Yes ? "981,982" : "980,982");
  }
  // Two collisions get two different free CVs; no collision asks nothing.
  scripts().Clear();
  // The scripts already use 980, 981 and 983. The colliding 981 and 983 move to the two lowest
  // free CVs, 982 and 984, while 990 stays.
  add(script("alt", {st(12, {0, 1}), st(12, {0, 2}), st(12, {0, 4})}));  // 980, 981, 983
  testenv::write_file(tmp() + "m.ktx", ktx_using({981, 983, 990}));
  dialogs().answer_open(tmp() + "m.ktx");
  dialogs().answer_message(ui::MsgResult::Yes);
  Import_Scripts();
  EXPECT_EQ(last_dialog().text, "CV 981, 983 verschieben?");
  EXPECT_EQ(Get_Script_CVs_Text(2), "982,984,990");
  // CV 1000 collides with nothing, so no question is queued or shown.
  testenv::write_file(tmp() + "f.ktx", ktx_using({1000}));
  import_from(tmp() + "f.ktx");
  EXPECT_EQ(Get_Script_CVs_Text(3), "1000");
}

TEST_F(ScriptListTest, TooFewFreeCvsMovesNothing) {
  auto all = std::make_unique<cls_script>();
  // Parameters 1 to 40 take up CVs 980 to 1019, every script CV, so no free CV is left to move 985
  // to.
  for (Long k = 0; k < 40; ++k) all->set_ScriptState(k, st(12, {0, k + 1}));
  all->set_State_Count(40);
  add(std::move(all));
  testenv::write_file(tmp() + "n.ktx", ktx_using({985}));
  dialogs().answer_open(tmp() + "n.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  Import_Scripts();
  EXPECT_EQ(last_dialog().text,
            "CV-Kollisionen gefunden! Zu wenig freie CVs zum Verschieben gefunden! CVs werden nicht verschoben.");
  EXPECT_EQ(last_dialog().icon, ui::MsgIcon::Information);
  ASSERT_EQ(scripts().Count(), 2);
  EXPECT_EQ(Get_Script_CVs_Text(2), "985");
}

}  // namespace
