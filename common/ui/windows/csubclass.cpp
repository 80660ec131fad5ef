/*
 * Routes a widget's events, as window messages, through owner objects before and after the
 * widget's own handling. cSubclass keeps its records in a registry. Hook, one event filter per
 * widget, keeps the records of every cSubclass on that widget in a chain, oldest first, and shares
 * each record with its registry. A message enters at the newest record, and each record's previous
 * procedure is the record before it, down to winmsg::Deliver. Unsubclassing only marks a record:
 * the hook unlinks it once no message passes through it, and removes itself when its chain is
 * empty.
 */
#include "common/ui/windows/csubclass.h"

#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/win_messages.h"

namespace subclass_detail {

// A table of messages: count 0 none, -1 all, n > 0 the first n entries (0 = a free slot).
struct MsgTable {
  Long count = 0;
  std::array<Long, cSubclass::MSG_ENTRIES> entries{};

  // ALL_MESSAGES (-1) selects every message; otherwise only the first count entries are scanned,
  // so count 0 selects none.
  bool selects(Long uMsg) const {
    if (count == cSubclass::ALL_MESSAGES) return true;
    for (Long i = 0; i < count; ++i) {
      if (entries[static_cast<std::size_t>(i)] == uMsg) return true;
    }
    return false;
  }
};

// One routed widget of one cSubclass.
struct Record {
  Long nesting = 0;        // calls of the previous procedure in progress
  bool release = false;    // set by UnSubclass: the routing ends with the next message
  bool dead = false;       // the widget is being destroyed or is gone
  QWidget* hwnd = nullptr;
  iSubclass* owner = nullptr;     // not owned
  cSubclass* registry = nullptr;  // the cSubclass listing this record; null once released
  const QMetaObject* meta = nullptr;  // the widget's class when it was subclassed
  MsgTable before, after;
  // Passed by reference to each WndProc call, so a change the owner makes stays for later
  // messages.
  Long lParamUser = 0;

  // The owner is called only while it is set, the record isn't released and its widget lives.
  bool owner_callable() const { return owner && !release && !dead; }
};

// The routing of one widget: an event filter holding the widget's records, oldest first. Each
// record's previous procedure is the record before it, the first one's the widget's own handling.
class Hook : public QObject {
 public:
  // Finds the widget's one hook in the shared map; create decides whether a missing hook is made.
  static Hook* of(QWidget* w, bool create);

  void add(std::shared_ptr<Record> r) { chain_.push_back(std::move(r)); }
  Long call_previous(Record* r, const winmsg::Message& m, QEvent* e);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  explicit Hook(QWidget* w);
  static std::map<QWidget*, Hook*>& hooks();

  Long dispatch(const std::shared_ptr<Record>& r, const winmsg::Message& m, QEvent* e);
  void unlink(const Record* r);
  void widget_gone();
  void sweep();
  void retire_if_idle();

