/*
 * Shows a 30-row, two-column grid: a header row, then F0 to F28 with the host's key texts in
 * column 1, the only column keyed "1". Cell edits and clipboard writes go straight back through
 * set_TastenInfo, grid row r being key r − 1. The window's width follows the columns through
 * Resize_To_Columns, which also docks it. A resize by the user instead stretches the description
 * column, and in_resize_ tells the two apart.
 */
#include "common/ui/windows/frm_Doku_FT.h"

#include <QAction>
#include <QMenu>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/doku_grid.h"
#include "common/ui/windows/window_placement.h"

namespace {
constexpr int kKeys = 29;  // F0 to F28
constexpr Long kMaximisedMargin = 240;
using doku::kGridBorder;
}  // namespace

frm_Doku_FT::frm_Doku_FT(std::shared_ptr<doku::Doku_Host> host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("frm_Doku_FT");
  setAttribute(Qt::WA_DeleteOnClose);
  QWidget* main = host_->Main_Window();
  if (main) setWindowIcon(main->windowIcon());
  setWindowTitle(QString::fromStdString(Txt(403)));

  VBFlexGrid1 = new ui::Flex_Grid(this);
  mnu_right_click = new QMenu(QStringLiteral("Spalte"), this);
  mnu_right_click->setObjectName("mnu_right_click");
  mnu_copy_all = mnu_right_click->addAction(QString());
  mnu_copy_all->setObjectName("mnu_copy_all");
  ui::set_caption(mnu_copy_all, Txt(494));
  // Copy_All is reached from this menu item and from Ctrl+A in the grid.
  connect(mnu_copy_all, &QAction::triggered, this, ui::guarded([this](bool) { Copy_All(); }));

  ui::Flex_Grid& g = *VBFlexGrid1;
  doku::Bind_Grid(g, mnu_right_click);
  g.After_Edit = [this](int r, int c, bool changed) { Cell_Edited(r, c, changed); };
  g.After_Clipboard_Action = [this](int action, const ui::Flex_Grid::Range& r) { Clipboard_Action(action, r); };
  // A column the user resizes or fits by double click refits the window to the columns.
  g.After_User_Resize = [this](int, int) { Resize_To_Columns(); };
  g.Divider_Dbl_Click = [this](int, int) { Resize_To_Columns(); };
  // Only plain Ctrl+A is consumed; any other key or modifier returns false and stays with the
  // grid.
  g.Key_Down = [this](int key, Qt::KeyboardModifiers m) {
    if (m != Qt::ControlModifier || key != Qt::Key_A) return false;
    Copy_All();
    return true;
  };

  Init_Grid();
  if (main) mod_monitor::Center_On_Owner_Side(main, this);
}

frm_Doku_FT::~frm_Doku_FT() = default;

// Texts go in before the height is measured, and the width is fitted last, from the columns as
// they end up.
void frm_Doku_FT::Init_Grid() {
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.set_Rows(kKeys + 1);
  g.set_Cols(2);
  // Cell_Edited checks this key before writing a cell back to the project.
  g.set_ColKey(1, "1");
  g.set_TextMatrix(0, 0, Txt(182));
  g.set_TextMatrix(0, 1, Txt(187));
  for (int i = 0; i < kKeys; ++i) g.set_TextMatrix(i + 1, 0, "F" + std::to_string(i));
  g.AutoSize(0, 0, 50);
  Fill_Texts();
  in_resize_ = true;
  g.resize(g.width(), twips::to_px(RowsHeight() + kGridBorder));
  resize(width(), g.height());
  in_resize_ = false;
  Resize_To_Columns();
}

void frm_Doku_FT::Fill_Texts() {
  ui::Flex_Grid& g = *VBFlexGrid1;
  // Without an open project the description column keeps whatever it held.
  if (host_->Project_Open())
    for (int i = 0; i < kKeys; ++i) g.set_TextMatrix(i + 1, 1, host_->TastenInfo(i));
  doku::Fit_Data_Columns(g);
}

Long frm_Doku_FT::RowsHeight() const { return VBFlexGrid1->Rows_Height() + (IsHScrollVisible() ? 280 : 0); }

bool frm_Doku_FT::IsHScrollVisible() const { return VBFlexGrid1->Is_HScroll_Visible(); }

void frm_Doku_FT::Resize_To_Columns() {
  // The flag is restored, not cleared, so a call from within a guarded resize leaves it set.
  const bool old = in_resize_;
  in_resize_ = true;
  ui::Flex_Grid& g = *VBFlexGrid1;
  g.resize(twips::to_px(g.Cols_Width() + kGridBorder), g.height());
  resize(g.width(), height());
  doku::Dock_Left_Of(host_->Main_Window(), this);
  in_resize_ = old;
}

void frm_Doku_FT::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Placed before it had a frame: dock again with the frame it has now.
  if (!shown_) ui::run_guarded([this] { Resize_To_Columns(); });
  shown_ = true;
}

void frm_Doku_FT::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (in_resize_ || (windowState() & Qt::WindowMinimized)) return;
  ui::run_guarded([this] {
    in_resize_ = true;
    ui::Flex_Grid& g = *VBFlexGrid1;
    g.resize(width(), g.height());
    // The description column takes what is left of the grid's width: a 6000-twip grid with a
    // 600-twip key column gives it 5400 less kGridBorder, never below 0.
    g.set_ColWidth(1, std::max<Long>(0, twips::from_px(g.width()) - g.ColWidth(0) - kGridBorder));
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
      g.resize(g.width(), std::max(0, height() - twips::to_px(kMaximisedMargin)));
    } else {
      // The height is the grid's: its rows and border.
      g.resize(g.width(), twips::to_px(RowsHeight() + kGridBorder));
      resize(width(), g.height());
    }
    in_resize_ = false;
  });
}

void frm_Doku_FT::Cell_Edited(int r, int c, bool changed) {
  // The header row and edits that changed nothing are ignored. Row r holds key r − 1, so row 1 is
  // F0.
  if (r == 0 || !changed) return;
  ui::Flex_Grid& g = *VBFlexGrid1;
  const std::string text = g.TextMatrix(r, c);
  // Written back only for the text column with a project open; the window is refitted and marked
  // modified either way.
  if (g.ColKey(c) == "1" && host_->Project_Open()) host_->set_TastenInfo(r - 1, text);
  doku::Widen_For(g, c, text);
  Resize_To_Columns();
  host_->Set_Modified(true);
}

void frm_Doku_FT::Clipboard_Action(int action, const ui::Flex_Grid::Range& changed) {
  // A copy changes nothing. Example: a paste reported as rows 0 to 3 writes F0 to F2, because the
  // header row is skipped; rows past 29 are dropped.
  if (action == ui::Flex_Grid::Clip_Copy || !host_->Project_Open()) return;
  // Every row the action wrote, which for a paste may reach beyond the selected cells.
  for (int r = std::max(1, changed.row1); r <= changed.row2 && r <= kKeys; ++r)
    host_->set_TastenInfo(r - 1, VBFlexGrid1->TextMatrix(r, 1));
  host_->Set_Modified(true);
}

void frm_Doku_FT::Copy_All() { VBFlexGrid1->Copy_All(); }
