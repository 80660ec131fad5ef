#include "common/platform/ticks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

namespace ticks {

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point& origin() {
  static const Clock::time_point t = Clock::now();
  return t;
}

int g_tick_ms = 10;

// Counts every event Qt delivers to any object of the thread: a pass of the event loop that
// leaves the count unchanged delivered nothing, so nothing was pending. The count only grows, so a
// wait nested inside an event handler cannot hide the outer pass's work.
class ActivityCounter : public QObject {
 public:
  using QObject::QObject;
  std::uint64_t count = 0;
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
};

ActivityCounter* activity() {
  static QPointer<ActivityCounter> counter;
  if (!counter) {
    QCoreApplication* app = QCoreApplication::instance();
    counter = new ActivityCounter(app);
    app->installEventFilter(counter);
  }
  return counter;
}

constexpr int kMaxIdlePasses = 10000;

struct VirtualTimer {
  std::function<void()> fn;
  Timer::Impl* owner = nullptr;  // null for single_shot
};

using TimerKey = std::pair<std::int64_t, std::uint64_t>;  // due time, start order

struct VirtualState {
  std::int64_t now = 0;
  std::uint64_t seq = 0;
  std::map<TimerKey, VirtualTimer> timers;
  std::set<Timer::Impl*> owners;
};

VirtualState* g_virtual = nullptr;

bool has_app() { return QCoreApplication::instance() != nullptr; }

// Runs the event loop without blocking, pass after pass, until a pass delivers no event or done()
// holds (checked after every pass). Returns whether done() ended it.
bool run_pending(const std::function<bool()>& done) {
  if (!has_app()) return done && done();
  ActivityCounter* a = activity();
  for (int pass = 0; pass < kMaxIdlePasses; ++pass) {
    const std::uint64_t before = a->count;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done && done()) return true;
    if (a->count == before) return false;
  }
  return false;
}

void drain() { run_pending(nullptr); }

TimerKey schedule(std::int64_t due, VirtualTimer t) {
  TimerKey key{due, g_virtual->seq++};
  g_virtual->timers.emplace(key, std::move(t));
  return key;
}

}  // namespace

// ---- Timer ----

struct Timer::Impl {
  Timer* self = nullptr;
  int interval = 0;
  bool single = false;
  std::unique_ptr<QTimer> real;
  bool virtual_active = false;
  TimerKey key{};

  void stop_virtual() {
    if (!virtual_active) return;
    virtual_active = false;
    if (g_virtual) {
      g_virtual->timers.erase(key);
      g_virtual->owners.erase(this);
    }
  }
  void start_virtual(int ms) {
    stop_virtual();
    key = schedule(g_virtual->now + std::max(0, ms), VirtualTimer{{}, this});
    virtual_active = true;
    g_virtual->owners.insert(this);
  }
  void fired_virtual() {
    // Re-arm before the call, like a QTimer, so the handler may stop or restart the timer.
    virtual_active = false;
    g_virtual->owners.erase(this);
    if (!single) start_virtual(interval);
    if (self->on_timeout) {
      auto fn = self->on_timeout;  // the handler may destroy this timer
      fn();
    }
  }
};

Timer::Timer(std::function<void()> cb) : on_timeout(std::move(cb)), d_(std::make_unique<Impl>()) {
  d_->self = this;
}

Timer::~Timer() { stop(); }

void Timer::set_interval(int ms) {
  d_->interval = std::max(0, ms);
  if (d_->real) d_->real->setInterval(d_->interval);
}
int Timer::interval() const { return d_->interval; }
void Timer::set_single_shot(bool single) {
  d_->single = single;
  if (d_->real) d_->real->setSingleShot(single);
}
bool Timer::single_shot() const { return d_->single; }

void Timer::start(int ms) {
  set_interval(ms);
  start();
}

void Timer::start() {
  stop();
  if (g_virtual) {
    d_->start_virtual(d_->interval);
    return;
  }
  if (!d_->real) {
    d_->real = std::make_unique<QTimer>();
    d_->real->setTimerType(Qt::PreciseTimer);
    QObject::connect(d_->real.get(), &QTimer::timeout, [this] {
      if (on_timeout) {
        auto fn = on_timeout;
        fn();
      }
    });
  }
  d_->real->setSingleShot(d_->single);
  d_->real->start(d_->interval);
}

void Timer::stop() {
  d_->stop_virtual();
  if (d_->real) d_->real->stop();
}

bool Timer::is_active() const { return d_->virtual_active || (d_->real && d_->real->isActive()); }

