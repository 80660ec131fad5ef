#pragma once
// The key output dialog of one function key F0..F28: the outputs the key switches in each
// direction (read-only, from the key table), the names of the 15 outputs, and whether the key is
// the shunting key (CV 156), the half-speed key (CV 155) or the light-suppression key of cab 1
// (CV 107 with CV 109) or cab 2 (CV 108 with CV 110). OK writes those CVs through Set_CV_Value and
// stores the names; Cancel and the frame's close store nothing.

#include <QDialog>
#include <array>

#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sounddesk {

class frm_change_tasten : public QDialog {
 public:
  explicit frm_change_tasten(QWidget* parent = nullptr);

  Integer Taste_Nr = 0;

  // The caption and every control from the CVs, the key table and the names.
  void Form_Activate();
  void Fill_Controls();
  void cmd_ok_Click();

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QCheckBox* chk_rangiertaste = nullptr;
  QCheckBox* chk_halbg = nullptr;
  // Cab 1 and cab 2: suppression box, the three output lists, the consist box.
  std::array<QCheckBox*, 2> chk_Lu{};
  std::array<QComboBox*, 2> com_Ausgang{};
  std::array<QComboBox*, 2> com_Ausgang2{};
  std::array<QComboBox*, 2> com_Ausgang3{};
  std::array<QCheckBox*, 2> chk_Lu_Consist{};
  std::array<QCheckBox*, 15> chk_FAv{};
  std::array<QCheckBox*, 15> chk_FA{};
  std::array<QLineEdit*, 15> txt_FA_Name{};
  QPushButton* cmd_ok = nullptr;
  QPushButton* cmd_cancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void chk_Lu_Click(int cab);
  // What a cab's CVs held when the dialog was filled.
  struct Cab {
    Integer Taste = 0, Ausgang = 0, Ausgang2 = 0, Ausgang3 = 0, Consist = 0;
  };
  std::array<Cab, 2> cab_{};
};

}  // namespace sounddesk
