#pragma once
// Flex_Grid: an editable text grid in grid coordinates. Row 0 is the fixed header row and
// column 0 the fixed label column; rows and columns from 1 hold the data cells. Sizes and
// positions are twips.
//
// Beside the plain cells it keeps, per column, a text key and a hidden flag; columns 1 to
// FrozenCols stay in view while the grid scrolls sideways (it scrolls by whole columns). The
// user resizes columns and drags columns after the frozen ones to another place after them
// (the grid's columns then change places: column numbers always follow what the user sees).
// It has its own cell editor, its own undo of the last 10 changes and the clipboard keys
// (Ctrl+C, Ctrl+X, Ctrl+V, Del and their Insert/Delete forms). Its owner hears of what happened
// through the notifications at the end; each does nothing while unset.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QHeaderView;
class QScrollBar;
class QTableView;
class QLineEdit;

namespace ui {

class Flex_Grid : public QWidget {
  Q_OBJECT
 public:
  // A block of cells, both ends included; empty when row2 < row1 or col2 < col1.
  struct Range {
    int row1 = 0, col1 = 0, row2 = -1, col2 = -1;
    bool empty() const { return row2 < row1 || col2 < col1; }
    bool operator==(const Range&) const = default;
  };
  enum class Hit { None, Cell, Fixed_Cell, Col_Divider, Row_Divider };
  struct Hit_Info {
    Hit kind = Hit::None;
    int row = -1;
    int col = -1;
  };
  // Clipboard actions as After_Clipboard_Action reports them.
  enum Clip_Action { Clip_Copy = 0, Clip_Cut = 1, Clip_Paste = 2, Clip_Delete = 3 };

  explicit Flex_Grid(QWidget* parent = nullptr);
  ~Flex_Grid() override;

  // ---- shape ----
  // Row and column counts include the header row and the label column (at least 1 each). New
  // cells are empty; shrinking drops the cells beyond and the undo steps.
  int Rows() const;
  void set_Rows(int n);
  int Cols() const;
  void set_Cols(int n);
  // Number of data columns (from column 1) that stay in view when the grid scrolls sideways.
  int FrozenCols() const { return frozen_; }
  void set_FrozenCols(int n);
  // Whether a horizontal scroll bar shows when the columns are wider than the grid.
  void set_HScrollBar(bool on);
  // Whether the user may drag columns after the frozen ones to another place.
  void set_AllowUserMoving(bool on) { allow_moving_ = on; }

  // ---- cells, columns and rows ----
  std::string TextMatrix(int row, int col) const;
  void set_TextMatrix(int row, int col, const std::string& text);
  std::string ColKey(int col) const;
  void set_ColKey(int col, const std::string& key);
  bool ColHidden(int col) const;
  void set_ColHidden(int col, bool hidden);
  Long ColWidth(int col) const;
  void set_ColWidth(int col, Long twips);
  // Left edge of the column with no scrolling: the widths of the shown columns before it.
  Long ColPos(int col) const;
  Long RowHeight(int row) const;
  Long RowPos(int row) const;
  // Right edge of the last shown column, and bottom edge of the last row.
  Long Cols_Width() const;
  Long Rows_Height() const;
  // Fits the columns col1..col2 (the header text included) to their widest text plus margin.
  void AutoSize(int col1, int col2, Long margin);
  // Fits the row's height to its tallest text.
  void AutoSize_Row(int row);
  // Width of a text in the grid's font.
  Long Text_Width(const std::string& text) const;
  // Moves column `from` to position `to` (both 1 or more); cells, key, width and hidden flag
  // travel with it.
  void Move_Col(int from, int to);

  // ---- current cell and selection ----
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Makes a cell current; a header cell (row 0) only becomes the current cell, a data cell is
  // also selected.
  void set_Cell(int row, int col);
  // The selected data cells; the current cell when nothing is selected.
  Range Selection() const;
  void Select_All();
  // The cell under a point of the grid (pixels in the grid widget).
  Hit_Info Hit_Test(const QPoint& p) const;
  // Where a cell shows now, in pixels of the grid widget.
  QRect Cell_Rect(int row, int col) const;

