// setdesk's main window driven as a user drives it: start-up, sets, modes, databases, the CV
// editor, the clipboard and shutdown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <filesystem>

#include "common/platform/twips.h"
#include "common/script/cls_script_coll.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/frm_log.h"
#include "setdesk/mod_main.h"
#include "tests/setdesk/windows/main_window_fixture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/write_failure.h"

namespace {

using sdtest::Sqlite;
using sdtest::Sqlite_Count;

// Every copy, export and log test reads the result back from the system clipboard through this
// helper.
QString clip() { return QApplication::clipboard()->text(); }

// Each test starts from a fresh home under the base fixture. This class adds the path of the
// database that start() opens, plus helpers for adding a set and reading the window title.
class MainWindow : public sdtest::MainWindowTest {
 protected:
  // The start-up database lives under the fixture's home. EveryControlAndMenuIsThereByName checks
  // that it is the first entry of the recent-files menu.
  std::string db() const { return home() + "Documents/Korva/CV-Sets/CV-Sets.mdb"; }
  // The answer has to be queued before the menu is triggered, because the menu's two-string dialog
  // takes the next queued answer. An empty number gives set number 10, as NewUserSession shows
  // with "10 - Test".
  void add_set(const std::string& name, const std::string& number) {
    dialogs().answer_two_strings(name, number);
    w().mnu_cvset_hinzu->trigger();
  }
  // The const is cast away so that this const helper can call w().
  std::string title() const { return const_cast<MainWindow*>(this)->w().windowTitle().toStdString(); }
};

// Each control is looked up by its objectName. Array members such as m.opt_dec[0] carry names with
// the index in parentheses, such as "opt_dec(0)".
TEST_F(MainWindow, EveryControlAndMenuIsThereByName) {
  auto& m = start();
  for (const char* name : {"Frame_Sets", "lst_sets", "Frame3", "opt_dec(0)", "opt_dec(1)", "Frame_Reset", "opt_rescv(0)",
                           "opt_rescv(1)", "Frame_CVs", "lst_CVs", "txt_cv_page(0)", "txt_cv_page(1)", "txt_cv_nummer",
                           "txt_cv_wert", "lab_cv_page_hi", "lab_cv_page_lo", "lab_cv_num", "lab_cv_wert",
                           "lab_anz_cvs_txt", "lab_Anz_CVs", "Frame4", "UC_Scripte1"})
    EXPECT_NE(m.findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"mnu_export_oem", "mnu_export_user", "mnu_open_database", "mnu_last_files(0)",
                           "mnu_create_database", "mnu_datei_beenden", "mnu_cvset_hinzu", "mnu_cvset_rename",
                           "mnu_cvset_del", "mnu_cvset_copy", "mnu_cvset_paste", "mnu_cvset_export_txt",
                           "mnu_CVSet_Laden", "mnu_get_decodertyp", "mnu_einstellungen", "mnu_copy", "mnu_paste"})
    EXPECT_NE(m.findChild<QAction*>(name), nullptr) << name;
  for (const char* name : {"mnu_open_last", "mnu_cv_set", "lod_Lodra", "mnu_copymenu"})
    EXPECT_NE(m.findChild<QMenu*>(name), nullptr) << name;
  EXPECT_EQ(ui::caption(m.mnu_last_files[0]), db());  // the database opened at start
}

