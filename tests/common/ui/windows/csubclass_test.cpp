/*
 * Tests cSubclass, which routes a widget's messages to an iSubclass owner before and/or after the
 * widget handles them. Each test subclasses a QLineEdit or QListWidget, picks messages with
 * AddMsg, and drives them with Send_Message or real key events. The recording Owner captures each
 * call, and its act hook can change the by-reference values. Routing errors appear as message
 * boxes, which the fixture answers in advance with queue_report and checks with expect_report.
 */
#include "common/ui/windows/csubclass.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "common/ui/windows/win_messages.h"
#include "tests/common/ui/windows/leave_on_hide.h"
#include "tests/support/test_env.h"

using winmsg::Send_Message;
using winmsg::WM_CHAR;
using winmsg::WM_MOUSELEAVE;
using winmsg::WM_MOUSEWHEEL;

namespace {

constexpr Long kBefore = cSubclass::MSG_BEFORE;
constexpr Long kAfter = cSubclass::MSG_AFTER;
constexpr Long kBoth = cSubclass::MSG_BEFORE_AND_AFTER;
constexpr Long kAll = cSubclass::ALL_MESSAGES;

// Snapshot of one owner call, taken on entry before act runs, so lReturn and lParamUser are the
// values the owner was given.
struct Call {
  bool before;
  Long uMsg, wParam, lReturn, lParamUser;
  QString text;  // the line edit's text when the owner was called
};

// Records every call; `act` may change the by-reference values.
class Owner : public iSubclass {
 public:
  explicit Owner(const QLineEdit* watched = nullptr) : watched_(watched) {}
  void WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* hwnd, Long uMsg, Long wParam,
               Long lParam, Long& lParamUser) override {
    // The call is recorded before act runs, so a test sees what came in, not what the owner
    // changed.
    calls.push_back({bBefore, uMsg, wParam, lReturn, lParamUser, watched_ ? watched_->text() : QString()});
    last_hwnd = hwnd;
    if (act) act(bBefore, bHandled, lReturn, lParamUser);
  }
  std::vector<Call> calls;
  QWidget* last_hwnd = nullptr;
  std::function<void(bool, bool&, Long&, Long&)> act;

 private:
  const QLineEdit* watched_;
};

class SubclassTest : public testenv::ContextTest {
 protected:
  // Expects one report of the routing: message box and title as the user sees them.
  void expect_report(const std::string& routine, const std::string& text) {
    // ASSERT only leaves this helper, but the failure still marks the test.
    ASSERT_FALSE(dialogs().records().empty()) << "no report for " << routine;
    const auto& r = dialogs().records().back();
    // The title is this fixed prefix plus the name of the routine that reported, and the text gets
    // a trailing period added.
    EXPECT_EQ(r.title, "Fehler in cSubclass." + routine);
    EXPECT_EQ(r.text, text + ".");
    EXPECT_EQ(r.icon, ui::MsgIcon::Exclamation);
    EXPECT_EQ(r.buttons, ui::MsgButtons::OK);
  }
  // Queues an OK answer for the next message box so a report does not block the test.
  void queue_report() { dialogs().answer_message(ui::MsgResult::OK); }

  // Routes the line edit's messages to the owner with one message in the tables of `when`.
  void route(Long uMsg, Long when, Long user = 0) {
    // A failed Subclass aborts only this helper, so the AddMsg below is skipped.
    ASSERT_TRUE(sc.Subclass(&le, &owner, user));
    sc.AddMsg(&le, uMsg, when);
  }

  QLineEdit le;
  Owner owner{&le};
  cSubclass sc;

  static Long press(QWidget* w, const QString& ch) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
    QCoreApplication::sendEvent(w, &e);
    // sendEvent is synchronous, so the event's accepted flag already reflects the widget's (or the
    // owner's) handling.
    return e.isAccepted() ? 1 : 0;
  }
};

