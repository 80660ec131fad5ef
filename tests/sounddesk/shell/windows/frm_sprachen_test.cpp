// sounddesk's language window: opened from the help menu, the German-only list under a filter, the
// main window's texts applied at every change, and the comma-separated "Export.txt" of the shared
// data folder read back as exported.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/platform/safe_file.h"
#include "common/ui/text_table.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_sprachen.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sd_sprachen_test {

using namespace sounddesk;

// SdSprachenWindow fixture: it counts Redraw_CV_List calls, which mark each time a language is
// applied to the main window.
class SdSprachenWindow : public sdtest::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The hook is set after the base SetUp and before any test opens the window, so the count
    // starts at 0.
    c().Hooks.Redraw_CV_List = [this] { ++redraws; };
  }
  frm_sprachen& open() {
    w->findChild<QAction*>("mnu_hilfe_Sprachen")->trigger();
    frm_sprachen* f = Sprachen_Window();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // Flattens the whole text table row by row, with every language of a row together, so whole
  // tables can be compared before and after.
  std::vector<std::string> table() const {
    std::vector<std::string> t;
    for (int row = 0; row < kTextRows; ++row)
      for (int lang = 0; lang < kTextLanguages; ++lang) t.push_back(Strings(row, lang));
    return t;
  }
  std::string export_path() { return c().Shared_Data_Path + "Export.txt"; }
  int redraws = 0;
};

TEST_F(SdSprachenWindow, ListsGermanTextsAndAppliesEveryLanguageChangeAtOnce) {
  frm_sprachen& f = open();
  // Opening the window applies the current language once, without any click.
  EXPECT_EQ(redraws, 1);  // the load applies the current language once
  EXPECT_TRUE(f.opt_sprache[0]->isChecked());
  EXPECT_EQ(f.lst_strings->count(), kTextRows);
  EXPECT_EQ(f.lst_strings->item(45)->text().toStdString(), Strings(45, 0));
  EXPECT_EQ(f.Selected_Entry(), 0);
  EXPECT_FALSE(f.Texts_Changed());

  f.txt_filter->setText("DAMPFLOK");
  const int upper = f.lst_strings->count();
  f.txt_filter->setText("dampflok");
  // The same match count for "DAMPFLOK" and "dampflok" shows that the filter ignores case.
  EXPECT_EQ(f.lst_strings->count(), upper);
  ASSERT_GT(upper, 0);
  EXPECT_NE(f.lst_strings->item(0)->text().toLower().indexOf("dampflok"), -1);

  f.opt_sprache[1]->click();
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(w->findChild<QMenu*>("mnu_datei")->title().toStdString(), Txt(45));
  EXPECT_EQ(w->SSTab1->tabText(1).toStdString(), Strings(13, 1));
  // One click gives exactly one more redraw, so each language change applies immediately.
  EXPECT_EQ(redraws, 2);

  // A changed text reaches the main window at once.
  f.txt_filter->clear();
  f.lst_strings->setCurrentRow(45);
  // Editing the language-1 box writes straight into the table and retitles the file menu, with no
  // confirm step.
  f.txt_change[1]->setPlainText("My Files");
  EXPECT_EQ(Strings(45, 1), "My Files");
  EXPECT_EQ(w->findChild<QMenu*>("mnu_datei")->title(), "My Files");
  EXPECT_TRUE(f.Texts_Changed());
}

TEST_F(SdSprachenWindow, ExportChangeThreeTextsImportGivesEveryTextAsExported) {
  frm_sprachen& f = open();
  // Commas and quotes in a text test the quoting of the comma-separated export on the round trip.
  set_Strings(12, 1, "a,b,\"c\"");
  const std::vector<std::string> exported = table();
  dialogs().answer_message(ui::MsgResult::OK);
  f.cmd_export->click();
  EXPECT_EQ(dialogs().records().back().text, "Werte gespeichert in " + export_path());
  const auto written = safe_file::read_all(export_path());
  ASSERT_TRUE(written);
  // The file starts with the first row number, 0, followed by a comma.
  EXPECT_EQ(written->substr(0, 2), "0,");

  // A second export asks; Cancel leaves the file as it is.
  set_Strings(300, 0, "nicht exportiert");
  dialogs().answer_message(ui::MsgResult::Cancel);
  f.cmd_export->click();
  EXPECT_EQ(dialogs().records().back().text, "Datei Überschreiben?");
  EXPECT_EQ(safe_file::read_all(export_path()), written);

  f.lst_strings->setCurrentRow(205);
  f.txt_change[0]->setPlainText("anders");
  // Texts change both through the edit box and directly in the table, so the import must restore
  // both kinds.
  set_Strings(12, 1, "anders");
  ASSERT_TRUE(f.Texts_Changed());
  dialogs().answer_message(ui::MsgResult::OK);  // "Geänderte Werte überschreiben?"
  f.cmd_import->click();
  EXPECT_EQ(dialogs().records().back().text, "Geänderte Werte überschreiben?");
  // Confirming the overwrite question brings back every text exactly as exported, and the list
  // again holds all rows.
  EXPECT_EQ(table(), exported);
  EXPECT_EQ(f.lst_strings->count(), kTextRows);
}

TEST_F(SdSprachenWindow, ImportWithoutAFileSaysSoAndKeepsTheTexts) {
  frm_sprachen& f = open();
  // Without the export file, the import reports an error titled "Export" and leaves the table
  // unchanged.
  std::filesystem::remove(export_path());
  const std::vector<std::string> before = table();
  dialogs().answer_message(ui::MsgResult::OK);
  f.cmd_import->click();
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_EQ(dialogs().records().back().text, "Fehler beim Laden!");
  EXPECT_EQ(dialogs().records().back().title, "Export");
  EXPECT_EQ(table(), before);
}

}  // namespace sd_sprachen_test
