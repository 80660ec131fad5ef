/*
 * Maps a pointer to a list cell in two ways: LabelEdit tests each row's band, and LabelEditUC
 * divides by the first row's height. Both share Column_At. Left_Release turns the cell and the
 * Armed state into an edit start, and the Box functions place the editor.
 */
#include "common/ui/label_edit_cells.h"

#include <algorithm>

namespace label_edit {

Integer Column_At(const std::vector<Band>& columns, Long x) {
  const auto n = static_cast<Long>(columns.size());
  for (Long j = 1; j <= n; ++j) {
    // With starts 0, 100 and 180, x = 50 stops here with column 0. x = 150 first fails the test
    // below at j = 3 and gives column 1, and x = 200 reaches j = 3 and gives the last column, 2.
    // An empty list of columns skips the loop and gives -1.
    if (x < columns[0].size || n == 1) return 0;
    if (x < columns[j - 1].start) return vb::ToInteger(std::max<Long>(j - 2, 0));
    if (j == n) return vb::ToInteger(j - 1);
  }
  return -1;
}

Cell Cell_At(const List_Layout& list, Long x, Long y) {
  const Long xs = x + list.h_scroll;
  const Long ys = y + list.v_scroll;
  Cell c;
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const Band& r = list.rows[i];
    // A pointer exactly on a row's top or bottom edge belongs to no row.
    if (r.start < ys && ys < r.start + r.size) {
      c.row = vb::ToInteger(static_cast<long long>(i) + 1);
      break;
    }
  }
  if (c.row == 0) return c;
  c.col = Column_At(list.columns, xs);
  return c;
}

Cell Cell_At_UC(const List_Layout& list, Long x, Long y) {
  Cell c;
  // The check on the height keeps the division below from dividing by zero.
  if (list.rows.empty() || list.rows[0].size <= 0) return c;
  // FloorDiv keeps a pointer above the first row out. With 240-twip rows starting at 0, y = 500
  // gives 2 + 1 = row 3, while y = −10 gives −1 + 1 = 0, so no row.
  const long long row = vb::FloorDiv(static_cast<long long>(y) + list.v_scroll - list.rows[0].start, list.rows[0].size) + 1;
  if (row < 1 || row > static_cast<long long>(list.rows.size())) return c;
  c.row = vb::ToInteger(row);
  c.col = Column_At(list.columns, x + list.h_scroll);
  return c;
}

bool Left_Release(const Cell& cell, Integer selected_row, Armed& armed) {
  if (cell.row == 0) {
    armed.row = 0;
    return false;
  }
  if (cell.col < 0 || cell.col > 1) return false;
  if (cell.row != selected_row) return false;
  // The comparison uses the old armed cell before it is overwritten. The first click on a cell
  // only arms it, and a second click on that cell starts the edit.
  const bool start = cell.col == armed.col && cell.row == armed.row;
  armed = {cell.col, selected_row};
  return start;
}

Rect Box_LabelEdit(const Rect& list, Long row_left, Long row_top, Long row_height, const Band& column) {
  // row_left turns negative as the list scrolls, and max keeps the box's left at the list's left
  // edge.
  return {std::max(list.left, list.left + row_left + column.start), list.top + row_top + 30, column.size, row_height};
}

Rect Box_LabelEditUC(const Rect& list, Long row_top, Long row_height, const Band& column, Long h_scroll) {
  return {list.left + column.start - h_scroll + 30, list.top + row_top + 30, column.size, row_height};
}

Rect Box_Caption(const Rect& control) { return {control.left, control.top, control.width, control.height + 30}; }

}  // namespace label_edit
