#include "tests/support/program_end.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace testenv {

Context_Release& Watched_Release() {
  static Context_Release r;
  return r;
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
