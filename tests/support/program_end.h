#pragma once
// A program's end, checked in the child of a death test. The child runs with the "threadsafe"
// death-test style, so it starts from the test program's own offscreen QApplication; it makes the
// program's context (watched) and windows, runs the program's end and leaves with the result of
// Exit_With_End_Facts.

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <string>
#include <vector>

class QObject;

namespace testenv {

// What the watched context saw when it was released.
struct Context_Release {
  bool released = false;
  bool application_lived = false;
};
Context_Release& Watched_Release();

// The lines a watched context and a watched window write on stderr when they are destroyed.
inline constexpr char kContextDestroyedLine[] = "[the watched context is destroyed]";
inline constexpr char kWindowDestroyedLine[] = "[the watched window is destroyed]";
void Write_Line(const char* line);

// The program's context type, noting its release.
template <class Ctx>
class Watched_Context : public Ctx {
 public:
  ~Watched_Context() override {
    Write_Line(kContextDestroyedLine);
    Watched_Release() = {true, QCoreApplication::instance() != nullptr};
  }
};

// Makes the window write its line when it is destroyed.
void Watch_Window(QObject* window);

// Ends the child as Qt ends a program whose display is lost: exit(1) called inside the event loop,
// so nothing returns to the program's main. The test's folder is removed first.
[[noreturn]] void Exit_Inside_Event_Loop(const std::string& folder);

// The stderr of a child in which neither the watched context nor the watched window was destroyed.
::testing::Matcher<const std::string&> Nothing_Destroyed();

// Ends the child: exit status 0 when no top-level window is left, the watched context was released
// while the QApplication lived, nothing in failed and no check of the child failed; otherwise each
// fact that failed on stderr and exit status 1. The test's folder is removed first (the child's
// fixture is never torn down).
[[noreturn]] void Exit_With_End_Facts(const std::string& folder, std::vector<std::string> failed = {});

}  // namespace testenv
