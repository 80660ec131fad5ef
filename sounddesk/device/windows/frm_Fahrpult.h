#pragma once
// frm_Fahrpult: sounddesk's device console. It drives one locomotive through the DCC interface
// device on its own serial link (sounddesk::Console) and writes CVs on the main, from its CV boxes
// and from its own live audio-filter editor. Narrow (5355 twips) it shows the throttle and the CV
// boxes; with the ExtendedCab setting (10275) also the track switch, tests, searches and RailCom.

#include <QWidget>
#include <array>
#include <memory>

#include "common/ui/windows/cab_windows.h"
#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/mod_scroll.h"
#include "common/ui/windows/pom_cv_boxes.h"
#include "sounddesk/device/console.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTreeWidget;
class frm_CV_List;
class frm_TR_Filter;

namespace sounddesk {

class frm_Fahrpult : public QWidget, public iMouseWheel, public filter_ui::Filter_Carrier {
  Q_OBJECT
 public:
  static constexpr int kNarrowWidth = 5355, kWideWidth = 10275, kHeight = 7230;

  explicit frm_Fahrpult(QWidget* owner = nullptr);
  ~frm_Fahrpult() override;

  Console Link;  // the console's link, packet state and write queue

  // ---- controls ----
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
            *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr, *Frame9 = nullptr, *Frame10 = nullptr,
            *Frame11 = nullptr, *Frame12 = nullptr, *Frame13 = nullptr;
  QLineEdit* txt_adr = nullptr;
  QLineEdit *txt_cv_nummer = nullptr, *txt_cv_wert = nullptr;
  QPushButton* cmd_Prog_CV = nullptr;
  std::array<QPushButton*, 29> cmd_func{};
  QPushButton* cmd_MAN = nullptr;
  QSlider* sli_speed = nullptr;
  QLineEdit* txt_speed = nullptr;
  QPushButton *cmd_richtung = nullptr, *cmd_notstop = nullptr, *cmd_TR_Filter = nullptr;
  QLineEdit* txt_adr_neu = nullptr;
  QPushButton* cmd_short_adr = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* cmd_cv_read = nullptr;
  QCheckBox *Check_OW5 = nullptr, *Check_OW6 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton *cmd_suche = nullptr, *cmd_suche2 = nullptr;
  QPlainTextEdit* txt_Abkipp = nullptr;
  QPushButton *cmd_start = nullptr, *cmd_stop = nullptr;
  QLineEdit* txt_intervall = nullptr;
  QPushButton *cmd_FS_test = nullptr, *cmd_wr_bit = nullptr, *cmd_reset = nullptr, *cmd_Ruecksetz = nullptr,
              *cmd_boot_einstieg = nullptr;
  QPushButton* cmd_debug = nullptr;
  ticks::Timer Timer_FS_test;

  // ---- handlers ----
  void Form_Load();
  void cmd_start_Click();
  void cmd_stop_Click();
  void cmd_func_Click(int n);
  void cmd_MAN_Click();
  void cmd_richtung_Click();
  void cmd_notstop_Click();
  void sli_speed_Change();
  void txt_adr_Change();
  void txt_adr_neu_Change();
  void txt_adr_neu_LostFocus();
  void Check_OW_Click(QCheckBox* box);
  void cmd_FS_test_Click();
  void Timer_FS_test_Timer();
  void cmd_short_adr_Click();
  void cmd_Prog_CV_Click();
  void cmd_cv_read_Click();
  void cmd_TR_Filter_Click();
  void cmd_debug_Click();
  void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) override;

  Long CV_Number() const { return boxes_->CV_Number; }
  Integer CV_Value() const { return boxes_->CV_Value; }
  frm_CV_List* CV_List() const { return windows_.CV_List(); }
  frm_TR_Filter* Filter_Form() const { return windows_.Filter(); }

  // ---- carrier of the filter editor ----
  void FP_Send_CV_Page(Integer high, Integer low) override { Link.FP_Send_CV_Page(high, low); }
  bool FP_Send_CV(Long cv, Integer value) override { return Link.FP_Send_CV(cv, value); }
  void FP_Reset_CV_Page() override { Link.FP_Reset_CV_Page(); }
  void FP_Std_CV_Page() override { Link.FP_Std_CV_Page(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Build_Controls();
  void Show_Status(bool connected);
  void Show_Lok_State();
  void Show_Direction();
  void Show_Notstop();
  void Set_Slider(int value);
  void Set_Address_Text(Long adresse);
  void Print_List(const std::string& line);

  // The project side of the CV boxes' values and the change list, made once with the console.
  std::shared_ptr<filter_ui::Filter_Project> project_;
  std::unique_ptr<ui::POM_CV_Boxes> boxes_;
  ui::Cab_Windows windows_;
  bool loaded_ = false;
  bool closing_ = false;
  bool ow_guard_ = false;
  bool slider_guard_ = false;
  Integer sweep_speed_ = 0, sweep_step_ = 6, sweep_end_ = 126;
};

// The console's one instance (made on first use); the device menu entry and Ctrl+F show it. Its
// trace lines and its log button go to the program's debug trace (Debug_Trace).
frm_Fahrpult* Console_Window();
void Show_Console();
// Fills the main window's console entry and the CV tab's hook.
void Attach_Console();

}  // namespace sounddesk
