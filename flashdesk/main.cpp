#include <QApplication>
#include <clocale>

#include "common/platform/known_folders.h"
#include "common/ui/windows/app_look.h"
#include "common/ui/windows/qt_dialogs.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/windows/frm_du_com.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<FlashdeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  ui::Set_Up_Program_Look();
  flashdesk::ctx().Quit_Program = [] { QCoreApplication::exit(0); };
  // The installer's part: the shared data folder holds the shipped files (the language texts).
  using namespace known_folders;
  if (const std::string shared = Special_Folder(CSIDL_COMMON_APPDATA); !shared.empty())
    Install_Shared_Data(shared + "Korva/KLV/");
  auto* w = new frm_Du_Com;
  w->setAttribute(Qt::WA_DeleteOnClose);
  ui::Follow_Language();  // the language of the settings read at start
  w->show();
  return flashdesk::End_Program(app.exec());
}
