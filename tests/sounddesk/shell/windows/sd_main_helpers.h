#pragma once
// sounddesk's main window in tests: loaded with the start menu answered without showing it.

#include <memory>

#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sdtest {

// Loads the window; each start menu it shows is answered with choice (3: quit).
inline void Load_Main(sounddesk::Frm_Main& w, Integer choice = 3) {
  w.Show_Start_Menu = [choice] { sounddesk::ctx().StartMode = choice; };
  w.Quit = [] {};
  w.Form_Load({});
}

}  // namespace sdtest