TEST_F(SubclassTest, HandledBeforeCallKeepsTheKeyFromTheWidget) {
  owner.act = [](bool before, bool& handled, Long& ret, Long&) {
    if (before) {
      handled = true;
      // Setting handled in the before call stops the widget from seeing the message, and ret
      // becomes Send_Message's result.
      ret = 5;
    }
  };
  route(WM_CHAR, kBefore);

  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'a', 1), 5);
  press(&le, "b");  // a key press from the platform takes the same way
  // Neither 'a' nor 'b' reached the line edit.
  EXPECT_EQ(le.text(), "");
  ASSERT_EQ(owner.calls.size(), 2u);
  EXPECT_TRUE(owner.calls[0].before);
  EXPECT_EQ(owner.calls[0].uMsg, WM_CHAR);
  EXPECT_EQ(owner.calls[0].wParam, 'a');
  EXPECT_EQ(owner.calls[1].wParam, 'b');
  EXPECT_EQ(owner.last_hwnd, &le);
}

TEST_F(SubclassTest, MessageInBothTablesCallsTheOwnerBeforeAndAfterWithTheWidgetsResult) {
  owner.act = [](bool before, bool&, Long& ret, Long&) {
    // Only the after call changes the result: with the widget's 1 this gives 1*10+7 = 17.
    if (!before) ret = ret * 10 + 7;
  };
  route(WM_CHAR, kBoth);

  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'x', 1), 17);  // the widget took it (1), the owner made it 17
  ASSERT_EQ(owner.calls.size(), 2u);
  EXPECT_TRUE(owner.calls[0].before);
  // The before call runs ahead of the widget, so it sees result 0 and text that is still empty.
  EXPECT_EQ(owner.calls[0].lReturn, 0);
  EXPECT_EQ(owner.calls[0].text, "");
  EXPECT_FALSE(owner.calls[1].before);
  // The after call sees the widget's result 1 and the inserted character.
  EXPECT_EQ(owner.calls[1].lReturn, 1);
  EXPECT_EQ(owner.calls[1].text, "x");

  // bHandled set after the widget's handling changes nothing.
  owner.act = [](bool before, bool& handled, Long&, Long&) { handled = !before; };
  // Handled only in the after call, so the widget's result 1 is returned unchanged and 'y' is
  // still inserted.
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'y', 1), 1);
  EXPECT_EQ(le.text(), "xy");
}

TEST_F(SubclassTest, UnselectedMessagesPassWithoutOwnerCalls) {
  route(WM_MOUSELEAVE, kAfter);
  // WM_CHAR is in neither table, so it goes straight to the widget.
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'q', 1), 1);
  EXPECT_EQ(le.text(), "q");
  EXPECT_TRUE(owner.calls.empty());
}

TEST_F(SubclassTest, AllMessagesThenOneLeavesOnlyThatOne) {
  QListWidget list;
  list.addItems({"alpha", "beta"});
  // The return value is not checked here; the AddMsg calls below depend on this succeeding.
  sc.Subclass(&list, &owner, 0);
  const auto send_three = [&] {
    Send_Message(&list, WM_CHAR, 'b', 1);
    Send_Message(&list, WM_MOUSELEAVE, 0, 0);
    Send_Message(&list, WM_MOUSEWHEEL, 120 << 16, 0);
  };
  const auto seen = [&] {
    std::vector<Long> m;
    for (const Call& c : owner.calls) m.push_back(c.uMsg);
    owner.calls.clear();
    return m;
  };

  // ALL_MESSAGES in the before table routes every message, including the list's own WM_CHAR
  // type-ahead.
  sc.AddMsg(&list, kAll, kBefore);
  send_three();
  EXPECT_EQ(seen(), (std::vector<Long>{WM_CHAR, WM_MOUSELEAVE, WM_MOUSEWHEEL}));
  // The owner did not set handled, so the 'b' typed into the list still moved the selection to
  // "beta" at row 1.
  EXPECT_EQ(list.currentRow(), 1);  // the list's own type-ahead still ran

  // Adding a specific message after ALL_MESSAGES replaces the catch-all, so only that message is
  // routed.
  sc.AddMsg(&list, WM_MOUSELEAVE, kBefore);
  send_three();
  EXPECT_EQ(seen(), (std::vector<Long>{WM_MOUSELEAVE}));

  sc.AddMsg(&list, kAll, kBefore);
  // Deleting ALL_MESSAGES clears every entry, and unlike deleting an absent message it raises no
  // report.
  sc.DelMsg(&list, kAll, kBefore);  // empties the table without a report
  send_three();
  EXPECT_TRUE(seen().empty());
}

