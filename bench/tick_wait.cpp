// How fast a tick wait returns once its answer arrives, against the bare cost of a queued call
// crossing the event loop. Both are measured in the same run, interleaved, from the moment a
// second thread queues the answer (the way a port's data wakes the program) to the moment the
// waiting code runs again: a QEventLoop left by the call itself, or ticks::wait_until whose
// condition the call makes true. Target: the wait's median at most twice the bare one.

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <semaphore>
#include <thread>
#include <vector>

#include "common/platform/ticks.h"
#include "bench/timing.h"

namespace {

using bench::median;

using Clock = std::chrono::steady_clock;


// A thread that, on each request, sleeps a little (so the main thread is blocked in its loop),
// notes the time and queues `answer` to the main thread.
class Answerer {
 public:
  explicit Answerer(QObject* receiver) : receiver_(receiver), thread_([this] { run(); }) {}
  ~Answerer() {
    quit_ = true;
    go_.release();
    thread_.join();
  }
  void request(std::function<void()> answer) {
    answer_ = std::move(answer);
    go_.release();
  }
  Clock::time_point sent_at() const { return sent_.load(); }

 private:
  void run() {
    for (;;) {
      go_.acquire();
      if (quit_) return;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      sent_.store(Clock::now());
      QMetaObject::invokeMethod(receiver_, answer_, Qt::QueuedConnection);
    }
  }
  QObject* receiver_;
  std::function<void()> answer_;
  std::atomic<Clock::time_point> sent_{};
  std::binary_semaphore go_{0};
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

double us_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  constexpr int kRuns = 1000;
  QObject receiver;
  Answerer answerer(&receiver);
  std::vector<double> bare, wait, wait_answer_to_return;
  bool timeouts = false;

  for (int i = 0; i < kRuns; ++i) {
    {
      QEventLoop loop;
      answerer.request([&loop] { loop.quit(); });
      loop.exec();
      bare.push_back(us_since(answerer.sent_at()));
    }
    {
      bool answered = false;
      Clock::time_point handled;
      answerer.request([&] {
        answered = true;
        handled = Clock::now();
      });
      if (ticks::wait_until([&] { return answered; }, 100) != ticks::WaitEnd::Condition) timeouts = true;
      wait.push_back(us_since(answerer.sent_at()));
      wait_answer_to_return.push_back(us_since(handled));
    }
  }

  const double b = median(bare);
  const double w = median(wait);
  std::printf("queued call to a blocked QEventLoop, median of %d: %8.1f us\n", kRuns, b);
  std::printf("queued answer to wait_until return, median of %d: %8.1f us\n", kRuns, w);
  std::printf("  of which answer handled to wait return (median): %8.1f us\n",
              median(wait_answer_to_return));
  std::printf("ratio wait / bare: %.2f (target <= 2)\n", w / b);
  if (timeouts) std::printf("some waits timed out\n");
  return (w / b <= 2.0 && !timeouts) ? 0 : 1;
}
