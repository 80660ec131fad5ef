#pragma once
// Calibrated byte spacing of the rail link. The device needs pauses of about a millisecond between
// the timing and preamble bytes, shorter than a timer tick, so they are made by a pause whose cost
// is linear in its count (a counted busy loop the compiler cannot remove, never a sleep). The count
// is calibrated against the millisecond clock so that 20 rounds of two bytes and two pauses take
// between the target and 1.5 x the target.
//
// The pause and the clock sit behind one interface so that tests can give a calibration round a
// chosen duration.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace devlink {

class ByteSpacing {
 public:
  virtual ~ByteSpacing() = default;
  // Counts from 0 to n in an empty loop.
  virtual void pause(long n) = 0;
  // Millisecond clock of the calibration (the system's, not the tick clock).
  virtual std::int64_t clock_ms() = 0;
  // Spins (without pumping messages) until the clock has advanced at least ms.
  virtual void spin_ms(int ms);
};

// Counted busy loop and the steady clock.
class BusySpacing : public ByteSpacing {
 public:
  void pause(long n) override;
  std::int64_t clock_ms() override;
};

// The spacing the link uses: BusySpacing unless a test installed another.
ByteSpacing& default_spacing();
void set_default_spacing(std::shared_ptr<ByteSpacing> s);  // nullptr = BusySpacing again

struct CalibrationTry {
  int index;
  long counter;       // the counter this round ran with
  std::int64_t elapsed;  // measured milliseconds
};

struct Calibration {
  long counter = 100000;  // the counter to use from now on
  bool ok = false;
  std::vector<CalibrationTry> tries;
};

// One correction step: the counter for the next round after a round of elapsed ms that was not
// accepted (elapsed below half the target is taken as half the target; at least 1000).
long corrected_counter(long counter, std::int64_t elapsed, int target_ms);
// Whether a round of elapsed ms is accepted for the target.
bool round_accepted(std::int64_t elapsed, int target_ms);

// Runs up to 21 calibration rounds: each sends 20 times byte a, pause, byte b, pause (every byte
// written and drained before its pause). send(byte) writes and drains one byte; between rounds
// pump() lets messages run; after each round on_try is told the round's figures.
Calibration calibrate(const std::function<void(std::uint8_t)>& send, ByteSpacing& spacing,
                      int target_ms, long start_counter, std::uint8_t a, std::uint8_t b,
                      const std::function<void()>& pump = {},
                      const std::function<void(const CalibrationTry&)>& on_try = {});

// Sends count groups of the pattern (for example BF EF EF, or EF BF), each byte followed by a
// pause of counter. Returns the milliseconds it took on the spacing's clock.
std::int64_t send_preamble(const std::function<void(std::uint8_t)>& send, ByteSpacing& spacing,
                           long counter, int count, const std::vector<std::uint8_t>& pattern);

}  // namespace devlink