  // ---- clipboard and undo ----
  // The cells of the range, tab between the columns, each row ended by CR LF; hidden columns
  // are left out.
  std::string Clip_Text(const Range& r) const;
  // Every cell, the header row and the label column included.
  std::string Clip_All() const { return Clip_Text({0, 0, Rows() - 1, Cols() - 1}); }
  // Selects every cell and puts Clip_All on the clipboard.
  void Copy_All();
  void Copy();
  void Cut();
  void Paste();
  void Delete();
  // Pastes a text as the clipboard would (after Before_Paste): rows separated by CR, columns by
  // tab, from the top-left selected cell on; hidden columns are skipped.
  void Paste_Text(std::string text);
  void Undo();
  void Clear_Undo() { undo_.clear(); }
  int Undo_Count() const { return static_cast<int>(undo_.size()); }

  // ---- cell editor ----
  // Opens the editor on a data cell.
  void Edit_Cell(int row, int col);
  // The open editor, or null.
  QLineEdit* Editor() const;
  // Commits and closes an open editor.
  void Commit_Edit();

  // ---- scrolling ----
  bool Is_HScroll_Visible() const;
  // Number of scrollable columns scrolled out of view on the left.
  int LeftCol() const { return left_; }
  void set_LeftCol(int n);

  QTableView* view() const;
  QHeaderView* header() const;
  QScrollBar* hbar() const { return hbar_; }

  // ---- notifications ----
  // The cell editor closed on a data cell with its text taken (changed: it differs from before).
  // The grid's own undo reports each cell it restores the same way.
  std::function<void(int row, int col, bool changed)> After_Edit;
  // Before a paste, with the text to paste; the owner may change it.
  std::function<void(std::string& text)> Before_Paste;
  // After a clipboard action, with the cells it changed (for a copy, the copied ones).
  std::function<void(int action, const Range& changed)> After_Clipboard_Action;
  // After the user resized a column (row -1) or a row (col -1).
  std::function<void(int row, int col)> After_User_Resize;
  // After a double-click on a divider fitted the column (row -1) or the row (col -1) to its
  // contents.
  std::function<void(int row, int col)> Divider_Dbl_Click;
  std::function<void(int row, int col)> Header_Click;
  std::function<void(int row, int col)> Header_Dbl_Click;
  // Before a mouse button goes down in the grid (point in grid pixels); cancel eats the press.
  std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& p, bool& cancel)>
      Before_Mouse_Down;
  std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& p)> Mouse_Up;
  // A key pressed in the grid (not in its editor); true when the owner took it.
  std::function<bool(int key, Qt::KeyboardModifiers shift)> Key_Down;
  // The user scrolled sideways.
  std::function<void()> Scrolled;
  // The user dragged column `from` to position `to`.
  std::function<void(int from, int to)> After_Col_Move;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Model;
  class View;
  class Delegate;
  friend class Model;
  friend class View;
  friend class Delegate;

  struct Change {
    int row, col;
    std::string before, after;
  };
  using Step = std::vector<Change>;

  // Header and row sizes, hidden flags and the scroll bar from the grid's own state.
  void apply_layout();
  void apply_sections();
  bool scrolled_out(int col) const;
  int scrollable_count() const;
  int max_left() const;
  int frame_px() const;
  int bar_px() const;
  void ensure_visible(int col);
  void reset_model();
  // Writes changed cells, records them as one undo step and returns the range they cover.
  Range write_cells(const std::vector<Change>& changes);
  void push_undo(Step step);
  void editor_committed(int row, int col, const std::string& text);
  void section_moved(int visual_from, int visual_to);
  void header_handle_dbl_click(int col);
  bool key_pressed(int key, Qt::KeyboardModifiers mods);
  int text_px(const QString& s) const;

  View* view_ = nullptr;
  Model* model_ = nullptr;
  Delegate* delegate_ = nullptr;
  QScrollBar* hbar_ = nullptr;

  std::vector<std::vector<std::string>> cells_;  // [row][col]
  std::vector<int> width_px_;
  std::vector<bool> hidden_;
  std::vector<std::string> keys_;
  std::vector<int> height_px_;
  int frozen_ = 0;
  bool hbar_allowed_ = false;
  bool allow_moving_ = false;
  int left_ = 0;
  int row_ = 0;
  int col_ = 0;
  int default_row_px_ = 20;
  std::vector<Step> undo_;
  bool programmatic_ = false;  // the grid itself changes the headers
  int user_resized_col_ = -1;
  int header_press_col_ = -1;
  bool header_moved_ = false;
};

}  // namespace ui
