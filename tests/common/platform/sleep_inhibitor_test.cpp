/*
 * Tests the sleep guard: Inhibit_Sleep acquires the installed inhibitor with its reason when built
 * and releases it when destroyed, nested guards keep it held until the last one ends, and the
 * system inhibitor counts its acquires without going below zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/platform/sleep_inhibitor.h"

namespace {

TEST(SleepInhibitor, GuardTakesAndReleasesTheInstalledInhibitor) {
  auto rec = std::make_shared<platform::RecordingSleepInhibitor>();
  platform::set_sleep_inhibitor(rec);
  {
    platform::Inhibit_Sleep outer("laden");
    EXPECT_TRUE(rec->held());
    {
      platform::Inhibit_Sleep inner("noch einmal");
    }
    // Still held, because the inner release does not undo the outer guard's acquire.
    EXPECT_TRUE(rec->held());
  }
  EXPECT_FALSE(rec->held());
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"acquire: laden", "acquire: noch einmal", "release", "release"}));
  platform::set_sleep_inhibitor(nullptr);
  EXPECT_EQ(&platform::sleep_inhibitor(), &platform::system_sleep_inhibitor());
}

TEST(SleepInhibitor, SystemInhibitorCountsItsTakesWithOrWithoutALoginManager) {
  platform::SleepInhibitor& s = platform::system_sleep_inhibitor();
  EXPECT_FALSE(s.held());
  s.acquire("eins");
  s.acquire("zwei");
  s.release();
  EXPECT_TRUE(s.held());
  s.release();
  EXPECT_FALSE(s.held());
  s.release();  // one release too many changes nothing
  EXPECT_FALSE(s.held());
}

}  // namespace
