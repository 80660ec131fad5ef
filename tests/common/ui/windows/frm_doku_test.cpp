// frm_Doku with its table control UC_Info_FA over a project's documentation table.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/UC_Info_FA.h"
#include "common/ui/windows/frm_Doku.h"
#include "common/ui/windows/frm_fixed_cols.h"
#include "tests/common/ui/windows/doku_fixture.h"
#include "tests/support/modal_driver.h"

namespace {

using namespace grid_input;

// These helpers open frm_Doku with a given list of fixed columns and reach its UC_Info_FA and
// grid. Others find columns by header, read the table's column names, and drive delete, paste and
// rename as a user would.
class FrmDokuTest : public DokuTest {
 protected:
  frm_Doku& open_doku(std::vector<std::string> fixed = {}) {
    // The fixed columns are read from the context when the window opens, so they are set first.
    common_ctx().Fixe_Spalten = std::move(fixed);
    f = &open<frm_Doku>();
    uc = f->UC_Doku1;
    g = uc->VBFlexGrid1;
    return *f;
  }
  // Grid row of entry i of block t.
  int row(int t, int i) const { return uc->Zeilen().first[t] + i; }
  // The grid column whose header reads name (-1 when none).
  int col_of(const std::string& name) const {
    // The search starts at 1, skipping the label column; hidden (deleted) columns do not count.
    for (int c = 1; c < g->Cols(); ++c)
      if (g->TextMatrix(0, c) == name && !g->ColHidden(c)) return c;
    return -1;
  }
  std::vector<std::string> table_names() {
    std::vector<std::string> out;
    for (const auto& s : table()) out.push_back(s->Spaltenname);
    return out;
  }
  void delete_col(int c) {
    // The current cell in the header row picks the column that the menu command deletes.
    g->set_Cell(0, c);
    uc->mnu_spalte_delete->trigger();
  }
  void paste(int r, int c, const std::string& text) {
    Set_Clipboard_Text(0, text, true);
    g->set_Cell(r, c);
    key(*g, Qt::Key_V, Qt::ControlModifier);
  }
  void rename(int c, const QString& name) {
    // A double-click on a header opens txtEdit over it.
    QTest::mouseDClick(g->header()->viewport(), Qt::LeftButton, {}, header_point(*g, c));
    ASSERT_TRUE(uc->txtEdit->isVisible());
    uc->txtEdit->selectAll();
    // Delete over the selected text empties the name.
    if (name.isEmpty()) QTest::keyClick(uc->txtEdit, Qt::Key_Delete);
    else QTest::keyClicks(uc->txtEdit, name);
    QTest::keyClick(uc->txtEdit, Qt::Key_Return);
  }
  void close_doku() {
    // processEvents lets the close finish; a later test shows that closing saves the table.
    f->close();
    QApplication::processEvents();
  }

