#pragma once
// frm_get_string: the programs' one-line input box (caption "Eingabe"). The caller sets Prompt and
// DefaultText, shows it modally and reads Result: no value after Cancel (or Escape, or the close
// box), the entered text after OK, an empty text when the box was empty.

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class frm_get_string : public QDialog {
  Q_OBJECT
 public:
  explicit frm_get_string(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* cmd_ok = nullptr;
  QPushButton* cmd_cancel = nullptr;

  const std::string& Prompt() const { return prompt_; }
  void set_Prompt(const std::string& text);
  const std::string& DefaultText() const { return default_text_; }
  void set_DefaultText(const std::string& text);
  const std::optional<std::string>& Result() const { return result_; }

  void cmd_ok_Click();
  void cmd_cancel_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  std::string prompt_;
  std::string default_text_;
  std::optional<std::string> result_;
};
