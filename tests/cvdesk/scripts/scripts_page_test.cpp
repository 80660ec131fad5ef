// The scripts page of cvdesk's main window: the script list UC_Scripte1 on page 4, driven by its
// buttons, its check boxes, the keyboard and the mouse, over the window's own current project.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/sstab.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

// Per-test fixture around a main window. The uc and list pointers stay null until open_window
// runs.
class ScriptsPageTest : public MainWindowTest {
 protected:
  // Runs Form_Load before showing the window and activates it so key clicks reach its widgets. It
  // then caches the scripts control and its list, asserting that the list exists so later helpers
  // can dereference it.
  void open_window() {
    w = std::make_unique<Frm_Main>();
    w->Form_Load();
    w->show();
    QApplication::setActiveWindow(w.get());
    settle();
    uc = w->pages().UC_Scripte1;
    list = control<QTreeWidget>("lvw_Scripts");
    ASSERT_NE(list, nullptr);
  }
  // Selecting index 4 and then calling SSTab1_Click is what redraws the script list. The refresh
  // test shows that adding scripts alone leaves the list at 0 rows until the page is entered
  // again.
  void show_tab() {
    w->SSTab1().setCurrentIndex(4);
    w->SSTab1_Click(0);
    settle();
  }
  // Scripts named S1..Sn, one state each that starts sample i.
  void add_scripts(int n) {
    // Scripts are numbered from 1 in the order AddScript appends them, so S1 is Item(1) and shows
    // in row(1).
    for (int i = 1; i <= n; ++i) {
      cls_script& s = Project_Scripts().AddScript();
      s.set_Name("S" + std::to_string(i));
    }
  }
  int rows() const { return list->topLevelItemCount(); }
  // Takes the same 1-based number as the scripts, so row(1) is top-level item 0, and a number past
  // the end gives null.
  QTreeWidgetItem* row(int r) const { return list->topLevelItem(r - 1); }
  // Returns the 1-based number of the first selected row, or 0 when nothing is selected, so 0
  // never matches a real row.
  int selected_row() const {
    const auto sel = list->selectedItems();
    return sel.isEmpty() ? 0 : list->indexOfTopLevelItem(sel.front()) + 1;
  }
  QPushButton* button(const char* name) const { return control<QPushButton>(name); }
  // Gives a viewport point 10 px inside column col, at the vertical centre of row r.
  // sectionViewportPosition already takes horizontal scrolling into account.
  QPoint cell(int r, int col) const {
    const QRect rect = list->visualItemRect(row(r));
    return {list->header()->sectionViewportPosition(col) + 10, rect.center().y()};
  }
  // Reads CV n of the active project, the same project whose CVs 837 and 843 hold the scripts'
  // switch bits.
  Byte cv(Long n) { return Akt_Project().CV(n); }
  // A double click as the list sees one: a click, then the second press.
  void double_click(int r) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell(r, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell(r, 1));
  }

  // Control of the scripts page and its list widget, both found by open_window.
  UC_Scripte* uc = nullptr;
  QTreeWidget* list = nullptr;
};

// The control must sit on tab page 4, keep its object name, grow by exactly as much as the window,
// and keep the list 100 twips narrower than itself.
TEST_F(ScriptsPageTest, TheListTakesThePlaceholdersNamePlaceAndResizeRule) {
  open_window();
  ASSERT_NE(uc, nullptr);
  EXPECT_EQ(uc->objectName(), "UC_Scripte1");
  EXPECT_EQ(uc->parentWidget(), w->SSTab1().page(4));
  show_tab();
  const int before = uc->width();
  w->resize(w->width() + 150, w->height());
  settle();
  // The page is shown again after the resize so its layout runs for the new size before the widths
  // are compared.
  show_tab();
  EXPECT_EQ(uc->width(), before + 150);
  EXPECT_EQ(list->width(), uc->width() - twips::to_px(100));
  for (const char* name : {"cmd_Add", "cmd_import", "cmd_export", "lab_legende(0)", "lab_legende(1)", "lab_legende(2)"})
    EXPECT_NE(uc->findChild<QWidget*>(name), nullptr) << name;
}

