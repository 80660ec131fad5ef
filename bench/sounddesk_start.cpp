// From process start to the start menu shown: sounddesk (its whole start-up up to the start menu,
// offscreen, the program's look and texts) against a minimal Qt Widgets program that shows one
// dialog (see bench/start_race.h). Target: sounddesk's median at most twice the minimal program's.
//
// The children's settings are fresh but for one record that keeps the last project closed: a fresh
// start opens the demo project that Check_Default_Folders copies, and then shows no start menu.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <clocale>

#include "bench/start_race.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/port_scan.h"
#include "common/ui/windows/app_look.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_start.h"

namespace {

int sounddesk_child(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<sounddesk::SounddeskContext>());
  // A dialog here would be a failure of the start: it answers at once.
  common_ctx().set_dialogs(std::make_shared<ui::ScriptedDialogs>());
  // As the program starts: the port list gathered meanwhile, the pages made after the menu.
  serial::PortScan ports = serial::PortScan::start();
  ui::Set_Up_Program_Look();
  bool shown = false;
  {
    sounddesk::Frm_Main w(nullptr, sounddesk::Frm_Main::Page_Build::After_Start_Menu);
    w.Start_Ports = std::move(ports);
    w.Show_Start_Menu = [&w, &shown] {
      sounddesk::frm_start menu(&w);
      bench::Exec_Reporting(menu);
      shown = true;
      sounddesk::ctx().StartMode = 3;
    };
    w.Form_Load({});
  }
  install_context(nullptr);
  return shown ? 0 : 1;
}

// The one settings record: do not open the last project.
void keep_last_project_closed(const QString& home) {
  const QString folder = home + "/.config/Korva/KLV";
  QDir().mkpath(folder);
  QFile f(folder + "/KLV_Inits.ini");
  if (f.open(QIODevice::WriteOnly)) f.write("\"LoadLastProjekt\",0\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString(argv[1]) : QString();
  if (mode == "--minimal") return bench::Minimal_Dialog_Child(argc, argv);
  if (mode == "--sounddesk") return sounddesk_child(argc, argv);
  bench::Start_Race race{"sounddesk", "start menu shown", "--sounddesk", "--minimal"};
  race.prepare_home = keep_last_project_closed;
  return bench::Run_Start_Race(argc, argv, race);
}