// A new user in a fresh home: start, a set, two CVs, copy and paste the set, the text export;
// then quit and start again.
TEST_F(MainWindow, NewUserSession) {
  // The window title names the open database after a fixed prefix, and a fresh database holds no
  // sets.
  auto& m = start();
  EXPECT_EQ(title(), "CV-Sets Datenbank: " + db());
  EXPECT_EQ(m.lst_sets->count(), 0);

  add_set("Test", "");
  EXPECT_EQ(items(m.lst_sets), QStringList{"10 - Test"});
  EXPECT_EQ(m.lst_sets->currentRow(), 0);

  // In the opt_dec(1) mode the page fields are hidden and reset to 0 and 1, so CV 29 is stored
  // with page 0:1, as the Sets/CVs rows below show.
  m.opt_dec[1]->click();
  // Enter in the number field passes focus to the value field. Focus may also be on no widget at
  // all, so the check accepts either.
  type_enter(m.txt_cv_nummer, "29");
  EXPECT_TRUE(m.txt_cv_wert->hasFocus() || QApplication::focusWidget() == nullptr);
  // Enter in the value field stores the CV. It then moves the number on by one (29 to 30) and
  // clears the value to "0".
  type_enter(m.txt_cv_wert, "6");
  EXPECT_EQ(items(m.lst_CVs), QStringList{"CV#    29 = 6"});
  EXPECT_EQ(m.txt_cv_nummer->text(), "30");
  EXPECT_EQ(m.txt_cv_wert->text(), "0");
  EXPECT_EQ(m.lab_Anz_CVs->text(), "1");

  // The opt_dec(0) mode shows the page fields. A CV with page 16:0 gets a "Page 16:0" prefix in
  // the list, while page 0:1 gets none.
  m.opt_dec[0]->click();
  type_enter(m.txt_cv_page[0], "16");
  type_enter(m.txt_cv_page[1], "0");
  type_enter(m.txt_cv_nummer, "300");
  type_enter(m.txt_cv_wert, "5");
  EXPECT_EQ(items(m.lst_CVs), (QStringList{"CV#    29 = 6", "Page 16:0 CV#  300 = 5"}));

  // A set is copied as key,value lines ended by CRLF, starting with SetName, SetNr and Obj,Set.
  m.mnu_cvset_copy->trigger();
  EXPECT_TRUE(clip().startsWith("SetName,Test\r\nSetNr,10\r\nObj,Set\r\n"));
  // Pasting adds a second set with the same name and number, so duplicates are allowed. The new
  // row becomes current and shows the two copied CVs.
  m.mnu_cvset_paste->trigger();
  EXPECT_EQ(items(m.lst_sets), (QStringList{"10 - Test", "10 - Test"}));
  EXPECT_EQ(m.lst_sets->currentRow(), 1);
  EXPECT_EQ(m.lst_CVs->count(), 2);
  // The text export replaces the clipboard. A paged CV is preceded by a "CV-Page: CV31 = 16, CV32
  // = 0" line.
  m.mnu_cvset_export_txt->trigger();
  EXPECT_EQ(clip(), "Set-Name: Test\r\nSet-Nummer: 10\r\nCV 29 = 6\r\nCV-Page: CV31 = 16, CV32 = 0\r\nCV 300 = 5\r\n");

  EXPECT_FALSE(c().Prg_Closing);
  // quit() reports whether closing went ahead. Once it has, the settings ini exists under the
  // home's config folder.
  ASSERT_TRUE(quit());
  EXPECT_TRUE(c().Prg_Closing);  // the program's end has begun
  EXPECT_TRUE(is_file(home() + ".config/Korva/KLV/setdesk_Inits.ini"));
  // Both sets keep ResCV 8, the value of the default reset mode. The copy's CVs keep their page
  // bytes under SetID 2.
  const std::string rows = Sqlite(db(), "SELECT SetID, Name, Nummer, ResCV FROM Sets; SELECT SetID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs;");
  EXPECT_EQ(rows, "1|Test|10|8\n2|Test|10|8\n1|0|1|29|6\n1|16|0|300|5\n2|0|1|29|6\n2|16|0|300|5\n");

  // The second start has to rebuild the same list and the same database rows purely from what the
  // file holds.
  Fresh_Context();
  auto& again = start();
  EXPECT_EQ(items(again.lst_sets), (QStringList{"10 - Test", "10 - Test"}));
  EXPECT_EQ(items(again.lst_CVs), (QStringList{"CV#    29 = 6", "Page 16:0 CV#  300 = 5"}));
  EXPECT_EQ(Sqlite(db(), "SELECT SetID, Name, Nummer, ResCV FROM Sets; SELECT SetID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs;"),
            rows);
}

TEST_F(MainWindow, ModesSwitchFieldsMenusAndResetCv) {
  auto& m = start();
  // The sets are inserted straight into the database. The opt_rescv choice filters the set list by
  // ResCV: 265 shows only "big", and 8 shows only "eight".
  Sqlite(db(), "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('eight', 10, 8), ('big', 1, 265);");
  // With ResCV 265 the OEM export is enabled and loading a set (mnu_CVSet_Laden) is disabled.
  m.opt_rescv[1]->click();
  EXPECT_EQ(items(m.lst_sets), QStringList{"1 - big"});
  EXPECT_EQ(c().Akt_ResCV, 265);
  EXPECT_TRUE(m.mnu_export_oem->isEnabled());
  EXPECT_FALSE(m.mnu_CVSet_Laden->isEnabled());
  // A page of 16 is put in the page field so that the mode switch can be seen to reset it.
  m.txt_cv_page[0]->setText("16");

  // Switching to opt_dec(1) forces opt_rescv(0) and Akt_ResCV 8. It hides the reset frame and the
  // page fields, sets the pages back to 0 and 1, disables the user export and enables the
  // decoder-type query.
  m.opt_dec[1]->click();
  EXPECT_TRUE(m.opt_rescv[0]->isChecked());
  EXPECT_EQ(c().Akt_ResCV, 8);
  EXPECT_EQ(items(m.lst_sets), QStringList{"10 - eight"});
  EXPECT_TRUE(m.Frame_Reset->isHidden());
  EXPECT_TRUE(m.txt_cv_page[0]->isHidden());
  EXPECT_EQ(m.txt_cv_page[0]->text(), "0");
  EXPECT_EQ(m.txt_cv_page[1]->text(), "1");
  EXPECT_FALSE(m.mnu_export_user->isEnabled());
  EXPECT_TRUE(m.mnu_get_decodertyp->isEnabled());

  // Switching back keeps opt_rescv(0) checked and shows the page labels and the reset frame again.
  m.opt_dec[0]->click();
  EXPECT_TRUE(m.opt_rescv[0]->isChecked());
  EXPECT_FALSE(m.lab_cv_page_hi->isHidden());
  EXPECT_FALSE(m.Frame_Reset->isHidden());
}