// With no scripts, a redraw leaves column widths alone. The flag is cleared first so that
// Project_Modified afterwards can only come from the Add click. A new script gets number 1, the
// default name Script1, a tick and the selection.
TEST_F(ScriptsPageTest, AddToAnEmptyProjectShowsTheScriptTickedSelectedAndMarksTheProject) {
  open_window();
  show_tab();
  EXPECT_EQ(rows(), 0);
  const int name_width = list->columnWidth(1);
  uc->Redraw_Scripts();
  EXPECT_EQ(list->columnWidth(1), name_width) << "no scripts: widths untouched";
  Set_Modified(false);
  QTest::mouseClick(button("cmd_Add"), Qt::LeftButton);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(row(1)->text(0), "1");
  EXPECT_EQ(row(1)->text(1), "Script1");
  EXPECT_EQ(row(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(selected_row(), 1);
  EXPECT_TRUE(c().Project_Modified) << "an added script must not be lost without the save question";
}

TEST_F(ScriptsPageTest, RowsShowSummariesAndColumnsFitTheirTexts) {
  open_window();
  add_scripts(2);
  cls_script& s = Project_Scripts().Item(2);
  // Script 2 gets one state with command 4 and parameter 0 set to 1, so its key, output, CV and
  // sound columns are built from a real state and not an empty script.
  cls_Scriptstate key;
  key.set_Command(4);
  key.set_Parameter(0, 1);
  s.set_ScriptState(0, key);
  s.set_State_Count(1);
  show_tab();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(row(2)->text(2).toStdString(), Get_Script_Keys_Text(2));
  EXPECT_EQ(row(2)->text(3).toStdString(), Get_Script_Outputs_Text(2));
  EXPECT_EQ(row(2)->text(4).toStdString(), Get_Script_CVs_Text(2));
  EXPECT_EQ(row(2)->text(5).toStdString(), s.Get_Sound_String());
  // The row keeps its script number in UserRole of column 0, apart from the text it shows.
  EXPECT_EQ(row(2)->data(0, Qt::UserRole).toInt(), 2);
  // The name column never goes below 900 twips, while columns 0 and 5 keep fixed widths of 700 and
  // 3200 twips.
  EXPECT_EQ(list->columnWidth(1), twips::to_px(900)) << "short names keep the floor";
  EXPECT_EQ(list->columnWidth(5), twips::to_px(3200));
  EXPECT_EQ(list->columnWidth(0), twips::to_px(700));

  const std::string long_name(60, 'W');
  Project_Scripts().Item(1).set_Name(long_name);
  uc->Redraw_Scripts();
  // The expected width is the name's pixel advance in the list font, converted to twips, plus 200
  // twips, then converted back to pixels.
  const Long text = twips::from_px(QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(long_name)));
  EXPECT_EQ(list->columnWidth(1), twips::to_px(text + 200));
}

// A set bit means the script is off. The cases here map script 1 to bit 0x01 and script 5 to bit
// 0x10 of CV 837, and script 10 to bit 0x02 of CV 843. Filling the list only reads these bits.
TEST_F(ScriptsPageTest, TheCheckBoxTogglesTheSwitchBitAndARedrawWritesNothing) {
  open_window();
  add_scripts(10);
  Akt_Project().set_CV(843, 0);
  Akt_Project().set_CV(837, 0x10);  // script 5 off
  Set_Modified(false);
  show_tab();
  EXPECT_EQ(row(5)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(row(4)->checkState(0), Qt::Checked);
  EXPECT_EQ(cv(837), 0x10);
  EXPECT_EQ(cv(843), 0);
  EXPECT_FALSE(c().Project_Modified) << "filling the list writes no CV";

  // Unticking sets the script's bit, selects its row and marks the project modified. Ticking
  // clears the bit again, and bits of other scripts are kept, as 0x10 plus 0x01 gives 0x11.
  row(10)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(cv(843), 2);
  EXPECT_EQ(selected_row(), 10);
  EXPECT_TRUE(c().Project_Modified);
  row(10)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(cv(843), 0);
  row(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(cv(837), 0x11);
}

TEST_F(ScriptsPageTest, DeleteKeyRemovesTheSelectedScriptAndSelectsTheRowBefore) {
  open_window();
  add_scripts(5);
  show_tab();
  list->setCurrentItem(row(5));
  list->setFocus();
  // The confirmation is answered Yes beforehand, so the Delete key goes through and the row before
  // the deleted last one becomes selected.
  dialogs().answer_message(ui::MsgResult::Yes);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(rows(), 4);
  EXPECT_EQ(selected_row(), 4);
  EXPECT_EQ(Project_Scripts().Count(), 4);
}

// The switch bits are not shifted on delete. CV 837 keeps 0x01, so S2, now number 1, reads bit 0
// and shows unticked.
TEST_F(ScriptsPageTest, DeletingScriptOneLeavesTheSwitchCvsAsTheyWere) {
  open_window();
  add_scripts(3);
  Akt_Project().set_CV(837, 0x01);
  show_tab();
  list->setCurrentItem(row(1));
  dialogs().answer_message(ui::MsgResult::Yes);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(cv(837), 0x01);
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(row(1)->text(1), "S2");
  EXPECT_EQ(row(1)->checkState(0), Qt::Unchecked) << "the former script 2 shows the bit of number 1";
}

// A right click on column 1 opens the inline edit box, and Return writes the text to both the
// script and the row. The same box object is reused for the next edit.
TEST_F(ScriptsPageTest, RightClickOnTheNameRenamesAndMarksTheProject) {
  open_window();
  add_scripts(3);
  show_tab();
  Set_Modified(false);
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell(2, 1));
  auto* box = uc->findChild<QLineEdit*>("txtLabelEdit_lvw_Scripts");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  box->setText("Pfeife");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Project_Scripts().Item(2).Name(), "Pfeife");
  EXPECT_EQ(row(2)->text(1), "Pfeife");
  EXPECT_EQ(selected_row(), 2);
  EXPECT_TRUE(c().Project_Modified);

  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell(3, 1));
  box->setText("");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Project_Scripts().Item(3).Name(), "") << "an empty name is taken";
  EXPECT_EQ(row(3)->text(1), "");

  // A right click on column 2 leaves the box hidden.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell(1, 2));
  EXPECT_FALSE(box->isVisible()) << "only the name column is edited";
}

