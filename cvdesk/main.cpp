#include <QApplication>
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "common/ui/windows/app_look.h"
#include "common/ui/windows/qt_dialogs.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  install_context(std::make_unique<CvdeskContext>());
  common_ctx().set_dialogs(std::make_shared<ui::QtDialogs>());
  ui::Set_Up_Program_Look();

  std::vector<std::string> args;
  for (const QString& a : app.arguments().mid(1)) args.push_back(a.toStdString());

  auto* w = new Frm_Main;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->Form_Load(args);
  ui::Follow_Language();  // the language of the settings read at start
  if (w->Batch_Mode()) {
    // The batch run ends with the normal shutdown, without showing the window.
    return cvdesk::End_Program(w->End_Batch_Run(std::cerr));
  }
  w->show();
  return cvdesk::End_Program(app.exec());
}
