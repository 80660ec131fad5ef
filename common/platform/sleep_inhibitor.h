#pragma once
// Keeps the computer from going to sleep while a long device transfer runs (a sound load). On
// Linux the login manager takes a "sleep" inhibitor lock in "block" mode over the system D-Bus
// and holds it as long as the returned file descriptor stays open. Without a system bus (or
// without a login manager) holding does nothing; that is logged once per run.
//
// Users hold the lock through an Inhibit_Sleep guard:
//   platform::Inhibit_Sleep hold("Sound wird in den Decoder geladen");
// Tests install a recording stand-in with set_sleep_inhibitor().

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SleepInhibitor {
 public:
  virtual ~SleepInhibitor() = default;
  // Takes the lock (nested takes are counted; the lock goes with the last release).
  virtual void acquire(const std::string& why) = 0;
  virtual void release() = 0;
  // Whether a take is outstanding.
  virtual bool held() const = 0;
};

// The inhibitor of the login manager (a no-op logged once when there is no system bus).
SleepInhibitor& system_sleep_inhibitor();
// The inhibitor in use: a test's stand-in while one is installed, else the system's.
SleepInhibitor& sleep_inhibitor();
void set_sleep_inhibitor(std::shared_ptr<SleepInhibitor> s);  // nullptr = the system's again

// A stand-in that only records what was asked of it.
class RecordingSleepInhibitor : public SleepInhibitor {
 public:
  void acquire(const std::string& why) override;
  void release() override;
  bool held() const override { return depth_ > 0; }
  // "acquire: <why>" and "release" in call order.
  std::vector<std::string> calls;

 private:
  int depth_ = 0;
};

// Holds the inhibitor of sleep_inhibitor() for its lifetime.
class Inhibit_Sleep {
 public:
  explicit Inhibit_Sleep(const std::string& why);
  ~Inhibit_Sleep();
  Inhibit_Sleep(const Inhibit_Sleep&) = delete;
  Inhibit_Sleep& operator=(const Inhibit_Sleep&) = delete;

 private:
  std::shared_ptr<SleepInhibitor> keep_;  // keeps a test's stand-in alive until released
  SleepInhibitor* s_;
};

}  // namespace platform