// Each table holds 32 entries, and deleting an entry frees its slot for reuse.
TEST_F(SubclassTest, ThirtyThirdMessageIsRefusedAndAFreedSlotIsReused) {
  ASSERT_TRUE(sc.Subclass(&le, &owner, 0));
  // 30 other messages and WM_CHAR: 31 entries.
  for (Long m = 1000; m < 1030; ++m) sc.AddMsg(&le, m, kBefore);
  sc.AddMsg(&le, WM_CHAR, kBefore);
  sc.AddMsg(&le, WM_CHAR, kBefore);  // already there: nothing changes
  sc.DelMsg(&le, WM_CHAR, kBefore);
  sc.AddMsg(&le, WM_MOUSELEAVE, kBefore);  // takes WM_CHAR's free slot: still 31
  sc.AddMsg(&le, 2000, kBefore);           // the 32nd
  // No report so far: the duplicate, the reuse and the 32nd entry all fit.
  EXPECT_TRUE(dialogs().records().empty());

  queue_report();
  // WM_CHAR was deleted at step 165, so re-adding it needs a 33rd slot; it is refused and stays
  // unrouted.
  sc.AddMsg(&le, WM_CHAR, kBefore);  // the 33rd
  expect_report("zAddMsg",
                "Message table overflow. Either increase the value of Const MSG_ENTRIES or use ALL_MESSAGES "
                "instead of specific message values");

  Send_Message(&le, WM_CHAR, 'a', 1);
  Send_Message(&le, WM_MOUSELEAVE, 0, 0);
  // Only WM_MOUSELEAVE reaches the owner, which confirms that the refused WM_CHAR was not added.
  ASSERT_EQ(owner.calls.size(), 1u);
  EXPECT_EQ(owner.calls[0].uMsg, WM_MOUSELEAVE);

  // The after table is a table of its own.
  sc.AddMsg(&le, WM_CHAR, kAfter);
  // The after table still has free slots, so WM_CHAR is accepted there even though the before
  // table is full.
  Send_Message(&le, WM_CHAR, 'a', 1);
  ASSERT_EQ(owner.calls.size(), 2u);
  EXPECT_FALSE(owner.calls[1].before);
}

