/*
 * Keeps the window's size in step with its one UC_Info_FA. The control reports the size it wants
 * through ResizeForm, and a resize by the user goes the other way through Form_Resize. The
 * in_resize_ flag marks sizes the code sets itself, so resizeEvent does not take them for the
 * user's. first_activation_ holds all of this back until the first showing has fitted the height.
 */
#include "common/ui/windows/frm_Doku.h"

#include <QCloseEvent>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/UC_Info_FA.h"
#include "common/ui/windows/doku_grid.h"
#include "common/ui/windows/doku_host.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"

namespace {
constexpr Long kDokuMargin = 120;       // the control's distance from the inner left and top edges
constexpr Long kWidthExtra = 240;   // both side margins
constexpr Long kHeightExtra = 235;  // top and bottom margins
}  // namespace

frm_Doku::frm_Doku(std::shared_ptr<doku::Doku_Host> host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
  setObjectName("frm_Doku");
  setAttribute(Qt::WA_DeleteOnClose);
  QWidget* main = host_->Main_Window();
  if (main) setWindowIcon(main->windowIcon());
  setWindowTitle(QString::fromStdString(Txt(489)));
  UC_Doku1 = new UC_Info_FA(host_, this);
  UC_Doku1->move(twips::to_px(kDokuMargin), twips::to_px(kDokuMargin));
  // The callback is in place before the first Check_Resize, so a size the control asks for from
  // then on reaches the window.
  UC_Doku1->ResizeForm = [this](Long w, Long h) { ResizeForm(w, h); };
  UC_Doku1->set_ManualResize(false);
  UC_Doku1->Check_Resize();
  if (main) mod_monitor::Center_On_Owner_Side(main, this);
}

frm_Doku::~frm_Doku() = default;

void frm_Doku::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!first_activation_) return;
  ui::run_guarded([this] {
    in_resize_ = true;
    UC_Doku1->Check_Resize();
    // The width keeps what the constructor and ResizeForm gave it; only the height is fitted here.
    resize(width(), UC_Doku1->height() + twips::to_px(kHeightExtra));
    in_resize_ = false;
    first_activation_ = false;
  });
}

void frm_Doku::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Sizes the program sets itself (and the first showing) are no resize by the user.
  if (first_activation_ || in_resize_ || (windowState() & Qt::WindowMinimized)) return;
  ui::run_guarded([this] { Form_Resize(); });
}

void frm_Doku::Form_Resize() {
  in_resize_ = true;
  user_resized_ = true;
  UC_Doku1->set_ManualResize(true);
  const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
  UC_Doku1->set_FormMax(maximised);
  const int extra_w = twips::to_px(kWidthExtra);
  if (maximised) {
    // Maximised, the control fills the window less kWidthExtra both across and down, and the
    // window keeps its size.
    UC_Doku1->resize(std::max(0, width() - extra_w), std::max(0, height() - extra_w));
  } else {
    // Otherwise only the width follows the user; the control picks its own height and the window's
    // height snaps back to it.
    UC_Doku1->resize(std::max(0, width() - extra_w), UC_Doku1->height());
    UC_Doku1->Control_Resize();
    resize(width(), UC_Doku1->height() + twips::to_px(kHeightExtra));
  }
  in_resize_ = false;
}

void frm_Doku::ResizeForm(Long w, Long h) {
  // Sizes arrive in twips. Example: w 5000 and h 3000 give a window of to_px(5240) by to_px(3235),
  // the width only until the user resizes. The flag is restored rather than cleared, so a call
  // made inside Form_Resize leaves that resize guarded.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const bool old = in_resize_;
  in_resize_ = true;
  if (!user_resized_) {
    resize(twips::to_px(w + kWidthExtra), height());
    doku::Dock_Left_Of(host_->Main_Window(), this);
  }
  resize(width(), twips::to_px(h + kHeightExtra));
  in_resize_ = old;
}

void frm_Doku::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] { UC_Doku1->Control_End(); });
  e->accept();
}
