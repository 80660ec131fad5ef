#pragma once
// The signal-mode control of light mode 4: up to four signals share a light group; each has its
// accessory address and sub-address, its own outputs (mask; an output belongs to one signal of the
// group only), up to eight aspects with the on and blink state of every output, and optionally the
// main signal it is the distant signal of. Every user change goes straight into the CV image.

#include <QWidget>
#include <array>
#include <memory>

#include "common/platform/vb.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UC_Weva_Outputs2;
class cls_Weva;

class UC_Mode4 : public QWidget {
  Q_OBJECT
 public:
  explicit UC_Mode4(QWidget* parent = nullptr);

  QGroupBox* Frame_Signal = nullptr;
  std::array<QRadioButton*, 4> opt_signal{};
  QLabel* lab_mask = nullptr;
  UC_Weva_Outputs2* Weva_Signalmask = nullptr;
  QLabel* lab_Adresse = nullptr;
  QLineEdit* txt_Adresse = nullptr;
  QLabel* lab_UA = nullptr;
  QComboBox* com_UA = nullptr;
  QLabel* lab_vorsignal = nullptr;
  QComboBox* com_vorsignal = nullptr;
  QGroupBox* Frame_Bilder = nullptr;
  QLabel* lab_anz = nullptr;
  QComboBox* com_anz_bilder = nullptr;
  QPushButton* cmd_bilder_plus = nullptr;
  QLabel* lab_signalbild = nullptr;
  std::array<QRadioButton*, 8> opt_signalbild{};
  QLabel* lab_bild = nullptr;
  UC_Weva_Outputs2* Weva_Signalbild = nullptr;

  void Inject(std::shared_ptr<cls_Weva> weva, Integer index);
  void AktGUI();

  Integer Signal() const { return static_cast<Integer>(4 * g_ + sig_); }
  Integer Signalbild() const { return bild_; }

 private:
  void Show_Buttons();
  void Show_Mask();
  void Show_Aspect();
  void Show_Hint();
  void Store_Address();
  void Plus();
  std::shared_ptr<cls_Weva> weva_;
  Integer g_ = 0;
  Integer sig_ = 0;
  Integer bild_ = 0;
  bool update_ = false;
  bool unbound_ = true;
};