// A double click passes the script number to the window's Open_Script hook. With the hook null,
// the click does nothing.
TEST_F(ScriptsPageTest, DoubleClickOpensTheScriptThroughTheWindowsHook) {
  open_window();
  add_scripts(3);
  show_tab();
  std::vector<Long> opened;
  w->hooks.Open_Script = [&](Long n) { opened.push_back(n); };
  double_click(3);
  EXPECT_EQ(opened, std::vector<Long>{3});
  w->hooks.Open_Script = nullptr;
  double_click(2);
  EXPECT_EQ(opened, std::vector<Long>{3}) << "no editor yet: nothing happens";
}

TEST_F(ScriptsPageTest, ExportWritesTheSelectedScriptAndImportAddsItBack) {
  open_window();
  add_scripts(2);
  show_tab();
  // With no row selected, export opens no dialog. With row 2 selected, the prepared save answer
  // receives the file.
  QTest::mouseClick(button("cmd_export"), Qt::LeftButton);
  EXPECT_TRUE(dialogs().records().empty()) << "no row selected: nothing";
  list->setCurrentItem(row(2));
  const std::string path = tmp() + "s2.ktx";
  dialogs().answer_save(path);
  QTest::mouseClick(button("cmd_export"), Qt::LeftButton);
  ASSERT_TRUE(is_file(path));
  dialogs().answer_open(path);
  // Import reads the file through the prepared open answer and appends it as a new last script,
  // keeping the exported name.
  QTest::mouseClick(button("cmd_import"), Qt::LeftButton);
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(row(3)->text(1), "S2");
}

