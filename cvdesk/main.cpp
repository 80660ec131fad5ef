#include <QApplication>
#include <clocale>

#include "common/ui/windows/qt_dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<CvdeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  auto* w = new Frm_Main;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  return app.exec();
}
