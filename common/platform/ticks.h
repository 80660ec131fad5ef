#pragma once
// Tick waits: the programs wait for a device by counting timer ticks (10 ms by default) while the
// Qt event loop keeps running, so windows stay responsive and serial input keeps arriving. A wait
// ends at once when its condition holds (an answer arrived), when its tick count is used up, or
// when its abort flag is set. Tests switch to a virtual clock so long time-outs cost no time.

#include <cstdint>
#include <functional>

namespace ticks {

enum class WaitEnd { Condition, Timeout, Abort };

// Milliseconds on a monotonic clock (the virtual clock while one is active).
std::int64_t now_ms();

// Length of one tick in milliseconds (default 10). Some waits use other ticks (1 ms, 100 ms): they
// pass their own tick length.
int tick_ms();
void set_tick_ms(int ms);

// Runs the event loop until cond() is true, n ticks of tick_len_ms have passed, or *abort is set.
// cond is checked before the first tick and after every event the loop handles. n = 0 and n = 1
// both end at the first tick.
WaitEnd wait_until(const std::function<bool()>& cond, long n, const bool* abort = nullptr,
                   int tick_len_ms = 0 /* 0 = tick_ms() */);

// Waits n ticks (ends early only on abort).
WaitEnd wait_ticks(long n, const bool* abort = nullptr, int tick_len_ms = 0);

// Lets pending events run once (DoEvents).
void do_events();

// Virtual clock for tests: while an instance lives, now_ms() is virtual and a wait advances it
// only when the event loop has nothing left to do, so a 100-s time-out takes no real time and
// the order of events stays fixed.
class VirtualClock {
 public:
  VirtualClock();
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;
  void advance(std::int64_t ms);
  std::int64_t now() const;
};

}  // namespace ticks