// Adding scripts does not touch the shown list. Refresh_Scripts redraws it, and so does leaving
// page 4 and entering it again.
TEST_F(ScriptsPageTest, RefreshScriptsAndOpeningAProjectRedrawTheList) {
  open_window();
  show_tab();
  add_scripts(2);
  EXPECT_EQ(rows(), 0);
  Refresh_Scripts();
  EXPECT_EQ(rows(), 2);
  Project_Scripts().Item(1).set_Name("neu");
  w->SSTab1().setCurrentIndex(0);
  w->SSTab1_Click(0);
  show_tab();
  EXPECT_EQ(row(1)->text(1), "neu");
}

TEST_F(ScriptsPageTest, ALanguageSwitchRecaptionsEverythingButCvs) {
  open_window();
  show_tab();
  // Collects 12 captions: 3 buttons, then 3 legend labels, then 6 column headers, so index 10 is
  // the header of column 4.
  const auto captions = [this] {
    QStringList out;
    for (const char* b : {"cmd_Add", "cmd_import", "cmd_export"}) out << button(b)->text();
    for (int i = 0; i < 3; ++i) out << uc->findChild<QLabel*>(QStringLiteral("lab_legende(%1)").arg(i))->text();
    for (int col = 0; col < 6; ++col) out << list->headerItem()->text(col);
    return out;
  };
  // Language 2 and language 0 must differ in every caption except that header, which reads CVs in
  // both.
  c().Sprache = 2;
  w->Apply_Main_Texts();
  const QStringList french = captions();
  c().Sprache = 0;
  w->Apply_Main_Texts();
  const QStringList german = captions();
  ASSERT_EQ(french.size(), 12);
  for (int i = 0; i < french.size(); ++i)
    if (i != 10) { EXPECT_NE(french[i], german[i]) << "caption " << i; }
  EXPECT_EQ(german[10], "CVs");
  EXPECT_EQ(french[10], "CVs");
  EXPECT_EQ(german[0].toStdString(), Txt(197));
  // The legend stands in one line, each label as wide as its text plus 200 twips.
  auto* l0 = uc->findChild<QLabel*>("lab_legende(0)");
  auto* l1 = uc->findChild<QLabel*>("lab_legende(1)");
  // Worked case: if label 0 ends at 1000 twips, label 1 starts at 1315.
  EXPECT_EQ(l1->x(), twips::to_px(twips::from_px(l0->x() + l0->width()) + 315));
  // The same language again sets no caption.
  button("cmd_Add")->setText("x");
  uc->Redraw_Scripts();
  EXPECT_EQ(button("cmd_Add")->text(), "x");
}

// Tried as a new user: a package with scripts, one switched off and another renamed on the
// scripts tab, saved and opened again: both changes are there.
TEST_F(ScriptsPageTest, UntickRenameSaveReopen) {
  // Saving the package first and opening it gives a loaded project that is not modified, so later
  // changes can be told apart.
  open_window();
  add_scripts(3);
  const std::string package = tmp() + "lok.ksq";
  ASSERT_TRUE(cvdesk::Ksq_File().Save_ksq_file(package));
  w->OpenProject(package);
  ASSERT_TRUE(cvdesk::Ksq_File().Project_loaded);
  show_tab();
  ASSERT_EQ(rows(), 3);
  EXPECT_FALSE(c().Project_Modified);

  // Unticking script 2 sets bit 0x02 of CV 837 and puts a star in the window title.
  row(2)->setCheckState(0, Qt::Unchecked);
  EXPECT_NE(w->windowTitle().indexOf("*"), -1) << w->windowTitle().toStdString();
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, cell(3, 1));
  auto* box = uc->findChild<QLineEdit*>("txtLabelEdit_lvw_Scripts");
  box->setText("Bremse");
  QTest::keyClick(box, Qt::Key_Return);
  const Byte switched = cv(837);
  EXPECT_EQ(switched & 0x02, 0x02);

  ASSERT_TRUE(w->SaveProject(false, package, false));
  // The in-memory name is spoiled and the flag cleared, so reopening must restore the saved name
  // without stopping at the save question.
  Project_Scripts().Item(3).set_Name("x");
  Set_Modified(false);
  w->OpenProject(package);
  show_tab();
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(row(2)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(row(3)->text(1), "Bremse");
  EXPECT_EQ(cv(837), switched);
}

}  // namespace
