/*
 * Builds and runs the documentation grid control. The constructor wires the Flex_Grid callbacks
 * and the right-click menu to the editing, column and sizing methods, then fills the grid from
 * host_->FA_Doku(). Cell edits write straight into the table through the column key; header
 * renames go through the floating txtEdit. Deleting a column only hides it and clears its key, and
 * Save_And_Refill makes that final by rebuilding the table from the grid. Check_Resize and
 * Control_Resize share resizing_, which keeps their own resize calls from feeding back into each
 * other, and table access is skipped while no project is open.
 */
#include "common/ui/windows/UC_Info_FA.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/project/cls_doku_coll.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/doku_grid.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/frm_fixed_cols.h"

namespace {
// Up to this width the control widens with its columns; beyond it the grid scrolls.
constexpr Long kMaxAutoWidth = 15000;
using doku::kGridBorder;
}  // namespace

UC_Info_FA::UC_Info_FA(std::shared_ptr<doku::Doku_Host> host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("UC_Doku1");
  VBFlexGrid1 = new ui::Flex_Grid(this);
  VBFlexGrid1->set_HScrollBar(true);
  VBFlexGrid1->set_AllowUserMoving(true);

  txtEdit = new QLineEdit(this);
  txtEdit->setObjectName("txtEdit");
  txtEdit->hide();
  // The filter catches txtEdit losing focus, which ends a header edit.
  txtEdit->installEventFilter(this);
  connect(txtEdit, &QLineEdit::returnPressed, this, ui::guarded([this] { End_Edit(); }));

  mnu_right_click = new QMenu(QStringLiteral("Spalte"), this);
  mnu_right_click->setObjectName("mnu_right_click");
  // Each menu action starts without text; its caption is set from Txt further down, and its
  // handler runs through ui::guarded.
  const auto entry = [this](const char* name, void (UC_Info_FA::*handler)()) {
    QAction* a = mnu_right_click->addAction(QString());
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, ui::guarded([this, handler](bool) { (this->*handler)(); }));
    return a;
  };
  mnu_spalte_hinzu = entry("mnu_spalte_hinzu", &UC_Info_FA::mnu_spalte_hinzu_Click);
  mnu_spalte_delete = entry("mnu_spalte_delete", &UC_Info_FA::mnu_spalte_delete_Click);
  mnu_spalte_hinzu_global = entry("mnu_spalte_hinzu_global", &UC_Info_FA::mnu_spalte_hinzu_global_Click);
  mnu_undo = entry("mnu_undo", &UC_Info_FA::Undo_Edit);
  mnu_copy_all = entry("mnu_copy_all", &UC_Info_FA::Copy_All);

  ui::Flex_Grid& g = *VBFlexGrid1;
  doku::Bind_Grid(g, mnu_right_click);
  g.After_Edit = [this](int r, int c, bool changed) { Cell_Edited(r, c, changed); };
  g.After_Clipboard_Action = [this](int action, const ui::Flex_Grid::Range&) { Clipboard_Action(action); };
  g.After_User_Resize = [this](int, int) { Check_Resize(); };
  g.Divider_Dbl_Click = [this](int, int) { Check_Resize(); };
  // A header click selects a cell only from column 2 on; the label column 0 and the main column 1
  // are left alone.
  g.Header_Click = [this](int r, int c) {
    if (c >= 2) VBFlexGrid1->set_Cell(r, c);
  };
  g.Header_Dbl_Click = [this](int, int c) { Start_Header_Edit(c); };
  g.Before_Mouse_Down = [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& p, bool&) { Mouse_Down(b, p); };
  // Only Ctrl alone counts. Returning true marks the key as handled, while false leaves it to the
  // grid.
  g.Key_Down = [this](int key, Qt::KeyboardModifiers m) {
    if (m != Qt::ControlModifier) return false;
    if (key == Qt::Key_Z) Undo_Edit();
    else if (key == Qt::Key_A) Copy_All();
    else return false;
    return true;
  };
  // txtEdit is placed once over the header cell, so scrolling ends the edit.
  g.Scrolled = [this] { End_Edit(); };
  g.After_Col_Move = [this](int from, int to) { Col_Moved(from, to); };

  // The mapping editor and this table are never open together.
  host_->Table_Starting();
  ui::set_caption(mnu_spalte_hinzu, Txt(490));
  ui::set_caption(mnu_spalte_delete, Txt(491));
  ui::set_caption(mnu_spalte_hinzu_global, Txt(492));
  ui::set_caption(mnu_undo, Txt(493));
  ui::set_caption(mnu_copy_all, Txt(494));
  // The row blocks must be known before Init_Grid sets the row count and labels from them.
  zeilen_ = doku::Calc_Typ_Zeilen();
  Init_Grid();
  Fill_Grid();
  Check_Resize();
}