TEST_F(MainWindow, RenameAndDelete) {
  auto& m = start();
  add_set("A", "");
  add_set("B", "20");
  EXPECT_EQ(items(m.lst_sets), (QStringList{"10 - A", "20 - B"}));
  // Rename with the present number: the name only.
  dialogs().answer_two_strings("C", "20");
  m.mnu_cvset_rename->trigger();
  ASSERT_EQ(dialogs().records().back().two.text1, "B");
  EXPECT_EQ(dialogs().records().back().two.text2, "20");
  EXPECT_EQ(items(m.lst_sets), (QStringList{"10 - A", "20 - C"}));
  // After a rename no row is current, which is why the next two deletes find nothing to remove.
  EXPECT_EQ(m.lst_sets->currentRow(), -1);
  // With no selected entry, deleting does nothing.
  m.mnu_cvset_del->trigger();
  QTest::keyClick(m.lst_sets, Qt::Key_Delete);
  EXPECT_EQ(m.lst_sets->count(), 2);

  m.lst_sets->setCurrentRow(1);
  // Deleting through the menu asks "CV-Set löschen?" under the title "Achtung"; answering No keeps
  // the set.
  dialogs().answer_message(ui::MsgResult::No);
  m.mnu_cvset_del->trigger();
  EXPECT_EQ(dialogs().records().back().text, "CV-Set löschen?");
  EXPECT_EQ(dialogs().records().back().title, "Achtung");
  EXPECT_EQ(m.lst_sets->count(), 2);
  dialogs().answer_message(ui::MsgResult::Yes);
  m.mnu_cvset_del->trigger();
  // Once row 1 is deleted, row 0 becomes current.
  EXPECT_EQ(items(m.lst_sets), QStringList{"10 - A"});
  EXPECT_EQ(m.lst_sets->currentRow(), 0);
  // The Delete key asks nothing.
  QTest::keyClick(m.lst_sets, Qt::Key_Delete);
  EXPECT_EQ(m.lst_sets->count(), 0);
  EXPECT_EQ(m.lst_CVs->count(), 0);
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM Sets"), 0);
}

// A set number beyond the field's range names the field and its range; nothing is added or renamed.
TEST_F(MainWindow, ASetNumberBeyondItsFieldIsNamed) {
  auto& m = start();
  add_set("A", "20");
  // 32767 and -32768 are the ends of a 16-bit signed number, and each value tried here lies
  // outside them. Both adding and renaming are tried. pending() of 0 shows that the dialog and the
  // range message each took their queued answer.
  for (const char* number : {"32768", "70000", "-32769"}) {
    for (QAction* menu : {m.mnu_cvset_hinzu, m.mnu_cvset_rename}) {
      SCOPED_TRACE(std::string(number) + " " + menu->objectName().toStdString());
      m.lst_sets->setCurrentRow(0);
      dialogs().answer_two_strings("B", number);
      dialogs().answer_message(ui::MsgResult::OK);
      menu->trigger();
      EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_set_number_range", 0));
      EXPECT_EQ(dialogs().pending(), 0u);
      EXPECT_EQ(items(m.lst_sets), QStringList{"20 - A"});
    }
  }
  // The range message has to mention the field name "Set-Nummer".
  EXPECT_NE(OwnText("setdesk_set_number_range", 0).find("Set-Nummer"), std::string::npos);
  // The ends of the range are taken.
  add_set("B", "32767");
  add_set("C", "-32768");
  EXPECT_EQ(items(m.lst_sets), (QStringList{"20 - A", "32767 - B", "-32768 - C"}));
}

