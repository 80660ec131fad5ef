// From process start to a shown main window: cvdesk (its whole load with the empty start-up
// project, offscreen) against a minimal Qt Widgets program that shows one main window. Both are
// this program started again as a child in one of two modes, interleaved in the same run; the time
// runs from starting the child to the child's report that its window shows. Target: cvdesk's
// median at most twice the minimal program's.

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"
#include "bench/timing.h"

namespace {

using bench::median;

constexpr int kRuns = 9;
constexpr char kShown[] = "shown";

// Reports once the window has been shown and the event loop has handled what the showing posted.
int report_when_shown(QApplication& app, QWidget& w) {
  w.show();
  QTimer::singleShot(0, &app, [&] {
    std::puts(kShown);
    std::fflush(stdout);
    app.quit();
  });
  return app.exec();
}

int minimal_child(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.resize(966, 860);
  return report_when_shown(app, w);
}

int cvdesk_child(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<CvdeskContext>());
  // A dialog here would be a failure of the start: it answers at once.
  common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
  auto* w = new Frm_Main;
  w->Form_Load({});
  const int rc = report_when_shown(app, *w);
  delete w;
  install_context(nullptr);
  return rc;
}


// Milliseconds from starting the child to its report; negative when it failed.
double run_child(const QString& self, const QString& mode, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  p.start(self, {mode});
  double shown = -1;
  while (p.waitForReadyRead(30000)) {
    if (p.readAll().contains(kShown)) {
      shown = static_cast<double>(t.nsecsElapsed()) / 1e6;
      break;
    }
  }
  p.waitForFinished(30000);
  return p.exitCode() == 0 ? shown : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString(argv[1]) : QString();
  if (mode == "--minimal") return minimal_child(argc, argv);
  if (mode == "--cvdesk") return cvdesk_child(argc, argv);

  QCoreApplication app(argc, argv);
  // The children run offscreen in a home of their own (folders and shared data are set up by the
  // first, warming-up start).
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
    env.remove(var);
  const QString self = QCoreApplication::applicationFilePath();
  if (run_child(self, "--cvdesk", env) < 0 || run_child(self, "--minimal", env) < 0) {
    std::fprintf(stderr, "a child did not show its window\n");
    return 1;
  }
  std::vector<double> cvdesk, minimal;
  for (int i = 0; i < kRuns; ++i) {
    minimal.push_back(run_child(self, "--minimal", env));
    cvdesk.push_back(run_child(self, "--cvdesk", env));
  }
  if (*std::min_element(cvdesk.begin(), cvdesk.end()) < 0 || *std::min_element(minimal.begin(), minimal.end()) < 0) {
    std::fprintf(stderr, "a child did not show its window\n");
    return 1;
  }
  const double c = median(cvdesk), m = median(minimal);
  const double ratio = c / m;
  std::printf("start to shown window, median of %d: cvdesk %.1f ms, minimal Qt program %.1f ms, ratio %.2f (target <= 2)\n",
              kRuns, c, m, ratio);
  return ratio <= 2.0 ? 0 : 1;
}