  frm_Doku* f = nullptr;
  UC_Info_FA* uc = nullptr;
  ui::Flex_Grid* g = nullptr;
};

// For each language, a fresh project shows 33 labelled rows, Name, and the fixed column A, with
// the corner text, label prefix and caption in that language.
TEST_F(FrmDokuTest, ANewProjectShowsTheConnectionRowsNameAndTheFixedColumns) {
  struct Case {
    Integer lang;
    const char* corner;
    const char* fa;
    const char* caption;
  };
  for (const Case& k : {Case{0, "Anschluß", "FA", "Doku Anschlüsse"}, Case{1, "Port", "FO", "Connection docu"}}) {
    common_ctx().Sprache = k.lang;
    common_ctx().AktProject = std::make_shared<cls_project>();
    open_doku({"A"});
    // Each label's index is its grid row, with index 0 standing for the header. Counting 2 + 17 +
    // 8 + 4 + 2 = 33 labelled rows plus the header gives 34.
    std::vector<std::string> labels{"", std::string(k.fa) + "0f", std::string(k.fa) + "0r"};
    for (int i = 1; i <= 17; ++i) labels.push_back(k.fa + std::to_string(i));
    for (int i = 1; i <= 8; ++i) labels.push_back("Servo " + std::to_string(i));
    for (int i = 1; i <= 4; ++i) labels.push_back("Input " + std::to_string(i));
    labels.insert(labels.end(), {"Venti 1", "Venti 2"});
    ASSERT_EQ(g->Rows(), 34);
    for (int r = 1; r < 34; ++r) EXPECT_EQ(g->TextMatrix(r, 0), labels[r]) << r;
    ASSERT_EQ(g->Cols(), 3);
    EXPECT_EQ(g->TextMatrix(0, 0), k.corner);
    EXPECT_EQ(g->TextMatrix(0, 1), "Name");
    EXPECT_EQ(g->TextMatrix(0, 2), "A");
    // A column's key is its grid column number as text.
    EXPECT_EQ(g->ColKey(2), "2");
    EXPECT_GE(g->ColWidth(1), 2500);
    // The Name column is frozen beside the labels.
    EXPECT_EQ(g->FrozenCols(), 1);
    EXPECT_EQ(f->windowTitle().toStdString(), k.caption);
    EXPECT_EQ(uc->mnu_copy_all->text().toStdString(), Txt(494));
    EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A"}));
    close_doku();
  }
  EXPECT_EQ(starts, 2) << "each start closes the mapping editor";
}

TEST_F(FrmDokuTest, ACellEditGoesIntoTheTableAtOnce) {
  open_doku({"A", "B"});
  // Column 3 (B), block 1, entry 2 goes into table item 3, Typ 1, Text 2: the item follows the
  // grid column and the Typ follows the block.
  type_into(*g, row(1, 2), 3, "x");
  EXPECT_EQ(table().Item(3).Typ(1).Text(2), "x");
  EXPECT_TRUE(modified());
  // Block 0 of the Name column goes into the project's FA texts instead of the table.
  type_into(*g, row(0, 2), 1, QString::fromUtf8("Rücklicht"));
  EXPECT_EQ(Akt_Project().FA_Text(2), "Rücklicht");
  // A long text widens its column.
  const Long before = g->ColWidth(2);
  type_into(*g, row(3, 1), 2, "ein recht langer Text in der Spalte A");
  EXPECT_GT(g->ColWidth(2), before);
  EXPECT_EQ(table().Item(2).Typ(3).Text(1), "ein recht langer Text in der Spalte A");
}

TEST_F(FrmDokuTest, DeletingAsksOnlyForAUsedColumnAndCtrlZBringsItBack) {
  open_doku({"A", "B"});
  // Column A holds no text, so it goes without a question.
  delete_col(2);
  EXPECT_TRUE(dialogs().records().empty()) << "an empty column goes without a question";
  EXPECT_TRUE(g->ColHidden(2));
  // Ctrl+Z brings the deleted column back with its key.
  key(*g, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(g->ColHidden(2));
  EXPECT_EQ(g->ColKey(2), "2");

  // Text in row 1 makes column B a used column.
  type_into(*g, 1, 3, "t");
  clear_modified();
  // The queued No leaves the column in place and the project unmodified.
  dialogs().answer_message(ui::MsgResult::No);
  delete_col(3);
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text, "Spalte 'B' löschen?");
  EXPECT_EQ(dialogs().records()[0].title, "Rückfrage");
  EXPECT_FALSE(g->ColHidden(3));
  EXPECT_FALSE(modified());
  dialogs().answer_message(ui::MsgResult::Yes);
  delete_col(3);
  EXPECT_TRUE(g->ColHidden(3));
  EXPECT_TRUE(modified()) << "the texts leave the package at the next save";
  // The menu's undo restores the column together with its text.
  uc->mnu_undo->trigger();
  EXPECT_FALSE(g->ColHidden(3));
  EXPECT_EQ(g->TextMatrix(1, 3), "t");

  // After a cell edit, Ctrl+Z is the grid's own undo.
  dialogs().answer_message(ui::MsgResult::Yes);
  delete_col(3);
  type_into(*g, 2, 1, "n");
  // After a cell edit, Ctrl+Z undoes that edit and leaves column 3 deleted.
  key(*g, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(g->TextMatrix(2, 1), "");
  EXPECT_EQ(Akt_Project().FA_Text(1), "") << "the undone cell is undone in the table too";
  EXPECT_TRUE(g->ColHidden(3));

  // The labels and Name cannot be deleted or renamed.
  delete_col(1);
  delete_col(0);
  EXPECT_FALSE(g->ColHidden(1));
  for (int c : {0, 1}) {
    QTest::mouseDClick(g->header()->viewport(), Qt::LeftButton, {}, header_point(*g, c));
    EXPECT_FALSE(uc->txtEdit->isVisible()) << c;
  }
  close_doku();
  // On close the deleted B is gone, and the table holds Name and A.
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A"})) << "closing saves the table";
}

TEST_F(FrmDokuTest, RenamingInPlaceAndTheMergeOfEqualNamesAtTheNextSave) {
  // The table is pre-filled: A with "a0" in Typ 0 text 0, and B with "b1" in text 1.
  table().Add_Spalte("A").Typ(0).set_Text(0, "a0");
  table().Add_Spalte("B").Typ(0).set_Text(1, "b1");
  open_doku({"A", "B"});
  clear_modified();
  // Column 3 (B) is renamed to A; the grid and the table take the name at once, but both columns
  // stay until the save.
  rename(3, "A");
  EXPECT_FALSE(uc->txtEdit->isVisible());
  EXPECT_EQ(g->TextMatrix(0, 3), "A");
  EXPECT_EQ(table().Item(3).Spaltenname, "A");
  EXPECT_TRUE(modified());
  close_doku();
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A"}));
  // Trace: the renamed column comes later and has an empty text 0, which replaces "a0"; its "b1"
  // in text 1 stays.
  EXPECT_EQ(table().Item(2).Typ(0).Text(0), "") << "the later column's empty cell wins";
  EXPECT_EQ(table().Item(2).Typ(0).Text(1), "b1");

  common_ctx().AktProject = std::make_shared<cls_project>();
  open_doku({"A", "B"});
  rename(2, "");
  rename(3, "");
  close_doku();
  // Emptied names are saved as Neu, then Neu2 for the second.
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "Neu", "Neu2"}));
}

