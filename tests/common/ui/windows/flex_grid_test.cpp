// The reusable grid: cells and keys, its editor and undo, the clipboard keys, the frozen column
// while it scrolls, moving and fitting columns through the header, and its colours.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

#include "common/platform/mod_zwischenablage.h"
#include "common/platform/twips.h"
#include "tests/common/ui/windows/grid_input.h"
#include "tests/support/test_env.h"

namespace {

using ui::Flex_Grid;
using namespace grid_input;

// Each test gets a 6x5 grid with header row 0 ("H0" to "H4"), label column 0 ("L1" to "L5"), and
// columns 1 to 4 at 1500 twips each. Callbacks record every edit and clipboard action.
class FlexGridTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // The row and column counts include the header row and the label column.
    g.set_Rows(6);
    g.set_Cols(5);
    for (int c = 0; c < 5; ++c) g.set_TextMatrix(0, c, "H" + std::to_string(c));
    for (int r = 1; r < 6; ++r) g.set_TextMatrix(r, 0, "L" + std::to_string(r));
    // Column 0 keeps its default width, which is why the size tests read ColWidth(0) instead of
    // assuming a value.
    for (int c = 1; c < 5; ++c) g.set_ColWidth(c, 1500);
    // Each call is stored as (row, col, changed) so a test can compare the whole sequence at once.
    g.After_Edit = [this](int r, int c, bool changed) { edits.push_back({r, c, changed}); };
    g.After_Clipboard_Action = [this](int a, const Flex_Grid::Range& range) { actions.push_back({a, range}); };
    // The size is given as 9000 by 3000 twips and converted to pixels.
    g.resize(twips::to_px(9000), twips::to_px(3000));
    g.show();
    // Activating the window lets the synthetic key events reach the grid.
    QApplication::setActiveWindow(&g);
  }

  struct Edit {
    int row, col;
    bool changed;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of edits.
    bool operator==(const Edit&) const = default;
  };
  struct Action {
    int action;
    Flex_Grid::Range range;
  };
  Flex_Grid g;
  std::vector<Edit> edits;
  std::vector<Action> actions;
};

// Hidden column 2 is skipped, each row ends in CR LF, and empty cells leave adjacent tabs.
TEST_F(FlexGridTest, CopyAllGivesEveryShownCellTabSeparatedWithCrLfRows) {
  // Shrinking to 3x4 keeps headers H0 to H3 and labels L1 and L2 from SetUp.
  g.set_Rows(3);
  g.set_Cols(4);
  g.set_TextMatrix(1, 1, "a");
  g.set_TextMatrix(2, 3, "ä");
  g.set_ColHidden(2, true);
  g.Copy_All();
  // Trace: row 0 gives H0, H1, H3 (H2 hidden); row 1 gives L1, a, empty; row 2 gives L2, empty, ä.
  EXPECT_EQ(Get_Clipboard_Text(0), "H0\tH1\tH3\r\nL1\ta\t\r\nL2\t\tä\r\n");
  // Clip_All returns the same string that Copy_All put on the clipboard.
  EXPECT_EQ(g.Clip_All(), Get_Clipboard_Text(0));
}

