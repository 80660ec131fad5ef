#pragma once
// Wheel turns as whole notches. A wheel message carries its turn in 1/120 of a notch. Fine wheels
// and touchpads send less than half a notch per message, which on its own always rounds to no
// notch at all; so each message's turn is added to what the earlier messages left over, the sum
// is passed on as whole notches (nearest whole number, halves to the even one) and the rest
// waits for the next message.

#include "common/platform/vb.h"

class Wheel_Notches {
 public:
  // Whole notches for one message's turn (120 = one notch away from the user); keeps the rest.
  Long take(Long delta);
  void clear() { rest_ = 0; }
  Long rest() const { return rest_; }

 private:
  Long rest_ = 0;
};

// The four values one wheel message hands to a window.
struct Wheel_Rotation {
  Long rotation = 0;   // whole notches, positive away from the user
  Long key_state = 0;  // the MK_ flags: low word of wParam
  Long x = 0;          // pointer's screen x: low word of lParam, unsigned
  Long y = 0;          // lParam / 65536, nearest whole number
};

// Reads a WM_MOUSEWHEEL message (turn in the high word of wParam) with the notches' carried rest.
Wheel_Rotation Read_Wheel_Message(Long wParam, Long lParam, Wheel_Notches& notches);
