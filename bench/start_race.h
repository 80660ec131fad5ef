// Process start against a minimal Qt Widgets program: the benchmark program starts itself again as
// a child in one of two modes, interleaved in the same run; the time runs from starting the child
// to the child's report that its window shows. Each start benchmark gives the program's child and
// the minimal child; Run_Start_Race runs both, prints the medians and their ratio and succeeds
// when the ratio is at most the target.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/timing.h"

namespace bench {

inline constexpr char kShown[] = "shown";

// Reports once the window has been shown and the event loop has handled what the showing posted,
// then ends the event loop.
inline void Report_Shown(QWidget& w) {
  w.show();
  QTimer::singleShot(0, qApp, [] {
    std::puts(kShown);
    std::fflush(stdout);
    qApp->quit();
  });
}

// Runs the dialog modally and reports once it shows; it closes itself right after.
inline int Exec_Reporting(QDialog& d) {
  QTimer::singleShot(0, &d, [&d] {
    std::puts(kShown);
    std::fflush(stdout);
    d.reject();
  });
  return d.exec();
}

// The minimal programs to race against: one main window, or one modal dialog.
inline int Minimal_Main_Window_Child(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.resize(966, 860);
  Report_Shown(w);
  return app.exec();
}

inline int Minimal_Dialog_Child(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog d;
  d.resize(480, 360);
  Exec_Reporting(d);
  return 0;
}

// Milliseconds from starting the child to its report; negative when it failed.
inline double Run_Child(const QString& self, const QString& mode, const QProcessEnvironment& env) {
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

struct Start_Race {
  const char* program;     // the name printed
  const char* what;        // what "shown" means, printed
  QString program_mode;    // e.g. "--cvdesk"
  QString minimal_mode;    // e.g. "--minimal"
  int runs = 9;
  double target = 2.0;
  // Prepares the children's home once, before the warming-up starts (may be empty).
  std::function<void(const QString& home)> prepare_home;
};

// The parent: offscreen children in a home of their own (folders and shared data are set up by the
// first, warming-up start).
inline int Run_Start_Race(int argc, char** argv, const Start_Race& race) {
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  if (race.prepare_home) race.prepare_home(home.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", home.path());
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
    env.remove(var);
  const QString self = QCoreApplication::applicationFilePath();
  if (Run_Child(self, race.program_mode, env) < 0 || Run_Child(self, race.minimal_mode, env) < 0) {
    std::fprintf(stderr, "a child did not show its window\n");
    return 1;
  }
  std::vector<double> program, minimal;
  for (int i = 0; i < race.runs; ++i) {
    minimal.push_back(Run_Child(self, race.minimal_mode, env));
    program.push_back(Run_Child(self, race.program_mode, env));
  }
  if (*std::min_element(program.begin(), program.end()) < 0 || *std::min_element(minimal.begin(), minimal.end()) < 0) {
    std::fprintf(stderr, "a child did not show its window\n");
    return 1;
  }
  const double p = median(program), m = median(minimal);
  const double ratio = p / m;
  std::printf("start to %s, median of %d: %s %.1f ms, minimal Qt program %.1f ms, ratio %.2f (target <= %.0f)\n",
              race.what, race.runs, race.program, p, m, ratio, race.target);
  return ratio <= race.target ? 0 : 1;
}

}  // namespace bench
