#include "cvdesk/shell/windows/frm_main.h"

#include <QCloseEvent>

#include "common/platform/special_folders.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/mod_getfolder.h"
#include "cvdesk/shell/mod_save_settings.h"

Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  auto& c = cvdesk::ctx();
  c.frm_main = this;
  c.Main_Geometry = this;
  Form_Initialize();
}

Frm_Main::~Frm_Main() {
  auto& c = cvdesk::ctx();
  if (c.frm_main == this) c.frm_main = nullptr;
  if (c.Main_Geometry == this) c.Main_Geometry = nullptr;
}

void Frm_Main::Form_Initialize() {
  auto& c = cvdesk::ctx();
  c.Prg_Closing = false;
  InitPaths();
  // What the installer would have put into the shared data folder.
  special_folders::Install_Shared_Data(c.Shared_Data_Path);
  InitFirstStartAndLanguage();
}

void Frm_Main::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  mod_monitor::Init_Monitors();
  LoadSettings();
  InitFilterDir();
}

bool Frm_Main::ConfirmShutdown() {
  cvdesk::ctx().Prg_Closing = true;
  SaveSettings();
  return true;
}

mod_monitor::Form_Geometry Frm_Main::Geometry() const { return mod_monitor::Form_Geometry_Of(this); }

void Frm_Main::set_Geometry(const mod_monitor::Form_Geometry& g) { mod_monitor::Apply_Form_Geometry(this, g); }

void Frm_Main::showEvent(QShowEvent* e) {
  Form_Load();
  QMainWindow::showEvent(e);
}

void Frm_Main::closeEvent(QCloseEvent* e) {
  if (ConfirmShutdown()) e->accept();
  else e->ignore();
}
