#include "common/ui/windows/window_placement.h"

#include <QWidget>
#include <algorithm>

#include "common/platform/context.h"

#include "common/platform/twips.h"

namespace mod_monitor {

namespace {

bool same(const Form_Geometry& a, const Form_Geometry& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

// Applies a placement result only where it changed something, so a window the rule leaves alone
// (a maximized or minimized one, say) is not touched.
void apply_changed(QWidget* w, const Form_Geometry& before, const Form_Geometry& after) {
  if (!same(before, after)) Apply_Form_Geometry(w, after);
}

// Runs a rule that may move both the owner and the window.
void place_pair(void (*rule)(Form_Geometry&, Form_Geometry&), QWidget* owner, QWidget* window) {
  const Form_Geometry owner_before = Form_Geometry_Of(owner), window_before = Form_Geometry_Of(window);
  Form_Geometry o = owner_before, w = window_before;
  rule(o, w);
  apply_changed(owner, owner_before, o);
  apply_changed(window, window_before, w);
}

}  // namespace

Form_Geometry Form_Geometry_Of(const QWidget* w) {
  const QRect f = w->frameGeometry();
  Form_Geometry g;
  g.Left = static_cast<Single>(twips::from_px(f.x()));
  g.Top = static_cast<Single>(twips::from_px(f.y()));
  g.Width = static_cast<Single>(twips::from_px(f.width()));
  g.Height = static_cast<Single>(twips::from_px(f.height()));
  const Qt::WindowStates s = w->windowState();
  if (s & Qt::WindowMinimized) {
    g.WindowState = vbMinimized;
  } else if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    g.WindowState = vbMaximized;
  } else {
    g.WindowState = vbNormal;
  }
  return g;
}

void Apply_Form_Geometry(QWidget* w, const Form_Geometry& g) {
  // The frame adds the same margins before and after, so the contents get the outer size less
  // the frame's share.
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  const int extra_w = frame.width() - inner.width();
  const int extra_h = frame.height() - inner.height();
  w->move(twips::to_px(g.Left), twips::to_px(g.Top));
  w->resize(std::max(0, twips::to_px(g.Width) - extra_w), std::max(0, twips::to_px(g.Height) - extra_h));
}

Long Monitor_Of_Form(const QWidget* window) { return Monitor_Of_Form(Form_Geometry_Of(window)); }

void Center_Form(const QWidget* owner, QWidget* window) {
  const Form_Geometry before = Form_Geometry_Of(window);
  Form_Geometry after = before;
  Center_Form(Form_Geometry_Of(owner), after);
  apply_changed(window, before, after);
}

void Center_On_Owner(QWidget* owner, QWidget* window) { place_pair(Center_On_Owner, owner, window); }

void Center_On_Owner_Side(QWidget* owner, QWidget* window) { place_pair(Center_On_Owner_Side, owner, window); }

void Fit_To_Screen(QWidget* window) {
  const Form_Geometry before = Form_Geometry_Of(window);
  Form_Geometry after = before;
  Fit_To_Screen(after);
  apply_changed(window, before, after);
}

void Keep_On_Screen(QWidget* window) {
  const CommonContext& c = common_ctx();
  if (c.Monitor_Count == 0 || window->windowState() != Qt::WindowNoState) return;
  const QRect screen(twips::to_px(c.VScreen_Left), twips::to_px(c.VScreen_Top), twips::to_px(c.VScreen_Width),
                     twips::to_px(c.VScreen_Height));
  if (window->frameGeometry().width() > screen.width() || window->frameGeometry().height() > screen.height()) {
    Fit_To_Screen(window);
    return;
  }
  // Moved by the distance the frame stands out. Some platforms take move() for the frame, others
  // for the inside: a second step takes up what the first one left.
  for (int step = 0; step < 2; ++step) {
    const QRect f = window->frameGeometry();
    const int dx = std::max(screen.left() - f.left(), std::min(0, screen.right() - f.right()));
    const int dy = std::max(screen.top() - f.top(), std::min(0, screen.bottom() - f.bottom()));
    if (dx == 0 && dy == 0) break;
    window->move(window->pos() + QPoint(dx, dy));
  }
}

}  // namespace mod_monitor
