/*
 * Builds the modal settings dialog from controls placed in twips, wires each control to a guarded
 * handler and then loads the current values into it. The port combo mirrors ports_, a list of
 * choices built from the detected serial ports and the context's Comport, and combo row i always
 * stands for ports_[i], which combo_com_Click relies on. Choosing a port writes ctx().Comport at
 * once. The set folder reaches ctx().StdSetdir only through OK, and Cancel just rejects.
 */
#include "setdesk/windows/frm_settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/platform/dialogs.h"
#include "common/platform/serial_control.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/windows/sd_controls.h"

namespace setdesk {

frm_Settings::frm_Settings(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_Settings");
  setWindowTitle("Settings");
  setModal(true);
  Frame1 = sd::make<QGroupBox>(this, "Frame1", {120, 60, 6600, 900}, "Standard Pfade");
  Label1 = sd::make<QLabel>(Frame1, "Label1", {120, 400, 900, 255}, "CV Sets:");
  txt_std_set_pfad = sd::make<QLineEdit>(Frame1, "txt_std_set_pfad", {1080, 360, 4800, 315});
  cmd_change_set_path = sd::make<QPushButton>(Frame1, "cmd_change_set_path", {5940, 360, 480, 315}, "...");
  Frame2 = sd::make<QGroupBox>(this, "Frame2", {120, 1080, 6600, 900}, "Lodra");
  Label2 = sd::make<QLabel>(Frame2, "Label2", {120, 400, 1300, 255}, "Schnittstelle:");
  combo_com = sd::make<QComboBox>(Frame2, "combo_com", {1440, 360, 3600, 315});
  cmd_search = sd::make<QPushButton>(Frame2, "cmd_search", {5160, 340, 1260, 360}, "Suchen");
  btn_ok = sd::make<QPushButton>(this, "btn_ok", {4080, 2160, 1260, 420}, "OK");
  btn_cancel = sd::make<QPushButton>(this, "btn_cancel", {5460, 2160, 1260, 420}, "Cancel");
  setFixedSize(twips::to_px(6840), twips::to_px(2760));

  connect(combo_com, &QComboBox::activated, this, ui::guarded([this](int i) { combo_com_Click(i); }));
  connect(cmd_search, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_search_Click(); }));
  connect(cmd_change_set_path, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_change_set_path_Click(); }));
  connect(btn_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { btn_ok_Click(); }));
  connect(btn_cancel, &QPushButton::clicked, this, [this](bool) { reject(); });
  // Form_Load runs last, so every control it fills already exists.
  ui::run_guarded([this] { Form_Load(); });
}

void frm_Settings::Form_Load() {
  Fill_Com_List();
  txt_std_set_pfad->setText(QString::fromStdString(ctx().StdSetdir));
}

void frm_Settings::Fill_Com_List() {
  ports_ = ui::Port_Choices(serial::list_ports(), ctx().Comport);
  combo_com->clear();
  for (const auto& p : ports_) combo_com->addItem(QString::fromStdString(p.Caption));
  select_port();
}

// Ensure_Port_Choice can leave ports_ longer than the combo, and the loop appends captions for the
// extra choices so that combo rows and ports_ stay aligned before the index is set.
void frm_Settings::select_port() {
  const int i = ui::Ensure_Port_Choice(ports_, ctx().Comport);
  for (int k = combo_com->count(); k < static_cast<int>(ports_.size()); ++k)
    combo_com->addItem(QString::fromStdString(ports_[static_cast<std::size_t>(k)].Caption));
  combo_com->setCurrentIndex(i);
}

void frm_Settings::combo_com_Click(int index) {
  if (index < 0 || index >= static_cast<int>(ports_.size())) return;
  ctx().Comport = ports_[static_cast<std::size_t>(index)].Path;
}

// The context's interface search runs only when it is set, and the port is then reselected from
// ctx().Comport, which the search may have changed.
void frm_Settings::cmd_search_Click() {
  if (ctx().Show_Interface_Search) ctx().Show_Interface_Search();
  select_port();
}

// A cancelled or empty choice leaves the box as it was. A chosen folder is made to end in '/', for
// example "/data/sets" becomes "/data/sets/".
void frm_Settings::cmd_change_set_path_Click() {
  const auto folder = ctx().dialogs().pick_folder(OwnText("setdesk_choose_set_folder"), txt_std_set_pfad->text().toStdString());
  if (!folder || folder->empty()) return;
  std::string path = *folder;
  if (path.back() != '/') path += '/';
  txt_std_set_pfad->setText(QString::fromStdString(path));
}

// StdSetdir is written only here and takes the box text as it stands, so a path typed without a
// final '/' is stored without one.
void frm_Settings::btn_ok_Click() {
  ctx().StdSetdir = txt_std_set_pfad->text().toStdString();
  accept();
}

}  // namespace setdesk
