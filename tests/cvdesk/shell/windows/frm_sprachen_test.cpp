// The language window: one modeless instance from the main window's menu, the language chain,
// the filtered list and live edits of the text table, the texts of the CV it shows (also when the
// CV is chosen by the number box), saving them with the closing question, and the export and
// import of the text table.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>
#include <map>

#include "common/platform/context.h"
#include "common/ui/text_table.h"
#include "common/ui/text_table_file.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/windows/frm_sprachen.h"
#include "tests/cvdesk/cvpage/cv_page_fixture.h"

namespace cvpage_test {
namespace {

// Fixture for the language window. It builds a project with CVs 1, 29 and 30 and gives CV 1 and CV
// 29 texts in further languages. It gives CV 29 bit-3 texts in languages 0 and 1, then opens the
// CV page; each test opens the window itself through open_window.
class SprachenTest : public CvPageTest {
 protected:
  void SetUp() override {
    CvPageTest::SetUp();
    // The names given here come back as the language-0 info, e.g. GetInfo(0) of CV 1 is "Adresse"
    // in EditsGoToTheCvShownAlsoWhenTheNumberBoxChoseIt.
    make_project({{1, 3, "Adresse"}, {29, 6, "Konfiguration"}, {30, 0, "Fehler"}});
    // The export and import tests expect their file at tmp() + "Export.txt", i.e. in this desktop
    // folder.
    c->Desktop_Path = tmp();
    cv(1)->SetInfo(1, "Primary address");
    cv(29)->SetInfo(1, "Configuration");
    cv(29)->SetInfo(2, "Configuration (fr)");
    cv(29)->SetBitInfo(0, 3, "Bit drei");
    cv(29)->SetBitInfo(1, 3, "Bit three");
    open_page();
  }

