/*
 * Dialog that runs the online update once, after it first appears, and lists each status line it
 * reports. Form_Activate wires the view's callbacks to the list, the locale's long date form and
 * ticks::do_events. It enables the close button when the run returns; until then closing and
 * Escape are refused.
 */
#include "flashdesk/windows/frm_down_du.h"

#include <QCloseEvent>
#include <QDate>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/platform/ticks.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/online_update.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "flashdesk/windows/fd_windows.h"

frm_down_DU::frm_down_DU(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_down_DU");
  setWindowTitle("Update Decoder Software");
  setModal(true);
  auto* lay = new QVBoxLayout(this);
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  ui::Wrap_List_Lines(*List1);
  cmd_ende = new QPushButton(QString::fromUtf8("Schließen"), this);
  cmd_ende->setObjectName("cmd_ende");
  lay->addWidget(List1);
  lay->addWidget(cmd_ende);
  connect(cmd_ende, &QPushButton::clicked, this, [this] { close(); });
  // Form_Load.
  cmd_ende->setText(QString::fromStdString(flashdesk::Texts(49)));
  cmd_ende->setEnabled(false);
  resize(480, 260);
}

void frm_down_DU::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The zero timer lets the dialog show and paint before the blocking update starts.
  if (first_activation_) QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frm_down_DU::Form_Activate() {
  // The flag makes the run happen once, even if the dialog is shown again.
  if (!first_activation_) return;
  first_activation_ = false;
  ui::run_guarded([this] {
    flashdesk::Online_Update_View v;
    v.add_line = [this](const std::string& line) { add_line(line); };
    v.long_date = [](const flashdesk::Civil_Date& d) {
      return QLocale().toString(QDate(d.year, d.month, d.day), QLocale::LongFormat).toStdString();
    };
    // Pumping events during the downloads lets the window repaint and receive close requests,
    // which closeEvent and reject turn away meanwhile.
    v.pump = [] { ticks::do_events(); };
    flashdesk::Run_Online_Update(v);
  });
  // Enabling the button is what lets closeEvent and reject close the dialog.
  cmd_ende->setEnabled(true);
}

void frm_down_DU::add_line(const std::string& line) { ui::Add_List_Line(*List1, QString::fromStdString(line)); }

void frm_down_DU::closeEvent(QCloseEvent* e) {
  // The window stays while the download runs.
  if (!cmd_ende->isEnabled()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void frm_down_DU::reject() {
  // Escape calls reject; it is ignored in the same way while the run lasts.
  if (cmd_ende->isEnabled()) QDialog::reject();
}
