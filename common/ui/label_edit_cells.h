#pragma once
// Cell search and box geometry of the in-place editors, in twips, without a window.
// A list is described by its rows and columns in its unscrolled content (the first row's top is 0)
// and by how far its content is scrolled; the pointer comes relative to the list's rows area.
// Rows count from 1 (0 = none); a column is given by its sub-item index (0 = the row's own text,
// 1 = the first sub-item, -1 = none).

#include <vector>

#include "common/platform/vb.h"

namespace label_edit {

// A row (top, height) or a column (left, width).
struct Band {
  Long start = 0;
  Long size = 0;
};

struct List_Layout {
  std::vector<Band> rows;
  std::vector<Band> columns;
  Long h_scroll = 0;
  Long v_scroll = 0;
};

struct Cell {
  Integer row = 0;
  Integer col = -1;
};

struct Rect {
  Long left = 0;
  Long top = 0;
  Long width = 0;
  Long height = 0;
  bool operator==(const Rect&) const = default;
};

// The column at x (content twips): left of the first column's right edge, or in a list of one
// column, the row's own text; right of the last column, the last column. -1 without columns.
Integer Column_At(const std::vector<Band>& columns, Long x);

// LabelEdit: the cell under the pointer. The row is the one whose top < y < top + height (both
// strict, scroll included); no such row gives row 0.
Cell Cell_At(const List_Layout& list, Long x, Long y);

// LabelEditUC: the row is the whole part of the pointer's distance below the first row's top
// divided by the first row's height, plus 1 (scroll included); outside 1..row count gives row 0.
Cell Cell_At_UC(const List_Layout& list, Long x, Long y);

// The armed cell of LabelEdit: the sub-item index and the row of the last click on the selected
// row (row 0 = none).
struct Armed {
  Integer col = 0;
  Integer row = 0;
};

// A left-button release on a cell, the list's selected row given (0 = none): a click outside every
// row disarms; a click on the third column or further, or off the selected row, changes nothing;
// a click on the armed cell returns true (start the edit); every click on the first two columns of
// the selected row arms its cell.
bool Left_Release(const Cell& cell, Integer selected_row, Armed& armed);

// Box over a LabelEdit cell: the list's rectangle in the box's container; the row's left and top
// relative to the list (its left moves left as the list scrolls); the column in content twips.
// The box never starts left of the list.
Rect Box_LabelEdit(const Rect& list, Long row_left, Long row_top, Long row_height, const Band& column);
// Box over a LabelEditUC cell: the column moved by the horizontal scroll.
Rect Box_LabelEditUC(const Rect& list, Long row_top, Long row_height, const Band& column, Long h_scroll);
// Box over a caption: the control's rectangle, 30 twips higher.
Rect Box_Caption(const Rect& control);

}  // namespace label_edit
