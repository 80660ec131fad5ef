#include "cvdesk/shell/windows/frm_main.h"

#include "cvdesk/shell/cvdesk_context.h"

Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  cvdesk::ctx().frm_main = this;
}

Frm_Main::~Frm_Main() {
  if (cvdesk::ctx().frm_main == this) cvdesk::ctx().frm_main = nullptr;
}