TEST_F(FrmDokuTest, AfterARebuildTheGridKeysNameTheTablesColumns) {
  open_doku({"A", "B", "C"});
  dialogs().answer_message(ui::MsgResult::Yes);
  type_into(*g, 1, 3, "b");
  // Column B holds text, so the queued Yes confirms its deletion.
  delete_col(3);
  // After the paste the grid no longer has the deleted column, so C moves from column 4 to 3.
  paste(2, 4, "p");
  ASSERT_EQ(col_of("C"), 3) << "the deleted column is gone from the grid";
  type_into(*g, 3, col_of("C"), "q");
  // Adding a column rebuilds the table, renumbering the keys to match the grid positions.
  uc->mnu_spalte_hinzu->trigger();
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A", "C", "Neu"}));
  EXPECT_EQ(table().Item(3).Typ(0).Text(1), "p");
  EXPECT_EQ(table().Item(3).Typ(0).Text(2), "q");
  EXPECT_EQ(g->TextMatrix(0, 4), "Neu");
  EXPECT_EQ(g->ColKey(4), "4");
  // Deleted_Col 0 means no deleted column is waiting to be restored.
  EXPECT_EQ(uc->Deleted_Col(), 0);
  key(*g, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(col_of("B"), -1) << "a rebuilt table has no deleted column to bring back";
}

TEST_F(FrmDokuTest, AMovedColumnIsSavedInTheOrderShown) {
  open_doku({"A", "B", "C"});
  clear_modified();
  // Column C is dragged from 4 to 2.
  drag_header(*g, 4, 2);
  EXPECT_EQ(col_of("C"), 2);
  EXPECT_TRUE(modified()) << "the package stores the new order";
  // Dragging C onto column 1 is refused, because Name is frozen there.
  drag_header(*g, 2, 1);
  EXPECT_EQ(col_of("Name"), 1) << "nothing goes before Name";
  paste(1, 2, "c");
  // After the paste, the table's columns follow the order shown.
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "C", "A", "B"}));
  type_into(*g, 2, col_of("A"), "a");
  // A is now table item 3 and receives the text typed under it.
  EXPECT_EQ(table().Item(3).Spaltenname, "A");
  EXPECT_EQ(table().Item(3).Typ(0).Text(1), "a");
  // The "c" pasted in row 1 landed in item 2, Typ 0, text 0.
  EXPECT_EQ(table().Item(2).Typ(0).Text(0), "c");
}

