#pragma once
// The sequence-sound page of the main window (page 6): twelve sequence sounds with their sorted
// sample lists and volumes, the tap-changer set of the loco set, and the random generators Z1..Z8
// (sample, volume, standstill and driving flags, intervals and duration). Each control writes its
// CV at once; loading writes nothing.

#include <QObject>
#include <QPointer>
#include <array>
#include <vector>

class Frm_Main;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class Sequence_Page : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSequenceRows = 12;
  static constexpr int kGenerators = 8;

  explicit Sequence_Page(Frm_Main& w);

  // Makes rows 1..11 and Z2..Z8 from the first row's controls and fills the tap-changer list;
  // once, at start-up.
  void FillSequenceRandomLists();
  // Fills the page from the project.
  void LoadSequenceRandomSets();

  void Combo_Abl_Click(int i);
  void Sli_Abl_Vol_Change(int i);
  void Combo_HG_Set_Click();
  void Combo_Zuf_Click(int i);
  void Sli_Zuf_Vol_Change(int i);
  void chk_Zuf_Stand_Click(int i);
  void chk_Zuf_Fahrt_Click(int i);
  // Leaving a box of generator i.
  void txt_Zuf_Min_Leave(int i);
  void txt_Zuf_Max_Leave(int i);
  void txt_Zuf_Dauer_Leave(int i);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void connect_sequence_row(int i);
  void connect_generator(int i);

  QPointer<Frm_Main> w_;
  std::array<QLabel*, kSequenceRows> Lab_Abl{};
  std::array<QComboBox*, kSequenceRows> Combo_Abl{};
  std::array<QSlider*, kSequenceRows> Sli_Abl_Vol{};
  // The SampleList entry of each line (after "-") of a sorted list.
  std::array<std::vector<int>, kSequenceRows> abl_entries_;
  QComboBox* Combo_HG_Set = nullptr;
  std::array<QLabel*, kGenerators> lab_zuf{};
  std::array<QComboBox*, kGenerators> Combo_Zuf{};
  std::array<QSlider*, kGenerators> Sli_Zuf_Vol{};
  std::array<QCheckBox*, kGenerators> chk_Zuf_Stand{};
  std::array<QCheckBox*, kGenerators> chk_Zuf_Fahrt{};
  std::array<QLineEdit*, kGenerators> txt_Zuf_Min{};
  std::array<QLineEdit*, kGenerators> txt_Zuf_Max{};
  std::array<QLineEdit*, kGenerators> txt_Zuf_Dauer{};
  bool rows_made_ = false;
};
