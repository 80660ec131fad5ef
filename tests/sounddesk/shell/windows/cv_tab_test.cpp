// The CV tab of sounddesk's main window: selection by number, address box, pasted CVs, the
// check-box hint, the loco-specific box on the TQ table, the diagnostic export, the decoder-type
// list and the loco-set choice of a project import.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/mod_zwischenablage.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/cls_CV_List.h"
#include "common/ui/windows/cv_page.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_sel_set.h"
#include "tests/sounddesk/shell/windows/sd_main_helpers.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/end_events.h"

namespace {

using namespace sounddesk;

// Fixture that builds and loads a fresh main window for each test and destroys it in TearDown,
// before the base fixture's teardown runs.
class CvTab : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    w = std::make_unique<Frm_Main>();
    sdtest::Load_Main(*w);
  }
  void TearDown() override {
    w.reset();
    SounddeskTest::TearDown();
  }
  // Types a CV number over the number box's text.
  void select_cv(const char* number) {
    // Selecting all the text first means the typed keys replace the number instead of being
    // appended to it.
    box("txt_cv_nummer")->selectAll();
    QTest::keyClicks(box("txt_cv_nummer"), number);
  }
  // A project on the given line with steam set 1 current, the CV tab shown.
  void open_tab(bool tr = true) {
    // The parameter selects which table is loaded: true gives the TR table, false the TQ table
    // used by the Lokspez and decoder-type tests.
    load_table(tr);
    set(1).set_Name("Dampf");
    make_current(1);
    // The modified flag is cleared after setup, so a test can tell whether its own action set it.
    c().Project_Modified = false;
    page().Refresh();
  }
  Cv_Page& page() { return *w->CV_Page; }
  Integer value(Long n) { return project().CVC.Wert(n); }
  // The lookup is limited to the CV page, so a control with the same name on another page is not
  // found.
  QLineEdit* box(const char* name) { return w->Tab_Page(Frm_Main::Tab_CVs)->findChild<QLineEdit*>(name); }
  QTreeWidgetItem* cv_row(Long n) {
    // Matches the CV number exactly in column 0 and returns nullptr when the CV is not in the
    // list.
    const auto rows = page().lvw_cvs->findItems(QString::number(n), Qt::MatchExactly, 0);
    return rows.isEmpty() ? nullptr : rows.front();
  }
  std::unique_ptr<Frm_Main> w;
};

TEST_F(CvTab, ControlsSitOnTheirPages) {
  QWidget* cvs = w->Tab_Page(Frm_Main::Tab_CVs);
  for (const char* name : {"lvw_cvs", "txt_filter", "txt_cv_nummer", "txt_cv_wert", "chk_Lokspez", "txt_adr",
                           "Frame_CV_detail", "Frame_CV_info", "txt_Hilfe", "cmd_exp", "txt_Bit_Info(7)", "chk_CV_Bit(0)"})
    EXPECT_NE(cvs->findChild<QWidget*>(name), nullptr) << name;
  // The decoder-type combo sits on the samples page, but it is the same object the window holds as
  // Combo_Decoder_Typ.
  EXPECT_EQ(w->Tab_Page(Frm_Main::Tab_Samples)->findChild<QComboBox*>("Combo_Decoder_Typ"), w->Combo_Decoder_Typ);
  EXPECT_EQ(w->findChild<QAction*>("mnu_pop_CV_clipboard_paste")->text().toStdString(), Txt(497));
}

// The window's end destroys the CV list before the page's presenter: the list's last events
// (QEvent::Destroy among them, when it is no tree widget any more) still pass the presenter's
// filter, which must call nothing of the list then (a sanitized build, ./dev sanitize, stops at
// any such call).
TEST_F(CvTab, TheWindowsEndPassesTheEndingListThroughItsPresenterUntouched) {
  open_tab();
  // End_Events records the events the list still receives while the window is destroyed. saw()
  // then confirms that QEvent::Destroy got through.
  testenv::End_Events ending(page().lvw_cvs, QTreeWidget::staticMetaObject);
  w.reset();
  EXPECT_TRUE(ending.saw(QEvent::Destroy));
}

TEST_F(CvTab, TypedNumberSelectsEachCvOnTheWay) {
  open_tab();
  select_cv("1");
  EXPECT_EQ(page().Akt_Sel_CV, 1);
  // Each keystroke selects a CV: "1" selects CV 1, and appending "7" selects CV 17 in both the
  // page and the list.
  QTest::keyClicks(box("txt_cv_nummer"), "7");
  EXPECT_EQ(page().Akt_Sel_CV, 17);
  EXPECT_EQ(page().CVListObj->Akt_List_Sel_CV(), 17);
  EXPECT_EQ(box("txt_cv_wert")->text(), QString::number(value(17)));
  // A letter goes to the filter, which filters the list.
  QTest::keyClicks(box("txt_cv_nummer"), "v");
  EXPECT_EQ(box("txt_filter")->text(), "v");
  EXPECT_EQ(page().CVListObj->Filtertext, "v");
}