TEST_F(FrmDokuTest, APastedTextLosesItsLineFeedsAndTheLastLineEnd) {
  std::string text = "a\r\nb\r\n";
  doku::Paste_Filter(text);
  // Line feeds are removed and the final line end goes, so "a\r\nb\r\n" becomes "a\rb".
  EXPECT_EQ(text, "a\rb");
  open_doku({"A"});
  // Pasted at block 1's first entry, the text fills two rows and leaves the third untouched.
  paste(row(1, 0), 2, "a\r\nb\r\n");
  EXPECT_EQ(g->TextMatrix(row(1, 0), 2), "a");
  EXPECT_EQ(g->TextMatrix(row(1, 1), 2), "b");
  EXPECT_EQ(g->TextMatrix(row(1, 2), 2), "");
  EXPECT_EQ(table().Item(2).Typ(1).Text(1), "b");
  EXPECT_TRUE(modified());
}

TEST_F(FrmDokuTest, TheWindowFollowsTheColumnsDockedUntilTheScrollBarShows) {
  open_doku();
  ASSERT_EQ(f->frameGeometry().right() + 1, main.frameGeometry().left()) << "left of the main window";
  ASSERT_EQ(f->frameGeometry().top(), main.frameGeometry().top());
  // The grid is as tall as its rows plus 60 twips, the control as tall as the grid, and the window
  // 235 twips taller.
  const auto check_fit = [&] {
    EXPECT_EQ(g->height(), twips::to_px(uc->RowsHeight() + 60));
    EXPECT_EQ(uc->height(), g->height());
    EXPECT_EQ(f->height(), uc->height() + twips::to_px(235));
  };
  check_fit();
  // Each added column widens the control and the window until columns plus 60 reach 15000 twips;
  // from then on the scroll bar shows.
  while (uc->ColsWidth() + 60 < 15000) {
    uc->mnu_spalte_hinzu->trigger();
    if (uc->ColsWidth() + 60 >= 15000) break;
    EXPECT_EQ(twips::from_px(g->width()), uc->ColsWidth() + 60);
    // The window is 240 twips wider than the control.
    EXPECT_EQ(f->width(), uc->width() + twips::to_px(240));
    EXPECT_EQ(f->frameGeometry().right() + 1, main.frameGeometry().left()) << "stays docked";
    EXPECT_FALSE(g->Is_HScroll_Visible());
    check_fit();
  }
  const int width = f->width();
  EXPECT_TRUE(g->Is_HScroll_Visible());
  // With the scroll bar showing, the control's rows height is 280 twips more than the grid's.
  EXPECT_EQ(uc->RowsHeight(), g->Rows_Height() + 280);
  check_fit();
  uc->mnu_spalte_hinzu->trigger();
  EXPECT_EQ(f->width(), width) << "widening has stopped";
}

TEST_F(FrmDokuTest, AfterAUserResizeTheWidthStaysAndMaximisedTheGridFills) {
  open_doku();
  f->resize(f->width() + 40, f->height() + 100);
  QApplication::processEvents();
  // A resize by the user stops the width from following the columns, though the height still does.
  EXPECT_TRUE(f->User_Resized());
  EXPECT_EQ(f->height(), uc->height() + twips::to_px(235)) << "the height follows the rows";
  EXPECT_EQ(uc->width(), f->width() - twips::to_px(240));
  const int width = f->width();
  uc->mnu_spalte_hinzu->trigger();
  uc->mnu_spalte_hinzu->trigger();
  EXPECT_EQ(f->width(), width);

  // Maximised, the control fills the window less 240 twips each way, and the grid fills the
  // control.
  f->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(f->isMaximized());
  EXPECT_TRUE(uc->FormMax());
  EXPECT_EQ(uc->width(), f->width() - twips::to_px(240));
  EXPECT_EQ(uc->height(), f->height() - twips::to_px(240));
  EXPECT_EQ(g->size(), uc->size());
  // Back in normal state, the grid height follows the rows again.
  f->showNormal();
  QApplication::processEvents();
  EXPECT_FALSE(uc->FormMax());
  EXPECT_EQ(g->height(), twips::to_px(uc->RowsHeight() + 60));
}