TEST_F(FlexGridTest, TypingEditsACellAndTheGridUndoesItsLastTenChanges) {
  type_into(g, 2, 1, "Kran");
  EXPECT_EQ(g.TextMatrix(2, 1), "Kran");
  type_into(g, 2, 1, "Kran");  // the same text again
  // Typing the same text again still reports an edit, but with changed false.
  EXPECT_EQ(edits, (std::vector<Edit>{{2, 1, true}, {2, 1, false}}));

  // Eleven edits of one cell follow the two Kran edits, making 13 steps, of which only the newest
  // 10 are kept.
  for (int i = 1; i <= 11; ++i) type_into(g, 3, 2, "v" + QString::number(i));
  EXPECT_EQ(g.Undo_Count(), 10) << "the oldest steps go";
  edits.clear();
  // Ctrl+Z undoes v11, bringing back v10, and reports the cell through After_Edit.
  key(g, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(g.TextMatrix(3, 2), "v10");
  EXPECT_EQ(edits, (std::vector<Edit>{{3, 2, true}})) << "an undone cell is reported as an edit";
  // Trace: the ten kept steps set v2 to v11, so one Ctrl+Z and nine Undo calls walk back from v11
  // to v1.
  for (int i = 0; i < 9; ++i) g.Undo();
  EXPECT_EQ(g.TextMatrix(3, 2), "v1") << "the step of v1 fell out of the ten";
  // No steps are left, so this changes nothing; the Kran steps were dropped as the oldest.
  g.Undo();
  EXPECT_EQ(g.TextMatrix(3, 2), "v1");
  EXPECT_EQ(g.TextMatrix(2, 1), "Kran");
}

TEST_F(FlexGridTest, ClipboardKeysCopyCutPasteAndDelete) {
  g.set_TextMatrix(1, 1, "a");
  g.set_TextMatrix(1, 2, "b");
  // The view's model row 0 is grid row 1, so model columns 1 and 2 select cells (1,1) and (1,2),
  // the range reported below.
  g.set_Cell(1, 1);
  g.view()->selectionModel()->select(QItemSelection(g.view()->model()->index(0, 1), g.view()->model()->index(0, 2)),
                                     QItemSelectionModel::ClearAndSelect);
  key(g, Qt::Key_C, Qt::ControlModifier);
  // One row gives a tab between the cells and a closing CR LF.
  EXPECT_EQ(Get_Clipboard_Text(0), "a\tb\r\n");
  key(g, Qt::Key_X, Qt::ControlModifier);
  // Cut empties both cells and reports Clip_Cut with the cut range.
  EXPECT_EQ(g.TextMatrix(1, 1), "");
  EXPECT_EQ(g.TextMatrix(1, 2), "");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].action, Flex_Grid::Clip_Copy);
  EXPECT_EQ(actions[1].action, Flex_Grid::Clip_Cut);
  // The range covers row 1, columns 1 to 2.
  EXPECT_EQ(actions[1].range, (Flex_Grid::Range{1, 1, 1, 2}));

  // A paste of three rows over one selected cell fills the rows below it too; a hidden column
  // is passed over.
  g.set_ColHidden(3, true);
  g.set_Cell(2, 2);
  // Rows are split at a lone CR here, giving two rows before Before_Paste adds a third.
  Set_Clipboard_Text(0, "x\ty\rz", true);
  std::string seen;
  // Before_Paste sees the clipboard text and may change it; here it appends a third row "3".
  g.Before_Paste = [&](std::string& t) {
    seen = t;
    t += "\r3";
  };
  key(g, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(seen, "x\ty\rz");
  EXPECT_EQ(g.TextMatrix(2, 2), "x");
  // Column 3 is hidden, so "y" lands in column 4 and column 3 stays empty.
  EXPECT_EQ(g.TextMatrix(2, 3), "");
  EXPECT_EQ(g.TextMatrix(2, 4), "y");
  EXPECT_EQ(g.TextMatrix(3, 2), "z");
  EXPECT_EQ(g.TextMatrix(4, 2), "3");
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[2].action, Flex_Grid::Clip_Paste);
  // The pasted range spans rows 2 to 4 and columns 2 to 4, with the hidden column inside it.
  EXPECT_EQ(actions[2].range, (Flex_Grid::Range{2, 2, 4, 4}));

  g.set_Cell(3, 2);
  // Delete on a single cell is reported as a clipboard action and can be undone.
  key(g, Qt::Key_Delete);
  EXPECT_EQ(g.TextMatrix(3, 2), "");
  EXPECT_EQ(actions.back().action, Flex_Grid::Clip_Delete);
  key(g, Qt::Key_Z, Qt::ControlModifier);
  // Undo brings back the pasted "z".
  EXPECT_EQ(g.TextMatrix(3, 2), "z");
}

TEST_F(FlexGridTest, TheFrozenColumnStaysInViewWhileTheGridScrollsByColumns) {
  g.set_HScrollBar(true);
  g.set_FrozenCols(1);
  // The width of all columns plus 60 twips fits everything, so no horizontal scroll bar is needed.
  g.resize(twips::to_px(g.Cols_Width() + 60), g.height());
  EXPECT_FALSE(g.Is_HScroll_Visible());
  // The label column plus two 1500-twip columns plus 500 twips is too narrow for columns 1 to 4,
  // so the bar must show.
  g.resize(twips::to_px(g.ColWidth(0) + 1500 * 2 + 500), g.height());
  // This lets the layout update the scroll bar before it is checked.
  QApplication::processEvents();
  ASSERT_TRUE(g.Is_HScroll_Visible());
  EXPECT_TRUE(g.hbar()->isVisible());

  // Scrolled fully right, the point just past the labels still hits frozen column 1, and the point
  // just past column 1 hits column 4.
  g.hbar()->setValue(g.hbar()->maximum());
  EXPECT_EQ(g.LeftCol(), 2);
  // The point lies 5 px right of row 1's label cell, at that cell's height.
  const QPoint after_labels(g.Cell_Rect(1, 0).right() + 5, g.Cell_Rect(1, 0).center().y());
  EXPECT_EQ(g.Hit_Test(after_labels).col, 1) << "column 1 still follows the labels";
  EXPECT_EQ(g.Hit_Test({g.Cell_Rect(1, 1).right() + 5, after_labels.y()}).col, 4);

  // Moving left from the first column in view brings the one before it back.
  g.set_Cell(1, 4);
  // Moving left from column 4 goes to column 3 and scrolls that column back in beside frozen
  // column 1.
  key(g, Qt::Key_Left);
  EXPECT_EQ(g.Col(), 3);
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.Hit_Test({g.Cell_Rect(1, 1).right() + 5, after_labels.y()}).col, 3);
}

