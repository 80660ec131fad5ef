#pragma once
// frm_loop: the modal loop and event editor of one sample of the current project. It shows the
// sample's waveform (Pic1), sets the loop start and end (markers at the cursor, step buttons,
// typed boxes), the loop and short flags and the two sound events, and previews the sample with
// its loop. OK writes the loop points, the flags byte and the events whose function was chosen
// into the sample; any other close writes nothing.
// Set_Wav_Info, then Set_Sample_Number, then Show_Modal. The window size is kept in the settings.

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "common/platform/vb.h"
#include "common/project/Mod_Sound.h"
#include "common/ui/wave_view.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class Preview_Player;
class Wave_View;
class cls_sample;

class frm_loop : public QDialog {
  Q_OBJECT
 public:
  explicit frm_loop(QWidget* parent = nullptr);
  ~frm_loop() override;

  void Set_Wav_Info(const WavInfo& w) { wav_ = w; }
  // Takes the project's sample of that number (created when missing).
  void Set_Sample_Number(Integer n);
  // Loads the window from the sample and shows it until it closes.
  void Show_Modal();
  // The load alone (Show_Modal runs it first).
  void Form_Load();

  // ---- handlers ----
  void cmd_anf_Click();
  void cmd_end_Click();
  // The step buttons of the loop start (end false) or end: -2 "<<-", -1 "<-", +1 "->", +2 "->>".
  void Step_Click(bool end, int step);
  void txt_anf_Change();
  void txt_end_Change();
  void cmd_Event_Pos_Click(int i);
  void combo_Event_Typ_Click(int i);
  void combo_Event_Aktion_Click(int i);
  void combo_Loops_Click();
  void chk_loop_Click();
  void cmd_play_Click();
  void cmd_ok_Click();
  // Redraws the waveform from the window's state.
  void DrawWave();

  // ---- state ----
  Long Length() const { return length_; }
  Long Loop_Start() const { return loop_start_; }
  Long Loop_End() const { return loop_end_; }
  Long Cursor() const;
  Long Event_Pos(int i) const { return event_pos_[static_cast<std::size_t>(i)]; }
  const std::vector<std::uint8_t>& Display_Data() const { return display_; }
  Preview_Player& Player() { return *player_; }

  // ---- controls ----
  Wave_View* Pic1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 3> Opt_Zoom{};
  QLabel* lab_start = nullptr;
  QLabel* lab_end = nullptr;
  QPushButton* cmd_anf = nullptr;
  QPushButton* cmd_end = nullptr;
  QLineEdit* txt_anf = nullptr;
  QLineEdit* txt_end = nullptr;
  QPushButton* cmd_anf_minus = nullptr;
  QPushButton* cmd_anf_plus = nullptr;
  QPushButton* cmd_anf_minus2 = nullptr;
  QPushButton* cmd_anf_plus2 = nullptr;
  QPushButton* cmd_end_minus = nullptr;
  QPushButton* cmd_end_plus = nullptr;
  QPushButton* cmd_end_minus2 = nullptr;
  QPushButton* cmd_end_plus2 = nullptr;
  QCheckBox* chk_loop = nullptr;
  QCheckBox* chk_short = nullptr;
  QLabel* lab_loop = nullptr;
  QComboBox* combo_Loops = nullptr;
  QLabel* lab_ausgang_ein = nullptr;
  QComboBox* combo_funcein = nullptr;
  std::array<QComboBox*, 2> combo_Event_Typ{};
  std::array<QComboBox*, 2> combo_Event_Aktion{};
  std::array<QPushButton*, 2> cmd_Event_Pos{};
  QPushButton* cmd_play = nullptr;
  // 20 ms, never started: the play-position tick moves with the refills.
  QTimer* Timer_Pos = nullptr;
  QLabel* lab_warning = nullptr;
  QPushButton* cmd_ok = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;

 private:
  void make_controls();
  void connect_controls();
  void fill_lists();
  void Form_Resize();
  // Puts a number into a marker box; while loading the box's check runs even when its text stays.
  void put_box(QLineEdit* box, Long value);
  wave::View view() const;
  bool has_wave() const { return length_ >= 2; }

  WavInfo wav_;
  Integer sample_nr_ = 0;
  cls_sample* sample_ = nullptr;
  std::vector<std::uint8_t> display_;
  Long length_ = 0;
  Long loop_start_ = 0;
  Long loop_end_ = 0;
  std::array<Long, 2> event_pos_{0, 0};
  std::array<Integer, 2> event_func_{0, 0};
  std::array<Integer, 2> event_action_{0, 0};
  Integer loop_count_ = 0;
  bool loading_ = false;
  Preview_Player* player_ = nullptr;
};