TEST_F(MainWindow, CvEditorRules) {
  auto& m = start();
  add_set("S", "");
  m.opt_dec[1]->click();
  // Letters and the minus sign cannot be typed.
  for (QLineEdit* box : {m.txt_cv_page[0], m.txt_cv_page[1], m.txt_cv_nummer, m.txt_cv_wert}) {
    box->clear();
    // The non-digit characters are dropped as they are typed, so "a-1x2" leaves "12".
    QTest::keyClicks(box, "a-1x2");
    EXPECT_EQ(box->text(), "12") << box->objectName().toStdString();
  }
  type_enter(m.txt_cv_nummer, "5");
  // A value of 300 stores nothing, yet the number field still moves on to 6.
  type_enter(m.txt_cv_wert, "300");
  EXPECT_EQ(m.lst_CVs->count(), 0);
  EXPECT_EQ(m.txt_cv_nummer->text(), "6");
  for (int cv = 1; cv <= 4; ++cv) {
    type_enter(m.txt_cv_nummer, QString::number(cv));
    type_enter(m.txt_cv_wert, QString::number(cv * 10));
  }
  ASSERT_EQ(m.lst_CVs->count(), 4);
  // The next CV exists: its value shows and its entry is selected.
  type_enter(m.txt_cv_nummer, "1");
  type_enter(m.txt_cv_wert, "11");
  EXPECT_EQ(m.txt_cv_nummer->text(), "2");
  EXPECT_EQ(m.txt_cv_wert->text(), "20");
  EXPECT_EQ(m.lst_CVs->currentRow(), 1);

  // Up on the first entry does nothing; Down walks.
  m.lst_CVs->setCurrentRow(0);
  // Up and Down in the value field move the list selection, and Down fills the number field from
  // the newly selected row.
  QTest::keyClick(m.txt_cv_wert, Qt::Key_Up);
  EXPECT_EQ(m.lst_CVs->currentRow(), 0);
  QTest::keyClick(m.txt_cv_wert, Qt::Key_Down);
  EXPECT_EQ(m.lst_CVs->currentRow(), 1);
  EXPECT_EQ(m.txt_cv_nummer->text(), "2");

  // Three selected and deleted: the entry taking the first one's place is selected.
  m.lst_CVs->clearSelection();
  // Rows for CVs 1, 2 and 3 are selected and removed in one Delete. CV 4 moves to row 0 and is
  // both current and selected.
  for (int row : {0, 1, 2}) m.lst_CVs->item(row)->setSelected(true);
  QTest::keyClick(m.txt_cv_wert, Qt::Key_Delete);
  EXPECT_EQ(items(m.lst_CVs), QStringList{"CV#      4 = 40"});
  EXPECT_EQ(m.lst_CVs->currentRow(), 0);
  EXPECT_TRUE(m.lst_CVs->item(0)->isSelected());
  EXPECT_EQ(m.lab_Anz_CVs->text(), "1");
}

TEST_F(MainWindow, CvCopyAndPasteThroughTheClipboard) {
  auto& m = start();
  add_set("S", "");
  type_enter(m.txt_cv_nummer, "1");
  type_enter(m.txt_cv_wert, "3");
  type_enter(m.txt_cv_nummer, "29");
  type_enter(m.txt_cv_wert, "6");
  QApplication::clipboard()->setText("kept");
  m.lst_CVs->clearSelection();
  // Copying with no CV selected leaves the clipboard untouched.
  m.mnu_copy->trigger();
  EXPECT_EQ(clip(), "kept");
  m.lst_CVs->selectAll();
  m.mnu_copy->trigger();
  // Each CV is copied as five key,value lines ending with Obj,CV.
  EXPECT_EQ(clip(), "CVPageHi,0\r\nCVPageLo,1\r\nCVNr,1\r\nCVWert,3\r\nObj,CV\r\nCVPageHi,0\r\nCVPageLo,1\r\nCVNr,29\r\n"
                    "CVWert,6\r\nObj,CV\r\n");
  QApplication::clipboard()->setText("3;5\r\n1025;1\r\n4;9");
  m.mnu_paste->trigger();
  EXPECT_EQ(items(m.lst_CVs), (QStringList{"CV#      1 = 3", "CV#      3 = 5", "CV#      4 = 9", "CV#    29 = 6"}));
}

TEST_F(MainWindow, BadFileKeepsTheOpenDatabase) {
  auto& m = start();
  add_set("Mine", "");
  const std::string garbage = tmp() + "alt.mdb";
  // 2048 'J' bytes make a file with the .mdb name that is not a database.
  testenv::write_file(garbage, std::string(2048, 'J'));
  const auto recent = c().Recent_Files;
  const std::string before = title();
  dialogs().answer_open(garbage);
  dialogs().answer_message(ui::MsgResult::OK);
  m.mnu_open_database->trigger();
  // The open dialog is the second-last record and the error box is the last. The filter uses a
  // "label|pattern" form.
  EXPECT_EQ(dialogs().records()[dialogs().records().size() - 2].file.filter, "Datenbank (*.mdb)|*.mdb");
  const auto& msg = dialogs().records().back();
  EXPECT_NE(msg.text.find(garbage), std::string::npos);
  EXPECT_NE(msg.text.find(OwnText("setdesk_db_not_opened", 0)), std::string::npos);
  // It ends with the database that stays open.
  const std::string stays = OwnText("setdesk_db_stays_open", 0) + "\n" + db();
  ASSERT_GE(msg.text.size(), stays.size());
  EXPECT_EQ(msg.text.substr(msg.text.size() - stays.size()), stays) << msg.text;
  // After the failed open, the title, the file name, the recent list and the set list all still
  // refer to the first database.
  EXPECT_EQ(title(), before);
  EXPECT_EQ(c().Database_File, "CV-Sets.mdb");
  EXPECT_EQ(c().Recent_Files, recent);
  EXPECT_EQ(items(m.lst_sets), QStringList{"10 - Mine"});
  // The set list still works on the open database.
  add_set("More", "");
  EXPECT_EQ(m.lst_sets->count(), 2);
}

