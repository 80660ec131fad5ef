#pragma once
// UC_Info_FA: the documentation table of the current project as an editable grid. One row per
// connection in the four type blocks (rows of doku::Calc_Typ_Zeilen), one grid column per
// documentation column; grid column c shows the column whose key (ColKey) it carries.
//
// The grid is the working copy: a cell edit goes into the table at once, and Save_Grid rebuilds
// the whole table from the grid (in the grid's column order, deleted columns left out) after the
// clipboard actions, around the fixed-columns dialog and when the control ends. After every such
// rebuild the grid is filled again from the table, so its keys always name the table's columns.
// A deleted column stays hidden in the grid until then and Undo_Edit brings it back.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/vb.h"
#include "common/ui/doku_layout.h"
#include "common/ui/windows/flex_grid.h"

class QAction;
class QLineEdit;
class QMenu;
namespace doku { class Doku_Host; }

class UC_Info_FA : public QWidget {
  Q_OBJECT
 public:
  explicit UC_Info_FA(std::shared_ptr<doku::Doku_Host> host, QWidget* parent = nullptr);
  ~UC_Info_FA() override;

  ui::Flex_Grid* VBFlexGrid1 = nullptr;
  QLineEdit* txtEdit = nullptr;  // the header name editor
  QMenu* mnu_right_click = nullptr;
  QAction* mnu_spalte_hinzu = nullptr;
  QAction* mnu_spalte_delete = nullptr;
  QAction* mnu_spalte_hinzu_global = nullptr;
  QAction* mnu_undo = nullptr;
  QAction* mnu_copy_all = nullptr;

  // The host window is maximised: the grid fills the control and Check_Resize does nothing.
  bool FormMax() const { return form_max_; }
  void set_FormMax(bool on) { form_max_ = on; }
  // The user resized the host window: Check_Resize leaves the width alone.
  bool ManualResize() const { return manual_resize_; }
  void set_ManualResize(bool on) { manual_resize_ = on; }
  // Right edge of the last column and bottom edge of the last row (with the scroll bar), twips.
  Long ColsWidth() const;
  Long RowsHeight() const;
  // Fits the grid and the control to the table and raises ResizeForm.
  void Check_Resize();
  // The control's own resize: the grid takes its width, the height follows the rows.
  void Control_Resize();
  // Raised by Check_Resize with the control's width and height in twips.
  std::function<void(Long w, Long h)> ResizeForm;

  void Fill_Grid();
  void Save_Grid();
  // Ends an open header edit, storing a changed name.
  void End_Edit();
  void Start_Header_Edit(int col);
  bool Editing_Header() const { return editing_; }
  void mnu_spalte_hinzu_Click();
  void mnu_spalte_delete_Click();
  void mnu_spalte_hinzu_global_Click();
  void Undo_Edit();
  void Copy_All();
  void Update_Globale_Spalten();
  // The control ends (its window closes): an open edit is taken and the table saved. Runs once.
  void Control_End();

  const doku::Typ_Zeilen& Zeilen() const { return zeilen_; }
  // Grid column of the last deletion (0 = none).
  int Deleted_Col() const { return deleted_col_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Init_Grid();
  // Shows the table's columns as they are (no global columns added).
  void Fill_Columns();
  // Saves the table and shows it again (see the class comment).
  void Save_And_Refill();
  void Cell_Edited(int row, int col, bool changed);
  void Clipboard_Action(int action);
  void Mouse_Down(Qt::MouseButton button, const QPoint& p);
  void Col_Moved(int from, int to);

  std::shared_ptr<doku::Doku_Host> host_;
  doku::Typ_Zeilen zeilen_;
  bool form_max_ = false;
  bool manual_resize_ = false;
  bool editing_ = false;
  int edit_col_ = 0;
  std::string old_header_;
  int deleted_col_ = 0;
  std::string deleted_key_;
  bool resizing_ = false;
  bool ended_ = false;
};
