#pragma once
// The dialog "Decoderadresse ändern": gives every accessory decoder on the track a new address
// (1 to 510) through the accessory broadcast address and writes it back into the caller's box.
// Anything else in its box sends nothing and keeps the dialog open.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace dcc { class Command_Station; }

class frm_Weichen_change_Adr : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Weichen_change_Adr(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* txt_adresse = nullptr;
  QPushButton* cmd_aendern = nullptr;

  void Set_return_string(QLineEdit* box) { return_box_ = box; }
  void cmd_aendern_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLineEdit* return_box_ = nullptr;
};
