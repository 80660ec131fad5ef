/*
 * Starts the sounddesk program: it sets up the Qt application, the sounddesk context and its Qt
 * dialogs, starts the port scan, then builds the main window and loads it with the command-line
 * arguments. A start-menu quit ends the program before the window is shown; otherwise the Qt event
 * loop's exit code goes through End_Program.
 */
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "common/platform/port_scan.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/qt_dialogs.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Keeps the C library's number formatting and parsing on a decimal point, whatever the user's
  // locale.
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<sounddesk::SounddeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  // Listing the ports takes a while; it runs while the window is built.
  serial::PortScan ports = serial::PortScan::start();
  ui::Set_Up_Program_Look();

  std::vector<std::string> args;
  // mid(1) leaves out the program's own path.
  for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());

  auto* w = new sounddesk::Frm_Main(nullptr, sounddesk::Frm_Main::Page_Build::After_Start_Menu);
  w->Start_Ports = std::move(ports);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->Form_Load(args);
  if (sounddesk::ctx().StartMode == 3) return sounddesk::End_Program(0);  // quit from the start menu
  w->show();
  return sounddesk::End_Program(app.exec());
}