  // Goes through the main window's menu action, as the user does, and returns the instance the
  // context holds in Frm_Sprachen; a second call reuses that instance.
  frm_sprachen& open_window() {
    host->findChild<QAction*>("mnu_sprachen")->trigger();
    frm_sprachen* f = c->Frm_Sprachen.get();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // Rows read as "<German text> (<entry>)", e.g. "Datei (410)", in list order, so only the rows
  // the filter lets through are returned.
  QStringList items(const frm_sprachen& f) const {
    QStringList out;
    for (int i = 0; i < f.lst_strings->count(); ++i) out << f.lst_strings->item(i)->text();
    return out;
  }
  // The filter is cleared first because only the unfiltered list has row i equal to entry i (all
  // 541 rows shown).
  void select_row(frm_sprachen& f, int row) {
    f.txt_filter->clear();
    f.lst_strings->setCurrentRow(row);
  }
  QString menu_title(const char* name) const { return host->findChild<QMenu*>(name)->title(); }
  // Every caption of the main window, by object name.
  std::map<QString, std::string> captions() const {
    std::map<QString, std::string> out;
    // Names that occur more than once get their captions appended, so the map changes if any one
    // of them changes; controls inside the language window are left out.
    for (QObject* o : host->findChildren<QObject*>())
      if (!o->objectName().isEmpty() && !in_language_window(o)) out[o->objectName()] += ui::caption(o);
    // Tab captions have no object name here, so they are keyed "tab0", "tab1" and so on.
    for (int i = 0; i < host->SSTab1().count(); ++i) out["tab" + QString::number(i)] = host->SSTab1().tabText(i).toStdString();
    return out;
  }
  // Walks up the parent chain, so any control nested at any depth in the language window counts.
  static bool in_language_window(const QObject* o) {
    for (; o; o = o->parent())
      if (qobject_cast<const frm_sprachen*>(o)) return true;
    return false;
  }
  // True when any recorded dialog showed exactly this text; the const_cast is needed only because
  // dialogs() is not const.
  bool asked(const std::string& text) const {
    for (const auto& r : const_cast<SprachenTest*>(this)->dialogs().records())
      if (r.text == text) return true;
    return false;
  }
};

// Opening shows a modeless window titled "Sprachen" whose top edge lines up with the main
// window's, and Sprachen_Open reports it. Triggering the menu again must not make a second one,
// and closing clears the hook.
TEST_F(SprachenTest, OneModelessWindowBesideTheMainWindow) {
  frm_sprachen& f = open_window();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.isModal());
  EXPECT_EQ(f.windowTitle(), "Sprachen");
  EXPECT_EQ(f.frameGeometry().top(), host->frameGeometry().top());
  EXPECT_TRUE(host->hooks.Sprachen_Open());
  host->findChild<QAction*>("mnu_sprachen")->trigger();
  EXPECT_EQ(c->Frm_Sprachen.get(), &f);
  EXPECT_EQ(host->findChildren<frm_sprachen*>().size(), 1);
  // The opening loaded entry 0 and left no texts marked as changed.
  EXPECT_EQ(f.Selected_Entry(), 0);
  EXPECT_EQ(f.txt_change[0]->toPlainText().toStdString(), Strings(0, 0));
  EXPECT_FALSE(f.Texts_Changed());
  f.close();
  EXPECT_FALSE(host->hooks.Sprachen_Open());
}

TEST_F(SprachenTest, TheLanguageChainRunsInItsOrderAndUnsetPageHooksDoNothing) {
  std::vector<std::string> calls;
  auto& h = host->hooks;
  // The four page hooks are replaced by recorders that only log their names, so the expected
  // sequence below is the window's own call order.
  for (auto [name, hook] : {std::pair{"Init_Feature_Typen", &Frm_Main::Hooks::Init_Feature_Typen},
                            std::pair{"ShowMemoryUse", &Frm_Main::Hooks::ShowMemoryUse},
                            std::pair{"SetSampleEventCaptions", &Frm_Main::Hooks::SetSampleEventCaptions},
                            std::pair{"Arrange_Legende", &Frm_Main::Hooks::Arrange_Legende}})
    h.*hook = [&calls, n = std::string(name)] { calls.push_back(n); };
  // Redraw_CVs is wrapped rather than replaced: it is logged and then still does its earlier work.
  h.Redraw_CVs = [&calls, earlier = h.Redraw_CVs] {
    calls.push_back("Redraw_CVs");
    earlier();
  };
  frm_sprachen& f = open_window();
  // Then entry 0 loaded into the three empty boxes re-captions the main window once per box.
  EXPECT_EQ(calls, (std::vector<std::string>{"Init_Feature_Typen", "Arrange_Legende", "ShowMemoryUse",
                                             "SetSampleEventCaptions", "Redraw_CVs", "Arrange_Legende",
                                             "Arrange_Legende", "Arrange_Legende"}));
  calls.clear();
  // With a device chosen and SUSI_Aktiv set, the language switch must also refresh the device
  // menus; the cleared flag shows that it did.
  c->Device = 1;
  c->SUSI_Aktiv = true;
  // Switching to English runs the chain again: five hook calls, and the File menu takes English
  // entry 410.
  f.opt_sprache[1]->click();
  EXPECT_EQ(c->Sprache, 1);
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_FALSE(c->SUSI_Aktiv) << "the device menus were refreshed";
  EXPECT_EQ(menu_title("mnu_datei").toStdString(), Strings(410, 1));
}

TEST_F(SprachenTest, TheListShowsEveryRowOrTheRowsWhoseGermanTextHoldsTheFilter) {
  frm_sprachen& f = open_window();
  QStringList all = items(f);
  // Entries 0 to 540; the last four have an empty German text, so their rows show only the number.
  ASSERT_EQ(all.size(), 541);
  EXPECT_EQ(all.mid(537), (QStringList{" (537)", " (538)", " (539)", " (540)"}));
  EXPECT_EQ(all[410], "Datei (410)");

  // The match ignores case: "DATEI" and "datei" give the same rows, each containing "datei" in
  // some case.
  f.txt_filter->setText("DATEI");
  const QStringList upper = items(f);
  EXPECT_TRUE(upper.contains("Datei (410)"));
  for (const QString& i : upper) EXPECT_TRUE(i.contains("datei", Qt::CaseInsensitive)) << i.toStdString();
  f.txt_filter->setText("datei");
  EXPECT_EQ(items(f), upper);
  // English shown: still the German texts are listed and searched.
  f.opt_sprache[1]->click();
  // "File" is the English text of entry 410, and it is not found because only German texts are
  // searched.
  f.txt_filter->setText("File");
  EXPECT_FALSE(items(f).contains("Datei (410)"));
}

TEST_F(SprachenTest, AnEditedEntryCaptionsTheMainWindowAtOnce) {
  frm_sprachen& f = open_window();
  f.opt_sprache[1]->click();
  f.txt_filter->setText("Datei");
  // The row is looked up in the filtered list, since there row 410 no longer holds entry 410.
  f.lst_strings->setCurrentRow(items(f).indexOf("Datei (410)"));
  EXPECT_EQ(f.Selected_Entry(), 410);
  EXPECT_EQ(f.txt_change[1]->toPlainText(), "File");
  EXPECT_TRUE(f.Texts_Changed());
  // An edit goes into the text table at once and re-captions the main window, with no save step.
  f.txt_change[1]->setPlainText("Files");
  EXPECT_EQ(Strings(410, 1), "Files");
  EXPECT_EQ(menu_title("mnu_datei"), "Files");
  // A text of several lines keeps its CR LF line breaks in the table.
  select_row(f, 205);
  EXPECT_EQ(f.txt_change[0]->toPlainText().count('\n'), 2);
  // The box holds "\n" breaks, but the table stores "\r\n", so "un\ndeux" becomes "un\r\ndeux".
  f.txt_change[2]->setPlainText("un\ndeux");
  EXPECT_EQ(Strings(205, 2), "un\r\ndeux");
}

TEST_F(SprachenTest, FrenchThenGermanRestoresEveryCaptionAndChangesNoCv) {
  // Takes a snapshot of every caption and of the three CV values with CV 29 selected, and clears
  // the modified flag. Going to French and back to German must restore every caption exactly and
  // leave the values, the project flag and CVTexteChanged as they were.
  click_row(29);
  const auto german = captions();
  std::map<Long, Integer> values;
  for (Long n : {1, 29, 30}) values[n] = value(n);
  c->Project_Modified = false;
  frm_sprachen& f = open_window();
  f.opt_sprache[2]->click();
  EXPECT_EQ(menu_title("mnu_datei").toStdString(), Strings(410, 2));
  EXPECT_NE(captions(), german);
  f.opt_sprache[0]->click();
  EXPECT_EQ(captions(), german);
  for (Long n : {1, 29, 30}) EXPECT_EQ(value(n), values[n]) << n;
  EXPECT_FALSE(c->Project_Modified);
  EXPECT_FALSE(f.CVTexteChanged);
}

TEST_F(SprachenTest, EditsGoToTheCvShownAlsoWhenTheNumberBoxChoseIt) {
  frm_sprachen& f = open_window();
  // "---" means no CV is shown yet.
  EXPECT_EQ(f.lab_CVinfo->text(), "---");
  f.opt_sprache[1]->click();
  click_row(29);
  EXPECT_EQ(f.lab_CVinfo->text(), "CV 29");
  EXPECT_EQ(f.txt_cvtexte[1]->text(), "Configuration");
  EXPECT_FALSE(f.CVTexteChanged) << "filled under NoEvent";

  // A bit label of the CV page.
  click(page->lab_bit_info[3]);
  // The bit label text gives the CV and the bit, and its tag holds the bit number, which the bit
  // boxes write to.
  EXPECT_EQ(f.lab_bit_info->text(), "CV 29 Bit 3");
  EXPECT_EQ(ui::Tag(f.lab_bit_info), "3");
  EXPECT_EQ(f.txt_cvbittexte[1]->text(), "Bit three");
  EXPECT_TRUE(f.CVTexteChanged) << "the bit texts differed from the boxes";

  focus(page->txt_cv_nummer);
  // Choosing CV 1 by typing and Return (not by clicking) must also reach the window: the bit label
  // goes back to "---" with tag "0", and the bit boxes are emptied.
  type(page->txt_cv_nummer, "1");
  key(page->txt_cv_nummer, Qt::Key_Return);
  EXPECT_EQ(page->Akt_Sel_CV, 1);
  EXPECT_EQ(f.lab_CVinfo->text(), "CV 1");
  EXPECT_EQ(f.txt_cvtexte[1]->text(), "Primary address");
  EXPECT_EQ(f.lab_bit_info->text(), "---");
  EXPECT_EQ(ui::Tag(f.lab_bit_info), "0");
  EXPECT_EQ(f.txt_cvbittexte[1]->text(), "");

  // The edit goes to language 1 of the CV shown (CV 1), not to CV 29 shown earlier. It leaves
  // language 0 alone and also updates column 2 of CV 1's row on the page.
  f.txt_cvtexte[1]->setText("Primary address (edited)");
  EXPECT_EQ(cv(1)->GetInfo(1), "Primary address (edited)");
  EXPECT_EQ(cv(1)->GetInfo(0), "Adresse");
  EXPECT_EQ(cv(29)->GetInfo(1), "Configuration");
  EXPECT_EQ(row(1)->text(2), "Primary address (edited)");
  // No bit is shown: its boxes write to no bit.
  f.txt_cvbittexte[1]->setText("Bit one");
  // Every bit 0 to 7 of CV 1 stays empty, and so does CV 29's bit 0.
  for (Long bit = 0; bit < 8; ++bit) EXPECT_EQ(cv(1)->GetBitInfo(1, bit), "") << bit;
  EXPECT_EQ(cv(29)->GetBitInfo(1, 0), "");

  // A bit of the CV shown: its edits reach the CV page's bit texts.
  click(page->lab_bit_info[2]);
  EXPECT_EQ(f.lab_bit_info->text(), "CV 1 Bit 2");
  f.txt_cvbittexte[1]->setText("Bit two");
  // The bit text reaches both the CV and the page's label for bit 2.
  EXPECT_EQ(cv(1)->GetBitInfo(1, 2), "Bit two");
  EXPECT_EQ(page->lab_bit_info[2]->text(), "Bit two");
}

TEST_F(SprachenTest, SavingTheCvTextsAndTheClosingQuestion) {
  // Editing a CV text sets CVTexteChanged, and the main window's CV_Texte_Changed hook reports it.
  frm_sprachen& f = open_window();
  click_row(29);
  f.txt_cvtexte[0]->setText("Konfiguration neu");
  ASSERT_TRUE(f.CVTexteChanged);
  EXPECT_TRUE(host->hooks.CV_Texte_Changed());

  // The definition file cannot be written: said, and the texts stay marked as changed.
  dialogs().answer_message(ui::MsgResult::OK);
  // No usable TR_CVs_Path is set yet, so the save fails with one critical message titled
  // "CV-Texte".
  f.Command1->click();
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Fehler beim Speichern!");
  EXPECT_EQ(dialogs().records()[0].title, "CV-Texte");
  EXPECT_EQ(dialogs().records()[0].icon, ui::MsgIcon::Critical);
  EXPECT_TRUE(f.CVTexteChanged);

  // With a writable path the file gets the edited text in quotes; the flag stays set even after
  // this save.
  c->TR_CVs_Path = tmp() + "TR_CVs.csv";
  f.Command1->click();
  EXPECT_NE(testenv::read_file(c->TR_CVs_Path).find("\"Konfiguration neu\""), std::string::npos);
  EXPECT_TRUE(f.CVTexteChanged);

  // Closing asks; Yes saves, and a failing save is said.
  c->TR_CVs_Path = tmp() + "none/TR_CVs.csv";
  dialogs().clear();
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  f.close();
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].text, "Texte speichern?");
  EXPECT_EQ(dialogs().records()[0].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(dialogs().records()[1].text, "Fehler beim Speichern!");
  EXPECT_FALSE(host->hooks.Sprachen_Open());
}

TEST_F(SprachenTest, ClosingWithNoWritesNothing) {
  // With the path writable, answering No to the closing question must leave the file's content
  // empty.
  c->TR_CVs_Path = tmp() + "TR_CVs.csv";
  frm_sprachen& f = open_window();
  click_row(29);
  f.txt_cvtexte[2]->setText("neu");
  dialogs().answer_message(ui::MsgResult::No);
  f.close();
  EXPECT_TRUE(asked("Texte speichern?"));
  EXPECT_EQ(testenv::read_file(c->TR_CVs_Path), "");
}

TEST_F(SprachenTest, ExportAndImportGiveBackTheTexts) {
  // The texts include CR LF breaks, double quotes and non-ASCII characters, and the whole table
  // (three languages, kTextRows each) is kept to compare against after the import.
  set_Strings(205, 1, "one\r\ntwo \"2\"\r\nthree");
  set_Strings(12, 0, "Er sagte \"Halt\", dann");
  set_Strings(13, 2, "é€ü");
  std::vector<std::string> exported;
  for (int lang = 0; lang < 3; ++lang)
    for (int row = 0; row < kTextRows; ++row) exported.push_back(Strings(row, lang));
  frm_sprachen& f = open_window();
  const std::string path = tmp() + "Export.txt";

  dialogs().answer_message(ui::MsgResult::OK);
  // The export writes exactly text_table_file::Export_Bytes() and names the path in its message.
  f.cmd_export->click();
  EXPECT_EQ(dialogs().records().back().text, "Werte gespeichert in " + path);
  EXPECT_EQ(testenv::read_file(path), text_table_file::Export_Bytes());

  // Over the file: asked first; Cancel leaves it alone.
  set_Strings(13, 2, "changed");
  const std::string before = testenv::read_file(path);
  // Cancel to "Datei Überschreiben?" must leave the earlier export's bytes untouched.
  dialogs().answer_message(ui::MsgResult::Cancel);
  f.cmd_export->click();
  EXPECT_EQ(dialogs().records().back().text, "Datei Überschreiben?");
  EXPECT_EQ(testenv::read_file(path), before);

  // A read-only file stays as it was; the message names it and the cause, in the user's language.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner));
  // The same read-only failure is checked for languages 0 and 2: the message is the path plus the
  // OwnText cause and kept-file lines, critical, and the file is unchanged.
  for (Integer lang : {0, 2}) {
    c->Sprache = lang;
    dialogs().answer_message(ui::MsgResult::OK);  // "Datei Überschreiben?"
    dialogs().answer_message(ui::MsgResult::OK);
    f.cmd_export->click();
    EXPECT_EQ(dialogs().records().back().text, "Fehler beim Speichern!\n" + path + "\n" +
                                                   OwnText("save_cause_read_only") + "\n" + OwnText("save_previous_kept"));
    EXPECT_EQ(dialogs().records().back().icon, ui::MsgIcon::Critical);
    EXPECT_EQ(testenv::read_file(path), before);
  }
  c->Sprache = 0;
  // Write permission is given back so the later import and the temp cleanup can use the file.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner));

  // Both kinds of change after the export: one edited through the window and one set directly.
  select_row(f, 410);
  f.txt_change[0]->setPlainText("Dateien");
  set_Strings(205, 1, "anders");
  // The changed texts are overwritten only when the user agrees.
  dialogs().answer_message(ui::MsgResult::Cancel);
  f.cmd_import->click();
  EXPECT_EQ(dialogs().records().back().text, "Geänderte Werte überschreiben?");
  EXPECT_EQ(Strings(410, 0), "Dateien");
  // With OK, every row of all three languages equals the exported snapshot, and the list is back
  // at row 0 showing the German text of 410 again.
  dialogs().answer_message(ui::MsgResult::OK);
  f.cmd_import->click();
  std::vector<std::string> now;
  for (int lang = 0; lang < 3; ++lang)
    for (int row = 0; row < kTextRows; ++row) now.push_back(Strings(row, lang));
  EXPECT_EQ(now, exported);
  EXPECT_EQ(f.lst_strings->currentRow(), 0);
  EXPECT_EQ(items(f)[410], "Datei (410)");
}

TEST_F(SprachenTest, AnImportThatFailsSaysSoAndKeepsTheRowsReadBeforeIt) {
  frm_sprachen& f = open_window();
  const std::string path = tmp() + "Export.txt";
  // Every English row gets "neu <n>", and the exported file is then cut before the record of entry
  // 100, so only rows 0 to 99 can be read. Clearing Edited_Texts means no rows count as edited
  // before the import.
  for (int row = 0; row < kTextRows; ++row) set_Strings(row, 1, "neu " + std::to_string(row));
  const std::string file = text_table_file::Export_Bytes();
  testenv::write_file(path, file.substr(0, file.find("StrNr = 100\r\n")));
  c->Edited_Texts.clear();
  const std::string row100 = Strings(100, 1);

  dialogs().answer_message(ui::MsgResult::OK);
  // The import fails with a critical "Fehler beim Laden!" titled "Import". Rows 0 and 99 keep the
  // values read, and row 100 stays as it was.
  f.cmd_import->click();
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_EQ(dialogs().records().back().text, "Fehler beim Laden!");
  EXPECT_EQ(dialogs().records().back().title, "Import");
  EXPECT_EQ(dialogs().records().back().icon, ui::MsgIcon::Critical);
  EXPECT_EQ(Strings(0, 1), "neu 0");
  EXPECT_EQ(Strings(99, 1), "neu 99");
  EXPECT_EQ(Strings(100, 1), row100);

  // A missing file gives the same message.
  std::filesystem::remove(path);
  dialogs().answer_message(ui::MsgResult::OK);
  f.cmd_import->click();
  EXPECT_EQ(dialogs().records().back().text, "Fehler beim Laden!");
}

TEST_F(SprachenTest, TheDecoderTypeMenuAsksAboutChangedCvTexts) {
  // A changed CV text followed by the decoder-type menu must ask "Texte speichern?". The data
  // paths point at the source data folder, and No is queued as the answer.
  frm_sprachen& f = open_window();
  click_row(29);
  f.txt_cvtexte[1]->setText("x");
  c->TR_CVs_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/TR_CVs.csv";
  c->CV_Hilfe_Path = std::string(KORVA_SOURCE_DATA_DIR) + "/CV_Hilfe_Texte.csv";
  dialogs().answer_message(ui::MsgResult::No);
  host->mnu_decodertyp_Click(0);
  EXPECT_TRUE(asked("Texte speichern?"));
}

}  // namespace
}  // namespace cvpage_test