TEST_F(CvTab, BitBoxesWriteTheValueAndCv8StaysAsItIs) {
  open_tab();
  select_cv("29");
  const Integer before = value(29);
  page().chk_CV_Bit[1]->click();
  // Clicking bit box 1 flips the value's bit of weight 2. For example, 6 becomes 4 and 4 becomes
  // 6.
  EXPECT_EQ(value(29), before ^ 2);
  EXPECT_EQ(box("txt_cv_wert")->text(), QString::number(before ^ 2));
  EXPECT_TRUE(c().Project_Modified);

  box("txt_cv_nummer")->setText("8");
  const Integer cv8 = value(8);
  // Typing a value for CV 8 leaves the stored value unchanged.
  box("txt_cv_wert")->setText("99");
  EXPECT_EQ(value(8), cv8);
}

TEST_F(CvTab, AddressBoxWritesTheAddressCvsOnlyAfterATypedChange) {
  open_tab();
  struct Case {
    const char* typed;
    Integer cv1, cv17, cv18;
    bool long_address;
  };
  // An expected value of -1 means that CV is not checked. A long address splits into CV17 = 192 +
  // address / 256 and CV18 = address % 256. For example, 1000 gives 195 and 232, and 10239 gives
  // 231 and 255. Both also set bit 32 of CV29. The short address 127 goes into CV1 and clears that
  // bit.
  for (const Case& k : {Case{"1000", -1, 195, 232, true}, Case{"127", 127, -1, -1, false},
                        Case{"10239", -1, 231, 255, true}}) {
    QLineEdit* adr = box("txt_adr");
    adr->selectAll();
    QTest::keyClicks(adr, k.typed);
    QTest::keyClick(adr, Qt::Key_Return);
    if (k.cv1 >= 0) { EXPECT_EQ(value(1), k.cv1) << k.typed; }
    if (k.cv17 >= 0) { EXPECT_EQ(value(17), k.cv17) << k.typed; }
    if (k.cv18 >= 0) { EXPECT_EQ(value(18), k.cv18) << k.typed; }
    EXPECT_EQ((value(29) & 32) != 0, k.long_address) << k.typed;
    EXPECT_EQ(c().Lok_Adresse, QString(k.typed).toInt());
  }
  EXPECT_TRUE(c().Project_Modified);

  // Code writing the box is no change of the user's: Enter writes nothing.
  c().Project_Modified = false;
  // Pressing Enter without typing anything first writes nothing.
  QTest::keyClick(box("txt_adr"), Qt::Key_Return);
  EXPECT_FALSE(c().Project_Modified);
  // 20000 becomes the highest address with the caret at its end.
  box("txt_adr")->selectAll();
  QTest::keyClicks(box("txt_adr"), "20000");
  EXPECT_EQ(box("txt_adr")->text(), "10239");
}

TEST_F(CvTab, PastedLinesStoreTheirValuesReportBadOnesAndStopAtAnUnknownCv) {
  open_tab();
  const Integer cv29 = value(29);
  dialogs().answer_message(ui::MsgResult::OK);
  // Lines can end with \r, \r\n or \n, and the number and value can be separated by a space, ';'
  // or '='. Only the out-of-range "29;300" produces a message.
  Set_Clipboard_Text(0, "7 9\r29;300\r\n17\n25 = 4", true);
  w->findChild<QAction*>("mnu_pop_CV_clipboard_paste")->trigger();
  EXPECT_EQ(value(7), 9);
  EXPECT_EQ(value(29), cv29);
  EXPECT_EQ(value(25), 4);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "CV#29 = 300 ungültig!");

  dialogs().clear();
  dialogs().answer_message(ui::MsgResult::OK);
  ASSERT_EQ(project().CVC.Find(60000), nullptr);
  // The unknown CV 60000 stops the import. "7 11" before it is stored, but "25 6" after it is not,
  // so CV 25 keeps 4.
  Set_Clipboard_Text(0, "7 11\n60000 1\n25 6", true);
  w->findChild<QAction*>("mnu_pop_CV_clipboard_paste")->trigger();
  EXPECT_EQ(value(7), 11);
  EXPECT_EQ(value(25), 4);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Fehler beim Import!");
}

TEST_F(CvTab, CheckBoxHintShowsOnceAndCv8CannotBeTicked) {
  open_tab();
  c().Hinweis_CV_angezeigt = false;
  dialogs().answer_message(ui::MsgResult::OK);
  cv_row(7)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(project().CVC.Find(7)->Aktiv());
  EXPECT_TRUE(c().Hinweis_CV_angezeigt);
  // Ticking CV 8 is undone at once, and no second hint appears. The single record is the hint
  // shown for CV 7.
  cv_row(8)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(cv_row(8)->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(project().CVC.Find(8)->Aktiv());
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, OwnText("sd_cv_check_hint"));
}