void single_shot(int ms, std::function<void()> fn) {
  if (g_virtual) {
    schedule(g_virtual->now + std::max(0, ms), VirtualTimer{std::move(fn), nullptr});
    return;
  }
  if (!has_app()) throw std::logic_error("ticks::single_shot needs a running application");
  QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, QCoreApplication::instance(), std::move(fn));
}

namespace {

// Fires the first virtual timer when it is due at the current virtual time.
void fire_first_due() {
  auto& timers = g_virtual->timers;
  if (timers.empty() || timers.begin()->first.first > g_virtual->now) return;
  auto node = timers.extract(timers.begin());
  VirtualTimer& t = node.mapped();
  if (t.owner) {
    t.owner->fired_virtual();
  } else if (t.fn) {
    t.fn();
  }
}

// The due time of the next virtual timer, or `limit` when none comes before it.
std::int64_t next_event(std::int64_t limit) {
  const auto& timers = g_virtual->timers;
  if (!timers.empty()) limit = std::min(limit, timers.begin()->first.first);
  return limit;
}

WaitEnd wait_virtual(const std::function<bool()>& cond, std::int64_t span, const bool* abort) {
  const std::int64_t deadline = g_virtual->now + span;
  const auto ended = [&] { return (cond && cond()) || (abort && *abort); };
  for (;;) {
    if (run_pending(ended)) break;
    if (g_virtual->now >= deadline) return WaitEnd::Timeout;
    g_virtual->now = std::max(g_virtual->now, next_event(deadline));
    fire_first_due();
    if (ended()) break;
  }
  return cond && cond() ? WaitEnd::Condition : WaitEnd::Abort;
}

WaitEnd wait_real(const std::function<bool()>& cond, std::int64_t span, const bool* abort,
                  std::int64_t tick) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(span);
  if (!has_app()) {
    // No event loop to run: only the time can pass.
    std::this_thread::sleep_until(deadline);
    return WaitEnd::Timeout;
  }
  const auto ended = [&] { return (cond && cond()) || (abort && *abort); };
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setSingleShot(true);
  for (;;) {
    // Handle everything that is pending first: a blocking pass may deliver the events posted
    // before it and then sleep, which would leave an answer unseen until the next wake-up.
    if (run_pending(ended)) break;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return WaitEnd::Timeout;
    // Sleep until the next tick or the deadline (rounded up to whole milliseconds); an event that
    // arrives before wakes the loop.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    wake.start(static_cast<int>(std::min<std::int64_t>(left, tick)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (ended()) break;
  }
  return cond && cond() ? WaitEnd::Condition : WaitEnd::Abort;
}

}  // namespace

// ---- clock and waits ----

std::int64_t now_ms() {
  if (g_virtual) return g_virtual->now;
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin()).count();
}

int tick_ms() { return g_tick_ms; }
void set_tick_ms(int ms) { g_tick_ms = std::max(1, ms); }

WaitEnd wait_until(const std::function<bool()>& cond, long n, const bool* abort, int tick_len_ms) {
  if (cond && cond()) return WaitEnd::Condition;
  if (abort && *abort) return WaitEnd::Abort;
  const std::int64_t tick = tick_len_ms > 0 ? tick_len_ms : g_tick_ms;
  const std::int64_t span = std::max<std::int64_t>(n, 1) * tick;
  if (g_virtual) return wait_virtual(cond, span, abort);
  return wait_real(cond, span, abort, tick);
}

WaitEnd wait_ticks(long n, const bool* abort, int tick_len_ms) {
  return wait_until(nullptr, n, abort, tick_len_ms);
}

void do_events() {
  if (has_app()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---- VirtualClock ----

VirtualClock::VirtualClock() {
  if (g_virtual) throw std::logic_error("only one VirtualClock at a time");
  g_virtual = new VirtualState;
}

VirtualClock::~VirtualClock() {
  VirtualState* v = g_virtual;
  for (Timer::Impl* owner : v->owners) owner->virtual_active = false;
  g_virtual = nullptr;
  delete v;
}

void VirtualClock::advance(std::int64_t ms) {
  const std::int64_t target = g_virtual->now + std::max<std::int64_t>(0, ms);
  for (;;) {
    drain();
    const std::int64_t next = next_event(target + 1);
    if (next > target) break;
    g_virtual->now = std::max(g_virtual->now, next);
    fire_first_due();
  }
  g_virtual->now = target;
  drain();
}

std::int64_t VirtualClock::now() const { return g_virtual->now; }

}  // namespace ticks
