#pragma once
// frm_Doku_FT: the function keys F0 to F28 with a free description each (the project's key-info
// texts), edited in place. Every change goes into the project at once and marks it modified. The
// window's width follows the columns, its height the grid; it docks left of the main window as
// frm_Doku does.

#include <QWidget>
#include <memory>

#include "common/platform/vb.h"
#include "common/ui/windows/flex_grid.h"

class QAction;
class QMenu;
namespace doku { class Doku_Host; }

class frm_Doku_FT : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Doku_FT(std::shared_ptr<doku::Doku_Host> host, QWidget* parent = nullptr);
  ~frm_Doku_FT() override;

  ui::Flex_Grid* VBFlexGrid1 = nullptr;
  QMenu* mnu_right_click = nullptr;
  QAction* mnu_copy_all = nullptr;

  // Bottom edge of the last row in twips, plus 280 while the horizontal scroll bar shows.
  Long RowsHeight() const;
  bool IsHScrollVisible() const;
  void Fill_Texts();
  void Resize_To_Columns();
  void Copy_All();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Init_Grid();
  void Cell_Edited(int row, int col, bool changed);
  void Clipboard_Action(int action, const ui::Flex_Grid::Range& changed);

  std::shared_ptr<doku::Doku_Host> host_;
  bool in_resize_ = false;
  bool shown_ = false;
};
