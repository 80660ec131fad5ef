#pragma once
// Makes every file write of this process beyond a few bytes fail while the guard lives, the way a
// full disk does. Works for root too (permissions would not stop root), so save-failure tests run
// the same on every machine.

#include <sys/resource.h>

#include <csignal>

namespace testenv {

class FailingWrites {
 public:
  explicit FailingWrites(rlim_t max_bytes = 8) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = max_bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FailingWrites() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace testenv
