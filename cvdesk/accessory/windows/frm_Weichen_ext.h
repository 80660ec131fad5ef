#pragma once
// "Extended Weichen": sends signal aspects to an extended accessory decoder. The user enters the
// decoder address (1 to 2043) and picks one of 32 aspects; each pick queues one extended
// accessory packet, whether or not the link runs.

#include <QWidget>
#include <array>

#include "common/platform/vb.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
namespace dcc { class Command_Station; }

class frm_Weichen_ext : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Weichen_ext(dcc::Command_Station& station);

  QGroupBox* Frame1 = nullptr;
  QLineEdit* txt_adresse = nullptr;
  QGroupBox* Frame2 = nullptr;
  std::array<QRadioButton*, 32> Opt_Aspect{};

  Integer Adresse() const { return adresse_; }

 private:
  void txt_adresse_Change();
  dcc::Command_Station& st_;
  Integer adresse_ = 1;
  bool updating_ = false;
};
