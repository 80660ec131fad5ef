/*
 * Shared helpers for the documentation windows' grids: Bind_Grid hooks paste filtering and a
 * right-button pop-up menu onto a Flex_Grid, Fit_Data_Columns and Widen_For size columns to their
 * texts, and Dock_Left_Of keeps a window flush left of the main window.
 */
#include "common/ui/windows/doku_grid.h"

#include <QMenu>
#include <string>

#include "common/ui/doku_layout.h"
#include "common/ui/windows/flex_grid.h"
#include "common/ui/windows/window_placement.h"

namespace doku {

void Bind_Grid(ui::Flex_Grid& g, QMenu* popup) {
  g.Before_Paste = [](std::string& text) { Paste_Filter(text); };
  g.Mouse_Up = [&g, popup](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint& p) {
    if (b == Qt::RightButton) popup->popup(g.mapToGlobal(p));
  };
}

void Fit_Data_Columns(ui::Flex_Grid& g) {
  constexpr Long kFirstMinWidth = 2500;
  // Column 0, the label column, keeps its width; AutoSize also clamps the last column to Cols() -
  // 1.
  g.AutoSize(1, g.Cols() - 1, kColMargin);
  if (g.ColWidth(1) < kFirstMinWidth) g.set_ColWidth(1, kFirstMinWidth);
}

void Widen_For(ui::Flex_Grid& g, int c, const std::string& text) {
  if (g.Text_Width(text) + kColMargin > g.ColWidth(c)) g.AutoSize(c, c, kColMargin);
}

void Dock_Left_Of(QWidget* main_window, QWidget* window) {
  if (!main_window) return;
  const mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(main_window);
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(window);
  // Example: main window at Left 5000 and window Width 3000 at the same Top: the window's Left
  // becomes 2000.
  if (g.Left < m.Left && g.Top == m.Top) {
    g.Left = m.Left - g.Width;
    mod_monitor::Apply_Form_Geometry(window, g);
  }
}

}  // namespace doku