UC_Info_FA::~UC_Info_FA() = default;

void UC_Info_FA::Init_Grid() {
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.set_Rows(zeilen_.Rows());
  g.set_Cols(2);
  // Column 0 holds the row labels and column 1, keyed "1", is the table's main column.
  g.set_ColWidth(0, 600);
  g.set_ColKey(1, "1");
  g.set_TextMatrix(0, 0, Txt(407));
  g.set_TextMatrix(0, 1, Txt(402));
  for (int t = 0; t < 4; ++t)
    for (int r = zeilen_.first[t]; r <= zeilen_.last[t]; ++r)
      g.set_TextMatrix(r, 0, doku::Zeilen_Label(t, r - zeilen_.first[t]));
}

// ---- the table and the grid ----

void UC_Info_FA::Fill_Grid() {
  if (!host_->Project_Open()) return;
  // Global columns are added to the table before it is shown, so they appear as grid columns.
  host_->FA_Doku().Add_globale_Spalten();
  Fill_Columns();
}

void UC_Info_FA::Fill_Columns() {
  if (!host_->Project_Open()) return;
  cls_doku_coll& doku = host_->FA_Doku();
  ui::Flex_Grid& g = *VBFlexGrid1;
  // One grid column per table column, plus the label column 0.
  g.set_Cols(static_cast<int>(doku.Count()) + 1);
  for (const auto& s : doku) {
    // A column's SpaltenIndex is its grid column; an index outside 1..Cols-1 is not shown.
    const int c = static_cast<int>(s->SpaltenIndex);
    if (c < 1 || c >= g.Cols()) continue;
    // Column 1 keeps the header and key that Init_Grid gave it.
    if (c > 1) {
      g.set_TextMatrix(0, c, s->Spaltenname);
      g.set_ColKey(c, std::to_string(c));
    }
    for (int t = 0; t < 4; ++t) {
      const cls_doku_typ& block = s->Typ(t);
      // IndexMax is inclusive: a block with IndexMax 2 fills three rows from first[t].
      for (Long i = 0; i <= block.IndexMax; ++i)
        g.set_TextMatrix(zeilen_.first[t] + static_cast<int>(i), c, block.Text(i));
    }
  }
  if (g.Cols() > 2) g.set_FrozenCols(1);
  g.AutoSize(0, 0, 0);
  doku::Fit_Data_Columns(g);
}

void UC_Info_FA::Save_Grid() {
  if (!host_->Project_Open()) return;
  cls_doku_coll& doku = host_->FA_Doku();
  const ui::Flex_Grid& g = *VBFlexGrid1;
  // The table is cleared and rebuilt in grid order, with hidden columns skipped. Example: grid
  // columns 1, 2 (deleted) and 3 give item 1 plus one added column holding grid column 3's header
  // and texts.
  doku.Clear();
  for (int c = 1; c < g.Cols(); ++c) {
    if (g.ColKey(c).empty()) continue;
    cls_doku_spalte& target = c == 1 ? doku.Item(1) : doku.Add_Spalte(g.TextMatrix(0, c));
    for (int t = 0; t < 4; ++t)
      for (int r = zeilen_.first[t]; r <= zeilen_.last[t]; ++r)
        target.Typ(t).set_Text(r - zeilen_.first[t], g.TextMatrix(r, c));
  }
}

void UC_Info_FA::Save_And_Refill() {
  Save_Grid();
  // The rebuilt table numbers its columns 1 to n in grid order without the deleted ones; the
  // grid takes those keys, and a deleted column is gone for good.
  ui::Flex_Grid& g = *VBFlexGrid1;
  // Keys beyond column 1 are cleared here and set again by Fill_Columns from the rebuilt table.
  for (int c = 1; c < g.Cols(); ++c) {
    g.set_ColKey(c, c == 1 ? "1" : "");
    g.set_ColHidden(c, false);
  }
  deleted_col_ = 0;
  deleted_key_.clear();
  Fill_Columns();
}

// ---- size ----

Long UC_Info_FA::ColsWidth() const { return VBFlexGrid1->Cols_Width(); }

Long UC_Info_FA::RowsHeight() const {
  // 280 twips leave room for the horizontal scroll bar.
  return VBFlexGrid1->Rows_Height() + (VBFlexGrid1->Is_HScroll_Visible() ? 280 : 0);
}

