// setdesk's scripts as the user meets them: the script list in the main window's Frame4 over the
// current set and its database rows, the editor saving into the database, the simulated cab with
// the set's CV values, and the way a set change or shutdown treats an open editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/codepage.h"
#include "common/platform/ticks.h"
#include "common/script/cls_script_coll.h"
#include "common/script/key_names.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/script/windows/frm_script.h"
#include "common/ui/text_table.h"
#include "setdesk/scripts/setdesk_script_host.h"
#include "setdesk/scripts/windows/script_editor_setdesk.h"
#include "tests/common/script/script_test_support.h"
#include "tests/setdesk/windows/main_window_fixture.h"

namespace {

using scripttest::st;
using sdtest::Sqlite;
using sdtest::Sqlite_Count;

class SdScripts : public sdtest::MainWindowTest {
 protected:
  // The virtual clock replaces real ticks, so timer-driven simulation steps advance only when a
  // test calls advance().
  void SetUp() override {
    MainWindowTest::SetUp();
    clock = std::make_unique<ticks::VirtualClock>();
    // Any dialog that a test has not queued fails the test rather than blocking it.
    dialogs().on_unexpected = [](const std::string& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // Events left over from closing the window are handled while the clock still exists. Only
    // after that is the clock reset.
    QApplication::processEvents();
    clock.reset();
  }
  // Several rounds let queued and deferred events run, such as closing the editor and refilling
  // the list.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  std::string db() const { return home() + "Documents/Korva/CV-Sets/CV-Sets.mdb"; }
  // The main window with set "A" (number 10) current; its CVs and scripts as given.
  void start_with_set(const std::vector<std::pair<Integer, Integer>>& cvs = {},
                      std::vector<std::unique_ptr<cls_script>> with_scripts = {}) {
    start();
    QApplication::setActiveWindow(&w());
    add_set("A", "10");
    for (const auto& [cv, value] : cvs) Put_CV(cv, value);
    // Scripts are written straight to the database, so the list must be refilled before they
    // appear.
    for (auto& s : with_scripts) ASSERT_TRUE(setdesk::Save_Script_to_DB(*s));
    refresh();
    list = w().findChild<QTreeWidget*>("lvw_Scripts");
    ASSERT_NE(list, nullptr);
  }
  void add_set(const std::string& name, const std::string& number) {
    // The add-set menu asks for a name and a number through one two-string dialog, queued here
    // before the trigger.
    dialogs().answer_two_strings(name, number);
    w().mnu_cvset_hinzu->trigger();
  }
  // The set list's row clicked again: the current set reread from the database.
  void refresh() {
    // The current set id is cleared before the click, and the click then reads set, CVs and
    // scripts again from the database.
    c().DBConn.set_AktCVSetID(0);
    w().lst_sets_Click();
  }
  QStringList row(int r) const {
    QStringList out;
    const QTreeWidgetItem* item = list->topLevelItem(r);
    for (int col = 0; col < list->columnCount(); ++col) out << item->text(col);
    return out;
  }
  bool ticked(int r) const { return list->topLevelItem(r)->checkState(0) == Qt::Checked; }
  // Buttons are looked up by object name through a const path, so const helpers such as row() can
  // still use them.
  QPushButton* button(const char* name) const { return w_const().findChild<QPushButton*>(name); }
  setdesk::Frm_Main& w_const() const { return const_cast<SdScripts*>(this)->w(); }
  void select_row(int r) { list->setCurrentItem(list->topLevelItem(r)); }
  // Clicks in column 1, the name column. A first click makes the row current, then the double
  // click opens the editor, and settle lets the window appear.
  void double_click(int r) {
    const QRect rect = list->visualItemRect(list->topLevelItem(r));
    const QPoint at(list->header()->sectionViewportPosition(1) + 10, rect.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
  }
  // Null while no scripts part exists or no editor is open.
  frm_script* editor() const { return setdesk::Scripts_Part() ? setdesk::Scripts_Part()->Editor() : nullptr; }
  static void pick(QComboBox* box, int i) {
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices. The
    // signal is emitted by hand, so the editor reacts as it would to a real choice.
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  std::string states_in_db() const {
    return Sqlite(db(), "SELECT ScriptID, State, Command, Par1, Par2, Par3, Par4 FROM Scriptstates ORDER BY ScriptID, State;");
  }
  // A trigger that makes every new state row fail.
  void refuse_state_rows() {
    Sqlite(db(), "CREATE TRIGGER refuse BEFORE INSERT ON Scriptstates BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }

  std::unique_ptr<ticks::VirtualClock> clock;
  QTreeWidget* list = nullptr;
};

// Each script gets the same two states, giving a known state count of 2 per script.
std::vector<std::unique_ptr<cls_script>> sd_scripts(std::initializer_list<const char*> names) {
  std::vector<std::unique_ptr<cls_script>> v;
  for (const char* n : names) v.push_back(scripttest::script(n, {st(24, {0, 1}), st(6, {0})}));
  return v;
}

TEST_F(SdScripts, ListSitsInFrame4WithFiveColumnsAndTheSetsSwitchBits) {
  // Bit 1 of CV 837 switches script 2 off, bit 0 of CV 843 script 9.
  std::vector<std::unique_ptr<cls_script>> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back(scripttest::script("S" + std::to_string(i), {st(15, {3, 31, 0})}));
  start_with_set({{837, 2}, {843, 1}}, std::move(nine));
  // The list sits inside a container inside UC_Scripte1, so its grandparent is that frame.
  EXPECT_EQ(list->parentWidget()->parentWidget(), w().UC_Scripte1);
  EXPECT_EQ(list->columnCount(), 5);
  const QTreeWidgetItem* header = list->headerItem();
  EXPECT_EQ(header->text(0), "Aktiv");
  EXPECT_EQ(header->text(4), "CVs");
  ASSERT_EQ(list->topLevelItemCount(), 9);
  EXPECT_EQ(row(0).mid(0, 2), (QStringList{"1", "S1"}));
  EXPECT_TRUE(ticked(0));
  EXPECT_FALSE(ticked(1));
  EXPECT_TRUE(ticked(7));
  EXPECT_FALSE(ticked(8));
  // A tick only selects: the set's CVs stay, the next refill shows the bits again.
  list->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_EQ(Sqlite(db(), "SELECT CVWert FROM CVs WHERE CVNr = 837;"), "2\n");
  c().Redraw_Scripts();
  EXPECT_FALSE(ticked(1));
  // The three buttons fit the frame.
  for (const char* name : {"cmd_Add", "cmd_import", "cmd_export"})
    EXPECT_LE(button(name)->geometry().right(), w().UC_Scripte1->width()) << name;
}

TEST_F(SdScripts, OutputsAndKeysComeFromTheSet) {
  // Output from CV 981 (bit 0 of p2): 21 gives output 22, 22 gives none; PWM from CV 982 = 200 is 31.
  start_with_set({{981, 21}, {982, 200}, {988, 5}},
                 [] {
                   std::vector<std::unique_ptr<cls_script>> v;
                   v.push_back(scripttest::script("Out", {st(15, {1, 2, 3})}));
                   v.push_back(scripttest::script("Key", {st(4, {40, 1, 0})}));
                   return v;
                 }());
  EXPECT_EQ(row(0)[3].toStdString(), Get_FA_Name(21));
  cls_Scriptstate& out = Project_Scripts().Item(1).ScriptState(0);
  EXPECT_EQ(out.Get_Output_Nr(), 22);
  EXPECT_EQ(out.Get_Output_PWM(), 31);
  // Key query state 4 with p0 = 40 reads its key from CV 988 = 5. The editor's parameter list
  // index then comes out as 6.
  EXPECT_EQ(Project_Scripts().Item(2).ScriptState(0).Param_Listindex(), 6);
  // With CV 981 at 22 the script has no output, so the column and the model both show none after
  // the refresh.
  Sqlite(db(), "UPDATE CVs SET CVWert = 22 WHERE CVNr = 981;");
  refresh();
  EXPECT_EQ(row(0)[3], "");
  EXPECT_EQ(Project_Scripts().Item(1).ScriptState(0).Get_Output_Nr(), 0);
}

TEST_F(SdScripts, AddRenameAndDeleteReachTheDatabaseAtOnce) {
  start_with_set({{837, 0}}, sd_scripts({"S1", "S2", "S3"}));
  // Adding goes straight to the database: a new row with ScriptID 4 and no states, and the new row
  // becomes current.
  QTest::mouseClick(button("cmd_Add"), Qt::LeftButton);
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(row(3)[1], "Script4");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
  EXPECT_EQ(Sqlite(db(), "SELECT ScriptID, ScriptName FROM Scripte ORDER BY ScriptID;"), "1|S1\n2|S2\n3|S3\n4|Script4\n");
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scriptstates WHERE ScriptID = 4;"), 0);
  EXPECT_EQ(Project_Scripts().Item(4).ScriptID, 4);

  // Rename in place (right click on the name): the row's name at once.
  const QRect rect = list->visualItemRect(list->topLevelItem(1));
  // A right click on the name opens the in-place line edit, and Return stores the name in the
  // database at once.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                    {list->header()->sectionViewportPosition(1) + 10, rect.center().y()});
  auto* box = list->parentWidget()->findChild<QLineEdit*>("txtLabelEdit_lvw_Scripts");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  box->setText("Pfeife");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(row(1)[1], "Pfeife");
  EXPECT_EQ(Sqlite(db(), "SELECT ScriptName FROM Scripte WHERE ScriptID = 2;"), "Pfeife\n");

  // Delete script 2 of 4: the former 3 is listed as 2 and shows bit 1 of CV 837 (the bits stay).
  Sqlite(db(), "UPDATE CVs SET CVWert = 2 WHERE CVNr = 837;");
  refresh();
  select_row(1);
  dialogs().answer_message(ui::MsgResult::Yes);
  // Delete asks Yes/No, naming the script. The rows move up by one, but ScriptIDs 1, 3 and 4 stay,
  // and CV 837 keeps its bits.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(dialogs().records().back().text, "Script 'Pfeife' löschen?");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(row(1)[1], "S3");
  // The former S3 is now listed second, so bit 1 unticks it.
  EXPECT_FALSE(ticked(1));
  EXPECT_EQ(Sqlite(db(), "SELECT ScriptID FROM Scripte ORDER BY ScriptID;"), "1\n3\n4\n");
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scriptstates WHERE ScriptID = 2;"), 0);
  EXPECT_EQ(Sqlite(db(), "SELECT CVWert FROM CVs WHERE CVNr = 837;"), "2\n");
}

TEST_F(SdScripts, DeleteIsRefusedWhileTheEditorIsOpen) {
  start_with_set({}, sd_scripts({"S1", "S2"}));
  w().Open_Script(1);
  ASSERT_TRUE(c().Script_Open);
  select_row(1);
  dialogs().answer_message(ui::MsgResult::OK);
  // While the editor is open, Delete shows message 522 and removes nothing, neither from the list
  // nor from the database.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(dialogs().records().back().text, Txt(522));
  EXPECT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scripte;"), 2);

  // Exporting closes the changed editor first with Yes/No, then shows the save dialog.
  pick(editor()->Command_List(2), 24);
  dialogs().answer_message(ui::MsgResult::No);
  // The answers are queued in order. No discards the edits, then the save dialog is cancelled.
  dialogs().answer_save(std::nullopt);
  QTest::mouseClick(button("cmd_export"), Qt::LeftButton);
  settle();
  const auto& r = dialogs().records();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[r.size() - 2].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(r.back().kind, ui::ScriptedDialogs::Kind::SaveFile);
  EXPECT_FALSE(c().Script_Open);
  // The editor was closed through the Yes/No path, which is mode 1.
  EXPECT_EQ(setdesk::Scripts_Part()->Close_Mode(), 1);
}

TEST_F(SdScripts, ExportAndImportWithRowsStatesAndTheLimit) {
  std::vector<std::unique_ptr<cls_script>> fifteen;
  for (int i = 1; i <= 15; ++i) fifteen.push_back(scripttest::script("S" + std::to_string(i), {st(16, {1, 2})}));
  start_with_set({}, std::move(fifteen));
  // Export script 1: the dialog starts in the database folder; "x.KTX" gets ".ktx".
  select_row(0);
  // "x.KTX" does not end in lower-case ".ktx", so the export appends ".ktx". The folder of the
  // chosen file becomes LastScriptdir.
  dialogs().answer_save(tmp() + "x.KTX");
  QTest::mouseClick(button("cmd_export"), Qt::LeftButton);
  EXPECT_EQ(dialogs().records().back().file.initial_folder, c().Database_Path);
  ASSERT_TRUE(is_file(tmp() + "x.KTX.ktx"));
  EXPECT_EQ(c().LastScriptdir, tmp());

  // A file of three scripts (with records before any script, an output above 22): the first is
  // imported with its row and states, the limit message names 16, the other two are dropped.
  const std::string three =
      "Scripts\r\nState,0\r\nCommand,16\r\nScript,1\r\nName,\"I1\"\r\nState,0\r\nCommand,15\r\nParameter,1,30\r\n"
      "Parameter,2,5\r\nParameter,3,0\r\nInfo,\"\"\r\nScript,2\r\nName,\"I2\"\r\nScript,3\r\nName,\"I3\"\r\n/Scripts\r\n";
  testenv::write_file(tmp() + "three.ktx", three);
  dialogs().answer_open(tmp() + "three.ktx");
  dialogs().answer_message(ui::MsgResult::OK);
  QTest::mouseClick(button("cmd_import"), Qt::LeftButton);
  // Fifteen scripts plus the first imported one reach the limit of 16. The message names 16, and
  // I2 and I3 are dropped.
  EXPECT_EQ(dialogs().records().back().text, Txt(264) + "16" + Txt(265));
  // The open dialog starts in LastScriptdir, which the export set to tmp().
  EXPECT_EQ(dialogs().records()[dialogs().records().size() - 2].file.initial_folder, tmp());
  ASSERT_EQ(list->topLevelItemCount(), 16);
  EXPECT_EQ(row(15)[1], "I1");
  // The imported output parameter of 30 is above 22, so the output column shows none.
  EXPECT_EQ(row(15)[3], "") << "an output above 22 is none";
  EXPECT_EQ(Sqlite(db(), "SELECT ScriptID, ScriptName FROM Scripte WHERE ScriptID > 15;"), "16|I1\n");
  EXPECT_EQ(Sqlite(db(), "SELECT Command, Par1, Par2 FROM Scriptstates WHERE ScriptID = 16;"), "15|30|5\n");
  // Full: the limit message, no dialog.
  dialogs().answer_message(ui::MsgResult::OK);
  // At 16 scripts the import shows only the limit message. No open dialog is answered, and none
  // may appear.
  QTest::mouseClick(button("cmd_import"), Qt::LeftButton);
  EXPECT_EQ(list->topLevelItemCount(), 16);
}

TEST_F(SdScripts, KsjImportReadsEveryScriptsSectionAndARefusedWriteAppendsNothing) {
  start_with_set();
  // The file holds two Scripts sections separated by a Samples section. Both Scripts sections must
  // be read and the Samples one skipped.
  const std::string ksj =
      "Project\r\nName,\"Scripts\"\r\n/Project\r\nScripts\r\nScript,1\r\nName,\"K1\"\r\nState,0\r\nCommand,6\r\n"
      "Parameter,1,0\r\nInfo,\"\"\r\n/Scripts\r\nSamples\r\nScript,9\r\n/Samples\r\nScripts\r\nScript,2\r\n"
      "Name,\"K2\"\r\n/Scripts\r\n";
  testenv::write_file(tmp() + "p.ksj", ksj);
  // The first state insert fails, and the import rolls back every row it added, including the
  // Scripte rows.
  refuse_state_rows();
  dialogs().answer_open(tmp() + "p.ksj");
  dialogs().answer_message(ui::MsgResult::OK);
  QTest::mouseClick(button("cmd_import"), Qt::LeftButton);
  EXPECT_NE(dialogs().records().back().text.find(OwnText("setdesk_script_import_none")), std::string::npos);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scripte;"), 0) << "the rows of the import went with it";

  Sqlite(db(), "DROP TRIGGER refuse;");
  // This time no message is queued, because a successful import shows none and an unqueued dialog
  // would fail the test.
  dialogs().answer_open(tmp() + "p.ksj");
  QTest::mouseClick(button("cmd_import"), Qt::LeftButton);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(row(0)[1], "K1");
  EXPECT_EQ(row(1)[1], "K2");
  EXPECT_EQ(Sqlite(db(), "SELECT ScriptName FROM Scripte ORDER BY ScriptID;"), "K1\nK2\n");
}

TEST_F(SdScripts, EditorSavesIntoTheDatabaseAndKeepsTheCloseMode) {
  start_with_set({{980, 77}}, sd_scripts({"S1", "S2"}));
  double_click(0);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), "Script S1");
  EXPECT_TRUE(c().Script_Open);
  EXPECT_EQ(script_host().Edit_Script(), e->Edit_Script());
  // Scriptwindow_Restore is false while the editor is open and true again once it closes.
  EXPECT_FALSE(c().Scriptwindow_Restore);

  // Unchanged: closing asks nothing and writes nothing.
  const std::string before = states_in_db();
  // An unchanged editor closes without a question and without a database write.
  e->close();
  settle();
  EXPECT_FALSE(c().Script_Open);
  EXPECT_TRUE(c().Scriptwindow_Restore);
  EXPECT_EQ(states_in_db(), before);

  // A "Timer laden" from CV 980 appended: the list shows the set's value, the CV stays.
  double_click(0);
  e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(2), 12);
  // Choosing the CV source loads CV 980's value, 77, into parameter 0. The next pick overwrites it
  // in the script only, and the CV row keeps 77.
  pick(e->Param_List(2, 1), 1);
  EXPECT_EQ(e->Edit_Script()->ScriptState(2).Parameter(0), 77);
  pick(e->Param_List(2, 0), 5);
  EXPECT_EQ(Sqlite(db(), "SELECT CVWert FROM CVs WHERE CVNr = 980;"), "77\n");

  // Opening script 2 closes this one with Yes/No (mode 1): Yes saves to the database.
  dialogs().answer_message(ui::MsgResult::Yes);
  // Opening another script closes this changed one first. Yes writes its three states, and the
  // appended state is stored as 12|5|1.
  w().Open_Script(2);
  settle();
  ASSERT_EQ(dialogs().records().back().buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(Sqlite(db(), "SELECT Command, Par1, Par2 FROM Scriptstates WHERE ScriptID = 1 AND State = 2;"), "12|5|1\n");
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 3);
  EXPECT_EQ(setdesk::Scripts_Part()->Close_Mode(), 1);

  // From now on the window's close box asks Yes/No only.
  e = editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->windowTitle(), "Script S2");
  // After the first Yes/No close, the close box also asks Yes/No. No discards the change, so
  // script 2 keeps its 2 states.
  pick(e->Command_List(2), 24);
  dialogs().answer_message(ui::MsgResult::No);
  e->close();
  settle();
  EXPECT_EQ(dialogs().records().back().buttons, ui::MsgButtons::YesNo);
  EXPECT_FALSE(c().Script_Open);
  EXPECT_EQ(Project_Scripts().Item(2).State_Count(), 2);
}

TEST_F(SdScripts, ARefusedSaveKeepsTheEditorOpenAndChangesNothing) {
  start_with_set({}, sd_scripts({"S1"}));
  w().Open_Script(1);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(2), 24);
  const std::string before = states_in_db();
  refuse_state_rows();
  dialogs().answer_message(ui::MsgResult::OK);
  // With state rows refused, OK shows the failure message naming the database. The editor stays
  // open with its three states, while the model and the database keep the old two.
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_ok"), Qt::LeftButton);
  settle();
  EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_db_scripts_failed") + "\n" +
                                                 c().DBConn.File_Name() + "\n" + OwnText("setdesk_db_cause_refused"));
  ASSERT_EQ(editor(), e);
  EXPECT_TRUE(c().Script_Open);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->Edit_Script()->State_Count(), 3) << "the edits stay";
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 2);
  EXPECT_EQ(states_in_db(), before);

  Sqlite(db(), "DROP TRIGGER refuse;");
  // Once the trigger is gone, the same OK saves and closes the editor. Model and database then
  // both hold 3 states.
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_ok"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(c().Script_Open);
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 3);
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scriptstates WHERE ScriptID = 1;"), 3);
}

