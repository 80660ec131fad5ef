#pragma once
// Tick waits: the programs wait for a device by counting timer ticks (10 ms by default) while the
// Qt event loop keeps running, so windows stay responsive and serial input keeps arriving. A wait
// ends at once when its condition holds (an answer arrived), when its tick count is used up, or
// when its abort flag is set. Tests switch to a virtual clock so long time-outs cost no time.
//
// "Nothing pending" is decided the same way on both clocks: the event loop runs without blocking,
// pass after pass, while an application-wide event filter counts every event Qt delivers to any
// object of the thread; a pass that delivers no event means the queue is empty. Posted events,
// queued signals, zero-delay timers and ready sockets are therefore all handled. Deferred deletes
// are not forced (as in any nested event loop) and do not count. A loop that never goes idle (a
// zero timer that restarts itself forever) is cut after 10000 passes.
//
// How a wait runs on the real clock: it checks its condition and abort flag, runs everything
// pending (checking again after every pass), then blocks in the event loop
// (QCoreApplication::processEvents with WaitForMoreEvents) with one precise timer set to the next
// tick or the deadline, whichever comes first, and so on. An answer that arrives between two ticks
// therefore ends the wait as soon as it is handled, not at the next tick. The ticks of a wait are
// counted from its start: n ticks end n x tick length after the call (0 and 1 both end after one
// tick).
//
// How the virtual clock runs (while a VirtualClock lives):
//  - now_ms() is the virtual time; it starts at 0 and moves only inside waits and advance(),
//    never on its own. Qt's own timers (QTimer) keep running on the real clock; code whose timing
//    a test must control schedules its delays with ticks::Timer or ticks::single_shot, which follow
//    the virtual clock while one is active.
//  - The clock moves only when nothing is pending: posted events, queued signals and Qt zero
//    timers all run first. Then a wait moves the clock straight to the earlier of its own
//    deadline and the next virtual timer, fires that one timer, lets everything it caused run,
//    re-checks, and so on. Timers due at the same time fire in the order they were started. The order of
//    events is therefore fixed, and a 100-s time-out takes no real time.
//  - Waits test their condition after events, not at every tick: a condition that depends only on
//    now_ms() is seen at the deadline and at virtual timers.
//  - do_events() never moves the clock: a loop "until something happens" must be a wait_until.

#include <cstdint>
#include <functional>
#include <memory>

namespace ticks {

enum class WaitEnd { Condition, Timeout, Abort };

// Milliseconds on a monotonic clock (the virtual clock while one is active).
std::int64_t now_ms();

// Length of one tick in milliseconds (default 10). Some waits use other ticks (1 ms, 100 ms): they
// pass their own tick length.
int tick_ms();
void set_tick_ms(int ms);  // values below 1 are taken as 1

// Runs the event loop until cond() is true, n ticks of tick_len_ms have passed, or *abort is set.
// cond is checked before the first tick and after every pass of the event loop. n = 0 and n = 1
// both end at the first tick. A null cond never holds.
WaitEnd wait_until(const std::function<bool()>& cond, long n, const bool* abort = nullptr,
                   int tick_len_ms = 0 /* 0 = tick_ms() */);

// Waits n ticks (ends early only on abort).
WaitEnd wait_ticks(long n, const bool* abort = nullptr, int tick_len_ms = 0);

// Lets pending events run once (DoEvents).
void do_events();

// A timer on the active clock: a QTimer on the real clock, a virtual timer while a VirtualClock
// lives (the clock in effect when start() is called counts). Repeating unless single_shot is set.
// Stops when destroyed; a virtual timer also stops when its VirtualClock ends.
class Timer {
 public:
  explicit Timer(std::function<void()> on_timeout = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::function<void()> on_timeout;

  void set_interval(int ms);
  int interval() const;
  void set_single_shot(bool single);
  bool single_shot() const;
  void start();  // (re)starts with the interval
  void start(int ms);
  void stop();
  bool is_active() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

// Calls fn once after ms milliseconds of the active clock, from the event loop.
void single_shot(int ms, std::function<void()> fn);

// Virtual clock for tests: while an instance lives, now_ms() is virtual and a wait advances it
// only when the event loop has nothing left to do, so a 100-s time-out takes no real time and
// the order of events stays fixed. One instance at a time.
class VirtualClock {
 public:
  VirtualClock();
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;
  // Moves the clock forward by ms, firing the virtual timers due on the way in order, with all
  // pending events handled before each step.
  void advance(std::int64_t ms);
  std::int64_t now() const;
};

}  // namespace ticks