TEST_F(CvTab, RowClickSelectsWithoutMakingAValueRecord) {
  open_tab();
  const auto records = project().CVW.Count();
  // Clicking a row selects CV 300 without adding a record to CVW.
  page().CVListObj->CVListe_ItemClick(cv_row(300));
  EXPECT_EQ(page().Akt_Sel_CV, 300);
  EXPECT_EQ(project().CVW.Count(), records);
}

TEST_F(CvTab, LokspezBoxOnTheTqTableKeepsCv1Common) {
  open_tab(false);
  select_cv("1");
  // On the TQ table the click on chk_Lokspez does not take effect, so CV 1 stays common.
  page().chk_Lokspez->click();
  EXPECT_FALSE(page().chk_Lokspez->isChecked());
  EXPECT_FALSE(project().CVC.Find(1)->Lokspez());
}

TEST_F(CvTab, ExportWritesBothListsIntoTheDocumentsFolder) {
  open_tab();
  c().Documents_Path = tmp();
  ASSERT_TRUE(w->cmd_exp_Click());
  QFile cvc(QString::fromStdString(tmp() + "export_CVC.csv"));
  ASSERT_TRUE(cvc.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = cvc.readAll().split('\n');
  // The header keeps its trailing \r because the file's CRLF lines are split only at '\n'.
  EXPECT_EQ(lines[0], "Num;Wert;Aktiv;Lokspez;Res\r");
  EXPECT_TRUE(lines[1].startsWith("1;"));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp() + "export_CVW.csv")));

  // When the folder does not exist, the export returns false and shows an error titled with
  // title_error.
  c().Documents_Path = tmp() + "missing/";
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(w->cmd_exp_Click());
  EXPECT_EQ(dialogs().records().back().title, OwnText("title_error"));
}

TEST_F(CvTab, DecoderTypeSwitchesTheLineAndTheAudioFilterEntry) {
  open_tab(false);
  int memory = 0;
  c().Hooks.cmd_file_Click = [&] { ++memory; };
  w->Combo_Decoder_Typ->addItems({"TQ 16 MBit", "TQ 32 MBit", "TR 128 MBit"});
  QAction* filter = w->findChild<QAction*>("mnu_Audio_Filter");
  for (int i : {2, 0}) {
    c().Project_Modified = false;
    w->Combo_Decoder_Typ->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    emit w->Combo_Decoder_Typ->activated(i);
    // Combo index i gives flash type i + 1. The audio filter entry is enabled only at index 2, and
    // each switch runs cmd_file_Click once, which is why the count is 2 after two switches.
    EXPECT_EQ(project().CDecoder.Flashtyp(), i + 1);
    EXPECT_EQ(filter->isEnabled(), i == 2);
    EXPECT_TRUE(c().Project_Modified);
  }
  EXPECT_EQ(memory, 2);
}

TEST_F(CvTab, LoksetChoiceOffersTheUsedSetsByName) {
  c().DSets[2].NAME = "Dampf drei";
  c().DiSets[0].NAME = "Diesel eins";
  // The set numbers passed in become the list entries. 2 is shown by the name of DSets[2], and 32
  // by the name of DiSets[0]. set_index returns the number for the chosen entry, or 0 when the
  // list is empty.
  frm_sel_set dialog(w.get(), {2, 32});
  ASSERT_EQ(dialog.combo_Loks->count(), 2);
  EXPECT_EQ(dialog.combo_Loks->itemText(1), "Diesel eins");
  EXPECT_EQ(dialog.set_index(), 2);
  dialog.combo_Loks->setCurrentIndex(1);
  EXPECT_EQ(dialog.set_index(), 32);
  frm_sel_set none(w.get(), {});
  EXPECT_EQ(none.set_index(), 0);
}

TEST_F(CvTab, HelpTextsWithOnlyAGermanColumnServeEveryLanguageAndBadRecordsCountFromOne) {
  auto write = [this](const char* name, const std::string& text) {
    QFile f(QString::fromStdString(tmp() + name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.c_str());
    return tmp() + name;
  };
  c().CV_Hilfe_Path = write("german.csv", "\"CV\",\"Deutsch\"\r\n300,\"Nur deutsch\"\r\n");
  load_table(true);
  // A help file with only a German column gives the same text for languages 0, 1 and 2.
  for (int language : {0, 1, 2}) EXPECT_EQ(project().CVC.Find(300)->GetHelp(language), "Nur deutsch");

  c().CV_Hilfe_Path = write("bad.csv", "\"CV\",\"Deutsch\"\r\n300,\"a\"\r\n17,\"b\"\r\n0,\"c\"\r\n");
  dialogs().answer_message(ui::MsgResult::OK);
  load_table(false);
  ASSERT_FALSE(dialogs().records().empty());
  // The record for CV 0 is the third record in the file, so the message counts from one and names
  // the 3rd CV. Records before it, such as CV 17, are still loaded.
  EXPECT_EQ(dialogs().records().back().text, "Fehler in den CV-Hilfe-Texten in der 3. CV!");
  EXPECT_EQ(project().CVC.Find(17)->GetHelp(0), "b");
}

}  // namespace