TEST_F(MainWindow, StartWithAFileThatIsNoDatabase) {
  std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
  // The start-up database path holds 4096 'J' bytes before the window starts.
  testenv::write_file(db(), std::string(4096, 'J'));
  dialogs().answer_message(ui::MsgResult::OK);
  auto& m = start();
  EXPECT_NE(dialogs().records().back().text.find(db()), std::string::npos);
  // With no database open, the title is plain "CV-Sets" and there is no connection.
  EXPECT_EQ(title(), "CV-Sets");
  EXPECT_FALSE(c().DBConn.Connection_Active);
  // Nothing to work on: adding a set and storing a CV say so before they take anything, and
  // nothing breaks.
  const std::string none = OwnText("setdesk_db_none_open", 0);
  dialogs().answer_message(ui::MsgResult::OK);
  // Adding a set and storing a CV each show the "none open" message. The number field stays at "1"
  // instead of moving on, and the file's bytes are left unchanged.
  m.mnu_cvset_hinzu->trigger();
  EXPECT_EQ(dialogs().records().back().text, none);
  m.opt_rescv[1]->click();
  dialogs().answer_message(ui::MsgResult::OK);
  type_enter(m.txt_cv_nummer, "1");
  type_enter(m.txt_cv_wert, "1");
  EXPECT_EQ(dialogs().records().back().text, none);
  EXPECT_EQ(m.txt_cv_nummer->text(), "1");
  EXPECT_EQ(m.lst_sets->count(), 0);
  EXPECT_EQ(testenv::read_file(db()), std::string(4096, 'J'));
  EXPECT_TRUE(c().Recent_Files.empty());
}

TEST_F(MainWindow, CreateDatabaseReplacesOnlyWithACompleteCopy) {
  auto& m = start();
  const std::string target = tmp() + "Neu.mdb";
  dialogs().answer_save(target);
  // A created database becomes the open one and is named in the title.
  m.mnu_create_database->trigger();
  EXPECT_EQ(title(), "CV-Sets Datenbank: " + target);
  add_set("In new", "");

  // Over the existing file: No keeps it, a failing copy keeps it with a message.
  dialogs().answer_save(target);
  dialogs().answer_message(ui::MsgResult::No);
  m.mnu_create_database->trigger();
  EXPECT_EQ(dialogs().records().back().text, "Datenbank vorhanden! Überschreiben?");
  dialogs().answer_save(target);
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  {
    // While writes fail, the Yes-then-OK path shows a three-line message: the failure text, the
    // target path and the no-space cause. The set written earlier, "In new", is still in the file
    // afterwards.
    testenv::FailingWrites full_disk;
    m.mnu_create_database->trigger();
  }
  // The box names the file and the cause.
  EXPECT_EQ(dialogs().records().back().text,
            OwnText("setdesk_create_failed", 0) + "\n" + target + "\n" + OwnText("setdesk_tl_no_space", 0));
  EXPECT_EQ(Sqlite(target, "SELECT Name FROM Sets;"), "In new\n");

  // Yes with a working copy: an empty database.
  dialogs().answer_save(target);
  dialogs().answer_message(ui::MsgResult::Yes);
  // With writes working, Yes replaces the file with a database that has no sets, and the set list
  // empties.
  m.mnu_create_database->trigger();
  EXPECT_EQ(Sqlite_Count(target, "SELECT count(*) FROM Sets"), 0);
  EXPECT_EQ(m.lst_sets->count(), 0);
  // Cancel: nothing.
  dialogs().answer_save(std::nullopt);
  m.mnu_create_database->trigger();
}

