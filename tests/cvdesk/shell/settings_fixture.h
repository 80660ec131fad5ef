#pragma once
// Ground for the settings and folder tests of cvdesk: a fresh cvdesk context whose folders lie in
// the test's private home, one 1920 x 1080 monitor, and a main window stand-in.

#include <QDir>
#include <string>

#include "common/platform/codepage.h"
#include "common/platform/mod_monitor.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "common/platform/main_window_geometry.h"
#include "tests/support/plain_main_window.h"
#include "tests/support/test_env.h"

namespace cvdesk_test {

using testenv::Plain_Main_Window;

class SettingsTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    c = &install<CvdeskContext>();
    c->Settings_Path = tmp() + "settings/";
    QDir().mkpath(QString::fromStdString(c->Settings_Path));
    c->Inits_Ini_Path = c->Settings_Path + "Inits.ini";
    c->Desktop_Path = home() + "Desktop/";
    mod_monitor::Init_Monitors({{0, 0, 1920, 1080}});  // 28800 x 16200 twips
    c->Main_Geometry = &main;
  }
  std::string settings_file() const { return c->Settings_Path + "cvdesk_Inits.ini"; }
  // Writes the settings file from UTF-8 text (stored as Windows-1252).
  void write_settings(const std::string& text) { testenv::write_file(settings_file(), cp1252::from_utf8(text)); }

  CvdeskContext* c = nullptr;
  Plain_Main_Window main;
};

}  // namespace cvdesk_test
