/*
 * Checks how the list's cells are found from pointer positions in twips, when a release starts
 * editing, and where the edit box goes. Column_At and Cell_At find the column and row under a
 * point after adding the scroll offsets, while Cell_At_UC finds the row from the first row's
 * height alone. Left_Release arms a cell on one release and starts on a second release on the same
 * cell, and the Box_ functions place the editor over a cell.
 */
#include "common/ui/label_edit_cells.h"

#include <gtest/gtest.h>

using namespace label_edit;

namespace {

// Three columns 700, 2000, 1500 twips wide; rows of 255 twips from the top.
List_Layout three_columns(int rows, Long h = 0, Long v = 0) {
  // Columns and rows are bands of start and size, so row index i spans 255 × i to 255 × (i + 1).
  List_Layout l;
  l.columns = {{0, 700}, {700, 2000}, {2700, 1500}};
  for (int i = 0; i < rows; ++i) l.rows.push_back({255 * i, 255});
  l.h_scroll = h;
  l.v_scroll = v;
  return l;
}

TEST(LabelEditCells, ColumnByPointer) {
  const std::vector<Band> cols = three_columns(0).columns;
  struct Case {
    Long x;
    Integer col;
  };
  for (const Case k : {Case{0, 0}, Case{699, 0}, Case{700, 1}, Case{2699, 1}, Case{2700, 2}, Case{4199, 2},
                       Case{9000, 2} /* right of the last column */}) {
    EXPECT_EQ(Column_At(cols, k.x), k.col) << k.x;
  }
  EXPECT_EQ(Column_At({{0, 700}}, 5000), 0) << "a list of one column";
  EXPECT_EQ(Column_At({}, 10), -1);
}

TEST(LabelEditCells, RowEdgesAreStrictAndScrollIsTaken) {
  struct Case {
    Long x, y, h, v;
    Integer row, col;
  };
  for (const Case k : {
           Case{100, 15, 0, 0, 1, 0},
           Case{100, 0, 0, 0, 0, -1},     // on the first row's top edge
           Case{100, 255, 0, 0, 0, -1},   // between rows 1 and 2
           Case{100, 270, 0, 0, 2, 0},
           Case{100, 1300, 0, 0, 0, -1},  // below the five rows
           Case{100, 15, 0, 765, 4, 0},   // scrolled down by three rows
           Case{100, 15, 600, 0, 1, 1},   // scrolled right by 600 twips
       }) {
    // Rows count from 1, and a point on a row's edge hits none (row 0, col −1). Scroll adds to the
    // point: with v = 765, y = 15 + 765 = 780 lies in row 4, which spans 765 to 1020; with h =
    // 600, x = 100 + 600 = 700 is the start of column 1.
    const Cell c = Cell_At(three_columns(5, k.h, k.v), k.x, k.y);
    EXPECT_EQ(c.row, k.row) << k.y << " " << k.v;
    EXPECT_EQ(c.col, k.col) << k.x << " " << k.h;
  }
}

TEST(LabelEditCells, RightClickRowByFirstRowHeight) {
  struct Case {
    Long y, v;
    Integer row;
  };
  for (const Case k : {Case{0, 0, 1}, Case{254, 0, 1}, Case{255, 0, 2}, Case{1274, 0, 5}, Case{1275, 0, 0},
                       Case{10, 510, 3} /* scrolled down two rows */}) {
    // The row is (y + v) / 255 + 1 while that stays within the rows: 254 → 1, 255 → 2, 1275 → 6,
    // past five rows, so 0; with v = 510, (10 + 510) / 255 = 2 gives row 3.
    EXPECT_EQ(Cell_At_UC(three_columns(5, 0, k.v), 800, k.y).row, k.row) << k.y << " " << k.v;
  }
  EXPECT_EQ(Cell_At_UC(three_columns(5, 700), 100, 10).col, 1) << "the horizontal scroll is taken";
  // With no rows every position gives row 0.
  EXPECT_EQ(Cell_At_UC(three_columns(0), 100, 10).row, 0) << "no rows";
}

TEST(LabelEditCells, FirstClickArmsSecondStarts) {
  Armed a;
  const Cell name2{2, 1};
  // The first release on a cell of the selected row arms that row; a second release on the same
  // cell returns true.
  EXPECT_FALSE(Left_Release(name2, 2, a));
  EXPECT_EQ(a.row, 2);
  EXPECT_TRUE(Left_Release(name2, 2, a));

  Armed b;
  EXPECT_FALSE(Left_Release(name2, 2, b));
  EXPECT_FALSE(Left_Release({2, 0}, 2, b)) << "another cell of the row arms that cell";
  EXPECT_FALSE(Left_Release(name2, 2, b));
  EXPECT_TRUE(Left_Release(name2, 2, b));

  Armed c;
  // A release in the third column never arms, and a release in a row other than the selected one
  // does not arm either.
  EXPECT_FALSE(Left_Release({2, 2}, 2, c)) << "the third column";
  EXPECT_FALSE(Left_Release({2, 2}, 2, c));
  EXPECT_EQ(c.row, 0);
  EXPECT_FALSE(Left_Release(name2, 3, c)) << "not the selected row";
  EXPECT_EQ(c.row, 0);

  Armed d;
  EXPECT_FALSE(Left_Release(name2, 2, d));
  // A release below the rows clears what was armed, so the next release on the cell arms again
  // instead of starting.
  EXPECT_FALSE(Left_Release({0, -1}, 2, d)) << "below the rows";
  EXPECT_EQ(d.row, 0);
  EXPECT_FALSE(Left_Release(name2, 2, d));
  EXPECT_TRUE(Left_Release(name2, 2, d));
}

TEST(LabelEditCells, BoxGeometry) {
  const label_edit::Rect list{1200, 600, 4000, 3000};
  const Band name{700, 2000};
  // Left is 1200 + 30 + 700 = 1930: the list's left plus the second argument plus the column's
  // left; the width is the column's 2000 and the height the row height 255.
  EXPECT_EQ(Box_LabelEdit(list, 30, 300, 255, name), (label_edit::Rect{1930, 930, 2000, 255}));
  // Scrolled right past the column's left edge: the box starts at the list's left edge.
  EXPECT_EQ(Box_LabelEdit(list, 30 - 1200, 300, 255, name), (label_edit::Rect{1200, 930, 2000, 255}));
  // The UC form subtracts the horizontal scroll: 1200 + 700 − 450 + 30 = 1480.
  EXPECT_EQ(Box_LabelEditUC(list, 300, 255, name, 450), (label_edit::Rect{1480, 930, 2000, 255}));
  // Box_Caption keeps the rect and adds 30 to its height, 255 → 285.
  EXPECT_EQ(Box_Caption({100, 200, 1500, 255}), (label_edit::Rect{100, 200, 1500, 285}));
}

}  // namespace
