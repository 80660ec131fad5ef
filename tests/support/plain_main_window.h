#pragma once
// A main window stand-in for settings tests: a geometry that holds what it is given.

#include "common/platform/main_window_geometry.h"

namespace testenv {

class Plain_Main_Window : public Main_Window_Geometry {
 public:
  mod_monitor::Form_Geometry g{0, 0, 12000, 9000, mod_monitor::vbNormal};
  mod_monitor::Form_Geometry Geometry() const override { return g; }
  void set_Geometry(const mod_monitor::Form_Geometry& n) override {
    g.Left = n.Left;
    g.Top = n.Top;
    g.Width = n.Width;
    g.Height = n.Height;
  }
};

}  // namespace testenv