TEST_F(MainWindow, ExportDialogProposesTheKsqNameAndDeletesNothing) {
  auto& m = start();
  const std::string folder = tmp() + "x/";
  std::filesystem::create_directories(folder);
  // An empty string from Copy_Template_Database means the copy succeeded.
  ASSERT_EQ(setdesk::Copy_Template_Database(folder + "Meine.mdb"), "");
  ASSERT_TRUE(m.Open_Database_File(folder, "Meine.mdb"));
  std::pair<Integer, std::string> exported{-1, ""};
  // The export is replaced by a hook that records the mode and the file it was given.
  c().Export_TL_Project = [&](Integer mode, const std::string& file) { exported = {mode, file}; };
  const std::string ksq = folder + "Meine.ksq";
  testenv::write_file(ksq, "old");
  dialogs().answer_save(ksq);
  dialogs().answer_message(ui::MsgResult::No);
  // The save dialog proposes the database name with .ksq in the database's folder. Answering No to
  // the message that follows keeps the hook from being called.
  m.mnu_export_user->trigger();
  const auto& req = dialogs().records()[dialogs().records().size() - 2].file;
  EXPECT_EQ(req.file_name, "Meine.ksq");
  EXPECT_EQ(req.initial_folder, folder);
  EXPECT_EQ(exported.first, -1);
  dialogs().answer_save(ksq);
  dialogs().answer_message(ui::MsgResult::Yes);
  // The OEM export passes mode 0 and the chosen path to the hook. The menu itself leaves the old
  // .ksq bytes untouched.
  m.mnu_export_oem->trigger();
  EXPECT_EQ(exported, (std::pair<Integer, std::string>{0, ksq}));
  EXPECT_EQ(testenv::read_file(ksq), "old");
}

TEST_F(MainWindow, RecentMenuNewestFirstAndOnlyDatabases) {
  auto& m = start();
  const std::string first = db();
  const std::string second = tmp() + "b.mdb";
  ASSERT_EQ(setdesk::Copy_Template_Database(second), "");
  dialogs().answer_open(second);
  // An opened database moves to the top of the recent menu, ahead of the start-up one.
  m.mnu_open_database->trigger();
  ASSERT_EQ(m.mnu_last_files.size(), 2u);
  EXPECT_EQ(ui::caption(m.mnu_last_files[0]), second);
  EXPECT_EQ(ui::caption(m.mnu_last_files[1]), first);
  // Opening from the recent menu moves that entry to the top.
  m.mnu_last_files[1]->trigger();
  EXPECT_EQ(c().Database_Path + c().Database_File, first);
  EXPECT_EQ(ui::caption(m.mnu_last_files[0]), first);
  // An entry whose caption is not an .mdb path does not change the open database.
  ui::set_caption(m.mnu_last_files[1], "/x/notes.txt");
  m.mnu_last_files[1]->trigger();
  EXPECT_EQ(c().Database_Path + c().Database_File, first);
}

TEST_F(MainWindow, ThirtyFiveDatabasesAllInTheMenuNewestFirst) {
  auto& m = start();
  // None of the 35 added entries is dropped. Together with the start-up database there are 36,
  // newest first, each named with its index in parentheses.
  for (int i = 1; i <= 35; ++i) setdesk::AddRecentFile("/d/db" + std::to_string(i) + ".mdb");
  ASSERT_EQ(m.mnu_last_files.size(), 36u);  // and the database opened at start
  EXPECT_EQ(ui::caption(m.mnu_last_files[0]), "/d/db35.mdb");
  EXPECT_EQ(ui::caption(m.mnu_last_files[34]), "/d/db1.mdb");
  EXPECT_EQ(m.mnu_last_files[34]->objectName(), "mnu_last_files(34)");
  EXPECT_EQ(m.mnu_open_last->actions().size(), 36);
}

TEST_F(MainWindow, RightButtonShowsTheSetAndCopyMenus) {
  auto& m = start();
  // The list's context-menu signal pops up the matching menu. Each menu is hidden again
  // afterwards.
  emit m.lst_sets->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(m.mnu_cv_set->isVisible());
  m.mnu_cv_set->hide();
  emit m.lst_CVs->customContextMenuRequested(QPoint(5, 5));
  EXPECT_TRUE(m.mnu_copymenu->isVisible());
  m.mnu_copymenu->hide();
}

TEST_F(MainWindow, ResizeRule) {
  auto& m = start();
  // A size below the minimum is grown by Form_Resize to 15945 by 7560 twips.
  m.resize(100, twips::to_px(5000));
  m.Form_Resize();
  EXPECT_EQ(m.height(), twips::to_px(7560));
  EXPECT_EQ(m.width(), twips::to_px(15945));
  m.resize(m.width(), twips::to_px(9000));
  // At 9000 twips, the set list is 1500 twips shorter than its frame, and the CV frame is the
  // central height less 100 twips. The 1 px tolerance allows for twips-to-pixel rounding.
  EXPECT_NEAR(m.lst_sets->height(), twips::to_px(twips::from_px(m.Frame_Sets->height()) - 1500), 1);
  EXPECT_NEAR(m.Frame_CVs->height(), m.centralWidget()->height() - twips::to_px(100), 1);
}