  QWidget* w_;
  std::vector<std::shared_ptr<Record>> chain_;
  // Routings in progress on this hook; while above 0 the hook is neither deleted nor retired.
  int depth_ = 0;
  // Set once the widget is destroyed or found to be in destruction; after that no message is
  // routed.
  bool widget_dead_ = false;
  bool retired_ = false;
  QMetaObject::Connection destroyed_;
};

std::map<QWidget*, Hook*>& Hook::hooks() {
  // Never destroyed, so that it outlives every hooked widget, also one deleted by an exit handler.
  static auto* h = new std::map<QWidget*, Hook*>;
  return *h;
}

// With create false, a widget that was never hooked gives null, which CallOrigWndProc checks for.
Hook* Hook::of(QWidget* w, bool create) {
  auto it = hooks().find(w);
  if (it != hooks().end()) return it->second;
  if (!create) return nullptr;
  Hook* h = new Hook(w);
  hooks()[w] = h;
  return h;
}

// Qt calls the filter installed last first, so a newer hook sees events before older filters. On
// the widget's destroyed signal the hook deletes itself only if no routing is running; otherwise
// eventFilter deletes it when the outermost routing returns.
Hook::Hook(QWidget* w) : w_(w) {
  w->installEventFilter(this);
  destroyed_ = connect(w, &QObject::destroyed, this, [this] {
    widget_gone();
    if (depth_ == 0) delete this;  // else the routing in progress finishes first
  });
}

// Runs once. Each record is marked dead and removed from its cSubclass, so the accessors no longer
// find it. A routing in progress keeps its record alive through its own shared pointer. The map
// entry is erased only if it still names this hook.
void Hook::widget_gone() {
  if (widget_dead_) return;
  widget_dead_ = true;
  for (const auto& r : chain_) {
    r->dead = true;
    if (r->registry) r->registry->drop(r.get());
    r->registry = nullptr;
  }
  chain_.clear();
  auto it = hooks().find(w_);
  if (it != hooks().end() && it->second == this) hooks().erase(it);
}

// Called by dispatch once a released record has no call of its previous procedure left running.
void Hook::unlink(const Record* r) {
  chain_.erase(std::remove_if(chain_.begin(), chain_.end(),
                              [r](const std::shared_ptr<Record>& p) { return p.get() == r; }),
               chain_.end());
}

// Released records that no message is passing through end here (for events that are no message).
void Hook::sweep() {
  chain_.erase(std::remove_if(chain_.begin(), chain_.end(),
                              [](const std::shared_ptr<Record>& p) { return p->release && p->nesting == 0; }),
               chain_.end());
}

// With no record left the widget goes back to its plain event handling.
void Hook::retire_if_idle() {
  // The destroyed connection is cut so its lambda can't delete a hook already queued for deletion.
  // deleteLater rather than delete, because this can run inside eventFilter.
  if (retired_ || depth_ > 0 || !chain_.empty()) return;
  retired_ = true;
  disconnect(destroyed_);
  if (!widget_dead_) w_->removeEventFilter(this);
  auto it = hooks().find(w_);
  if (it != hooks().end() && it->second == this) hooks().erase(it);
  deleteLater();
}

// Events of other objects, and all events once the hook has retired or the widget is dead, pass on
// unchanged.
bool Hook::eventFilter(QObject* watched, QEvent* e) {
  if (watched != w_ || retired_ || widget_dead_) return false;
  // While the widget is being destroyed its class falls back to its base classes: from then on
  // no owner is called.
  if (!chain_.empty() && !w_->metaObject()->inherits(chain_.front()->meta)) {
    widget_gone();
    return false;
  }
  // Events that map to no message, or arrive with no record, pass on; they are when released idle
  // records are dropped and the hook may retire.
  const std::optional<winmsg::Message> m = winmsg::From_Event(e);
  if (!m || chain_.empty()) {
    sweep();
    retire_if_idle();
    return false;
  }
  // Routing starts at the newest record. The local shared pointer keeps it alive even if it is
  // unlinked meanwhile, and depth_ keeps the destroyed handler from deleting the hook under this
  // call.
  ++depth_;
  const std::shared_ptr<Record> top = chain_.back();
  const Long result = dispatch(top, *m, e);
  --depth_;
  // The result is reported for Send_Message. Returning true keeps the event from older filters and
  // from the widget, which see it only through Deliver.
  winmsg::Report_Result(e, result);
  // The widget died during the routing, and the destroyed handler left the deletion to this point.
  if (widget_dead_ && depth_ == 0) {
    deleteLater();
  } else {
    retire_if_idle();
  }
  return true;
}

// The record's window procedure for one message.
Long Hook::dispatch(const std::shared_ptr<Record>& r, const winmsg::Message& m, QEvent* e) {
  Long lReturn = 0;
  bool bHandled = false;
  if (r->owner_callable() && r->before.selects(m.uMsg)) {
    r->owner->WndProc(true, bHandled, lReturn, r->hwnd, m.uMsg, m.wParam, m.lParam, r->lParamUser);
  }
  if (bHandled) {
    e->accept();
    return lReturn;
  }
  // The widget died inside the before call, so nothing further runs.
  if (r->dead) return lReturn;

  // nesting keeps a release made during the inner call from unlinking the record while that call
  // is still on the stack. The outermost return unlinks it and skips the after call.
  ++r->nesting;
  lReturn = call_previous(r.get(), m, e);
  --r->nesting;
  if (r->nesting == 0 && r->release) {
    unlink(r.get());
    return lReturn;
  }
  if (r->owner_callable() && r->after.selects(m.uMsg)) {
    bool ignored = false;
    r->owner->WndProc(false, ignored, lReturn, r->hwnd, m.uMsg, m.wParam, m.lParam, r->lParamUser);
  }
  return lReturn;
}

// A record that is the oldest in the chain, or isn't in it, falls through to the widget's own
// handling. Each step raises depth_, so the hook outlives a widget destroyed during it.
Long Hook::call_previous(Record* r, const winmsg::Message& m, QEvent* e) {
  if (widget_dead_) return 0;
  auto it = std::find_if(chain_.begin(), chain_.end(),
                         [r](const std::shared_ptr<Record>& p) { return p.get() == r; });
  if (it != chain_.end() && it != chain_.begin()) {
    const std::shared_ptr<Record> prev = *(it - 1);
    ++depth_;
    const Long result = dispatch(prev, m, e);
    --depth_;
    return result;
  }
  ++depth_;
  const Long result = winmsg::Deliver(w_, e);
  --depth_;
  return result;
}

}  // namespace subclass_detail

