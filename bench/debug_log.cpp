// Logging into the command station's log window: 30 000 Print_List calls into the loaded, hidden
// window against appending the same lines one by one to a bare list widget, in the same run. The
// target is at most 2 times the bare list's time (best of three runs each).
#include <QApplication>
#include <QListWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/ui/windows/Frm_Debug_List.h"

namespace {

constexpr int kLines = 30000;
constexpr int kRuns = 3;

std::int64_t now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> make_lines() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) lines.push_back("senddcc 03 3F " + std::to_string(i % 256) + " 80");
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::vector<std::string> lines = make_lines();

  std::int64_t log_ns = -1, bare_ns = -1;
  for (int run = 0; run < kRuns; ++run) {
    {
      Debug_List log;
      log.Load().hide();
      const std::int64_t t0 = now_ns();
      for (const auto& l : lines) log.Print_List(l);
      const std::int64_t took = now_ns() - t0;
      if (log.Window()->List1->count() != kLines) {
        std::fprintf(stderr, "debug_log: the log window holds %d lines\n", log.Window()->List1->count());
        return 1;
      }
      log_ns = log_ns < 0 ? took : std::min(log_ns, took);
    }
    {
      QListWidget bare;
      const std::int64_t t0 = now_ns();
      for (const auto& l : lines) bare.addItem(QString::fromStdString(l));
      const std::int64_t took = now_ns() - t0;
      bare_ns = bare_ns < 0 ? took : std::min(bare_ns, took);
    }
  }
  const double ratio = static_cast<double>(log_ns) / static_cast<double>(bare_ns);
  std::printf("debug_log: %d Print_List calls %.3f s\n", kLines, log_ns / 1e9);
  std::printf("debug_log: %d bare list appends %.3f s\n", kLines, bare_ns / 1e9);
  const bool ok = ratio <= 2.0;
  std::printf("debug_log: ratio %.3f (target at most 2)  %s\n", ratio, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
