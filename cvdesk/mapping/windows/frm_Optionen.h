#pragma once
// frm_Optionen ("Optionen"): the further options of one feature, one page per feature CV
// (155, 156, 347, 397, 309, 33..46, 107/108, 119/120). Every activation fills the page from the
// project's CVs; every close writes it back. An NMRA output without an effect CV closes the window
// at once and writes nothing.

#include <QWidget>
#include <array>

#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

class frm_Optionen : public QWidget {
  Q_OBJECT
 public:
  frm_Optionen(Integer ftyp_index, Long feature_cv, QWidget* parent = nullptr);

  const Integer FTypIndex;
  const Long FeatureCVNr;

  // Fills the page from the CVs (each activation).
  void Fill_Page();
  void Save_Page();
  Long Effekt_CV() const { return effekt_cv_; }

  QGroupBox *Frame_Check, *Frame_Slider, *Frame_Optionen, *Frame_Dropdown, *Frame_107;
  std::array<QCheckBox*, 8> chk_CV{};
  QSlider* Slider1;
  QLineEdit* txt_slider;
  std::array<QRadioButton*, 4> Opt1{};
  QComboBox* Combo1;
  QLabel* Label1;
  std::array<QComboBox*, 4> Combo2{};

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void slider_moved();
  void set_slider(int min, int max, int small, int large, int tick, int value);
  void check_bits(Long definition_cv, std::initializer_list<int> bits, Long value_cv);
  void set_height(int twips);

  Long effekt_cv_ = 0;
  Byte effekt_wert_ = 0;
  bool effect_picked_ = false;
  bool closed_ = false;
};
