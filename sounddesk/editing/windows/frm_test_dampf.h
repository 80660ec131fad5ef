#pragma once
// frm_test_dampf: the set preview on the PC's sound output. For a steam set a speed slider with a
// momentum ramp (Timer2, 9 x CV3 ms per position) drives a chuff timer (Timer1, the chuff
// interval); each chuff plays the set's sample for its step, level and slot and stops the one
// before last. Beside it the sounds of function keys F0..F19, the random generators, the switch
// inputs and four schedule sounds of the current loco set play one at a time (the standing sound
// loops), with volume sliders that write the elements. In diesel mode only the set name and the
// single sounds are shown. One window for the program; closing it stops every sound.

#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "common/platform/ticks.h"
#include "common/platform/vb.h"
#include "common/script/cls_WavPlayer.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace sounddesk {

class frm_test_dampf : public QDialog {
  Q_OBJECT
 public:
  // The single-sound groups: function keys, random generators, switch inputs, schedule sounds.
  enum Group { Group_F, Group_Z, Group_R, Group_A };
  struct Chuff_Ref {
    Integer step = 0;
    Integer level = 3;  // 3: none
    Integer slot = 0;
  };

  explicit frm_test_dampf(QWidget* parent = nullptr);
  ~frm_test_dampf() override;

  // Shows the one window for sets of a kind (0 steam, 1 diesel), loading it anew when it was open
  // for the other kind, beside owner.
  static frm_test_dampf* Show_Preview(Integer kind, QWidget* owner);
  static frm_test_dampf* Instance();

  Integer Diesel_Preview = 0;

  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void Slider1_Change();
  void sld_speed_Change();
  void Timer1_Timer();
  void Timer2_Timer();
  void txt_cv3_Change();
  void spn_cv3_Change();
  void cmd_play_Click(Group group, int i);
  void cmd_abl_Click(int i);
  void sld_V_Change(Group group, int i);

  Integer Speed_Pos = 100;
  Integer Chuff_Interval = 1040;
  Integer Chuff_Slot = 0;
  bool Idle_Playing = false;
  Integer Last_Played = 0;
  Chuff_Ref Last_Chuff, Prev_Chuff;

  bool Timer1_Enabled() const { return timer1_.is_active(); }
  bool Timer2_Enabled() const { return timer2_.is_active(); }
  int Timer2_Interval() const { return timer2_.interval(); }
  // The buffer of a chuff entry (null when its file could not be loaded), the standing sound's and
  // the single sound's.
  const cls_WavStreams::Ptr& Chuff_Buffer(Integer step, Integer level, Integer slot) const;
  const cls_WavStreams::Ptr& Idle_Buffer() const { return idle_buffer_; }
  const cls_WavStreams::Ptr& OneShot_Buffer() const { return oneshot_buffer_; }
  // The file each chuff entry was made from ("" for an entry not made).
  const std::string& Chuff_File(Integer step, Integer level, Integer slot) const;
  cls_WavPlayer& Player() { return player_; }

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QGroupBox* Frame5 = nullptr;
  QSlider* Slider1 = nullptr;
  QLabel* lab_name = nullptr;
  QSlider* sld_speed = nullptr;
  QLabel* lab_speed = nullptr;
  QPushButton* cmd_anz = nullptr;
  QLineEdit* txt_cv3 = nullptr;
  QSpinBox* spn_cv3 = nullptr;
  QLabel* Label1 = nullptr;
  std::array<QPushButton*, 20> cmd_play_f{};
  std::array<QSlider*, 20> sld_F_V{};
  std::array<QLabel*, 20> lab_f_info{};
  std::array<QPushButton*, 8> cmd_play_z{};
  std::array<QSlider*, 8> sld_Z_V{};
  std::array<QLabel*, 8> lab_z_info{};
  std::array<QPushButton*, 4> cmd_play_r{};
  std::array<QSlider*, 4> sld_R_V{};
  std::array<QLabel*, 4> lab_r_info{};
  std::array<QPushButton*, 4> cmd_abl{};
  std::array<QSlider*, 4> sld_A_V{};
  QPushButton* cmd_ok = nullptr;


 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Set_Selection();
  void Show_Level(Integer level, Integer step);
  void Play_Once(const cls_WavStreams::Ptr& buffer);
  void Stop_And_Rewind(const cls_WavStreams::Ptr& buffer);
  cls_WavStreams::Ptr Create_Buffer(const std::string& path);
  // The sample of entry i of a group of the current loco set, and its volume index.
  Integer Group_Sample(Group group, int i) const;
  Integer Group_Volume(Group group, int i) const;
  void Set_Group_Volume(Group group, int i, Integer v);
  QSlider* Volume_Slider(Group group, int i) const;

  cls_WavPlayer player_;
  std::array<cls_WavStreams::Ptr, 480> chuff_buffers_{};
  std::array<std::string, 480> chuff_files_{};
  cls_WavStreams::Ptr idle_buffer_;
  cls_WavStreams::Ptr oneshot_buffer_;
  ticks::Timer timer1_;
  ticks::Timer timer2_;
  bool unloaded_ = false;
};

}  // namespace sounddesk