void UC_Info_FA::Check_Resize() {
  if (form_max_) return;
  ui::Flex_Grid& g = *VBFlexGrid1;
  {
    // std::exchange keeps the previous flag so a nested call restores it; while it is set, the
    // resize events caused here do not run Control_Resize.
    const bool old = std::exchange(resizing_, true);
    const Long w = ColsWidth() + kGridBorder;
    // The width follows the columns only until the user has resized and only below kMaxAutoWidth.
    // Example: 12000 plus the border widens the control, while 16000 leaves the width and lets the
    // grid scroll.
    if (!manual_resize_ && w < kMaxAutoWidth) {
      g.resize(twips::to_px(w), g.height());
      resize(g.width(), height());
    }
    g.resize(g.width(), twips::to_px(RowsHeight() + kGridBorder));
    resize(width(), g.height());
    resizing_ = old;
  }
  // Raised after the flag is restored, with the size in twips.
  if (ResizeForm) ResizeForm(twips::from_px(width()), twips::from_px(height()));
}

void UC_Info_FA::Control_Resize() {
  if (resizing_) return;
  resizing_ = true;
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.resize(width(), g.height());
  // Unless maximised, the height follows the rows rather than the control, and the control then
  // takes the grid's height.
  if (!form_max_) {
    g.resize(width(), twips::to_px(RowsHeight() + kGridBorder));
    resize(width(), g.height());
  } else {
    g.resize(width(), height());
  }
  resizing_ = false;
}

void UC_Info_FA::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  ui::run_guarded([this] { Control_Resize(); });
}

// ---- editing ----

void UC_Info_FA::Cell_Edited(int r, int c, bool changed) {
  // Any cell edit drops the pending deletion, so a later undo goes to the grid's own Undo.
  deleted_col_ = 0;
  // Header row 0 is renamed only through txtEdit.
  if (r == 0 || !changed || !host_->Project_Open()) return;
  ui::Flex_Grid& g = *VBFlexGrid1;
  const std::string key = g.ColKey(c);
  const int t = zeilen_.Typ_Of_Row(r);
  // Hidden columns (no key) and rows outside the four blocks are not written to the table.
  if (key.empty() || t < 0) return;
  const std::string text = g.TextMatrix(r, c);
  host_->FA_Doku().Item(key).Typ(t).set_Text(r - zeilen_.first[t], text);
  doku::Widen_For(g, c, text);
  Check_Resize();
  host_->Set_Modified(true);
}

void UC_Info_FA::Start_Header_Edit(int col) {
  ui::Flex_Grid& g = *VBFlexGrid1;
  // Headers of columns 0 and 1 cannot be renamed.
  if (col < 2 || col >= g.Cols()) return;
  End_Edit();
  old_header_ = g.TextMatrix(0, col);
  txtEdit->setText(QString::fromStdString(old_header_));
  const QRect cell = g.Cell_Rect(0, col);
  // Cell_Rect is relative to the grid and is shifted by the grid's position into the control's
  // coordinates.
  txtEdit->setGeometry(cell.translated(g.pos()));
  txtEdit->selectAll();
  txtEdit->show();
  txtEdit->raise();
  txtEdit->setFocus();
  edit_col_ = col;
  editing_ = true;
}

void UC_Info_FA::End_Edit() {
  deleted_col_ = 0;
  if (!editing_) return;
  // Cleared before the box hides: hiding it takes its focus, which ends the edit once more.
  editing_ = false;
  txtEdit->hide();
  const std::string text = txtEdit->text().toStdString();
  // An unchanged name leaves the grid, the table and the modified flag alone.
  if (text == old_header_) return;
  try {
    ui::Flex_Grid& g = *VBFlexGrid1;
    g.set_TextMatrix(0, edit_col_, text);
    if (host_->Project_Open()) {
      host_->FA_Doku().Item(g.ColKey(edit_col_)).Spaltenname = text;
      host_->Set_Modified(true);
    }
  } catch (...) {
    // A column that left the table keeps only the grid's header.
  }
}

bool UC_Info_FA::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txtEdit && e->type() == QEvent::FocusOut && editing_) ui::run_guarded([this] { End_Edit(); });
  // The event continues to txtEdit.
  return QWidget::eventFilter(watched, e);
}

