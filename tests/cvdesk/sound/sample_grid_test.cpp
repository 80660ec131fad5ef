// The samples grid's presenter driven by mouse and keys: rows and their order, the cursor row,
// header sorts and their markers, renaming in place, the properties on a double click and the
// pop-up on a right click.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/samples_fixture.h"
#include "tests/support/end_events.h"

namespace {

using testenv::ModalDriver;

class SampleGridTest : public SamplesTest {
 protected:
  cls_sample_grid& presenter() { return page->SampleGrid(); }
  QLineEdit* editor() { return presenter().txt_Grid(); }
};

TEST_F(SampleGridTest, NoListedSamplesShowTheHeaderOnly) {
  open_window();
  add_sample(1, 0, 10);
  add_sample(2, 254, 10);
  show_tab();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(presenter().Row(), 0);
  EXPECT_EQ(w->GridSampleNr, 0);
  EXPECT_FALSE(event_typ(0)->isEnabled());
  EXPECT_EQ(grid->columnCount(), 8);
  QStringList headers;
  for (int c = 0; c < 8; ++c) headers << header(c);
  EXPECT_EQ(headers, (QStringList{"Num.", "Klasse", "Name", "Size kB", "khz/Bit", "Evt1", "Evt2", "Used"}));
  EXPECT_EQ(grid->columnWidth(1), twips::to_px(2000));
  EXPECT_EQ(editor()->objectName(), "MSFlexGrid1txtLabelEdit_");
  EXPECT_FALSE(editor()->isVisible());
}

TEST_F(SampleGridTest, RowsShowEachSampleAndDrivingSoundsComeLast) {
  open_window();
  add_sample(3, 255, 22050, 2, true, "Fahrt");
  add_sample(200, 1, 2048, 1, false, "Pfiff");
  add_sample(5, 3, 4096, 3, true, "Glocke");
  Akt_Project().Sample(5).Get_Event(1).ActiveFlag = 1;
  add_sample(6, 254, 10);
  show_tab();
  EXPECT_EQ(column(0), (QStringList{"200", "5", "3"}));
  EXPECT_EQ(column(1), (QStringList{"Pfeife kurz", "Glocke", "Fahrsound"}));
  EXPECT_EQ(column(2), (QStringList{"Pfiff", "Glocke", "Fahrt"}));
  EXPECT_EQ(column(3), (QStringList{"2", "8", "43"}));
  EXPECT_EQ(column(4), (QStringList{"11/8", "44/16", "22/16"}));
  EXPECT_EQ(column(5), (QStringList{"", "", ""}));
  EXPECT_EQ(column(6), (QStringList{"", QString::fromUtf8("\u2713"), ""}));
  EXPECT_EQ(grid->item(1, 0)->data(Qt::UserRole).toInt(), 5);
  // The first row is current and highlighted; the page shows its sample.
  EXPECT_EQ(presenter().Row(), 1);
  EXPECT_EQ(w->GridSampleNr, 200);
  EXPECT_EQ(grid->item(0, 0)->background().color(), grid->palette().color(QPalette::Highlight));
  click_cell(2, 4);
  EXPECT_EQ(w->GridSampleNr, 3);
  EXPECT_EQ(grid->item(2, 0)->background().color(), grid->palette().color(QPalette::Highlight));
  EXPECT_EQ(grid->item(0, 0)->background().style(), Qt::NoBrush);
  EXPECT_EQ(c().Event_Lock, 0);
}

TEST_F(SampleGridTest, ARefreshKeepsTheRowNumberWhileItExists) {
  open_window();
  for (Integer n = 1; n <= 3; ++n) add_sample(n, 1, 10);
  show_tab();
  click_cell(2, 0);
  page->RefreshSamplesPage();
  EXPECT_EQ(presenter().Row(), 3);
  EXPECT_EQ(w->GridSampleNr, 3);
  Akt_Project().Remove_Sample(3);
  page->RefreshSamplesPage();
  EXPECT_EQ(presenter().Row(), 1);
  EXPECT_EQ(w->GridSampleNr, 1);
}

TEST_F(SampleGridTest, HeaderSortsAscendingThenDescendingWithItsMarker) {
  open_window();
  add_sample(10, 1, 10, 2, false, "b");
  add_sample(9, 1, 10, 2, false, "C");
  add_sample(100, 1, 10, 2, false, "a");
  show_tab();
  click_header(0);
  EXPECT_EQ(column(0), (QStringList{"9", "10", "100"}));  // numbers as numbers
  EXPECT_EQ(header(0), "> Num.");
  click_header(0);
  EXPECT_EQ(column(0), (QStringList{"100", "10", "9"}));
  EXPECT_EQ(header(0), "< Num.");
  click_header(2);
  EXPECT_EQ(column(2), (QStringList{"a", "b", "C"}));
  EXPECT_EQ(header(0), "Num.");
  EXPECT_EQ(header(2), "> Name");
  // A refresh sorts again; the page follows the current row.
  add_sample(1, 1, 10, 2, false, "0");
  page->RefreshSamplesPage();
  EXPECT_EQ(column(2), (QStringList{"0", "a", "b", "C"}));
  EXPECT_EQ(w->GridSampleNr, Integer(vb::Val(presenter().TextMatrix(presenter().Row(), 0).toStdString())));
}

// After a language change the sorted column keeps its marker, so the next sort takes off the
// marker and not two letters of the header.
TEST_F(SampleGridTest, ALanguageChangeKeepsTheSortMarker) {
  open_window();
  add_sample(1, 1, 10);
  add_sample(2, 3, 10);
  show_tab();
  click_header(1);
  ASSERT_EQ(header(1), "> Klasse");
  c().Sprache = 1;
  page->RefreshSamplesPage();
  EXPECT_EQ(header(1), "> Class");
  EXPECT_EQ(header(2), "Name");
  click_header(2);
  EXPECT_EQ(header(1), "Class");
  EXPECT_EQ(header(2), "> Name");
  c().Sprache = 2;
  page->RefreshSamplesPage();
  EXPECT_EQ(header(1), "Classe");
  EXPECT_EQ(header(2), "> Nom");
}

TEST_F(SampleGridTest, TypingInTheNameCellRenamesInPlace) {
  open_window();
  add_sample(1, 1, 10, 2, false, "Alt");
  add_sample(2, 1, 10, 2, false, "Zwei");
  show_tab();
  click_cell(0, 1);
  QTest::keyClicks(grid, "x");
  EXPECT_FALSE(editor()->isVisible());  // not the name column

  click_cell(0, 2);
  Set_Modified(false);
  QTest::keyClicks(grid, "x");
  ASSERT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->text(), "x");
  EXPECT_EQ(editor()->geometry().size(), grid->visualItemRect(grid->item(0, 2)).size());
  QTest::keyClicks(editor(), "yz");
  QTest::keyClick(editor(), Qt::Key_Escape);
  EXPECT_FALSE(editor()->isVisible());
  EXPECT_EQ(grid->item(0, 2)->text(), "Alt");
  EXPECT_EQ(Akt_Project().Sample(1).Name, "Alt");
  EXPECT_FALSE(c().Project_Modified);