TEST_F(SubclassTest, DelMsgOfAnAbsentMessageReportsItInHex) {
  route(WM_MOUSELEAVE, kBefore);
  queue_report();
  // The before table holds only WM_MOUSELEAVE, so deleting WM_CHAR fails, and the report shows the
  // message number in &H hex form.
  sc.DelMsg(&le, WM_CHAR, kBefore);
  expect_report("zDelMsg", "Message &H102 not found in table");
  queue_report();
  // The message exists only in the before table; deleting it from the after table reports it
  // missing and leaves the before entry alone.
  sc.DelMsg(&le, WM_MOUSELEAVE, kAfter);
  expect_report("zDelMsg", "Message &H2A3 not found in table");
  Send_Message(&le, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(owner.calls.size(), 1u);  // the before entry stayed
}

TEST_F(SubclassTest, ReportsOfWrongHandles) {
  QLineEdit other;
  struct Case {
    std::function<void()> run;
    const char* routine;
    const char* text;
  } cases[] = {
      {[&] { sc.UnSubclass(&le); }, "UnSubclass", "Window handle isn't subclassed"},
      {[&] { sc.AddMsg(&le, WM_CHAR, kBefore); }, "zMap_hWnd", "Subclassing hasn't been started"},
      {[&] { EXPECT_EQ(sc.lParamUser(&le), 0); }, "zMap_hWnd", "Subclassing hasn't been started"},
      {[&] { EXPECT_FALSE(sc.Subclass(nullptr, &owner, 0)); }, "sc_Subclass", "Invalid window handle"},
      {[&] { EXPECT_TRUE(sc.Subclass(&le, &owner, 0)); }, nullptr, nullptr},
      {[&] { EXPECT_FALSE(sc.Subclass(&le, &owner, 0)); }, "sc_Subclass", "Window handle is already subclassed"},
      {[&] { sc.DelMsg(&other, WM_CHAR, kBefore); }, "zMap_hWnd", "Window handle isn't subclassed"},
      {[&] { EXPECT_EQ(sc.CallOrigWndProc(&other, WM_CHAR, 'a', 1), 0); }, "zMap_hWnd",
       "Window handle isn't subclassed"},
  };
  for (const Case& c : cases) {
    const std::size_t before = dialogs().records().size();
    // Queue an answer only where a report is expected, so an unexpected box finds no answer and
    // the count check below fails.
    if (c.routine) queue_report();
    c.run();
    if (c.routine) {
      ASSERT_EQ(dialogs().records().size(), before + 1) << c.text;
      expect_report(c.routine, c.text);
    }
  }
  // The first subclassing stays in force.
  sc.AddMsg(&le, WM_CHAR, kBefore);
  Send_Message(&le, WM_CHAR, 'a', 1);
  EXPECT_EQ(owner.calls.size(), 1u);
}

TEST_F(SubclassTest, UserValueStaysAsTheOwnerLeftIt) {
  owner.act = [](bool, bool&, Long&, Long& user) { ++user; };
  route(WM_CHAR, kBefore, 42);
  Send_Message(&le, WM_CHAR, 'a', 1);
  Send_Message(&le, WM_CHAR, 'b', 1);
  ASSERT_EQ(owner.calls.size(), 2u);
  // The first call gets the value passed to Subclass (42); each owner increment is kept for the
  // next call.
  EXPECT_EQ(owner.calls[0].lParamUser, 42);
  EXPECT_EQ(owner.calls[1].lParamUser, 43);
  // Two increments after 42 give 44.
  EXPECT_EQ(sc.lParamUser(&le), 44);
  sc.set_lParamUser(&le, 7);
  Send_Message(&le, WM_CHAR, 'c', 1);
  // set_lParamUser overwrites the stored value, so the next call sees 7.
  EXPECT_EQ(owner.calls[2].lParamUser, 7);
}

TEST_F(SubclassTest, CallOrigWndProcRunsTheWidgetsHandling) {
  owner.act = [&](bool before, bool& handled, Long& ret, Long&) {
    if (!before) return;
    // Calling the widget's own handling from inside the before call lets the owner substitute 'Z'
    // for 'a'.
    ret = sc.CallOrigWndProc(&le, WM_CHAR, 'Z', 1);  // the widget gets another character instead
    handled = true;
  };
  route(WM_CHAR, kBefore);
  // The result 1 comes from the CallOrigWndProc call, because handled keeps the original 'a' from
  // the widget.
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'a', 1), 1);
  EXPECT_EQ(le.text(), "Z");
  // The nested CallOrigWndProc is not routed back to the owner.
  EXPECT_EQ(owner.calls.size(), 1u);
}

TEST_F(SubclassTest, NewerRoutingRunsAroundTheOlderOne) {
  std::vector<std::string> order;
  Owner older, newer;
  older.act = [&](bool before, bool&, Long&, Long&) { order.push_back(before ? "older before" : "older after"); };
  newer.act = [&](bool before, bool&, Long&, Long&) { order.push_back(before ? "newer before" : "newer after"); };
  cSubclass a, b;
  a.Subclass(&le, &older, 0);
  a.AddMsg(&le, WM_CHAR, kBoth);
  b.Subclass(&le, &newer, 0);
  b.AddMsg(&le, WM_CHAR, kBoth);
  Send_Message(&le, WM_CHAR, 'a', 1);
  // The later Subclass wraps the earlier one, so its before call runs first and its after call
  // runs last.
  EXPECT_EQ(order, (std::vector<std::string>{"newer before", "older before", "older after", "newer after"}));
  // No owner set handled, so the widget received 'a' exactly once.
  EXPECT_EQ(le.text(), "a");
}

TEST_F(SubclassTest, AfterUnSubclassTheOwnerIsCalledNoMoreAndTheWidgetWorks) {
  route(WM_CHAR, kBoth);
  sc.UnSubclass(&le);
  // After UnSubclass, both Send_Message and real key presses reach the widget directly.
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'a', 1), 1);
  press(&le, "b");
  EXPECT_EQ(le.text(), "ab");
  EXPECT_TRUE(owner.calls.empty());
  // The widget is forgotten: it can be subclassed again.
  EXPECT_TRUE(sc.Subclass(&le, &owner, 0));
}

