/*
 * Two small modal dialogs with fixed German captions. frm_sample_fehlen shows a list of text lines
 * about samples and closes with OK; Show_Lines builds it on the stack and skips it when the list
 * is empty. frm_set_umbenennen edits the NAME of a steam or diesel set in the context through the
 * reference that Name() returns. Rename checks the index, loads the current name into the box and
 * runs the dialog, and OK writes the typed text back.
 */
#include "sounddesk/editing/windows/frm_sample_fehlen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

frm_sample_fehlen::frm_sample_fehlen(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_sample_fehlen");
  setWindowTitle("Warnung");
  setModal(true);
  Label1 = ui::make_twips<QLabel>(this, "Label1", 120, 120, 7215, 255);
  ui::set_caption(Label1, "Folgende Samples konnten nicht gefunden werden oder haben sich geändert!");
  lst_fehlen = ui::make_twips<QListWidget>(this, "lst_fehlen", 120, 480, 7215, 3075);
  // A sample's path is longer than the list is wide: it wraps at its folders.
  ui::Wrap_List_Lines(*lst_fehlen);
  cmd_ok = ui::make_twips<QPushButton>(this, "cmd_ok", 3120, 3825, 1215, 375);
  ui::set_caption(cmd_ok, "OK");
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { accept(); }));
  resize(twips::to_px(7575), twips::to_px(4965));
}

void frm_sample_fehlen::Show_Lines(const std::vector<std::string>& lines, QWidget* parent) {
  if (lines.empty()) return;
  // A stack object: exec blocks until OK or close, and the dialog is destroyed on return.
  frm_sample_fehlen w(parent);
  for (const auto& l : lines) w.lst_fehlen->addItem(QString::fromStdString(l));
  w.exec();
}

void frm_sample_fehlen::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Minimized windows are not laid out.
  if (!isMinimized()) Form_Resize();
}

void frm_sample_fehlen::Form_Resize() {
  const int w = static_cast<int>(twips::from_px(width()));
  const int h = static_cast<int>(twips::from_px(height()));
  // The list keeps 120-twip margins and leaves 1890 twips of height for the label and the button.
  // Sizes floor at 0 for very small windows.
  ui::place_twips(lst_fehlen, 120, 480, std::max(w - 360, 0), std::max(h - 1890, 0));
  const int button = static_cast<int>(twips::from_px(cmd_ok->width()));
  // Centres the button horizontally and keeps its width.
  ui::place_twips(cmd_ok, w / 2 - button / 2, std::max(h - 1140, 0), button, 375);
}

frm_set_umbenennen::frm_set_umbenennen(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_set_umbenennen");
  setWindowTitle("Set-Name ändern");
  setModal(true);
  // Fixed size, so no resize layout is needed.
  setFixedSize(twips::to_px(4215), twips::to_px(1575));
  Label1 = ui::make_twips<QLabel>(this, "Label1", 120, 120, 3975, 255);
  ui::set_caption(Label1, "Neuer Set-Name:");
  txt_set_name = ui::make_twips<QLineEdit>(this, "txt_set_name", 120, 420, 3975, 315);
  cmd_ok = ui::make_twips<QPushButton>(this, "cmd_ok", 1320, 960, 1335, 435);
  cmd_cancel = ui::make_twips<QPushButton>(this, "cmd_cancel", 2760, 960, 1335, 435);
  ui::set_caption(cmd_ok, "OK");
  ui::set_caption(cmd_cancel, "Cancel");
  cmd_ok->setDefault(true);
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_cancel, &QPushButton::clicked, this, ui::guarded([this](bool) { reject(); }));
}

std::string& frm_set_umbenennen::Name() {
  auto& c = ctx();
  const auto i = static_cast<std::size_t>(Set_Index);
  // A nonzero Set_Diesel picks DiSets, otherwise DSets. at() throws for an index outside the
  // vector; Rename keeps the index to 0..31.
  return Set_Diesel != 0 ? c.DiSets.at(i).NAME : c.DSets.at(i).NAME;
}

void frm_set_umbenennen::Form_Load() { txt_set_name->setText(QString::fromStdString(Name())); }

void frm_set_umbenennen::cmd_ok_Click() {
  // The name is stored even when unchanged, and the project is marked changed in either case.
  Name() = txt_set_name->text().toStdString();
  Set_Modified(true);
  accept();
}

void frm_set_umbenennen::Rename(Integer index, bool diesel, QWidget* parent) {
  // Other indices open nothing.
  if (index < 0 || index > 31) return;
  frm_set_umbenennen w(parent);
  w.Set_Index = index;
  w.Set_Diesel = diesel ? 1 : 0;
  w.Form_Load();
  w.exec();
}

}  // namespace sounddesk