TEST_F(SdScripts, AnotherSetBecomesCurrentOnlyAfterTheEditorClosed) {
  start_with_set({}, sd_scripts({"S1"}));
  add_set("B", "11");
  ASSERT_EQ(w().lst_sets->count(), 2);
  // Row 0 is made current so that set A is current before its editor opens.
  w().lst_sets->setCurrentRow(0);
  ASSERT_EQ(Project_Scripts().Count(), 1);
  const Long set_a = c().DBConn.AktCVSetID();
  w().Open_Script(1);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(2), 24);
  // A click on set B: the editor is closed first (Yes/No); Yes writes into set A's script.
  dialogs().answer_message(ui::MsgResult::Yes);
  // The change of set waits until the editor has closed. Yes saves into set A's script, and only
  // then does B become current with no scripts.
  w().lst_sets->setCurrentRow(1);
  settle();
  EXPECT_EQ(dialogs().records().back().buttons, ui::MsgButtons::YesNo);
  EXPECT_FALSE(c().Script_Open);
  EXPECT_NE(c().DBConn.AktCVSetID(), set_a);
  EXPECT_EQ(Project_Scripts().Count(), 0);
  EXPECT_EQ(Sqlite(db(), "SELECT SetID, ScriptName FROM Scripte;"), std::to_string(set_a) + "|S1\n");
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scriptstates WHERE ScriptID = 1;"), 3);

  // While an editor stays open (its save refused) the set does not change.
  w().lst_sets->setCurrentRow(0);
  w().Open_Script(1);
  e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(3), 24);
  refuse_state_rows();
  // Queued in order: Yes for saving on close, then OK for the refused save. The editor stays open,
  // so the set and the list row stay on A.
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  w().lst_sets->setCurrentRow(1);
  settle();
  EXPECT_TRUE(c().Script_Open);
  EXPECT_EQ(c().DBConn.AktCVSetID(), set_a);
  EXPECT_EQ(w().lst_sets->currentRow(), 0);
  EXPECT_EQ(Project_Scripts().Count(), 1);
}

