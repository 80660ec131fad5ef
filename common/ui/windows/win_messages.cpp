/*
 * Translates between Qt events and numeric window messages in both directions and sends a message
 * to a widget as its Qt event. From_Event reads a key press, wheel turn or leave event into a
 * Message, and To_Event builds the matching event back. Send_Message builds the event, records it
 * on a shared stack of events being sent, passes it through Qt's event filters and returns either
 * the result that routing reported for it through Report_Result or the widget's own accepted
 * result. Nested sends push and pop their own entries, and Report_Result writes to the innermost
 * entry that matches the event.
 */
#include "common/ui/windows/win_messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <vector>

#include "common/platform/codepage.h"

namespace winmsg {

namespace {

// Events being sent by Send_Message (innermost last) and the result routing reported for each.
struct Sending {
  // Compared only by address, to find the entry that Report_Result means.
  const QEvent* event;
  // Stays empty unless Report_Result is called for this event while it is being sent.
  std::optional<Long> result;
};
// Function-local static, built on the first call and shared by every send.
std::vector<Sending>& sending() {
  static std::vector<Sending> s;
  return s;
}

// Packs two 16-bit halves into one value: low 8 (MK_CONTROL) and high -120 give 0xFF880008.
Long low_high(int low, int high) {
  return static_cast<Long>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                           static_cast<std::uint32_t>(low & 0xFFFF));
}
// The int16 cast sign-extends, so 0xFF88 comes back as -120 and negative screen coordinates
// survive the round trip.
int low_word(Long v) { return static_cast<std::int16_t>(v & 0xFFFF); }
int high_word(Long v) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(v) >> 16) & 0xFFFF); }

std::optional<Message> char_message(const QKeyEvent* k) {
  const QString text = k->text();
  // Keys without text give no message; Delete is excluded even when Qt gives it text.
  if (text.isEmpty() || k->key() == Qt::Key_Delete) return std::nullopt;
  const QList<uint> points = text.toUcs4();
  // Text of several code points, such as input-method output, is not one character and yields no
  // message.
  if (points.size() != 1) return std::nullopt;
  int code = cp1252::from_unicode(static_cast<char32_t>(points.front()));
  if (code < 0) code = '?';
  // The repeat count goes in bits 0 to 15 and is at least 1. A single press of scan code 0x1E with
  // Alt held gives 0x201E0001.
  Long lParam = (k->count() > 0 ? k->count() : 1) & 0xFFFF;
  lParam |= static_cast<Long>(k->nativeScanCode() & 0xFF) << 16;
  if (k->modifiers() & Qt::AltModifier) lParam |= 1 << 29;
  if (k->isAutoRepeat()) lParam |= 1 << 30;
  return Message{WM_CHAR, code, lParam};
}

// Only the vertical angle delta counts, so a purely horizontal scroll yields no message.
std::optional<Message> wheel_message(const QWheelEvent* w) {
  const int delta = w->angleDelta().y();
  if (delta == 0) return std::nullopt;
  Long keys = 0;
  const Qt::MouseButtons b = w->buttons();
  if (b & Qt::LeftButton) keys |= MK_LBUTTON;
  if (b & Qt::RightButton) keys |= MK_RBUTTON;
  if (b & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (w->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (w->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  const QPointF g = w->globalPosition();
  return Message{WM_MOUSEWHEEL, low_high(keys, delta),
                 low_high(static_cast<int>(std::lround(g.x())), static_cast<int>(std::lround(g.y())))};
}

// Qt's key code for a character: the control keys by name, others by their upper-case form.
int key_of(char32_t c) {
  switch (c) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    // Letters map to their upper-case form because Qt's letter key codes equal the upper-case
    // ASCII codes; 'a' becomes Qt::Key_A.
    default: return static_cast<int>(QChar::toUpper(c));
  }
}

}  // namespace

std::optional<Message> From_Event(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: return char_message(static_cast<const QKeyEvent*>(e));
    case QEvent::Wheel: return wheel_message(static_cast<const QWheelEvent*>(e));
    case QEvent::Leave: return Message{WM_MOUSELEAVE, 0, 0};
    default: return std::nullopt;
  }
}

std::unique_ptr<QEvent> To_Event(const QWidget* target, const Message& m) {
  switch (m.uMsg) {
    case WM_CHAR: {
      // Only the low byte of wParam is read as a Windows-1252 code.
      const char32_t c = cp1252::to_unicode(static_cast<unsigned char>(m.wParam & 0xFF));
      const Qt::KeyboardModifiers mods = (m.lParam & (1 << 29)) ? Qt::AltModifier : Qt::NoModifier;
      // A repeat count of 0 is raised to 1.
      const int count = std::max(1, static_cast<int>(m.lParam & 0xFFFF));
      return std::make_unique<QKeyEvent>(QEvent::KeyPress, key_of(c), mods,
                                         QString::fromUcs4(&c, 1), (m.lParam & (1 << 30)) != 0, count);
    }
    case WM_MOUSEWHEEL: {
      // Only the MK_ flags in the low word are tested, so the sign extension of low_word does not
      // matter here.
      const int keys = low_word(m.wParam);
      Qt::MouseButtons buttons;
      if (keys & MK_LBUTTON) buttons |= Qt::LeftButton;
      if (keys & MK_RBUTTON) buttons |= Qt::RightButton;
      if (keys & MK_MBUTTON) buttons |= Qt::MiddleButton;
      Qt::KeyboardModifiers mods;
      if (keys & MK_SHIFT) mods |= Qt::ShiftModifier;
      if (keys & MK_CONTROL) mods |= Qt::ControlModifier;
      const QPoint global(low_word(m.lParam), high_word(m.lParam));
      // Without a target the local position equals the global one.
      const QPoint local = target ? target->mapFromGlobal(global) : global;
      // Pixel delta stays zero and only the vertical angle delta is set, from wParam's high word.
      return std::make_unique<QWheelEvent>(QPointF(local), QPointF(global), QPoint(),
                                           QPoint(0, high_word(m.wParam)), buttons, mods,
                                           Qt::NoScrollPhase, false);
    }
    case WM_MOUSELEAVE: return std::make_unique<QEvent>(QEvent::Leave);
    default: return nullptr;
  }
}

Long Deliver(QWidget* w, QEvent* e) {
  // Calls event() directly, so event filters on the widget and the application are not run.
  const bool took = static_cast<QObject*>(w)->event(e);
  return took && e->isAccepted() ? 1 : 0;
}

Long Send_Message(QWidget* w, Long uMsg, Long wParam, Long lParam) {
  if (!w) return 0;
  std::unique_ptr<QEvent> e = To_Event(w, Message{uMsg, wParam, lParam});
  if (!e) return 0;
  // Pushed before sending, so a filter that handles the event can find this entry through
  // Report_Result.
  sending().push_back({e.get(), std::nullopt});
  const bool took = QCoreApplication::sendEvent(w, e.get());
  // Nested sends push and pop in pairs, so back() is this send's entry again.
  const std::optional<Long> routed = sending().back().result;
  sending().pop_back();
  // A reported result wins even when it is 0 and the widget took the event.
  if (routed) return *routed;
  return took && e->isAccepted() ? 1 : 0;
}

void Report_Result(const QEvent* e, Long result) {
  auto& s = sending();
  // Searches from the innermost send; an event that is not being sent is ignored.
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    if (it->event == e) {
      it->result = result;
      return;
    }
  }
}

}  // namespace winmsg
