#pragma once
// The output-pair control of the configurator: sub-address, impulse time, blinking of both
// outputs, left/right inversion, the two switch inputs, how they act, and pair or single
// function of one output pair p. Every user change goes straight into the CV image; the set
// operations only show values (they never write). Changed follows a new impulse time or a new
// pair/single choice.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class cls_Weva;

class UC_Weva_Motor : public QWidget {
  Q_OBJECT
 public:
  explicit UC_Weva_Motor(QWidget* parent = nullptr);

  QComboBox* com_UA = nullptr;
  QComboBox* com_IZ = nullptr;
  std::array<QCheckBox*, 2> chk_blinken_on{};
  std::array<QCheckBox*, 2> chk_blinken_invers{};
  std::array<QRadioButton*, 3> opt_input_wirkung{};
  QCheckBox* chk_invers = nullptr;
  std::array<QCheckBox*, 2> chk_inputs{};
  std::array<QRadioButton*, 2> opt_Einzel{};

  std::function<void()> Changed;

  void set_BlinkenInv(Integer index, Integer value);
  void set_BlinkenOn(Integer index, Integer value);
  void set_InputMode(Integer mode);
  void Inject(std::shared_ptr<cls_Weva> weva, Integer index);
  void Set_UA(Integer adresse);
  void Set_IZ(Integer zeit);
  void Set_Einzel(Integer value);
  void Set_Input(Integer index, Integer value);
  // Shows bit p of CV 38 in "L/R Invertieren".
  void Set_Invers(Integer value);

 private:
  template <class F>
  void busy(F f);
  std::shared_ptr<cls_Weva> weva_;
  Integer p_ = 0;
  bool busy_ = false;
};
