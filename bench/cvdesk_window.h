// The set-up of the benchmarks that measure cvdesk's main window: a home of their own, the
// offscreen platform, a cvdesk context with scripted dialogs and the loaded, shown main window.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace bench {

class Cvdesk_Window {
 public:
  Cvdesk_Window(int& argc, char** argv) : app_((prepare(home_), argc), argv) {
    std::setlocale(LC_NUMERIC, "C");
    install_context(std::make_unique<CvdeskContext>());
    common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
    w = new Frm_Main;
    w->Form_Load({});
    w->show();
    QApplication::setActiveWindow(w);
  }
  QApplication& app() { return app_; }
  Frm_Main* w = nullptr;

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