void UC_Info_FA::keyPressEvent(QKeyEvent* e) {
  // Shift, Ctrl and Alt are masked so that only Ctrl alone with Z undoes.
  const auto m = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (m == Qt::ControlModifier && e->key() == Qt::Key_Z) {
    ui::run_guarded([this] { Undo_Edit(); });
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---- columns ----

void UC_Info_FA::mnu_spalte_hinzu_Click() {
  if (!host_->Project_Open()) return;
  cls_doku_coll& doku = host_->FA_Doku();
  // The new column is appended with an empty name; its key is its SpaltenIndex.
  const cls_doku_spalte& s = doku.Add_Spalte("");
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.set_Cols(static_cast<int>(doku.Count()) + 1);
  const int last = g.Cols() - 1;
  g.set_TextMatrix(0, last, s.Spaltenname);
  g.set_ColKey(last, std::to_string(s.SpaltenIndex));
  if (g.Cols() >= 3) g.set_FrozenCols(1);
  Check_Resize();
}

void UC_Info_FA::mnu_spalte_delete_Click() {
  ui::Flex_Grid& g = *VBFlexGrid1;
  const int c = g.Col();
  // Only data columns from 2 on can be deleted, and only while a project is open.
  if (c < 2 || c >= g.Cols() || !host_->Project_Open()) return;
  const std::string key = g.ColKey(c);
  if (key.empty()) return;
  const cls_doku_spalte& s = host_->FA_Doku().Item(key);
  const bool used = s.Spalte_used();
  // Only a column with content asks for confirmation; an empty one is hidden at once.
  if (used && common_ctx().dialogs().message("Spalte '" + s.Spaltenname + "' löschen?", "Rückfrage",
                                             ui::MsgIcon::Question, ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
    return;
  // Only one deletion is remembered; a second one replaces it, and the first can no longer be
  // undone.
  deleted_col_ = c;
  deleted_key_ = key;
  g.set_ColKey(c, "");
  g.set_ColHidden(c, true);
  Check_Resize();
  // Texts that leave the package at the next save.
  if (used) host_->Set_Modified(true);
}

void UC_Info_FA::Undo_Edit() {
  if (deleted_col_ == 0) {
    // With no pending deletion, undo goes to the grid's own edit undo.
    VBFlexGrid1->Undo();
    return;
  }
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.set_ColHidden(deleted_col_, false);
  g.set_ColKey(deleted_col_, deleted_key_);
  deleted_col_ = 0;
  Check_Resize();
}

void UC_Info_FA::Col_Moved(int from, int to) {
  // The hidden column's index follows moves. Example: deleted column 4 with a move from 2 to 5
  // shifts it to 3.
  if (deleted_col_ == from) {
    deleted_col_ = to;
  } else if (from < to && deleted_col_ > from && deleted_col_ <= to) {
    --deleted_col_;
  } else if (to < from && deleted_col_ >= to && deleted_col_ < from) {
    ++deleted_col_;
  }
  // The package stores the columns in the grid's order.
  host_->Set_Modified(true);
}

void UC_Info_FA::mnu_spalte_hinzu_global_Click() {
  {
    // The dialog lives in its own scope, so it is gone before the table is rebuilt.
    frm_fixed_cols dlg(host_->Main_Window(), window());
    dlg.exec();
  }
  Update_Globale_Spalten();
}

void UC_Info_FA::Update_Globale_Spalten() {
  // Grid edits and deletions go into the table before the global columns are added and the grid is
  // filled again.
  Save_And_Refill();
  if (host_->Project_Open()) host_->FA_Doku().Add_globale_Spalten();
  Fill_Grid();
  Check_Resize();
}

void UC_Info_FA::Copy_All() { VBFlexGrid1->Copy_All(); }

void UC_Info_FA::Clipboard_Action(int action) {
  // A copy changes nothing; every other clipboard action changed cells and rebuilds the table.
  if (action == ui::Flex_Grid::Clip_Copy) return;
  // The refill fits the columns again.
  Save_And_Refill();
  Check_Resize();
  host_->Set_Modified(true);
}

void UC_Info_FA::Mouse_Down(Qt::MouseButton button, const QPoint& p) {
  // Any click ends a header edit.
  if (editing_) End_Edit();
  if (button != Qt::RightButton) return;
  const ui::Flex_Grid::Hit_Info hit = VBFlexGrid1->Hit_Test(p);
  // A right click selects the cell under the pointer, so the menu, whose delete uses the current
  // column, acts on that column.
  if (hit.kind == ui::Flex_Grid::Hit::Cell || hit.kind == ui::Flex_Grid::Hit::Fixed_Cell)
    VBFlexGrid1->set_Cell(hit.row, hit.col);
}

void UC_Info_FA::Control_End() {
  if (ended_) return;
  ended_ = true;
  if (editing_) End_Edit();
  // An open cell edit is committed before the grid is saved, so its text is part of the table.
  VBFlexGrid1->Commit_Edit();
  Save_Grid();
}