TEST_F(MainWindow, ClosingIsRefusedWhileATransferRuns) {
  start();
  // While a transfer runs, quitting is refused with a message and the database connection stays
  // open.
  c().Download_Gestartet = true;
  dialogs().answer_message(ui::MsgResult::OK);
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(quit());
  EXPECT_FALSE(c().Prg_Closing);
  EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_close_refused_job", 0));
  EXPECT_TRUE(c().DBConn.Connection_Active);
  // The window stays usable meanwhile; the transfer menus do nothing.
  int started = 0;
  c().Start_Download_CVSet = [&](Long) { ++started; };
  w().opt_dec[1]->click();
  // Loading a set and the quit menu both do nothing while Download_Gestartet is set.
  w().mnu_CVSet_Laden->trigger();
  EXPECT_EQ(started, 0);
  int ended = 0;
  c().Quit_Program = [&] { ++ended; };
  w().mnu_datei_beenden->trigger();
  EXPECT_EQ(ended, 0);
  c().Download_Gestartet = false;
  // Once the flag is cleared, the quit menu calls Quit_Program once, closes the connection and
  // writes the settings file.
  w().mnu_datei_beenden->trigger();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(c().DBConn.Connection_Active);
  EXPECT_TRUE(is_file(c().Settings_File));
}

