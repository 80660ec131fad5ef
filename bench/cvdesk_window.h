// The set-up of the benchmarks that measure cvdesk's main window: a home of their own, the
// offscreen platform, a cvdesk context with scripted dialogs and the loaded, shown main window.
#pragma once

#include <memory>

#include "bench/offscreen_app.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace bench {

class Cvdesk_Window {
 public:
  Cvdesk_Window(int& argc, char** argv) : app_(argc, argv) {
    install_context(std::make_unique<CvdeskContext>());
    common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
    w = new Frm_Main;
    w->Form_Load({});
    w->show();
    QApplication::setActiveWindow(w);
  }
  QApplication& app() { return app_.app(); }
  Frm_Main* w = nullptr;

 private:
  Offscreen_App app_;
};

}  // namespace bench
