/*
 * Builds a fixed-size modal dialog with one prompt label, one text box and OK and Cancel buttons.
 * set_Prompt and set_DefaultText keep the text and show it at once. OK copies the box into result_
 * and accepts. Cancel, Escape and the close box end through the base reject without touching
 * result_.
 */
#include "common/ui/windows/frm_get_string.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"

frm_get_string::frm_get_string(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_get_string");
  setWindowTitle(QStringLiteral("Eingabe"));
  setModal(true);
  setFixedSize(twips::to_px(4710), twips::to_px(2340));

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  // Long prompts wrap inside the two-line-high label.
  Label1->setWordWrap(true);
  ui::place_twips(Label1, 240, 180, 4230, 615);
  Text1 = new QLineEdit(this);
  Text1->setObjectName("Text1");
  ui::place_twips(Text1, 240, 840, 4230, 420);
  cmd_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmd_cancel->setObjectName("cmd_cancel");
  cmd_cancel->setAutoDefault(false);
  ui::place_twips(cmd_cancel, 240, 1560, 1455, 495);
  cmd_ok = new QPushButton(QStringLiteral("OK"), this);
  cmd_ok->setObjectName("cmd_ok");
  // OK is the default button, so Return in the box confirms the input.
  cmd_ok->setDefault(true);
  ui::place_twips(cmd_ok, 3015, 1560, 1455, 495);

  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_cancel, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cancel_Click(); }));
}

void frm_get_string::set_Prompt(const std::string& text) {
  prompt_ = text;
  Label1->setText(QString::fromStdString(text));
}

void frm_get_string::set_DefaultText(const std::string& text) {
  default_text_ = text;
  Text1->setText(QString::fromStdString(text));
}

void frm_get_string::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Whole default text is selected, so the first key typed replaces it.
  Text1->selectAll();
  Text1->setFocus();
}

void frm_get_string::cmd_ok_Click() {
  result_ = Text1->text().toStdString();
  accept();
}

void frm_get_string::cmd_cancel_Click() { QDialog::reject(); }

// Escape and the close box take the Cancel path; cmd_cancel_Click calls the base reject, so this
// does not recurse.
void frm_get_string::reject() { cmd_cancel_Click(); }
