#include "common/platform/mod_monitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/platform/context.h"
#include "common/platform/twips.h"

namespace mod_monitor {

namespace {

// The monitor the owner stands on, or null while no monitor is known.
const Monitor_Rect* monitor_of(const Form_Geometry& owner) {
  const auto& mons = common_ctx().Monitors;
  if (mons.empty()) return nullptr;
  return &mons[static_cast<std::size_t>(Monitor_Of_Form(owner))];
}

// The common start of placing a window beside its owner: a maximized owner gets the window
// centred over it, a minimized one changes nothing; otherwise the window takes the owner's top
// and the owner's monitor is returned for the rest of the rule (null when the rule is done).
const Monitor_Rect* start_beside(const Form_Geometry& owner, Form_Geometry& window) {
  if (owner.WindowState == vbMaximized) {
    Center_Form(owner, window);
    return nullptr;
  }
  if (owner.WindowState == vbMinimized) return nullptr;
  window.Top = owner.Top;
  return monitor_of(owner);
}

// Shrinks the window to the virtual screen, then brings its right and bottom edges back, then
// its left and top edges (so a window wider than the screen ends at its left edge).
template <class T>
void fit(T& left, T& width, T& top, T& height) {
  const CommonContext& c = common_ctx();
  if (c.Monitor_Count == 0) return;  // no screen known yet: nothing to fit to
  if (width > c.VScreen_Width) width = static_cast<T>(c.VScreen_Width);
  if (height > c.VScreen_Height) height = static_cast<T>(c.VScreen_Height);
  if (c.VScreen_Right - width < left) left = static_cast<T>(c.VScreen_Right - width);
  if (c.VScreen_Bottom - height < top) top = static_cast<T>(c.VScreen_Bottom - height);
  if (left < c.VScreen_Left) left = static_cast<T>(c.VScreen_Left);
  if (top < c.VScreen_Top) top = static_cast<T>(c.VScreen_Top);
}

}  // namespace

void Init_Monitors() {
  std::vector<Pixel_Rect> rects;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    for (const QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      rects.push_back({g.x(), g.y(), g.width(), g.height()});
    }
  }
  Init_Monitors(rects);
}

void Init_Monitors(const std::vector<Pixel_Rect>& monitors) {
  CommonContext& c = common_ctx();
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!monitors.empty()) {
    left = top = std::numeric_limits<int>::max();
    right = bottom = std::numeric_limits<int>::min();
    for (const Pixel_Rect& m : monitors) {
      left = std::min(left, m.x);
      top = std::min(top, m.y);
      right = std::max(right, m.x + m.width);
      bottom = std::max(bottom, m.y + m.height);
    }
  }
  c.VScreen_Left = twips::from_px(left);
  c.VScreen_Right = twips::from_px(right - left) + c.VScreen_Left;
  c.VScreen_Top = twips::from_px(top);
  c.VScreen_Bottom = twips::from_px(bottom - top) + c.VScreen_Top;
  c.VScreen_Width = c.VScreen_Right - c.VScreen_Left;
  c.VScreen_Height = c.VScreen_Bottom - c.VScreen_Top;

  c.Monitor_Count = static_cast<Long>(monitors.size());
  c.Monitors.clear();
  for (const Pixel_Rect& m : monitors) {
    c.Monitors.push_back({twips::from_px(m.x), twips::from_px(m.y), twips::from_px(m.x + m.width),
                          twips::from_px(m.y + m.height)});
  }
}

Long Monitor_Of_Form(const Form_Geometry& window) {
  const double x = double(window.Left) + double(window.Width) / 2;
  const double y = std::nearbyint(double(window.Top) + double(window.Height) / 2);
  const auto& mons = common_ctx().Monitors;
  for (std::size_t i = 0; i < mons.size(); ++i) {
    const Monitor_Rect& m = mons[i];
    if (m.Left < x && x < m.Right && m.Top < y && y < m.Bottom) return static_cast<Long>(i);
  }
  return 0;
}

void Center_Form(const Form_Geometry& owner, Form_Geometry& window) {
  if (owner.WindowState == vbMinimized) return;
  window.Left = static_cast<Single>(double(owner.Left) + double(owner.Width) / 2 - double(window.Width) / 2);
  window.Top = static_cast<Single>(double(owner.Top) + double(owner.Height) / 2 - double(window.Height) / 2);
}

void Center_On_Owner(Form_Geometry& owner, Form_Geometry& window) {
  const Monitor_Rect* m = start_beside(owner, window);
  if (!m) return;
  if (double(owner.Left) + owner.Width + window.Width < m->Right) {
    window.Left = owner.Left + owner.Width;
  } else if (double(window.Width) + owner.Width < double(m->Right) - m->Left) {
    owner.Left = static_cast<Single>(m->Right - double(owner.Width) - window.Width);
    window.Left = owner.Left + owner.Width;
  } else {
    window.Left = static_cast<Single>(m->Right - double(window.Width));
  }
}

void Center_On_Owner_Side(Form_Geometry& owner, Form_Geometry& window) {
  const Monitor_Rect* m = start_beside(owner, window);
  if (!m) return;
  if (double(owner.Left) - window.Width > m->Left) {
    window.Left = owner.Left - window.Width;
  } else if (double(window.Width) + owner.Width < double(m->Right) - m->Left) {
    owner.Left = static_cast<Single>(m->Left + double(window.Width));
    window.Left = static_cast<Single>(m->Left);
  } else {
    window.Left = static_cast<Single>(m->Left);
  }
}

void Fit_To_Screen(Form_Geometry& window) {
  if (window.WindowState != vbNormal) return;
  fit(window.Left, window.Width, window.Top, window.Height);
}

void Clamp_Window_Pos(Long& left, Long& width, Long& top, Long& height) {
  fit(left, width, top, height);
}

}  // namespace mod_monitor