TEST_F(SdScripts, CabRunsWithoutSoundOnTheSetsValues) {
  // S: 0 Sound starten, 1 key query from CV 988 (p0 40) jumps to 3, 2 goes to 1, 3 Timer laden
  // from CV 981, 4 holds.
  start_with_set({{988, 0}, {981, 9}, {310, 7}},
                 [] {
                   std::vector<std::unique_ptr<cls_script>> v;
                   v.push_back(scripttest::script(
                       "S", {st(1, {1, 0, 0, 0}), st(4, {40, 1, 3}), st(6, {1}), st(12, {0, 2}), st(0)}));
                   return v;
                 }());
  // The cab must run without a mixer factory, because setdesk has no sound mixer.
  EXPECT_EQ(c().Sim_Mixer_Factory, nullptr) << "setdesk has no mixer";
  w().Open_Script(1);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_sim"), Qt::LeftButton);
  ASSERT_NE(e->ScriptSim(), nullptr);
  frm_Sim_Fahrpult* cab = e->ScriptSim()->SimFahrpult();
  ASSERT_NE(cab, nullptr);
  EXPECT_TRUE(cab->isVisible());
  // Each Einzelschritt runs one state. State 0, Sound starten, goes straight on to state 1.
  e->ScriptSim()->Einzelschritt();
  EXPECT_EQ(c().Sim_State, 1) << "Sound starten passes at once";
  // CV 988 = 0: key 28 (F0).
  c().Sim_Keys[28] = 1;
  e->ScriptSim()->Einzelschritt();
  EXPECT_EQ(c().Sim_State, 3);
  e->ScriptSim()->Einzelschritt();
  EXPECT_EQ(c().Sim_Values[6], 9) << "the timer from CV 981 of the set";
  EXPECT_EQ(c().Sim_State, 4);
  // CV 988 = 5: key 4.
  Sqlite(db(), "UPDATE CVs SET CVWert = 5 WHERE CVNr = 988;");
  // State 1 runs again after CV 988 has changed in the database. It must now wait for key 4, so
  // the value is read fresh from the set.
  c().Sim_State = 1;
  c().Sim_Keys[28] = 0;
  c().Sim_Keys[4] = 1;
  e->ScriptSim()->Einzelschritt();
  EXPECT_EQ(c().Sim_State, 3);
  // The driving-sound button presses the key that CV 310 of the set names.
  QTest::mouseClick(cab->findChild<QPushButton*>("cmd_Fahrsound"), Qt::LeftButton);
  EXPECT_EQ(c().Sim_Keys[6], 1);
  // The cab's tick moves the speed but computes no diesel step (no sound project).
  EXPECT_EQ(c().Sim_Values[2], 1);
  c().Sim_Values[5] = 9;
  auto* slider = cab->findChild<QScrollBar*>("sli_speed");
  ASSERT_NE(slider, nullptr);
  // Moving the slider and advancing the virtual clock by 200 ms runs the cab's tick. The speed
  // changes, but Sim_Values[5] keeps 9, which shows that no diesel step was computed.
  slider->setValue(slider->value() - 10);
  clock->advance(200);
  EXPECT_GT(c().Sim_Values[0], 0);
  EXPECT_EQ(c().Sim_Values[5], 9);
  // Closing the editor ends the simulation first; nothing changed, nothing asked.
  e->close();
  settle();
  EXPECT_FALSE(c().Sim_Running);
  EXPECT_FALSE(c().Script_Open);
}

