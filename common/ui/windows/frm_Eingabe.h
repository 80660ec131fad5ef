#pragma once
// frm_Eingabe: one-line input dialog (caption "CV neuen Wert eingeben") asking for one CV value.
// The caller may place it, shows it modally and reads Output afterwards. OK (or Enter in the box)
// takes the leading number of the text rounded to the nearest whole number (halves to the even
// one); a number that is no byte (above 255 after rounding, or below 0) keeps the dialog open and
// changes nothing. Closing the dialog otherwise leaves Output as it was.

#include <QDialog>

#include "common/platform/vb.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frm_Eingabe : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Eingabe(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* txt_Eingabe = nullptr;
  QPushButton* cmd_ok = nullptr;

  Byte Output = 0;

  void cmd_ok_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Form_Activate();
};
