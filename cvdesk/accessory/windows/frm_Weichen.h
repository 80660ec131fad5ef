#pragma once
// The turnout window ("Weichenpult"): switches the four outputs of one accessory decoder address
// through the command station, with F1 to F8 as the eight buttons and F9 to F12 toggling pair and
// single function; its CV panel writes and reads CVs of that decoder on the main. With the
// ExtendedCab setting it is wider and shows "Lesen" and the test buttons.
// Every packet goes into the station's packet FIFO; CV writes into the accessory POM queue. The
// window does not look at the link: packets queue whether or not it runs.

#include <QWidget>
#include <array>

#include "common/platform/vb.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class UCWeiche;
class UC_CVReadWrite;
namespace dcc { class Command_Station; }

class frm_Weichen : public QWidget {
  Q_OBJECT
 public:
  explicit frm_Weichen(dcc::Command_Station& station);
  ~frm_Weichen() override;

  QGroupBox* Frame_Adresse = nullptr;
  QLineEdit* txt_adresse = nullptr;
  QPushButton* cmd_aendern = nullptr;
  UC_CVReadWrite* Panel = nullptr;
  std::array<QPushButton*, 3> cmd_POM{};  // "POM N", "POM A", "POM E"
  QPushButton* cmd_NOP = nullptr;
  std::array<UCWeiche*, 4> Weiche{};

  Integer Basisadresse() const { return base_; }

  // A CV value read back over RailCom: shown in the panel and logged.
  void Weichen_CV_Read_Antwort(Integer wert);
  void FP_Send_CV(Long cv, Integer wert);

  // The two panel actions (the buttons, or Enter in the value box for the write).
  void Write_CV();
  void Read_CV();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void txt_adresse_Change();
  void cmd_aendern_Click();
  void Paint_Schreiben(bool red);
  dcc::Command_Station& st_;
  Integer base_ = 3;
  bool updating_ = false;
  bool activated_ = false;
};
