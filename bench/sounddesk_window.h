// The set-up of the benchmarks that measure sounddesk's windows: an offscreen application with a
// home of its own, a sounddesk context with scripted dialogs and the loaded main window (not shown).
#pragma once

#include <memory>

#include "bench/offscreen_app.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace bench {

class Sounddesk_Window {
 public:
  Sounddesk_Window(int& argc, char** argv) : app_(argc, argv) {
    install_context(std::make_unique<sounddesk::SounddeskContext>());
    common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
    w = new sounddesk::Frm_Main;
    w->Show_Start_Menu = [] { sounddesk::ctx().StartMode = 3; };
    w->Quit = [] {};
    w->Form_Load({});
  }
  QApplication& app() { return app_.app(); }
  sounddesk::Frm_Main* w = nullptr;

 private:
  Offscreen_App app_;
};

}  // namespace bench
