#pragma once
// The main window's outer geometry as the settings read and write it, so that the settings code
// needs no widget. The main window implements it; tests use a plain one.

#include "common/platform/mod_monitor.h"

class Main_Window_Geometry {
 public:
  virtual ~Main_Window_Geometry() = default;
  // Left, top, width, height (twips) and window state.
  virtual mod_monitor::Form_Geometry Geometry() const = 0;
  // Sets left, top, width and height; the window state is not changed.
  virtual void set_Geometry(const mod_monitor::Form_Geometry& g) = 0;
};