using subclass_detail::Hook;
using subclass_detail::Record;

namespace {

// Reports an error of the routing in the log and in a message box.
void report(const std::string& routine, const std::string& text) {
  // Goes to stderr and to a dialog titled with a localized text followed by the routine name.
  std::fprintf(stderr, "cSubclass.%s: %s\n", routine.c_str(), text.c_str());
  common_ctx().dialogs().message(text + ".", OwnText("title_subclass_error") + routine, ui::MsgIcon::Exclamation,
                                 ui::MsgButtons::OK);
}

// Upper-case hex of the value taken as unsigned, e.g. 255 gives FF.
std::string hex(Long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return buf;
}

}  // namespace

cSubclass::cSubclass() = default;

cSubclass::~cSubclass() { Terminate(); }

// started_ becomes true even when the call is refused as a duplicate. Duplicates are checked only
// within this cSubclass; another cSubclass may subclass the same widget and then adds a newer
// record to the same hook. meta is the class later used to detect destruction.
bool cSubclass::Subclass(QWidget* lng_hWnd, iSubclass* oCallback, Long lParamUser) {
  if (!lng_hWnd) {
    report("sc_Subclass", "Invalid window handle");
    return false;
  }
  started_ = true;
  for (const auto& [w, rec] : registry_) {
    if (w == lng_hWnd) {
      report("sc_Subclass", "Window handle is already subclassed");
      return false;
    }
  }
  auto r = std::make_shared<Record>();
  r->hwnd = lng_hWnd;
  r->owner = oCallback;
  r->registry = this;
  r->meta = lng_hWnd->metaObject();
  r->lParamUser = lParamUser;
  registry_.emplace_back(lng_hWnd, r);
  Hook::of(lng_hWnd, true)->add(r);
  return true;
}

// Both failures are reported and return null, which every public accessor checks.
Record* cSubclass::zMap_hWnd(QWidget* lng_hWnd) {
  if (!started_) {
    report("zMap_hWnd", "Subclassing hasn't been started");
    return nullptr;
  }
  for (const auto& [w, rec] : registry_) {
    if (w == lng_hWnd) return rec.get();
  }
  report("zMap_hWnd", "Window handle isn't subclassed");
  return nullptr;
}

// The record stays in the hook's chain until a message completes past it or a non-message event
// sweeps it. Clearing registry keeps widget_gone from dropping it again.
void cSubclass::release(Record& r) {
  r.release = true;
  r.before.count = 0;
  r.after.count = 0;
  r.registry = nullptr;
}

// Release comes before drop because drop discards the registry's shared pointer; the chain's
// pointer keeps the record alive.
void cSubclass::UnSubclass(QWidget* lng_hWnd) {
  if (!started_) {
    report("UnSubclass", "Window handle isn't subclassed");
    return;
  }
  Record* r = zMap_hWnd(lng_hWnd);
  if (!r) return;
  release(*r);
  drop(r);
}

void cSubclass::drop(const Record* r) {
  registry_.erase(std::remove_if(registry_.begin(), registry_.end(),
                                 [r](const auto& entry) { return entry.second.get() == r; }),
                  registry_.end());
}

