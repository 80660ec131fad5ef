#pragma once
// The simulated cab of a script simulation: the locomotive's inputs (speed, direction, emergency
// stop, F0..F28, MAN, driving sound, four switch inputs, the ramp CV 3), the speed ramp, and the
// decoder values a script reads and writes (system values, events, variables, outputs), of which
// events, variables and system values can be typed in. It owns the simulation's sound mixer and
// passes it the output's notifications. The simulator makes it and listens to its three signals.
//
// Opening (the first show) resets the simulation values and raises AfterSimStart; closing raises
// BeforeSimStop, stops and drops the mixer, then raises AfterSimStop.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

#include "common/platform/ticks.h"
#include "common/platform/vb.h"
#include "common/ui/windows/label_edit.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class Sim_Mixer;

class frm_Sim_Fahrpult : public QWidget {
  Q_OBJECT
 public:
  // owner: the script editor, beside which the cab opens.
  explicit frm_Sim_Fahrpult(QWidget* owner = nullptr);
  ~frm_Sim_Fahrpult() override;

  // The cab's mixer, made (through the context's Sim_Mixer_Factory) and opened on the first
  // call; nullptr when the program has none.
  Sim_Mixer* Init_WavPlayer();
  // A notification of the mixer's output: handed to WPCallback; an error there marks the mixer
  // failed.
  void DirectXEvent8_DXCallback(Long event);

  // Shows Sim_Values(i) in its value label (the labels 0, 1, 3, 4, 5, 6, 11, 12, 22).
  void Show_Value(int i);
  // The closing sequence (also what closing the window runs); once only.
  void Unload();
  bool Win_Closing() const { return Win_Closing_; }

  // The ramp timer (tests read its interval).
  ticks::Timer& Timer2() { return Timer2_; }

  static const QColor& Light_Green();
  static const QColor& Light_Red();

 signals:
  void AfterSimStart();
  void BeforeSimStop();
  void AfterSimStop();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Build();
  void Form_Load();
  void Init_Sim_Window();
  void Speed_Changed();
  void Calc_Speed_Direction();
  void Timer2_Timer();
  void Update_Outputs();
  void Update_Events();
  void Update_Variables();
  void cmd_richtung_Click();
  void cmd_notstop_Click();
  void cmd_MAN_Click();
  void cmd_Fahrsound_Click();
  void cmd_func_Click(int i);
  void cmd_reed_Click(int i);
  void spn_cv3_Change();
  void txt_cv3_Change();
  void Show_Direction_Labels();
  void Paint(QWidget* w, const QColor& c);
  void Typed_Value(int kind, Integer index, const std::string& new_text);

  QPointer<QWidget> owner_;
  QScrollBar* sli_speed = nullptr;
  QLabel* lab_speed = nullptr;
  QPushButton* cmd_richtung = nullptr;
  QLabel* lab_sollrichtung = nullptr;
  QLabel* lab_istrichtung = nullptr;
  QPushButton* cmd_notstop = nullptr;
  QPushButton* cmd_MAN = nullptr;
  QPushButton* cmd_Fahrsound = nullptr;
  std::array<QPushButton*, 29> cmd_func{};
  std::array<QPushButton*, 4> cmd_reed{};
  QLineEdit* txt_cv3 = nullptr;
  QScrollBar* spn_cv3 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QGroupBox* Frame7 = nullptr;
  QGroupBox* Frame9 = nullptr;
  QGroupBox* Fra_Debug = nullptr;
  std::array<QLabel*, 23> LabWerte{};
  std::array<QLabel*, 23> lab_SPW{};
  std::array<QLabel*, 16> LabEvent{};
  std::array<QLabel*, 16> lab_event{};
  std::array<QLabel*, 4> LabVar{};
  std::array<QLabel*, 4> lab_var{};
  std::array<QLabel*, 16> Lab_FA{};
  std::array<QProgressBar*, 16> ProgressBar1{};
  QWidget* pic_nix = nullptr;
  ticks::Timer Timer2_;

  std::array<Integer, 29> Func_State{};
  Integer Man_State = 0;
  Integer Slider_Speed = 0;
  Long Cab_Direction = 0;
  bool Win_Closing_ = false;
  bool loaded_ = false;
  QString last_cv3_ = "8";
  QColor button_face_;
  std::shared_ptr<Sim_Mixer> WavPlayer;
  std::unique_ptr<LabelEditLab> objEventLabelEdit, objVariableLabelEdit, objSPWLabelEdit;
};