TEST_F(MainWindow, TransferMenusCallTheJobs) {
  auto& m = start();
  add_set("S", "");
  std::vector<std::string> calls;
  c().Check_Comm_Port = [&] { calls.push_back("port"); };
  c().Start_Get_Decoderinfo = [&] { calls.push_back("info"); };
  c().Start_Download_CVSet = [&](Long id) { calls.push_back("set " + std::to_string(id)); };
  m.opt_dec[1]->click();
  m.mnu_get_decodertyp->trigger();
  m.mnu_CVSet_Laden->trigger();
  // Both make sure of the port first.
  EXPECT_EQ(calls, (std::vector<std::string>{"port", "info", "port", "set 1"}));
  // After a rename no entry is selected: loading does nothing.
  dialogs().answer_two_strings("T", "");
  m.mnu_cvset_rename->trigger();
  m.mnu_CVSet_Laden->trigger();
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(MainWindow, PageFieldsFollowThePageRule) {
  auto& m = start();
  add_set("S", "");
  // Typed pages 0:0 are stored as 0:1. CV 29 typed with page 16:0 is stored with page 0:1. Page
  // 0:7 is kept as typed.
  for (auto [page_hi, page_lo, cv] : {std::tuple{"0", "0", "300"}, std::tuple{"16", "0", "29"}, std::tuple{"0", "7", "300"}}) {
    m.txt_cv_page[0]->setText(page_hi);
    m.txt_cv_page[1]->setText(page_lo);
    type_enter(m.txt_cv_nummer, cv);
    type_enter(m.txt_cv_wert, "9");
  }
  EXPECT_EQ(Sqlite(db(), "SELECT CVPageHi || '/' || CVPageLo || ':' || CVNr FROM CVs ORDER BY CVID;"),
            "0/1:300\n0/1:29\n0/7:300\n");
  // A page byte above 255 stores nothing.
  m.txt_cv_page[0]->setText("300");
  type_enter(m.txt_cv_nummer, "301");
  type_enter(m.txt_cv_wert, "1");
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM CVs"), 3);
}

TEST_F(MainWindow, FailedWriteShowsOneGermanMessage) {
  auto& m = start();
  add_set("S", "");
  dialogs().answer_message(ui::MsgResult::OK);
  {
    testenv::FailingWrites full_disk(0);
    type_enter(m.txt_cv_nummer, "7");
    type_enter(m.txt_cv_wert, "1");
  }
  ASSERT_FALSE(dialogs().records().empty());
  // The message names the file and the cause.
  EXPECT_EQ(dialogs().records().back().text,
            OwnText("setdesk_db_write_failed", 0) + "\n" + db() + "\n" + OwnText("setdesk_db_cause_io", 0));
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM CVs"), 0);
  EXPECT_EQ(m.lst_CVs->count(), 0);
}

// SQLite cannot make its journal beside the file: the folder is the cause, not the file. So too
// for an older file that its opening must bring up to date.
TEST_F(MainWindow, AWriteInAReadOnlyFolderNamesTheFolder) {
  auto& m = start();
  add_set("S", "");
  const std::string folder = std::filesystem::path(db()).parent_path().string();
  const std::string old = folder + "/alt.mdb";
  // The older file has Sets with neither a Nummer nor a ResCV column. It is created before the
  // folder becomes read-only.
  Sqlite(old, "CREATE TABLE Sets (SetID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT); CREATE TABLE CVs (CVID INTEGER "
              "PRIMARY KEY AUTOINCREMENT, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER, CVNr INTEGER, CVWert INTEGER);");
  const std::string cause = OwnText("setdesk_db_cause_folder_read_only", 0) + "\n" + folder;
  {
    testenv::ReadOnlyFolder read_only(folder);
    dialogs().answer_message(ui::MsgResult::OK);
    type_enter(m.txt_cv_nummer, "7");
    type_enter(m.txt_cv_wert, "1");
    ASSERT_FALSE(dialogs().records().empty());
    EXPECT_EQ(dialogs().records().back().text, OwnText("setdesk_db_write_failed", 0) + "\n" + db() + "\n" + cause);

    dialogs().answer_open(old);
    dialogs().answer_message(ui::MsgResult::OK);
    m.mnu_open_database->trigger();
    // When the older file is opened, the message names that file and the read-only folder, and the
    // message goes on after them.
    EXPECT_NE(dialogs().records().back().text.find(old + "\n" + cause + "\n"), std::string::npos)
        << dialogs().records().back().text;
  }
  EXPECT_EQ(Sqlite_Count(db(), "SELECT count(*) FROM CVs"), 0);
}

// A set of 32,768 CVs (valid, the CV numbers repeat) as the first set: the program starts, shows
// and counts them, and the other set stays reachable.
TEST_F(MainWindow, ASetOf32768CvsOpensAtStart) {
  start();
  // A first start and quit leave a database with its tables, so the raw inserts have tables to
  // write into.
  ASSERT_TRUE(quit());
  // The recursive query adds CVs 1 to 32768 to set A. CVNr is (i%1024)+1, so i=1023 gives 1024 and
  // i=1024 gives 1 again, and CVWert is i%256.
  Sqlite(db(),
         "INSERT INTO Sets (Name,Nummer,ResCV) VALUES ('A',10,8); WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT "
         "i+1 FROM k WHERE i<32768) INSERT INTO CVs (SetID,CVPageHi,CVPageLo,CVNr,CVWert) SELECT 1,0,1,(i%1024)+1,i%256 "
         "FROM k; INSERT INTO Sets (Name,Nummer,ResCV) VALUES ('B',11,8); INSERT INTO CVs (SetID,CVPageHi,CVPageLo,CVNr,"
         "CVWert) VALUES (2,0,1,29,6);");
  Fresh_Context();
  const std::size_t shown = dialogs().records().size();
  auto& m = start();
  // The dialog record count is unchanged, so the start showed no message despite the size.
  EXPECT_EQ(dialogs().records().size(), shown);
  EXPECT_EQ(m.lab_Anz_CVs->text(), "32768");
  EXPECT_EQ(m.lst_CVs->count(), 32768);
  // Selecting row 1 switches to set B and its single CV.
  m.lst_sets->setCurrentRow(1);
  EXPECT_EQ(items(m.lst_CVs), QStringList{"CV#    29 = 6"});
  EXPECT_EQ(m.lab_Anz_CVs->text(), "1");
}

TEST_F(MainWindow, OpenScriptRetriesWhileTheEditorStaysOpen) {
  auto& m = start();
  add_set("S", "");
  Project_Scripts().AddScript().set_Name("Horn");
  std::vector<std::string> shown;
  int close_asked = 0;
  c().Show_Script_Editor = [&](Long n, const std::string& caption) { shown.push_back(std::to_string(n) + " " + caption); };
  // The close hook clears Script_Open only on its third call. This forces Open_Script to retry on
  // the 100 ms timer until the editor closes.
  c().Close_Script_Editor = [&] {
    if (++close_asked >= 3) c().Script_Open = false;
  };
  m.Open_Script(1);
  EXPECT_EQ(shown, std::vector<std::string>{"1 Script Horn"});
  EXPECT_TRUE(c().Script_Open);
  m.Open_Script(1);  // the editor keeps open twice, then closes
  EXPECT_TRUE(m.tmr_reopen.isActive());
  EXPECT_EQ(m.tmr_reopen.interval(), 100);
  // The wait polls for up to 2000 ms until the editor has been shown a second time. After that the
  // timer is stopped.
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(shown.size()), 2, 2000);
  EXPECT_FALSE(m.tmr_reopen.isActive());
  EXPECT_EQ(close_asked, 3);
}

TEST_F(MainWindow, LogWindowCopiesLinesEndedByCarriageReturn) {
  start();
  ASSERT_TRUE(c().Show_Log_Window);
  c().Show_Log_Window();
  ASSERT_NE(c().log_window, nullptr);
  c().log_window->add_line("a");
  c().log_window->add_line("b");
  c().log_window->cmd_zwischen_Click();
  // The log window copies each line followed by a single CR.
  EXPECT_EQ(clip(), "a\rb\r");
  ASSERT_TRUE(quit());
  // The log window's pointer is cleared only after quitting, so the check polls for up to 2000 ms.
  QTRY_VERIFY_WITH_TIMEOUT(c().log_window == nullptr, 2000);
}

}  // namespace
