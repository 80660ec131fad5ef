#include "common/ui/windows/mod_scroll.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "common/ui/wheel_notches.h"
#include "common/ui/windows/win_messages.h"

namespace {

// The application filter that sees every wheel event while a window is hooked.
class Wheel_Filter : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override;
};

struct Hooked {
  QPointer<QWidget> window;
  iMouseWheel* target = nullptr;
  const QMetaObject* meta = nullptr;  // the window's class when it was hooked
  Wheel_Notches notches;
  QMetaObject::Connection gone;
  std::unique_ptr<Wheel_Filter> filter;

  // The wheel event last counted. Qt hands one event to several widgets: a scroll area passes it
  // on to its scroll bar, and an event from the desktop that nobody takes travels up to the
  // parents as copies of itself. These carry the same time and values and must not count again.
  struct Seen {
    bool valid = false;
    const QEvent* event = nullptr;
    bool from_desktop = false;
    quint64 timestamp = 0;
    QPointF global;
    QPoint angle;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
  } last;
};

Hooked& hooked() {
  // Never destroyed: a window still hooked when the process ends outside main's return leaves its
  // filter here, and the exit handlers run after Qt's own statics are gone.
  static auto* h = new Hooked;
  return *h;
}

void forget() {
  Hooked& h = hooked();
  QObject::disconnect(h.gone);
  if (h.filter && qApp) qApp->removeEventFilter(h.filter.get());
  h.filter.reset();
  h.window = nullptr;
  h.target = nullptr;
  h.meta = nullptr;
  h.notches.clear();
  h.last = {};
}

bool seen_already(const QWheelEvent* e) {
  const Hooked::Seen& s = hooked().last;
  if (!s.valid || e->timestamp() != s.timestamp || e->globalPosition() != s.global || e->angleDelta() != s.angle ||
      e->buttons() != s.buttons || e->modifiers() != s.modifiers) {
    return false;
  }
  return e == s.event || (s.from_desktop && !e->spontaneous());
}

bool Wheel_Filter::eventFilter(QObject* receiver, QEvent* e) {
  if (e->type() != QEvent::Wheel || !receiver->isWidgetType()) return false;
  Hooked& h = hooked();
  auto* w = static_cast<QWidget*>(receiver);
  QWidget* window = h.window.data();
  if (!window || (w != window && !window->isAncestorOf(w))) return false;
  // A window being destroyed has already lost its own class.
  if (!window->metaObject()->inherits(h.meta)) return false;
  const auto* we = static_cast<const QWheelEvent*>(e);
  if (seen_already(we)) return false;
  h.last = {true, e, we->spontaneous(), we->timestamp(), we->globalPosition(), we->angleDelta(), we->buttons(),
            we->modifiers()};
  const std::optional<winmsg::Message> m = winmsg::From_Event(e);
  if (!m || !h.target) return false;
  Wheel_Rotation r = Read_Wheel_Message(m->wParam, m->lParam, h.notches);
  try {
    h.target->MouseWheelRotation(r.rotation, r.key_state, r.x, r.y);
  } catch (...) {
    // The window's trouble stays with the window; the event still reaches its widget.
  }
  return false;
}

}  // namespace

void Hook_MouseWheel(QWidget* window) {
  Hooked& h = hooked();
  if (!window || h.window || !qApp) return;
  forget();
  h.window = window;
  h.target = dynamic_cast<iMouseWheel*>(window);
  h.meta = window->metaObject();
  h.gone = QObject::connect(window, &QObject::destroyed, [] { forget(); });
  h.filter = std::make_unique<Wheel_Filter>();
  qApp->installEventFilter(h.filter.get());
}

void Unhook_MouseWheel(QWidget* window) {
  if (window && hooked().window == window) forget();
}

QWidget* MouseWheel_Hooked() { return hooked().window.data(); }
