/*
 * Drives Hook_MouseWheel, Unhook_MouseWheel and MouseWheel_Hooked with built wheel events on a
 * real window. The hooked window's MouseWheelRotation must run once per event with whole notches,
 * carrying part of a notch as a rest, while the widget under the pointer still scrolls. At most
 * one window is hooked at a time, and the fixture unhooks whatever is left after each test. A
 * window that throws must not stop the event, and a destroyed window must not stay hooked.
 */
#include "common/ui/windows/mod_scroll.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <stdexcept>

#include "common/ui/windows/win_messages.h"
#include "tests/support/test_env.h"

namespace {

// One recorded call to MouseWheelRotation, its four arguments as they arrived.
struct WheelCall {
  Long rotation, key_state, x, y;
};

// A window that takes wheel turns: a list to scroll and a label that takes none.
class Wheel_Window : public QWidget, public iMouseWheel {
 public:
  // Three hundred rows make the list taller than its 300-pixel window, so from row 100 it can
  // scroll either way.
  Wheel_Window() {
    auto* lay = new QVBoxLayout(this);
    list = new QListWidget(this);
    for (int i = 0; i < 300; ++i) list->addItem(QString::number(i));
    label = new QLabel("wheel", this);
    lay->addWidget(list);
    lay->addWidget(label);
    resize(240, 300);
    show();
  }
  void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) override {
    calls.push_back({rotation, key_state, x, y});
    // Throws only after recording, so a test can still count the call and see whether the event
    // goes on.
    if (fail) throw std::runtime_error("no speed step left");
  }
  int scroll() const { return list->verticalScrollBar()->value(); }

  QListWidget* list;
  QLabel* label;
  std::vector<WheelCall> calls;
  bool fail = false;
};

class ModScrollTest : public testenv::ContextTest {
 protected:
  // Unhooks whatever is still hooked, so a test that fails before its own unhook leaves no window
  // hooked for the next test.
  void TearDown() override {
    Unhook_MouseWheel(MouseWheel_Hooked());
    ContextTest::TearDown();
  }
  // One wheel event at the widget; each gets its own time, as events from the desktop do.
  void wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, bool from_desktop = false) {
    // The event sits at (5, 5) in the widget, with that point's global position, and has a
    // vertical angle delta only.
    QWheelEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    e.setTimestamp(++time_);
    // Marks the event spontaneous, as Qt marks events that come from the window system.
    if (from_desktop) QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(w, &e);
  }
  quint64 time_ = 1000;
};

TEST_F(ModScrollTest, EachEventCallsTheWindowOnceWithWholeNotchesAndTheWidgetStillScrolls) {
  // One notch is 120: -240 gives -2, 60 gives 0, and four turns of 30 give nothing until the
  // third, where the carried rest reaches a notch.
  struct Case {
    std::vector<int> deltas;
    std::vector<Long> rotations;
  } cases[] = {
      {{120}, {1}}, {{-240}, {-2}}, {{180}, {2}}, {{60}, {0}}, {{30, 30, 30, 30}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    Wheel_Window win;
    Hook_MouseWheel(&win);
    win.list->verticalScrollBar()->setValue(100);
    for (int d : c.deltas) wheel(win.list->viewport(), d);
    std::vector<Long> got;
    for (const WheelCall& call : win.calls) got.push_back(call.rotation);
    EXPECT_EQ(got, c.rotations) << "first delta " << c.deltas.front();
    EXPECT_NE(win.scroll(), 100) << "the list under the pointer scrolls as before";
    Unhook_MouseWheel(&win);
  }
}

TEST_F(ModScrollTest, KeyStateAndPosition) {
  Wheel_Window win;
  Hook_MouseWheel(&win);
  wheel(win.list->viewport(), 120, Qt::ControlModifier);
  ASSERT_EQ(win.calls.size(), 1u);
  EXPECT_EQ(win.calls[0].rotation, 1);
  // The Control modifier arrives in key_state as MK_CONTROL, and x, y are the event's global
  // screen point, not the widget's.
  EXPECT_EQ(win.calls[0].key_state & winmsg::MK_CONTROL, winmsg::MK_CONTROL);
  const QPoint g = win.list->viewport()->mapToGlobal(QPoint(5, 5));
  EXPECT_EQ(win.calls[0].x, g.x());
  EXPECT_EQ(win.calls[0].y, g.y());
}

TEST_F(ModScrollTest, AnEventTravellingUpToTheParentsCountsOnce) {
  Wheel_Window win;
  Hook_MouseWheel(&win);
  wheel(win.label, -120, Qt::NoModifier, true);  // the label takes no wheel: it goes on to the window
  // Both events are spontaneous. The label's event, passed on to its parent, must not be counted a
  // second time there.
  wheel(win.list->viewport(), -120, Qt::NoModifier, true);
  EXPECT_EQ(win.calls.size(), 2u);
}

TEST_F(ModScrollTest, OneWindowAtATime) {
  Wheel_Window a;
  Wheel_Window b;
  Hook_MouseWheel(&a);
  Hook_MouseWheel(&b);
  EXPECT_EQ(MouseWheel_Hooked(), &a) << "a second hook is ignored";
  // b's event reaches neither window: after both events, a has only the call from its own list.
  wheel(b.list->viewport(), 120);
  wheel(a.list->viewport(), 120);
  EXPECT_TRUE(b.calls.empty());
  EXPECT_EQ(a.calls.size(), 1u);

  Unhook_MouseWheel(&b);
  EXPECT_EQ(MouseWheel_Hooked(), &a) << "unhooking another window does nothing";
  Unhook_MouseWheel(&a);
  // Once a is unhooked, b can take the hook, and a gets no further calls.
  Hook_MouseWheel(&b);
  wheel(b.list->viewport(), 120);
  EXPECT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(a.calls.size(), 1u);
}

TEST_F(ModScrollTest, TheRestStartsAfreshWithEachHook) {
  Wheel_Window win;
  Hook_MouseWheel(&win);
  wheel(win.list->viewport(), 60);
  Unhook_MouseWheel(&win);
  Hook_MouseWheel(&win);
  wheel(win.list->viewport(), 60);
  ASSERT_EQ(win.calls.size(), 2u);
  // The 60 left over before the unhook is dropped, so the second 60 alone gives 0, not a notch.
  EXPECT_EQ(win.calls[1].rotation, 0);
}

TEST_F(ModScrollTest, AWindowThatThrowsStillLetsTheEventGoOn) {
  Wheel_Window win;
  win.fail = true;
  Hook_MouseWheel(&win);
  win.list->verticalScrollBar()->setValue(100);
  wheel(win.list->viewport(), -120);
  EXPECT_EQ(win.calls.size(), 1u);
  // A negative delta scrolls the list down; the event went on to the list despite the throw.
  EXPECT_GT(win.scroll(), 100);
}

TEST_F(ModScrollTest, ADestroyedWindowUnhooksItself) {
  auto win = std::make_unique<Wheel_Window>();
  Hook_MouseWheel(win.get());
  win.reset();
  // Destroying the hooked window clears the hook, so the next Hook_MouseWheel takes effect.
  EXPECT_EQ(MouseWheel_Hooked(), nullptr);
  Wheel_Window next;
  Hook_MouseWheel(&next);
  EXPECT_EQ(MouseWheel_Hooked(), &next);
}

}  // namespace
