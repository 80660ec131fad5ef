#pragma once
// "Weva Konfigurator": configures the maker's accessory decoder Weva on the main, CV by CV. It owns
// the decoder's CV image (Weva), shows it on a side panel and four tab pages, turns every edit into
// a change of the image, and every change event of the image into a log line, an update of the CV
// overview and a queued write by the chosen send mode (decoder address, accessory broadcast 2044,
// locomotive broadcast 0). Laden_Aktiv silences the events while the window sets itself up or
// loads a CV list; GUI_Update keeps the list, option and night-address handlers quiet while the
// window fills its controls. Each opening starts from a fresh default image.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "common/platform/vb.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class UC_CVReadWrite;
class UC_Mode0;
class UC_Mode4;
class UC_ToggleSW;
class UC_Weva_Motor;
class cls_Weva;
class frm_prog_Weva;
class frm_show_Weva_Konfig;
namespace dcc { class Command_Station; }
namespace ui { class SSTab; }

class frm_Weva_Konfig : public QMainWindow {
  Q_OBJECT
 public:
  explicit frm_Weva_Konfig(dcc::Command_Station& station);
  ~frm_Weva_Konfig() override;

  // ---- state ----
  std::shared_ptr<cls_Weva> Weva;
  Integer Prog_Adresse = 3;
  Long Prog_Modus = 0;
  bool Laden_Aktiv = false;
  bool GUI_Update = false;

  // ---- side panel ----
  std::array<QRadioButton*, 3> opt_prog_mode{};
  QLineEdit* txt_progadresse = nullptr;
  QPushButton* cmd_change_address = nullptr;
  std::array<QCheckBox*, 8> chk_CV144{};  // 6 and 7 only: the bit numbers of CV 144
  QCheckBox* chk_railcom29 = nullptr;
  std::array<QCheckBox*, 2> chk_railcom28{};
  UC_CVReadWrite* UC_CVRW = nullptr;
  QAction* mnu_speichern = nullptr;
  QAction* mnu_open = nullptr;
  QAction* mnu_show_Konfig = nullptr;
  QAction* mnu_prog_all_CVs = nullptr;

  // ---- tab pages ----
  ui::SSTab* SSTab1 = nullptr;
  std::array<UC_Weva_Motor*, 2> Motor{};
  QGroupBox* Frame_Blinken = nullptr;
  QGroupBox* Frame_PowerOn = nullptr;
  QGroupBox* Frame_Motor = nullptr;
  QGroupBox* Frame_Lampen = nullptr;
  QComboBox* com_Einzeit = nullptr;
  QComboBox* com_Auszeit = nullptr;
  QComboBox* com_PowerOnImpuls = nullptr;
  QComboBox* com_MotorAnlauf = nullptr;
  QComboBox* com_MotorAuslauf = nullptr;
  QComboBox* com_MotorSpeed = nullptr;
  QComboBox* com_Aufglimmzeit = nullptr;
  QComboBox* com_Aufglimmdelay = nullptr;
  QComboBox* com_Abglimmzeit = nullptr;
  QComboBox* com_Helligkeit = nullptr;
  QComboBox* com_Lmp_Aufglimmzeit = nullptr;
  QComboBox* com_Lmp_Aufglimmdelay = nullptr;
  QComboBox* com_Lmp_Abglimmzeit = nullptr;
  QComboBox* com_Nacht_Helligkeit = nullptr;
  std::array<QRadioButton*, 5> opt_Mode_1{};
  std::array<QRadioButton*, 5> opt_Mode_2{};
  QLineEdit* txt_nacht_adresse = nullptr;
  std::array<QSlider*, 16> sli_licht_pwm{};
  std::array<UC_ToggleSW*, 16> ToggleSWLed{};
  std::array<UC_Mode0*, 2> Mode0{};
  std::array<UC_Mode4*, 2> Mode4{};

  // ---- operations ----
  void Weichen_CV_Read_Antwort(Integer wert);
  void Refresh_GUI();
  void Send_CV(Long cv, Integer wert);
  void mnu_open_Click();
  void mnu_speichern_Click();
  void mnu_show_Konfig_Click();
  void mnu_prog_all_CVs_Click();
  void cmd_change_address_Click();
  // The overview and progress windows while they are loaded.
  frm_show_Weva_Konfig* Overview() const;
  frm_prog_Weva* Progress() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build_Side_Panel();
  void Build_Turnout_Page();
  void Build_Light_Page();
  void Build_Signal_Pages();
  void Init_Controls();
  void Init_Turnout_Page();
  void Init_Light_Page();
  void Inject_Signal_Controls();
  void Show_Check_Boxes();
  void Show_Turnout_Page();
  void Show_Light_Page();
  void Show_Signal_Pages();
  void Update_Option_Frames();
  void Weva_ChangeCV(Long cv, Integer wert);
  void Weva_ChangeCVBit(Long cv, Integer bit, Integer wert);
  void txt_progadresse_Change();
  void Place_Signal_Controls();
  frm_show_Weva_Konfig& Overview_Window();
  void Log(const std::string& line);
  // Runs f with GUI_Update raised, as the window fills its controls.
  template <class F>
  void filling(F f);

  dcc::Command_Station& st_;
  QPointer<frm_show_Weva_Konfig> overview_;
  QPointer<frm_prog_Weva> progress_;
};
