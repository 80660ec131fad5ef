/*
 * Tests the waits: wait_ticks waits n ticks, wait_until also ends once its condition holds, and
 * both end on a true abort flag, reporting the reason as a WaitEnd. Under a VirtualClock, time
 * jumps to the next due timer after posted events have run, so long waits cost no real time. The
 * TicksReal tests run the same calls on real time, with Qt timers and posted calls ending the
 * waits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <string>
#include <thread>

#include "common/platform/ticks.h"

namespace {

using ticks::WaitEnd;
using Clock = std::chrono::steady_clock;

long long real_ms_since(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Hands fn to the event loop as a queued call, the way a serial port's readyRead reaches a wait.
void post(std::function<void()> fn) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// ---- virtual clock ----

TEST(TicksVirtual, TickCountsEndAtTheirTick) {
  // While clock exists, now_ms, timers and waits run on its virtual time.
  ticks::VirtualClock clock;
  struct { long n; int tick_len; std::int64_t elapsed; } cases[] = {
      {0, 0, 10}, {1, 0, 10}, {2, 0, 20}, {50, 0, 500}, {-3, 0, 10}, {3, 100, 300}, {7, 1, 7}};
  for (auto c : cases) {
    const std::int64_t t0 = ticks::now_ms();
    EXPECT_EQ(ticks::wait_ticks(c.n, nullptr, c.tick_len), WaitEnd::Timeout);
    EXPECT_EQ(ticks::now_ms() - t0, c.elapsed) << "n=" << c.n << " tick=" << c.tick_len;
  }
  // Two ticks of 25 ms take 50 ms. The default is set back to 10 so later cases see it.
  ticks::set_tick_ms(25);
  const std::int64_t t0 = ticks::now_ms();
  ticks::wait_ticks(2);
  ticks::set_tick_ms(10);
  EXPECT_EQ(ticks::now_ms() - t0, 50);
}

TEST(TicksVirtual, AnswerEndsTheWaitWhenItArrives) {
  ticks::VirtualClock clock;
  bool answered = false;
  ticks::single_shot(23, [&] { post([&] { answered = true; }); });
  EXPECT_EQ(ticks::wait_until([&] { return answered; }, 50), WaitEnd::Condition);
  // The wait ends at 23 ms, when the posted answer runs, not at the next tick at 30.
  EXPECT_EQ(clock.now(), 23);
  // A condition that already holds ends the wait before any time passes.
  EXPECT_EQ(ticks::wait_until([] { return true; }, 50), WaitEnd::Condition);
  EXPECT_EQ(clock.now(), 23);
}

TEST(TicksVirtual, AbortFlagEndsTheWait) {
  ticks::VirtualClock clock;
  bool abort = false;
  ticks::single_shot(70, [&] { abort = true; });
  EXPECT_EQ(ticks::wait_until([] { return false; }, 50, &abort), WaitEnd::Abort);
  EXPECT_EQ(clock.now(), 70);
  // The flag is already true, so this wait returns Abort with no time passing.
  EXPECT_EQ(ticks::wait_ticks(50, &abort), WaitEnd::Abort);
  EXPECT_EQ(clock.now(), 70);
}

TEST(TicksVirtual, HundredSecondsCostNoRealTime) {
  ticks::VirtualClock clock;
  bool answered = false;
  ticks::single_shot(99'990, [&] { answered = true; });
  const auto t0 = Clock::now();
  // 10,000 ticks of 10 ms reach 100,000 ms, passing the single shot due at 99,990.
  EXPECT_EQ(ticks::wait_ticks(10'000), WaitEnd::Timeout);
  EXPECT_EQ(clock.now(), 100'000);
  EXPECT_TRUE(answered);
  EXPECT_LT(real_ms_since(t0), 1000);
}

TEST(TicksVirtual, PendingEventsRunBeforeTheClockMoves) {
  ticks::VirtualClock clock;
  std::string log;
  auto note = [&](const char* what) { log += what + std::to_string(ticks::now_ms()) + " "; };
  QTimer zero;  // a Qt zero timer, and what it posts, count as pending too
  zero.setSingleShot(true);
  QObject::connect(&zero, &QTimer::timeout, [&] {
    note("z");
    post([&] { note("y"); });
  });
  ticks::single_shot(10, [&] {
    note("a");
    post([&] { note("b"); });
    zero.start(0);
  });
  ticks::single_shot(10, [&] { note("c"); });
  ticks::single_shot(5, [&] { note("e"); });
  ticks::Timer rep([&] { note("t"); });
  rep.start(4);
  ticks::single_shot(12, [&] { rep.stop(); });
  ticks::wait_ticks(2);
  // Shots due at the same moment fire in the order they were scheduled. At 10, a runs, then
  // everything it posted or started with a zero timer (b, z, y), and only then c. The stop at 12
  // runs before the timer's own turn at 12, so no t12 appears.
  EXPECT_EQ(log, "t4 e5 t8 a10 b10 z10 y10 c10 ");
  EXPECT_FALSE(rep.is_active());
}

TEST(TicksVirtual, AdvanceFiresTimersOnTheWay) {
  ticks::VirtualClock clock;
  std::string log;
  ticks::Timer t([&] { log += std::to_string(ticks::now_ms()) + " "; });
  t.set_single_shot(true);
  t.start(30);
  ticks::single_shot(10, [&] { log += "s "; });
  // advance fires the shot at 10 on the way to 25. The 30 ms timer stays pending until the next
  // advance to 50.
  clock.advance(25);
  EXPECT_EQ(clock.now(), 25);
  EXPECT_EQ(log, "s ");
  EXPECT_TRUE(t.is_active());
  clock.advance(25);
  EXPECT_EQ(log, "s 30 ");
  EXPECT_FALSE(t.is_active());
}

TEST(TicksVirtual, NestedWaitInsideAnEventHandler) {
  // A handler that itself waits for a device keeps the virtual clock consistent for the outer wait.
  ticks::VirtualClock clock;
  bool inner_done = false;
  ticks::single_shot(10, [&] {
    ticks::wait_ticks(3);
    inner_done = true;
  });
  EXPECT_EQ(ticks::wait_until([&] { return inner_done; }, 10), WaitEnd::Condition);
  // The handler at 10 waits 3 ticks inside the outer wait, so the condition turns true at 40 and
  // the outer wait ends there.
  EXPECT_EQ(clock.now(), 40);
}

// ---- real clock ----

TEST(TicksReal, ZeroAndOneEndAtTheFirstTick) {
  for (long n : {0L, 1L}) {
    const auto t0 = Clock::now();
    // Both 0 and 1 wait one full 30 ms tick of real time.
    EXPECT_EQ(ticks::wait_ticks(n, nullptr, 30), WaitEnd::Timeout);
    const auto ms = real_ms_since(t0);
    EXPECT_GE(ms, 30) << n;
    EXPECT_LT(ms, 1000) << n;
  }
}

TEST(TicksReal, AnswerEndsTheWaitBeforeTheNextTick) {
  // With one-second ticks a wait that only looked at its condition at ticks would take a second.
  bool answered = false;
  QTimer::singleShot(20, Qt::PreciseTimer, [&] { post([&] { answered = true; }); });
  const auto t0 = Clock::now();
  EXPECT_EQ(ticks::wait_until([&] { return answered; }, 5, nullptr, 1000), WaitEnd::Condition);
  EXPECT_LT(real_ms_since(t0), 500);
}

TEST(TicksReal, AnswerFromAnotherThreadWakesTheWait) {
  bool answered = false;
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Posted from another thread, the call is queued into the event loop and must wake the wait
    // there.
    post([&] { answered = true; });
  });
  const auto t0 = Clock::now();
  EXPECT_EQ(ticks::wait_until([&] { return answered; }, 5, nullptr, 1000), WaitEnd::Condition);
  EXPECT_LT(real_ms_since(t0), 500);
  sender.join();
}

TEST(TicksReal, AbortEndsTheWaitEarly) {
  bool abort = false;
  QTimer::singleShot(20, [&] { abort = true; });
  const auto t0 = Clock::now();
  EXPECT_EQ(ticks::wait_ticks(5, &abort, 1000), WaitEnd::Abort);
  EXPECT_LT(real_ms_since(t0), 500);
}

TEST(TicksReal, TimerAndClockRunOnRealTime) {
  int fired = 0;
  ticks::Timer t([&] { ++fired; });
  t.start(5);
  const std::int64_t t0 = ticks::now_ms();
  ticks::wait_until([&] { return fired >= 3; }, 100);
  t.stop();
  EXPECT_GE(fired, 3);
  EXPECT_GE(ticks::now_ms() - t0, 15);
}

}  // namespace
