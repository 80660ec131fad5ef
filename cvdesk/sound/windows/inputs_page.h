#pragma once
// The switch-input, servo and pantograph page of the main window (page 7): per switch input a
// sample, volume and play duration; per servo its control source (servos 5 to 8 only on the TR
// line); per pantograph row its key, condition and sound flag packed into one CV; and the
// pantograph switch of the shown diesel set. Each control writes at once; loading writes nothing.

#include <QObject>
#include <QPointer>
#include <array>

class Frm_Main;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class Inputs_Page : public QObject {
  Q_OBJECT
 public:
  explicit Inputs_Page(Frm_Main& w);

  // Refills the servo and pantograph lists in the current language, keeping their selections.
  void FillKeyCombos();
  // Fills the page from the project.
  void LoadReedPantoServo();
  // Writes pantograph CV 186 + row from the row's three controls.
  void WritePantoRow(int row);

  void Combo_Reed_Click(int i);
  void Sli_Reed_Vol_Change(int i);
  void Combo_Servo_Click(int i);
  void chk_panto_deakt_Click();

 private:
  QPointer<Frm_Main> w_;
  std::array<QComboBox*, 4> Combo_Reed{};
  std::array<QSlider*, 4> Sli_Reed_Vol{};
  std::array<QLineEdit*, 4> txt_Reed_Dauer{};
  std::array<QLabel*, 8> lab_Servo{};
  std::array<QComboBox*, 8> Combo_Servo{};
  std::array<QComboBox*, 4> Combo_Panto_Tast{};
  std::array<QComboBox*, 4> Combo_Panto_Richt{};
  std::array<QCheckBox*, 4> Combo_Panto_Sound{};
  QCheckBox* chk_panto_deakt = nullptr;
};