TEST_F(FlexGridTest, DraggingAHeaderMovesTheColumnBehindTheFrozenOnes) {
  g.set_FrozenCols(1);
  g.set_AllowUserMoving(true);
  for (int c = 1; c < 5; ++c) {
    g.set_TextMatrix(1, c, "c" + std::to_string(c));
    // Each column gets a key so the test can check that keys travel with the column contents.
    g.set_ColKey(c, std::to_string(c));
  }
  std::vector<std::pair<int, int>> moves;
  g.After_Col_Move = [&](int from, int to) { moves.push_back({from, to}); };

  // Column 4 is dragged to position 2, and After_Col_Move reports the pair (4, 2).
  drag_header(g, 4, 2);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{4, 2}}));
  const std::vector<std::string> want{"c1", "c4", "c2", "c3"};
  // Column 4 now sits at 2, and the old columns 2 and 3 shift right: c1, c4, c2, c3.
  for (int c = 1; c < 5; ++c) EXPECT_EQ(g.TextMatrix(1, c), want[c - 1]) << c;
  EXPECT_EQ(g.ColKey(2), "4");
  EXPECT_EQ(g.TextMatrix(0, 2), "H4");
  EXPECT_EQ(g.header()->visualIndex(2), 2) << "column numbers follow what the user sees";

  drag_header(g, 3, 1);  // onto the frozen column: refused
  drag_header(g, 1, 4);  // the frozen column itself does not move
  // Neither refused drag called After_Col_Move, and the contents are unchanged.
  EXPECT_EQ(moves.size(), 1u);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(g.TextMatrix(1, c), want[c - 1]) << c;
}

TEST_F(FlexGridTest, DividerDoubleClickFitsTheColumnAndAUserResizeIsReported) {
  g.set_TextMatrix(2, 2, "a rather long text in this cell");
  std::vector<std::pair<int, int>> fitted, resized;
  g.Divider_Dbl_Click = [&](int r, int c) { fitted.push_back({r, c}); };
  g.After_User_Resize = [&](int r, int c) { resized.push_back({r, c}); };
  QWidget* vp = g.header()->viewport();

  // A double-click on column 2's divider reports row -1 with column 2 and fits the column to its
  // text.
  QTest::mouseDClick(vp, Qt::LeftButton, {}, divider_point(g, 2));
  EXPECT_EQ(fitted, (std::vector<std::pair<int, int>>{{-1, 2}}));
  // The fitted width is the text width in pixels plus 8, converted back to twips.
  EXPECT_EQ(g.ColWidth(2), twips::from_px(twips::to_px(g.Text_Width("a rather long text in this cell")) + 8));

  const QPoint d = divider_point(g, 1);
  QTest::mousePress(vp, Qt::LeftButton, {}, d);
  QTest::mouseMove(vp, d + QPoint(20, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, d + QPoint(20, 0));
  EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{-1, 1}}));
  // 20 px at 15 twips per pixel adds 300 twips, so 1500 becomes 1800.
  EXPECT_EQ(g.ColWidth(1), 1500 + 20 * 15);
}

TEST_F(FlexGridTest, HeaderClicksHitTestAndColours) {
  std::vector<int> clicked, dbl;
  g.Header_Click = [&](int, int c) { clicked.push_back(c); };
  g.Header_Dbl_Click = [&](int, int c) { dbl.push_back(c); };
  // A header click makes row 0 of the clicked column the current cell.
  QTest::mouseClick(g.header()->viewport(), Qt::LeftButton, {}, header_point(g, 3));
  QTest::mouseDClick(g.header()->viewport(), Qt::LeftButton, {}, header_point(g, 2));
  EXPECT_EQ(clicked, std::vector<int>{3});
  EXPECT_EQ(dbl, std::vector<int>{2});
  EXPECT_EQ(g.Row(), 0);
  // The later double-click on column 2 left the current column at 3.
  EXPECT_EQ(g.Col(), 3);

  using H = Flex_Grid::Hit;
  // Both the header row and the label column count as fixed cells.
  EXPECT_EQ(g.Hit_Test(cell_point(g, 0, 2)).kind, H::Fixed_Cell);
  EXPECT_EQ(g.Hit_Test(cell_point(g, 3, 0)).kind, H::Fixed_Cell);
  const Flex_Grid::Hit_Info cell = g.Hit_Test(cell_point(g, 3, 2));
  EXPECT_EQ(cell.kind, H::Cell);
  EXPECT_EQ(cell.row, 3);
  EXPECT_EQ(cell.col, 2);
  const QRect label = g.Cell_Rect(2, 0);
  // The bottom edge of a label cell counts as a row divider.
  EXPECT_EQ(g.Hit_Test({label.center().x(), label.bottom()}).kind, H::Row_Divider);

  // The grid is rendered to an image so the painted colours can be read.
  const QImage shot = g.grab().toImage();
  // Ordinary cells are painted (232,232,232); label and header cells are painted (224,224,224).
  EXPECT_EQ(shot.pixelColor(g.Cell_Rect(4, 3).center()), QColor(232, 232, 232));
  EXPECT_EQ(shot.pixelColor(g.Cell_Rect(4, 0).topLeft() + QPoint(30, 3)), QColor(224, 224, 224));
  EXPECT_EQ(shot.pixelColor(g.Cell_Rect(0, 4).topRight() - QPoint(5, -3)), QColor(224, 224, 224));
}

}  // namespace
