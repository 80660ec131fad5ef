/*
 * Helps a child process check how the program ends and report the result through stderr and its
 * exit code. Watch_Window writes a fixed line when a window is destroyed, and Nothing_Destroyed
 * matches output that lacks both that line and the context's line. Exit_With_End_Facts collects
 * left-over top-level windows, the context's release state and any test failures, removes the
 * folder, and exits with 0 only when nothing was found. Exit_Inside_Event_Loop exits from within
 * the running event loop.
 */
#include "tests/support/program_end.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace testenv {

Context_Release& Watched_Release() {
  // A function-local static, so every caller sees the same record.
  static Context_Release r;
  return r;
}

void Write_Line(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  // Each line is flushed so that it reaches the output even when the process aborts right after.
  std::fflush(stderr);
}

void Watch_Window(QObject* window) {
  QObject::connect(window, &QObject::destroyed, [] { Write_Line(kWindowDestroyedLine); });
}

void Exit_Inside_Event_Loop(const std::string& folder) {
  QDir(QString::fromStdString(folder)).removeRecursively();
  // The zero timer makes the exit happen inside exec(). If exec returns instead, the line written
  // below and the abort mark that as a failure.
  QTimer::singleShot(0, [] { std::exit(1); });
  QCoreApplication::exec();
  Write_Line("the event loop ended without the exit");
  std::abort();
}

::testing::Matcher<const std::string&> Nothing_Destroyed() {
  using ::testing::HasSubstr;
  using ::testing::Not;
  return ::testing::AllOf(Not(HasSubstr(kContextDestroyedLine)), Not(HasSubstr(kWindowDestroyedLine)));
}

void Exit_With_End_Facts(const std::string& folder, std::vector<std::string> failed) {
  if (const QWidgetList left = QApplication::topLevelWidgets(); !left.isEmpty()) {
    std::string named;  // the menus and other popups among them unnamed
    for (const QWidget* w : left)
      if (w->windowType() != Qt::Popup) named += " " + w->objectName().toStdString();
    failed.push_back(std::to_string(left.size()) + " top-level windows are left:" + named);
  }
  if (!Watched_Release().released) failed.push_back("the context was not released");
  else if (!Watched_Release().application_lived) failed.push_back("the context was released after the QApplication");
  if (::testing::Test::HasFailure()) failed.push_back("a check of the child failed (above)");
  QDir(QString::fromStdString(folder)).removeRecursively();
  for (const std::string& f : failed) std::fprintf(stderr, "%s\n", f.c_str());
  std::fflush(stderr);
  std::exit(failed.empty() ? 0 : 1);
}

}  // namespace testenv