TEST_F(SdScripts, ShutdownUnloadsTheEditor) {
  start_with_set({}, sd_scripts({"S1"}));
  w().Open_Script(1);
  // QPointer becomes null once the editor is deleted, which shows that quitting unloaded it.
  QPointer<frm_script> e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(2), 24);
  dialogs().answer_message(ui::MsgResult::Yes);
  // The queued Yes saves the changed editor during quit, so all three states reach the database.
  ASSERT_TRUE(quit());
  settle();
  EXPECT_TRUE(e.isNull());
  EXPECT_FALSE(c().Script_Open);
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Scriptstates;"), 3);
}

// The user story: add a script, edit it, simulate it, save it; start again: it is there.
TEST_F(SdScripts, AddEditSimulateSaveAndFindItAfterARestart) {
  start_with_set();
  QTest::mouseClick(button("cmd_Add"), Qt::LeftButton);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(row(0)[1], "Script1");
  double_click(0);
  frm_script* e = editor();
  ASSERT_NE(e, nullptr);
  pick(e->Command_List(0), 24);  // Variable setzen
  pick(e->Param_List(0, 1), 3);
  pick(e->Command_List(1), 6);  // Gehe zu State 0
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_sim"), Qt::LeftButton);
  ASSERT_NE(e->ScriptSim(), nullptr);
  // One simulated second lets the script run through state 0, so variable 0 holds 3.
  clock->advance(1000);
  EXPECT_EQ(c().Sim_Variables[0], 3);
  QTest::mouseClick(e->findChild<QPushButton*>("cmd_ok"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(c().Script_Open);
  EXPECT_FALSE(c().Sim_Running);
  ASSERT_TRUE(quit());

  // A fresh context followed by start reads everything from the database again, the way a real
  // restart would.
  Fresh_Context();
  start();
  list = w().findChild<QTreeWidget*>("lvw_Scripts");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(row(0)[1], "Script1");
  const cls_script& s = Project_Scripts().Item(1);
  ASSERT_EQ(s.State_Count(), 2);
  EXPECT_EQ(s.ScriptState(0).Command(), 24);
  EXPECT_EQ(s.ScriptState(0).Parameter(1), 3);
  EXPECT_EQ(s.ScriptState(1).Command(), 6);
}

}  // namespace
