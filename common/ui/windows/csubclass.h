#pragma once
// Routing of a widget's window messages to an owner object, before and/or after the widget's own
// handling. The owner implements iSubclass; for each routed message it is told whether it is
// called before the widget's handling (it may then handle the message itself and keep it from the
// widget) or after it (it may then change the result). One cSubclass serves several widgets, each
// with its own owner, message tables and user value.
//
// Messages are the numbers of common/ui/windows/win_messages.h (WM_CHAR, WM_MOUSEWHEEL,
// WM_MOUSELEAVE); "all messages" means all of these. Routing sits in an event filter of the widget:
// the widget's previous procedure is the routing of an older cSubclass of the same widget, else
// the widget's own event handling. A message the routing takes never reaches the widget's older
// event filters. Send_Message of win_messages returns a routed message's final result.
//
// A widget destroyed while routed drops out of its cSubclass at once; its owner is called no more.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class QWidget;

// The owner of a routed widget.
class iSubclass {
 public:
  virtual ~iSubclass() = default;
  // bBefore: called before the widget's own handling. Setting bHandled then keeps the message from
  // the widget and returns lReturn at once. After the handling lReturn holds the widget's result
  // and may be changed. lParamUser is the widget's user value; a change stays for later messages.
  virtual void WndProc(bool bBefore, bool& bHandled, Long& lReturn, QWidget* lng_hWnd, Long uMsg,
                       Long wParam, Long lParam, Long& lParamUser) = 0;
};

namespace subclass_detail {
struct Record;
class Hook;
}  // namespace subclass_detail

class cSubclass {
 public:
  // When a table entry applies (bits): before the widget's handling, after it, or both.
  static constexpr Long MSG_BEFORE = 1;
  static constexpr Long MSG_AFTER = 2;
  static constexpr Long MSG_BEFORE_AND_AFTER = 3;
  static constexpr Long ALL_MESSAGES = -1;
  static constexpr int MSG_ENTRIES = 32;

  cSubclass();
  ~cSubclass();  // runs Terminate
  cSubclass(const cSubclass&) = delete;
  cSubclass& operator=(const cSubclass&) = delete;

  // Starts routing the widget's messages to the owner; both tables start empty.
  bool Subclass(QWidget* lng_hWnd, iSubclass* oCallback, Long lParamUser = 0);
  // Stops calling the owner and forgets the widget; its routing ends with the next message that
  // reaches the widget's own handling while none of its messages is being routed.
  void UnSubclass(QWidget* lng_hWnd);
  // Adds the message (or ALL_MESSAGES) to the tables selected by When.
  void AddMsg(QWidget* lng_hWnd, Long uMsg, Long When);
  // Frees the message's entry (ALL_MESSAGES empties the table) in the tables selected by When.
  void DelMsg(QWidget* lng_hWnd, Long uMsg, Long When);
  // Runs the widget's previous procedure for the message and returns its result.
  Long CallOrigWndProc(QWidget* lng_hWnd, Long uMsg, Long wParam, Long lParam);
  Long lParamUser(QWidget* lng_hWnd);
  void set_lParamUser(QWidget* lng_hWnd, Long value);
  // Releases every widget and forgets them; routing starts afresh with the next Subclass.
  void Terminate();

 private:
  friend class subclass_detail::Hook;
  // Removes a record from the registry without a report (its widget is gone).
  void drop(const subclass_detail::Record* r);
  subclass_detail::Record* zMap_hWnd(QWidget* lng_hWnd);
  void zAddMsg(subclass_detail::Record& r, Long uMsg, bool before);
  void zDelMsg(subclass_detail::Record& r, Long uMsg, bool before);
  void release(subclass_detail::Record& r);

  bool started_ = false;
  // Widgets in the order they were subclassed, keyed by their pointer.
  std::vector<std::pair<QWidget*, std::shared_ptr<subclass_detail::Record>>> registry_;
};
