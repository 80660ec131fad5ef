/*
 * Checks the byte spacing helpers against a scripted clock. calibrate sends 40 bytes per round
 * with a pause after each, reads the round's time from the spacing's clock and rescales the
 * counter toward the target. send_preamble repeats a byte group with one pause per byte.
 * BusySpacing's pause must really take time, and more time for a larger count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "common/link/byte_spacing.h"

namespace {

// A spacing whose calibration rounds last the scripted milliseconds: every 40th pause (the end
// of a round of 20 byte pairs) moves its clock by the next duration.
class ScriptedSpacing : public devlink::ByteSpacing {
 public:
  explicit ScriptedSpacing(std::deque<std::int64_t> rounds) : rounds_(std::move(rounds)) {}
  void pause(long n) override {
    events.push_back("pause " + std::to_string(n));
    // The last duration is never popped, so it repeats for every later round: with {1000}, every
    // round lasts 1000 ms.
    if (++pauses_ % 40 == 0 && !rounds_.empty()) {
      now_ += rounds_.front();
      if (rounds_.size() > 1) rounds_.pop_front();
    }
  }
  std::int64_t clock_ms() override { return now_; }
  std::vector<std::string> events;

 private:
  std::deque<std::int64_t> rounds_;
  std::int64_t now_ = 1000;
  long pauses_ = 0;
};

struct CalCase {
  const char* name;
  int target;
  std::deque<std::int64_t> rounds;
  long counter;  // after the calibration
  bool ok;
  int tries;
};

class CalibrationTable : public ::testing::TestWithParam<CalCase> {};

TEST_P(CalibrationTable, TunesTheCounter) {
  const CalCase& c = GetParam();
  ScriptedSpacing s(c.rounds);
  std::vector<std::uint8_t> sent;
  devlink::Calibration r = devlink::calibrate([&](std::uint8_t b) { sent.push_back(b); s.events.push_back("send"); },
                                              s, c.target, 100000, 0xEF, 0xBF);
  EXPECT_EQ(r.counter, c.counter);
  EXPECT_EQ(r.ok, c.ok);
  EXPECT_EQ(static_cast<int>(r.tries.size()), c.tries);
  // Each round sends 20 pairs, 40 bytes, so the byte count is 40 times the number of rounds.
  EXPECT_EQ(sent.size(), 40u * r.tries.size());
  EXPECT_EQ(sent[0], 0xEF);
  EXPECT_EQ(sent[1], 0xBF);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, CalibrationTable,
    ::testing::Values(CalCase{"accepted_at_once", 50, {60}, 100000, true, 1},
                      CalCase{"short_round_taken_as_half_target", 50, {10, 55}, 200000, true, 2},
                      CalCase{"long_round_scales_down", 50, {500, 50}, 10000, true, 2},
                      CalCase{"never_below_1000", 50, {10000, 75}, 1000, true, 2},
                      CalCase{"target_40_lower_edge", 40, {40}, 100000, true, 1},
                      CalCase{"target_40_upper_edge", 40, {60}, 100000, true, 1},
                      CalCase{"target_40_too_long", 40, {61, 45}, 65574, true, 2},
                      CalCase{"target_40_too_short", 40, {39, 45}, 102564, true, 2},
                      CalCase{"gives_up_after_21_rounds", 50, {1000}, 1000, false, 21}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Calibration, EveryByteIsSentBeforeItsPauseAndTheNextRoundUsesTheNewCounter) {
  ScriptedSpacing s({500, 60});
  int pumps = 0;
  std::vector<devlink::CalibrationTry> seen;
  devlink::calibrate([&](std::uint8_t) { s.events.push_back("send"); }, s, 50, 100000, 0xEF, 0xBF,
                     [&] { ++pumps; }, [&](const devlink::CalibrationTry& t) { seen.push_back(t); });
  // Two rounds of 40 sends and 40 pauses give 160 events. Event 81 is the second round's first
  // pause, already using the counter 10000 set from the 500 ms round.
  ASSERT_EQ(s.events.size(), 160u);
  EXPECT_EQ(s.events[0], "send");
  EXPECT_EQ(s.events[1], "pause 100000");
  EXPECT_EQ(s.events[2], "send");
  EXPECT_EQ(s.events[81], "pause 10000");
  // The pump ran once for two rounds. The per-round callback reports each round's measured time
  // and the counter it used.
  EXPECT_EQ(pumps, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].elapsed, 500);
  EXPECT_EQ(seen[1].counter, 10000);
}

TEST(Preamble, SendsItsGroupsWithAPauseAfterEveryByte) {
  ScriptedSpacing s({0});
  std::vector<std::uint8_t> sent;
  devlink::send_preamble([&](std::uint8_t b) { sent.push_back(b); }, s, 1234, 10, {0xBF, 0xEF, 0xEF});
  // Ten repeats of the three-byte group give 30 bytes. This send callback records no event, so all
  // 30 events are pauses with the given counter.
  ASSERT_EQ(sent.size(), 30u);
  EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 6),
            (std::vector<std::uint8_t>{0xBF, 0xEF, 0xEF, 0xBF, 0xEF, 0xEF}));
  EXPECT_EQ(s.events.size(), 30u);
  EXPECT_EQ(s.events[0], "pause 1234");
  sent.clear();
  devlink::send_preamble([&](std::uint8_t b) { sent.push_back(b); }, s, 1, 3, {0xEF, 0xBF});
  EXPECT_EQ(sent, (std::vector<std::uint8_t>{0xEF, 0xBF, 0xEF, 0xBF, 0xEF, 0xBF}));
}

TEST(BusySpacing, ThePauseIsNotOptimisedAwayAndGrowsWithItsCount) {
  devlink::BusySpacing s;
  // The fastest of several runs, so that other work on the machine does not count.
  auto time = [&](long n) {
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      s.pause(n);
      best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  };
  double small = time(1000000);
  double large = time(4000000);
  EXPECT_GT(small, 0.1);
  EXPECT_GT(large, 2 * small);
}

}  // namespace
