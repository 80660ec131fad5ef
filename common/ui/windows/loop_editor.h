#pragma once
// Loop_Editor: what the loop and event editors of cvdesk and sounddesk share. The waveform (Pic1)
// with its cursor, the loop start and end markers (marker to cursor, one step, the neighbouring
// rising crossing, typed boxes), the loop and short flags, the loop count, the two sound events,
// the function-output list and the preview with its loop. A program's editor loads its sample into
// the state (Begin_Load ... Finish_Load), lays the controls out (Form_Resize) and writes on OK.
// With a panel, every control but the waveform and the window's own buttons sits in Frame2.

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/platform/vb.h"
#include "common/ui/wave_view.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class Preview_Player;
class Wave_View;

class Loop_Editor : public QDialog {
  Q_OBJECT
 public:
  explicit Loop_Editor(QWidget* parent = nullptr, bool panel = false);
  ~Loop_Editor() override;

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
  // Redraws the waveform from the window's state.
  void DrawWave();

  // ---- state ----
  Long Length() const { return length_; }
  Long Loop_Start() const { return loop_start_; }
  Long Loop_End() const { return loop_end_; }
  Long Cursor() const;
  Long Event_Pos(int i) const { return event_pos_[static_cast<std::size_t>(i)]; }
  Integer Event_Typ(int i) const { return event_func_[static_cast<std::size_t>(i)]; }
  Integer Event_Akt(int i) const { return event_action_[static_cast<std::size_t>(i)]; }
  Integer Loop_Cnt() const { return loop_count_; }
  const std::vector<std::uint8_t>& Display_Data() const { return display_; }
  Preview_Player& Player() { return *player_; }

  // A typed number: whole (halves to even) when the text is a number, nothing otherwise.
  static std::optional<Long> Typed_Number(const QString& text);

  // ---- controls ----
  QFrame* Frame2 = nullptr;  // the panel, when the editor has one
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
  // Lays the controls out for the window's size (not while loading or minimised).
  virtual void Form_Resize() = 0;

  // The load: captions and lists, the sample's display data and loop, the events; then the
  // boxes' checks, the preview (rate code, sound card, bytes per half; 0 the editors' standard)
  // and the first drawing.
  void Begin_Load(std::vector<std::uint8_t> display, Long length, Long loop_start, Long loop_end);
  void Set_Events(const std::array<Long, 2>& pos, const std::array<Integer, 2>& typ, const std::array<Integer, 2>& akt);
  // False when the sound output cannot be opened (the play button is then disabled).
  bool Finish_Load(Long rate_code, long sound_card, Long half_bytes = 0);
  // Puts a number into a marker box; while loading the box's check runs even when its text stays.
  void put_box(QLineEdit* box, Long value);
  // The parent of the panel's controls: Frame2 or the window.
  QWidget* panel() const;
  bool has_wave() const { return length_ >= 2; }
  wave::View view() const;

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

 private:
  void make_controls();
  void connect_controls();
  void fill_lists();
};
