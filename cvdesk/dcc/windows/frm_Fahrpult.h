#pragma once
// frm_Fahrpult: a cab that drives one locomotive through the command station. It edits the state
// of the locomotive in the station's list (speed 0..126, direction, F0..F28, MAN, individual stop,
// east/west flags), whose refresh carries it to the track; one-off decoder commands go three times
// into the priority FIFO. Its panel writes CVs on the main (page CV 31/32 cached) and reads them
// back through RailCom; the change list and the live audio-filter editor hang off it.
//
// Speed-slider positions are twips inside Frame_Slider: y 135 is speed 126, y 4035 speed 0.

#include <QPointer>
#include <array>
#include <memory>

#include "common/dcc/cls_dcc_Lok.h"
#include "common/platform/ticks.h"
#include "common/ui/windows/cab_windows.h"
#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/mod_scroll.h"
#include "common/ui/windows/pom_cv_boxes.h"
#include "cvdesk/dcc/windows/fahrpult.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CrystalButton;
class frm_zentrale;
class frm_CV_List;
class frm_TR_Filter;
namespace dcc { class Command_Station; }

class frm_Fahrpult : public Fahrpult, public iMouseWheel, public filter_ui::Filter_Carrier {
  Q_OBJECT
 public:
  frm_Fahrpult(dcc::Command_Station& station, frm_zentrale* zentrale, std::shared_ptr<filter_ui::Filter_Project> project,
               Integer new_index, Integer adresse);
  ~frm_Fahrpult() override;

  // ---- state offered ----
  Integer Akt_Lokadresse() const override { return adresse_; }
  void set_Akt_Lokadresse(Integer a) { adresse_ = a; }
  Integer New_Index = 0;
  Integer Speed() const override;
  dcc::cls_dcc_Lok& Lok() const { return *lok_; }

  // ---- controls ----
  QLineEdit* txt_adr = nullptr;
  std::array<CrystalButton*, 2> cmd_adr{};
  std::array<QPushButton*, 2> Command2{};
  std::array<CrystalButton*, 29> cmd_func{};
  CrystalButton* cmd_MAN = nullptr;
  QFrame* Frame_Slider = nullptr;
  QLabel* knob = nullptr;
  QLabel* lab_speed = nullptr;
  std::array<QPushButton*, 2> Image1{};
  QPushButton* Image_Stop = nullptr;
  QPushButton* Image2 = nullptr;
  std::array<QPushButton*, 2> Image_POM{};
  QGroupBox* Frame8 = nullptr;
  QCheckBox *Check_OW5 = nullptr, *Check_OW6 = nullptr;
  QLabel *Lab_VR = nullptr, *Lab_OW = nullptr;
  QGroupBox* Frame11 = nullptr;
  QLineEdit* txt_consist_adr = nullptr;
  QPushButton* cmd_consist_adr = nullptr;
  QGroupBox* Frame7 = nullptr;
  QLineEdit* txt_adr_neu = nullptr;
  QPushButton* cmd_short_adr = nullptr;
  QCheckBox* chk_broadcast = nullptr;
  QGroupBox* Frame9 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QCheckBox* chk_nachziehen = nullptr;
  QGroupBox* Frame13 = nullptr;
  QPushButton *cmd_FS_test = nullptr, *cmd_wr_bit = nullptr, *cmd_reset = nullptr, *cmd_Ruecksetz = nullptr;
  QGroupBox* Frame10 = nullptr;
  QLineEdit *txt_cv_nummer = nullptr, *txt_cv_wert = nullptr;
  QPushButton* cmd_Prog_CV = nullptr;
  QPushButton* cmd_cv_read = nullptr;
  QWidget* Picture1 = nullptr;  // the focus holder
  ticks::Timer Timer_FS_test;

  // ---- driving ----
  void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) override;
  void Step_Speed(Integer delta);
  void Show_Speed();
  void Show_Lok_State();
  void Toggle_Function(Integer n);
  void Slider_Down(double y_twips);
  void Slider_Move(double y_twips);
  void Slider_Up();
  // Knob top in twips inside Frame_Slider.
  int Knob_Top() const { return knob_top_; }
  void Stop_Click();
  void Direction_Click();
  void Set_Direction(Long richtung);
  // The address box: change, lost focus (where a new address takes effect), the +/- buttons.
  void txt_adr_Change();
  void txt_adr_LostFocus();
  void Adr_Step(int index);
  void cmd_consist_adr_Click();
  void cmd_short_adr_Click();
  void Queue_Three(const class dcc::cls_dcc_cmd& packet);
  void cmd_FS_test_Click();
  Integer Sweep_Value() const { return sweep_; }
  bool Handle_Key(int key, Qt::KeyboardModifiers mods);

  // ---- programming on the main ----
  void Set_POM_Panel(bool open);
  bool POM_Panel_Open() const { return pom_open_; }
  void CV_Number_Step(int delta);
  void cmd_Prog_CV_Click();
  void cmd_cv_read_Click();
  Long CV_Nummer() const { return cv_boxes_->CV_Number; }
  Integer CV_Wert() const { return cv_boxes_->CV_Value; }
  Long Cached_Page() const { return page_; }
  frm_CV_List* CV_List() const;
  frm_TR_Filter* Filter_Editor() const;
  void Open_Filter();

  // ---- carrier of the filter editor ----
  void FP_Send_CV_Page(Integer high, Integer low) override;
  bool FP_Send_CV(Long cv, Integer value) override;
  void FP_Reset_CV_Page() override;
  void FP_Std_CV_Page() override;

  // ---- RailCom ----
  void RC_POM_CV(Integer v) override;
  void RC_Speed(Integer v) override;
  void RC_Stat(Integer v) override;
  void RC_Alarm(Integer v) override;
  void RC_Temp(Integer v) override;
  void RC_Richtungsbyte(Integer v) override;
  void RC_Spannung(Integer v) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Build_Controls();
  void Form_Load();
  void Bind_Lok(Integer adresse);
  void Apply_Pending_Address();
  void Link_Changed(bool on);
  void RC_Row(int row, const char* prefix, Integer v);
  void Place_Window();
  int Client_Height() const;
  bool link_running() const;

  dcc::Command_Station& st_;
  QPointer<frm_zentrale> zentrale_;
  std::shared_ptr<filter_ui::Filter_Project> project_;
  Integer adresse_ = 3;
  std::shared_ptr<dcc::cls_dcc_Lok> lok_;
  ui::Cab_Windows windows_;
  int link_listener_ = 0;
  bool loaded_ = false;
  bool dragging_ = false;
  bool adr_edited_ = false;
  bool adr_focused_ = false;
  bool cv_focused_ = false;
  bool pom_open_ = false;
  bool closing_ = false;
  bool read_pending_ = false;
  bool dir_known_ = false;
  Long last_dir_ = 0;
  std::unique_ptr<ui::POM_CV_Boxes> cv_boxes_;
  Long page_ = 1;
  int knob_top_ = 0;
  Integer sweep_ = 0, sweep_step_ = 6, sweep_end_ = 126;
};

namespace cvdesk {
// Makes a cab of cvdesk for the command-station window (its Create_Cab hook).
Fahrpult* Create_Cab(Integer cab_index, Integer adresse);
// The selected CV of the main window's list goes into the first cab's CV box.
void Cab_Show_CV(Long cv);
}  // namespace cvdesk
