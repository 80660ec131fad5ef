#pragma once
// setdesk's settings window (modal): the standard set folder, used at the next start when the
// stored database is missing, and the serial port of the update device, taken at once when chosen
// (Cancel does not undo it). Nothing is written to the settings file before the program ends.

#include <QDialog>
#include <vector>

#include "common/ui/port_choices.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace setdesk {

class frm_Settings : public QDialog {
  Q_OBJECT
 public:
  explicit frm_Settings(QWidget* parent = nullptr);

  QGroupBox* Frame1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txt_std_set_pfad = nullptr;
  QPushButton* cmd_change_set_path = nullptr;
  QGroupBox* Frame2 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* combo_com = nullptr;
  QPushButton* cmd_search = nullptr;
  QPushButton* btn_ok = nullptr;
  QPushButton* btn_cancel = nullptr;

  void Form_Load();
  void Fill_Com_List();
  void combo_com_Click(int index);
  void cmd_search_Click();
  void cmd_change_set_path_Click();
  void btn_ok_Click();
  const std::vector<ui::Port_Choice>& Port_List() const { return ports_; }

 private:
  void select_port();
  std::vector<ui::Port_Choice> ports_;
};

}  // namespace setdesk
