#include <QApplication>
#include <clocale>

#include "common/ui/windows/qt_dialogs.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/windows/frm_du_com.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<FlashdeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  flashdesk::ctx().Quit_Program = [] { QCoreApplication::exit(0); };
  auto* w = new frm_Du_Com;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return app.exec();
}
