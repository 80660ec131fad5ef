/*
 * Builds a fixed-size modal dialog laid out in twips, where OK and Enter in the box both end in
 * cmd_ok_Click. Each showing and each return to the window focuses the box and selects its text,
 * so typing replaces the old value.
 */
#include "common/ui/windows/frm_Eingabe.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/handler_guard.h"

frm_Eingabe::frm_Eingabe(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_Eingabe");
  setWindowTitle("CV neuen Wert eingeben");
  setModal(true);
  setFixedSize(twips::to_px(3600), twips::to_px(1560));
  Label1 = new QLabel("Neuer CV-Wert", this);
  Label1->setObjectName("Label1");
  ui::place_twips(Label1, 240, 240, 3015, 285);
  txt_Eingabe = new QLineEdit(this);
  txt_Eingabe->setObjectName("txt_Eingabe");
  ui::place_twips(txt_Eingabe, 240, 600, 1455, 405);
  cmd_ok = new QPushButton("OK", this);
  cmd_ok->setObjectName("cmd_ok");
  // Not an auto default button; Enter in the box reaches cmd_ok_Click through returnPressed.
  cmd_ok->setAutoDefault(false);
  ui::place_twips(cmd_ok, 1920, 570, 1335, 465);
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(txt_Eingabe, &QLineEdit::returnPressed, this, ui::guarded([this] { cmd_ok_Click(); }));
}

void frm_Eingabe::Form_Activate() {
  txt_Eingabe->setFocus();
  txt_Eingabe->selectAll();
}

void frm_Eingabe::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

void frm_Eingabe::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frm_Eingabe::cmd_ok_Click() {
  // Example: "12.5" rounds to 12 and "13.5" to 14. "255.5" rounds to 256 and is refused.
  const double v = vb::RoundHalfEven(vb::Val(txt_Eingabe->text().toStdString()));
  // Only a byte is taken: the dialog stays open for anything else.
  if (v < 0 || v > 255) return;
  Output = static_cast<Byte>(v);
  accept();
}