// When is a bit set: MSG_BEFORE_AND_AFTER (3) has both bits and fills both tables.
void cSubclass::AddMsg(QWidget* lng_hWnd, Long uMsg, Long When) {
  Record* r = zMap_hWnd(lng_hWnd);
  if (!r) return;
  if (When & MSG_BEFORE) zAddMsg(*r, uMsg, true);
  if (When & MSG_AFTER) zAddMsg(*r, uMsg, false);
}

void cSubclass::DelMsg(QWidget* lng_hWnd, Long uMsg, Long When) {
  Record* r = zMap_hWnd(lng_hWnd);
  if (!r) return;
  if (When & MSG_BEFORE) zDelMsg(*r, uMsg, true);
  if (When & MSG_AFTER) zDelMsg(*r, uMsg, false);
}

// A count of 32 is reported and nothing is added. A count below 1, which also covers a table set
// to all messages, starts afresh with this message alone: count -1, adding 5, gives count 1 and
// entries[0] 5. Otherwise the first free slot within count takes the message, an equal entry met
// first stops, else it is appended.
void cSubclass::zAddMsg(Record& r, Long uMsg, bool before) {
  subclass_detail::MsgTable& t = before ? r.before : r.after;
  if (uMsg == ALL_MESSAGES) {
    t.count = ALL_MESSAGES;
    return;
  }
  if (t.count >= MSG_ENTRIES) {
    report("zAddMsg",
           "Message table overflow. Either increase the value of Const MSG_ENTRIES or use ALL_MESSAGES "
           "instead of specific message values");
    return;
  }
  if (t.count < 1) {
    t.entries[0] = uMsg;
    t.count = 1;
    return;
  }
  for (Long i = 0; i < t.count; ++i) {
    Long& entry = t.entries[static_cast<std::size_t>(i)];
    if (entry == 0) {
      entry = uMsg;
      return;
    }
    if (entry == uMsg) return;
  }
  t.entries[static_cast<std::size_t>(t.count)] = uMsg;
  ++t.count;
}

// A specific message frees only its first matching slot and leaves count unchanged, so zAddMsg can
// reuse the slot. A message not found among the used slots is reported.
void cSubclass::zDelMsg(Record& r, Long uMsg, bool before) {
  subclass_detail::MsgTable& t = before ? r.before : r.after;
  if (uMsg == ALL_MESSAGES) {
    t.count = 0;
    return;
  }
  for (Long i = 0; i < t.count; ++i) {
    Long& entry = t.entries[static_cast<std::size_t>(i)];
    if (entry == uMsg) {
      entry = 0;
      return;
    }
  }
  report("zDelMsg", "Message &H" + hex(uMsg) + " not found in table");
}

// The message becomes a fresh event owned here and goes to the record's previous procedure, as
// dispatch would pass it. Returns 0 for an unknown or dead widget, a missing hook, or a message
// with no event.
Long cSubclass::CallOrigWndProc(QWidget* lng_hWnd, Long uMsg, Long wParam, Long lParam) {
  Record* r = zMap_hWnd(lng_hWnd);
  if (!r || r->dead) return 0;
  Hook* h = Hook::of(lng_hWnd, false);
  const winmsg::Message m{uMsg, wParam, lParam};
  std::unique_ptr<QEvent> e = winmsg::To_Event(lng_hWnd, m);
  if (!h || !e) return 0;
  return h->call_previous(r, m, e.get());
}

// Unknown or dead widgets read as 0, and set_lParamUser ignores them.
Long cSubclass::lParamUser(QWidget* lng_hWnd) {
  Record* r = zMap_hWnd(lng_hWnd);
  return r && !r->dead ? r->lParamUser : 0;
}

void cSubclass::set_lParamUser(QWidget* lng_hWnd, Long value) {
  Record* r = zMap_hWnd(lng_hWnd);
  if (r && !r->dead) r->lParamUser = value;
}

// Newest first, skipping dead records. Each hook ends its routings later, and zMap_hWnd reports
// until the next Subclass.
void cSubclass::Terminate() {
  for (auto it = registry_.rbegin(); it != registry_.rend(); ++it) {
    if (!it->second->dead) release(*it->second);
  }
  registry_.clear();
  started_ = false;
}
