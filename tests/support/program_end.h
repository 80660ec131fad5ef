#pragma once
// A program's end, checked in the child of a death test. The child runs with the "threadsafe"
// death-test style, so it starts from the test program's own offscreen QApplication; it makes the
// program's context (watched) and windows, runs the program's end and leaves with the result of
// Exit_With_End_Facts.

#include <QCoreApplication>
#include <string>
#include <vector>

namespace testenv {

// What the watched context saw when it was released.
struct Context_Release {
  bool released = false;
  bool application_lived = false;
};
Context_Release& Watched_Release();

// The program's context type, noting its release.
template <class Ctx>
class Watched_Context : public Ctx {
 public:
  ~Watched_Context() override { Watched_Release() = {true, QCoreApplication::instance() != nullptr}; }
};

// Ends the child: exit status 0 when no top-level window is left, the watched context was released
// while the QApplication lived, nothing in failed and no check of the child failed; otherwise each
// fact that failed on stderr and exit status 1. The test's folder is removed first (the child's
// fixture is never torn down).
[[noreturn]] void Exit_With_End_Facts(const std::string& folder, std::vector<std::string> failed = {});

}  // namespace testenv
