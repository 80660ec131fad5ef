#pragma once
// The signal-mode control of light modes 0 to 3: the whole light group is one signal with one
// address (up to 2043 in mode 3). Modes 0 and 3 edit the lamps of the chosen aspect (8 aspects in
// mode 0, 32 in mode 3, where aspects 17 to 32 are on or off only); modes 1 and 2 edit each
// output's blink setting of the group. Every user change goes straight into the CV image.

#include <QWidget>
#include <array>
#include <memory>

#include "common/platform/vb.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class UC_Weva_Outputs2;
class cls_Weva;

class UC_Mode0 : public QWidget {
  Q_OBJECT
 public:
  explicit UC_Mode0(QWidget* parent = nullptr);

  QGroupBox* Frame1 = nullptr;
  QLabel* lab_Adresse = nullptr;
  QLineEdit* txt_Adresse = nullptr;
  QLabel* lab_signalbilder = nullptr;
  QComboBox* com_signalbild = nullptr;
  UC_Weva_Outputs2* Weva_Signalbild = nullptr;
  QLabel* pic5 = nullptr;
  std::array<QLabel*, 8> pic{};
  std::array<QLabel*, 9> Pic1{};

  void Inject(std::shared_ptr<cls_Weva> weva, Integer index);
  void AktGUI();
  void Set_Mode(Integer mode) { mode_ = mode; }

  Integer Signalbild() const { return bild_; }

 private:
  void Fill_List(int n);
  void Show_Aspect();
  std::shared_ptr<cls_Weva> weva_;
  Integer g_ = 0;
  Integer mode_ = 0;
  Integer bild_ = 0;
  bool update_ = false;
  bool unbound_ = true;
};
