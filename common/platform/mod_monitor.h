#pragma once
// Screen set-up and window placement. Init_Monitors records the virtual screen (the rectangle
// enclosing every monitor) and each monitor's rectangle once at start-up; the placement functions
// put a window beside or over the window that opens it and bring saved geometry back onto the
// screen. Everything works on outer window geometry (frame included) in twips, so the rules are
// tested on plain numbers; common/ui/windows/window_placement.h applies them to widgets.

#include <vector>

#include "common/platform/vb.h"

// One monitor's rectangle in twips.
struct Monitor_Rect {
  Long Left = 0;
  Long Top = 0;
  Long Right = 0;
  Long Bottom = 0;
};

namespace mod_monitor {

// Window states as the placement rules see them.
constexpr Integer vbNormal = 0;
constexpr Integer vbMinimized = 1;
constexpr Integer vbMaximized = 2;

// Outer geometry of a window in twips and its state.
struct Form_Geometry {
  Single Left = 0;
  Single Top = 0;
  Single Width = 0;
  Single Height = 0;
  Integer WindowState = vbNormal;
};

// A monitor as the display reports it, in logical pixels.
struct Pixel_Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Fills the screen values of the program's context from the application's screens, in the order
// the application lists them (the primary screen first).
void Init_Monitors();
// The same from given monitor rectangles (pixels), for a set-up other than the attached one.
void Init_Monitors(const std::vector<Pixel_Rect>& monitors);

// Index of the first monitor whose inside holds the window's centre; 0 when none does.
Long Monitor_Of_Form(const Form_Geometry& window);

// Centres the window over the owner (unless the owner is minimized).
void Center_Form(const Form_Geometry& owner, Form_Geometry& window);
// Puts the window beside the owner's right edge on the owner's monitor, moving the owner left
// when both fit on the monitor only that way; a maximized owner gets the window centred over it.
void Center_On_Owner(Form_Geometry& owner, Form_Geometry& window);
// The mirror image: the window goes to the left of the owner.
void Center_On_Owner_Side(Form_Geometry& owner, Form_Geometry& window);
// Shrinks and moves a normal window onto the virtual screen; other states are left alone.
void Fit_To_Screen(Form_Geometry& window);
// The same rules on the geometry of a window that does not exist yet.
void Clamp_Window_Pos(Long& left, Long& width, Long& top, Long& height);

}  // namespace mod_monitor
