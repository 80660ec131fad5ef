/*
 * Builds a fixed-size modal dialog with two labelled text boxes and two buttons. Get_2_Strings
 * empties both results, runs the dialog with exec and copies the results out. OK stores both box
 * texts before accepting. Cancel, Escape and the close box all go through cmd_cancel_Click, which
 * empties both results, so a cancelled dialog and two emptied boxes give the caller the same
 * answer.
 */
#include "common/ui/windows/frm_get_2_string.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "common/platform/twips.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/handler_guard.h"

frm_get_2_string::frm_get_2_string(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_get_2_string");
  // Caption, labels and box texts here are only start values; callers replace them before calling
  // Get_2_Strings.
  setWindowTitle(QString::fromUtf8("Set-Name ändern"));
  setModal(true);
  setFixedSize(twips::to_px(3975), twips::to_px(3135));

  Label1 = new QLabel(QString::fromUtf8("Neuer Set-Name:"), this);
  Label1->setObjectName("Label1");
  ui::place_twips(Label1, 240, 240, 3255, 375);
  Text1 = new QLineEdit("Text1", this);
  Text1->setObjectName("Text1");
  ui::place_twips(Text1, 240, 600, 3495, 420);
  Label2 = new QLabel(QString::fromUtf8("Neuer Set-Name:"), this);
  Label2->setObjectName("Label2");
  ui::place_twips(Label2, 240, 1320, 3255, 375);
  Text2 = new QLineEdit("Text2", this);
  Text2->setObjectName("Text2");
  ui::place_twips(Text2, 240, 1680, 3495, 420);
  cmd_cancel = new QPushButton("Cancel", this);
  cmd_cancel->setObjectName("cmd_cancel");
  // No button is default, so Return in a box does not end the dialog.
  cmd_cancel->setAutoDefault(false);
  ui::place_twips(cmd_cancel, 240, 2400, 1455, 495);
  cmd_ok = new QPushButton("OK", this);
  cmd_ok->setObjectName("cmd_ok");
  cmd_ok->setAutoDefault(false);
  ui::place_twips(cmd_ok, 2280, 2400, 1455, 495);

  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_cancel, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cancel_Click(); }));
}

void frm_get_2_string::showEvent(QShowEvent* e) {
  // Base handling runs first so the window is up before the focus is moved into it.
  QDialog::showEvent(e);
  // The caret stands after the start text of the first box.
  Text1->setFocus();
  Text1->deselect();
  // Caret goes to the end of the existing text with nothing selected, so typing appends instead of
  // replacing.
  Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
}

void frm_get_2_string::cmd_ok_Click() {
  result1_ = Text1->text().toStdString();
  result2_ = Text2->text().toStdString();
  accept();
}

void frm_get_2_string::cmd_cancel_Click() {
  result1_.clear();
  result2_.clear();
  // Calls the base reject directly: this->reject() would come back here and never end.
  QDialog::reject();
}

void frm_get_2_string::reject() { cmd_cancel_Click(); }

void frm_get_2_string::Get_2_Strings(std::string& first, std::string& second) {
  // Both results start empty on every call, whatever an earlier showing left.
  result1_.clear();
  result2_.clear();
  exec();
  first = result1_;
  second = result2_;
}