TEST_F(SubclassTest, UnSubclassDuringARoutedMessageEndsAfterIt) {
  owner.act = [&](bool before, bool&, Long&, Long&) {
    // Releasing in the before call skips the after call, but the widget still handles the message.
    if (before) sc.UnSubclass(&le);
  };
  route(WM_CHAR, kBoth);
  EXPECT_EQ(Send_Message(&le, WM_CHAR, 'a', 1), 1);
  EXPECT_EQ(owner.calls.size(), 1u);  // no after-call once released
  Send_Message(&le, WM_CHAR, 'b', 1);
  EXPECT_EQ(owner.calls.size(), 1u);
  // 'a' was handled despite the release in the middle of the call, and 'b' went straight to the
  // widget.
  EXPECT_EQ(le.text(), "ab");
}

TEST_F(SubclassTest, TerminateAndDestructionReleaseEveryWidget) {
  QLineEdit le1, le2;
  {
    cSubclass sc;
    sc.Subclass(&le1, &owner, 0);
    sc.Subclass(&le2, &owner, 0);
    sc.AddMsg(&le1, kAll, kBoth);
    sc.AddMsg(&le2, kAll, kBoth);
    // Terminate releases every subclassed widget and resets cSubclass to not started.
    sc.Terminate();
    Send_Message(&le1, WM_CHAR, 'a', 1);
    EXPECT_TRUE(owner.calls.empty());
    queue_report();
    sc.AddMsg(&le1, WM_CHAR, kBefore);
    expect_report("zMap_hWnd", "Subclassing hasn't been started");

    // After Terminate, Subclass starts again without a report.
    EXPECT_TRUE(sc.Subclass(&le1, &owner, 0));  // starts afresh
    sc.AddMsg(&le1, WM_CHAR, kBefore);
  }
  // This sc was destroyed at the closing brace, which released le1 even though it had a WM_CHAR
  // entry.
  Send_Message(&le1, WM_CHAR, 'b', 1);
  Send_Message(&le2, WM_CHAR, 'c', 1);
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_EQ(le1.text(), "ab");
  EXPECT_EQ(le2.text(), "c");
}

TEST_F(SubclassTest, DestroyedWidgetDropsItsRecordAndItsOwnerIsNeverCalled) {
  auto* le = new QLineEdit;
  LeaveOnHide leave_on_hide;
  le->installEventFilter(&leave_on_hide);
  le->show();
  auto* list = new QListWidget;
  ASSERT_TRUE(sc.Subclass(le, &owner, 0));
  ASSERT_TRUE(sc.Subclass(list, &owner, 0));
  sc.AddMsg(le, kAll, kBoth);
  sc.AddMsg(list, kAll, kBoth);
  // With both tables set to ALL_MESSAGES, one message gives two owner calls.
  Send_Message(le, WM_MOUSELEAVE, 0, 0);
  ASSERT_EQ(owner.calls.size(), 2u);

  QWidget* gone = le;
  delete le;
  // Deleting the widget adds no owner call, even though it was shown, had an event filter
  // installed and was routed with ALL_MESSAGES in both tables.
  EXPECT_EQ(owner.calls.size(), 2u);
  queue_report();
  // gone is a dangling pointer, used only as a key; the record was dropped, so it is reported as
  // not subclassed.
  sc.AddMsg(gone, WM_CHAR, kBefore);
  expect_report("zMap_hWnd", "Window handle isn't subclassed");

  // The other widget is still routed; a new widget is subclassed without a complaint.
  Send_Message(list, WM_CHAR, 'a', 1);
  // WM_CHAR to the list adds a before call and an after call, giving 4.
  EXPECT_EQ(owner.calls.size(), 4u);
  QLineEdit fresh;
  EXPECT_TRUE(sc.Subclass(&fresh, &owner, 0));
  delete list;
  sc.Terminate();
  // Deleting the list and calling Terminate add no owner calls.
  EXPECT_EQ(owner.calls.size(), 4u);
}

}  // namespace
