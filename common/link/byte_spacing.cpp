/*
 * Implements the calibrated spacing. BusySpacing gives the counted loop and the steady clock, and
 * default_spacing returns it unless a test installed another. calibrate corrects the count each
 * round with corrected_counter until round_accepted passes.
 */
#include "common/link/byte_spacing.h"

#include <chrono>

#include "common/platform/vb.h"

namespace devlink {

void ByteSpacing::spin_ms(int ms) {
  std::int64_t t0 = clock_ms();
  // Spins on the spacing's own clock, so a test clock decides how long it lasts.
  while (clock_ms() - t0 < ms) {
  }
}

void BusySpacing::pause(long n) {
  // Every step stores to a volatile, so the loop stays and its cost is linear in n.
  volatile long sink = 0;
  for (long i = 0; i <= n; ++i) sink = i;
  (void)sink;
}

std::int64_t BusySpacing::clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
std::shared_ptr<ByteSpacing>& installed() {
  // Created on first use and shared by default_spacing and set_default_spacing.
  static std::shared_ptr<ByteSpacing> s;
  return s;
}
}  // namespace

ByteSpacing& default_spacing() {
  static BusySpacing busy;
  auto& s = installed();
  return s ? *s : busy;
}

void set_default_spacing(std::shared_ptr<ByteSpacing> s) { installed() = std::move(s); }

bool round_accepted(std::int64_t elapsed, int target_ms) {
  // Inclusive at both ends: for a 20 ms target, 20 to 30 ms pass.
  return elapsed >= target_ms && static_cast<double>(elapsed) <= 1.5 * target_ms;
}

long corrected_counter(long counter, std::int64_t elapsed, int target_ms) {
  double e = static_cast<double>(elapsed);
  // The new count is counter x target / elapsed, with elapsed raised to half the target. A counter
  // of 100000 taking 40 ms for a 20 ms target gives 50000; 5 ms counts as 10 and gives 200000.
  if (e < target_ms / 2.0) e = vb::CLng(target_ms / 2.0);
  if (e <= 0) e = 1;
  double n = static_cast<double>(counter) / e * target_ms;
  // Capped at 2e9 before conversion, then held at 1000 or more.
  long r = n > 2.0e9 ? 2000000000L : static_cast<long>(vb::CLng(n));
  return r < 1000 ? 1000 : r;
}

Calibration calibrate(const std::function<void(std::uint8_t)>& send, ByteSpacing& spacing,
                      int target_ms, long start_counter, std::uint8_t a, std::uint8_t b,
                      const std::function<void()>& pump,
                      const std::function<void(const CalibrationTry&)>& on_try) {
  Calibration c;
  c.counter = start_counter;
  // t runs from 0 to 20, so there are 21 rounds; if none passes, ok stays false and counter holds
  // the correction after the last one.
  for (int t = 0; t <= 20; ++t) {
    std::int64_t t0 = spacing.clock_ms();
    for (int i = 0; i < 20; ++i) {
      send(a);
      spacing.pause(c.counter);
      send(b);
      spacing.pause(c.counter);
    }
    std::int64_t elapsed = spacing.clock_ms() - t0;
    CalibrationTry tr{t, c.counter, elapsed};
    c.tries.push_back(tr);
    if (on_try) on_try(tr);
    c.ok = round_accepted(elapsed, target_ms);
    if (c.ok) break;
    c.counter = corrected_counter(c.counter, elapsed, target_ms);
    if (pump) pump();
  }
  return c;
}

std::int64_t send_preamble(const std::function<void(std::uint8_t)>& send, ByteSpacing& spacing,
                           long counter, int count, const std::vector<std::uint8_t>& pattern) {
  std::int64_t t0 = spacing.clock_ms();
  for (int i = 0; i < count; ++i) {
    for (std::uint8_t byte : pattern) {
      send(byte);
      spacing.pause(counter);
    }
  }
  return spacing.clock_ms() - t0;
}

}  // namespace devlink
