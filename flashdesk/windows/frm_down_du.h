#pragma once
// "Update Decoder Software": runs the online update at its first activation and shows its lines;
// the close button is enabled when it has ended.

#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;

class frm_down_DU : public QDialog {
  Q_OBJECT
 public:
  explicit frm_down_DU(QWidget* parent = nullptr);
  QListWidget* List1 = nullptr;
  QPushButton* cmd_ende = nullptr;

  void Form_Activate();
  // A line of the run at the end of the list: long lines wrap, and the list widens for a long word.
  void add_line(const std::string& line);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  bool first_activation_ = true;
};
