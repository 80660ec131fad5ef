#pragma once
// sounddesk's main window in tests: loaded with the start menu answered without showing it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/platform/known_folders.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sdtest {

// Fresh settings but for one record that keeps the last project closed: a fresh start opens the
// demo project that the default folders copy, so a start that is to show the start menu needs it.
// A settings file of the test's own stays as it is.
inline void Keep_Last_Project_Closed() {
  const std::string folder = known_folders::Special_Folder(known_folders::CSIDL_LOCAL_APPDATA) + "Korva/KLV/";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string file = folder + "KLV_Inits.ini";
  if (std::filesystem::exists(file, ec)) return;
  std::ofstream(file, std::ios::binary) << "\"LoadLastProjekt\",0\r\n";
}

// Loads the window; each start menu it shows is answered with choice (3: quit).
inline void Load_Main(sounddesk::Frm_Main& w, Integer choice = 3) {
  Keep_Last_Project_Closed();
  w.Show_Start_Menu = [choice] { sounddesk::ctx().StartMode = choice; };
  w.Quit = [] {};
  w.Form_Load({});
}

// A test with the main window loaded (start menu answered with quit).
class MainWindowTest : public SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    w = std::make_unique<sounddesk::Frm_Main>();
    Load_Main(*w);
  }
  void TearDown() override {
    w.reset();
    SounddeskTest::TearDown();
  }
  std::unique_ptr<sounddesk::Frm_Main> w;
};

}  // namespace sdtest
