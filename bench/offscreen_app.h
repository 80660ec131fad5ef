// The application a window benchmark runs in: a home of its own (no settings of the user are read
// or written), the offscreen platform and the C number format.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>

namespace bench {

class Offscreen_App {
 public:
  Offscreen_App(int& argc, char** argv) : app_((prepare(home_), argc), argv) { std::setlocale(LC_NUMERIC, "C"); }
  QApplication& app() { return app_; }

 private:
  // Runs before the application exists: the environment it reads.
  static void prepare(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) qunsetenv(var);
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir home_;
  QApplication app_;
};

}  // namespace bench