TEST_F(FrmDokuTest, TheRightButtonPicksTheCellAndOpensThePopUp) {
  open_doku({"A"});
  // cell_point is in grid coordinates, so it is mapped into the view's viewport, where the mouse
  // events go.
  const QPoint p = g->view()->viewport()->mapFrom(g, cell_point(*g, 5, 2));
  QTest::mousePress(g->view()->viewport(), Qt::RightButton, {}, p);
  QTest::mouseRelease(g->view()->viewport(), Qt::RightButton, {}, p);
  EXPECT_EQ(g->Row(), 5);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_TRUE(uc->mnu_right_click->isVisible());
  std::vector<std::string> entries;
  // Each entry is recorded as object name and text, in menu order.
  for (QAction* a : uc->mnu_right_click->actions()) entries.push_back(a->objectName().toStdString() + "=" + a->text().toStdString());
  EXPECT_EQ(entries, (std::vector<std::string>{"mnu_spalte_hinzu=Spalte hinzufügen", "mnu_spalte_delete=Spalte löschen",
                                                "mnu_spalte_hinzu_global=Fixe Spalten definieren",
                                                "mnu_undo=Undo (Strg+Z)", "mnu_copy_all=Copy all (Strg+A)"}));
  uc->mnu_right_click->hide();

  // Ctrl+A copies the whole grid, the same text that Clip_All returns.
  key(*g, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Get_Clipboard_Text(0), g->Clip_All());
  // The 20 are counted in bytes, with ß taking two in UTF-8.
  EXPECT_EQ(Get_Clipboard_Text(0).substr(0, 20), "Anschluß\tName\tA\r\nFA");
}

TEST_F(FrmDokuTest, TheFixedColumnsWindowAddsItsColumnsAndTheTableIsBuiltAgain) {
  open_doku({"A"});
  // A new column is added, given text, and then deleted, leaving a deleted column that the rebuild
  // must drop.
  uc->mnu_spalte_hinzu->trigger();
  type_into(*g, 1, 3, "weg");
  dialogs().answer_message(ui::MsgResult::Yes);
  delete_col(3);
  // Two queued names for the two Add clicks in the fixed-columns window.
  dialogs().answer_input("Farbe");
  dialogs().answer_input("A");
  testenv::ModalDriver modal;
  QString title;
  modal.then([&](QWidget* w) {
    title = w->objectName();
    // The driver presses Add twice and then OK on the modal fixed-columns window.
    testenv::ModalDriver::press(w, "cmd_hinzu");
    testenv::ModalDriver::press(w, "cmd_hinzu");
    testenv::ModalDriver::press(w, "cmd_ok");
  });
  uc->mnu_spalte_hinzu_global->trigger();
  EXPECT_EQ(title, "frm_fixed_cols");
  // The duplicate A is kept in the context's list.
  EXPECT_EQ(common_ctx().Fixe_Spalten, (std::vector<std::string>{"A", "Farbe", "A"}));
  // The rebuilt table has Name, A and Farbe: the duplicate A appears once and the deleted column
  // is gone.
  EXPECT_EQ(table_names(), (std::vector<std::string>{"Name", "A", "Farbe"}));
  ASSERT_EQ(g->Cols(), 4);
  for (int c = 1; c < 4; ++c) {
    EXPECT_FALSE(g->ColHidden(c)) << c;
    EXPECT_EQ(g->ColKey(c), std::to_string(c));
  }
  // After the rebuild there is no deleted column left to restore.
  EXPECT_EQ(uc->Deleted_Col(), 0);
}

}  // namespace