  QTest::keyClicks(grid, "N");
  QTest::keyClicks(editor(), "eu");
  QTest::keyClick(editor(), Qt::Key_Return);
  EXPECT_FALSE(editor()->isVisible());
  EXPECT_EQ(grid->item(0, 2)->text(), "Neu");
  EXPECT_EQ(Akt_Project().Sample(1).Name, "Neu");
  EXPECT_TRUE(c().Project_Modified);

  // A space opens the cell's text, all selected; Down leaves it unsaved and moves a row.
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_EQ(editor()->text(), "Neu");
  EXPECT_EQ(editor()->selectedText(), "Neu");
  QTest::keyClicks(editor(), "Q");
  QTest::keyClick(editor(), Qt::Key_Down);
  EXPECT_EQ(presenter().Row(), 2);
  EXPECT_EQ(w->GridSampleNr, 2);
  EXPECT_EQ(Akt_Project().Sample(1).Name, "Neu");
  QTest::keyClick(grid, Qt::Key_Space);
  QTest::keyClick(editor(), Qt::Key_Up);
  EXPECT_EQ(presenter().Row(), 1);
  QTest::keyClick(grid, Qt::Key_Space);
  QTest::keyClick(editor(), Qt::Key_Up);
  EXPECT_EQ(presenter().Row(), 1);  // never onto the header
}

// The window closes while a name is edited: the presenter deletes its focused editor, whose last
// events (a lost focus, QEvent::Destroy) come when it is no line edit any more; the presenter no
// longer watches it then, so nothing hides what is left of it.
TEST_F(SampleGridTest, TheWindowsEndDuringANameEditLeavesTheEndingEditorAlone) {
  open_window();
  add_sample(1, 1, 10, 2, false, "Alt");
  show_tab();
  click_cell(0, 2);
  QTest::keyClicks(grid, "x");
  ASSERT_TRUE(editor()->isVisible());
  ASSERT_TRUE(editor()->hasFocus());
  testenv::End_Events ending(editor(), QLineEdit::staticMetaObject);
  w.reset();
  EXPECT_TRUE(ending.saw(QEvent::Destroy));
  EXPECT_FALSE(ending.saw(QEvent::Hide));
}

TEST_F(SampleGridTest, DoubleClickOnTheTypeOpensThePropertiesAndOnTheNameEdits) {
  open_window();
  add_sample(4, 12, 10, 2, false, "Horn");
  show_tab();
  ModalDriver modal;
  QString shown;
  modal.then([&](QWidget* m) {
    shown = static_cast<frm_addwav*>(m)->lab_Name->text();
    static_cast<frm_addwav*>(m)->Combo1->setCurrentIndex(0);
    ModalDriver::press(m, "Command1");
  });
  click_cell(0, 1);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell_center(0, 1));
  EXPECT_EQ(shown, "Name: Horn");
  EXPECT_EQ(column(1), QStringList{"Pfeife kurz"});

  click_cell(0, 2);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell_center(0, 2));
  EXPECT_TRUE(editor()->isVisible());
  EXPECT_EQ(editor()->selectedText(), "Horn");
}

TEST_F(SampleGridTest, RightClickShowsThePopUpWithDeleteOnlyForUnusedSamples) {
  open_window();
  add_sample(1, 1, 10);
  add_sample(2, 1, 10);
  show_tab();
  Akt_Project().set_CV(513, 2);  // F1 plays sample 2
  auto* menu = w->findChild<QMenu*>("mnu_pop_fsounds");
  auto* del = action("mnu_pop_fsounds_del");
  struct Case { int row; bool used; };
  for (const Case k : {Case{1, true}, Case{0, false}}) {
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, cell_center(k.row, 3));
    EXPECT_EQ(w->GridSampleNr, k.row + 1);
    EXPECT_EQ(presenter().Col(), 3);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(del->isEnabled(), !k.used);
    menu->hide();
    // Let the button go: QTest keeps a held button for every later test of the program.
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell_center(k.row, 3));
  }
}

}  // namespace
