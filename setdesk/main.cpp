/*
 * Starts setdesk under Qt. It installs the program context with its dialogs and script host, sets
 * the program's look, loads and shows the main window, and hands the event loop's exit code to
 * End_Program.
 */
#include <QApplication>
#include <clocale>

#include "common/platform/known_folders.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/frm_log.h"
#include "common/ui/windows/qt_dialogs.h"
#include "setdesk/mod_main.h"
#include "setdesk/scripts/setdesk_script_host.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/windows/frm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set after QApplication, which adopts the system locale, so that C number conversions keep
  // using a dot.
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<SetdeskContext>());
  auto& c = setdesk::ctx();
  c.set_dialogs(std::make_shared<ui::QtDialogs>());
  c.Script_Host = std::make_shared<setdesk::Setdesk_Script_Host>();
  ui::Set_Up_Program_Look();
  c.Quit_Program = [] { QCoreApplication::exit(0); };

  auto* w = new setdesk::Frm_Main;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->Form_Load();
  ui::Follow_Language();
  w->show();
  return setdesk::End_Program(app.exec());
}
