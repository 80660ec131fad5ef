#pragma once
// Window messages as numbers, for code that routes or sends messages by their Windows numbers.
// A message is read from a widget's Qt event and built back into one:
//   WM_CHAR (258)        a key press that yields exactly one character; wParam its Windows-1252
//                        code ("?" for a character off the page), lParam the repeat count (bits 0
//                        to 15), the scan code (16 to 23), Alt held (29), auto-repeat (30)
//   WM_MOUSEWHEEL (522)  a turn of the vertical wheel; wParam high word the turn (120 a notch,
//                        positive away from the user), low word the key state (MK_ flags);
//                        lParam the pointer's screen position, x low word, y high word
//   WM_MOUSELEAVE (675)  the pointer left the widget; both parameters 0
// Other events are no messages here and pass untouched.
//
// A widget's own handling of a message (its "previous procedure") yields 1 when the widget took
// the event (its handler ran and kept the event accepted) and 0 otherwise.

#include <QEvent>
#include <memory>
#include <optional>

#include "common/platform/vb.h"

class QWidget;

namespace winmsg {

constexpr Long WM_CHAR = 0x0102;
constexpr Long WM_MOUSEWHEEL = 0x020A;
constexpr Long WM_MOUSELEAVE = 0x02A3;

// Key state of a wheel message.
constexpr Long MK_LBUTTON = 0x01;
constexpr Long MK_RBUTTON = 0x02;
constexpr Long MK_SHIFT = 0x04;
constexpr Long MK_CONTROL = 0x08;
constexpr Long MK_MBUTTON = 0x10;

// One wheel notch.
constexpr Long WHEEL_DELTA = 120;

struct Message {
  Long uMsg = 0;
  Long wParam = 0;
  Long lParam = 0;
};

// The message an event stands for, or nullopt when it stands for none.
std::optional<Message> From_Event(const QEvent* e);
// A Qt event for the message, addressed to the widget; null for a message not built here.
std::unique_ptr<QEvent> To_Event(const QWidget* target, const Message& m);

// Runs the widget's own handling of the event (bypassing event filters) and returns its result.
Long Deliver(QWidget* w, QEvent* e);

// Sends the message to the widget as its Qt event, through every event filter, and returns the
// result: the value a routing of the widget's messages reported for it, else the widget's own
// result. An unknown message number returns 0 and sends nothing.
Long Send_Message(QWidget* w, Long uMsg, Long wParam, Long lParam);

// Called by message routing with the final result of an event that Send_Message is sending.
void Report_Result(const QEvent* e, Long result);

}  // namespace winmsg
