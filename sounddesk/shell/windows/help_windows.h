#pragma once
// The help menu's small windows: frm_info (version and date), frm_author (the author data the
// packages carry) and frm_help (help texts typed in per control key, kept while it is open).

#include <QDialog>

#include "sounddesk/shell/col_Elemente.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace sounddesk {

class frm_info : public QDialog {
  Q_OBJECT
 public:
  explicit frm_info(QWidget* parent = nullptr);
  QLabel* Label2 = nullptr;  // version
  QLabel* Label6 = nullptr;  // date
};

class frm_author : public QDialog {
  Q_OBJECT
 public:
  explicit frm_author(QWidget* parent = nullptr);
  QLineEdit* txt_author = nullptr;
  QLineEdit* txt_email = nullptr;
  void cmd_ok_Click();
};

class frm_help : public QDialog {
  Q_OBJECT
 public:
  explicit frm_help(QWidget* parent = nullptr);
  QLineEdit* txt_element = nullptr;
  QTextEdit* txt_help = nullptr;
  void set_help_text(const std::string& control, Integer index);
  void cmd_save_Click();
  col_Elemente& Elemente() { return elemente_; }

 private:
  col_Elemente elemente_;
};

}  // namespace sounddesk
