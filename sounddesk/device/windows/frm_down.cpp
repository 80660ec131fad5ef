/*
 * Runs the online update check in a dialog. Each non-spontaneous show arms Check_Pending and
 * disables Ok, then posts Form_Activate to the event loop. Form_Activate runs the check once,
 * adding each step to the list.
 */
#include "sounddesk/device/windows/frm_down.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/platform/version.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_down::frm_down(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_down");
  setWindowTitle("Software Update");
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  QFont f = List1->font();
  f.setFamily("Tahoma");
  List1->setFont(f);
  ui::Wrap_List_Lines(*List1);
  cmd_ende = new QPushButton("Ok", this);
  cmd_ende->setObjectName("cmd_ende");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(List1);
  lay->addWidget(cmd_ende);
  resize(420, 260);
  connect(cmd_ende, &QPushButton::clicked, this, [this] { accept(); });
}

void frm_down::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous shows, such as restoring from minimised, do not start a new check.
  if (e->spontaneous()) return;
  Check_Pending = true;
  cmd_ende->setEnabled(false);
  QPointer<frm_down> self(this);
  // QPointer keeps the posted call from using a dialog deleted before it runs.
  QTimer::singleShot(0, this, [self] {
    if (self) ui::run_guarded([&] { self->Form_Activate(); });
  });
}

void frm_down::Form_Activate() {
  if (!Check_Pending) return;
  Check_Pending = false;
  Online_Update u;
  u.Prg_Version = ctx().Version_String.empty() ? Program_Version_String() : ctx().Version_String;
  u.add_line = [this](const std::string& text) {
    ui::Add_List_Line(*List1, QString::fromStdString(text));
    // Selecting the last row keeps the newest line in view.
    List1->setCurrentRow(List1->count() - 1);
  };
  // The check runs synchronously here, so Ok is enabled again only after it has finished.
  u.Run();
  cmd_ende->setEnabled(true);
}

}  // namespace sounddesk
