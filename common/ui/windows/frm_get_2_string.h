#pragma once
// frm_get_2_string: a small modal dialog asking for two texts at once, each under its own label.
// The caller words it (caption, both labels, both start texts) and calls Get_2_Strings, which
// shows it and hands back the two texts after OK, or two empty texts after Cancel.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class frm_get_2_string : public QDialog {
  Q_OBJECT
 public:
  explicit frm_get_2_string(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QPushButton* cmd_cancel = nullptr;
  QPushButton* cmd_ok = nullptr;

  // Shows the dialog modally; afterwards first and second hold its two results.
  void Get_2_Strings(std::string& first, std::string& second);

  void cmd_ok_Click();
  void cmd_cancel_Click();

  const std::string& Result1() const { return result1_; }
  const std::string& Result2() const { return result2_; }

 protected:
  void showEvent(QShowEvent* e) override;
  // Escape and the window's close box end the dialog as Cancel does.
  void reject() override;

 private:
  std::string result1_;
  std::string result2_;
};
