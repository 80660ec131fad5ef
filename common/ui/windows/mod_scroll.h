#pragma once
// Mod_Scroll: one window at a time receives the mouse wheel as calls of its MouseWheelRotation.
// While a window is hooked, every vertical wheel event aimed at it or at one of its children
// (each event once, however far it travels up to parents) calls the window with the turn in whole
// notches, the MK_ key state and the pointer's screen position, and then goes on to the widget it
// was aimed at as before. Turns smaller than a notch are carried over to the next event of the
// hooked window; hooking and unhooking start afresh. One event handed on to several widgets (a
// scroll area passes it to its scroll bar; an unused event from the desktop climbs to the parents)
// is known again by its time and values.

#include "common/platform/vb.h"

class QWidget;

// What a hooked window implements. Whatever it throws is dropped; the event goes on.
class iMouseWheel {
 public:
  virtual ~iMouseWheel() = default;
  virtual void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) = 0;
};

// Hooks the window unless a window is hooked already (then nothing happens). A window that does
// not implement iMouseWheel is hooked all the same and is never called.
void Hook_MouseWheel(QWidget* window);
// Unhooks the window when it is the hooked one; otherwise nothing happens. A hooked window that is
// destroyed unhooks itself.
void Unhook_MouseWheel(QWidget* window);
// The hooked window, or null.
QWidget* MouseWheel_Hooked();
