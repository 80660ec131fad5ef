#pragma once
// The controls of one mapping group and of the five PWM groups, as the mapping editor (17 rows)
// and the one-group dialog show them. The user's choices edit the record given to Bind at once;
// what is shown from code raises nothing. Element g of each control array is named "name(g)".
//
// A stored key or M key that its list cannot show (key code 31, M-key code 30 or 31) is shown as
// an extra entry "?" at the end of the list, which stands for the stored position until the user
// picks another entry.

#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/mapping/mod_sm_gruppen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// Lefts and tops in twips, relative to the group's frame.
struct SM_Row_Layout {
  int taste, taste_label, taste_inv, taste_inv_label, mtaste, mabh, fwd, ausgmaus, maus, ausgang, pwm;
  int zweit_left, zweit_top, dimm_left, dimm_top;
  bool editor;  // name box, up-down arrows, visible second address; M-key list without "MAN"
};
extern const SM_Row_Layout SM_Editor_Row;
extern const SM_Row_Layout SM_Dialog_Row;

// Shows position in the list; beyond its entries as the extra entry "?".
void SM_Show_Position(QComboBox* list, Integer position);
// The position the list shows: the stored one for "?", -1 when nothing is selected.
Integer SM_Position_Of(const QComboBox* list);
// Replaces the entries of the list by these (what it shows is chosen again by the caller).
void SM_Set_Entries(QComboBox* list, const std::vector<std::string>& entries);

class SM_Group_Row : public QObject {
  Q_OBJECT
 public:
  SM_Group_Row(QGroupBox* frame, int g, const SM_Row_Layout& layout);

  // The record that the user's choices edit (null: they edit nothing).
  void Bind(SM_Gruppe_Rec* record) { rec_ = record; }
  // Fills all lists (output texts: the 15 outputs).
  void Fill_Lists(const std::array<std::string, 15>& output_texts);
  // Entry o + 1 of the four output lists becomes text where it differs; the choice stays.
  void Update_Output_Text(Integer o, const std::string& text);
  // Shows the bound record.
  void Show();
  // The frame's caption: text 177 followed by the group's number.
  void Set_Caption(int number);

  QGroupBox* Frame_SM;
  QLabel *lab_taste, *lab_taste_inv, *lab_mtaste, *lab_mabh, *lab_ausgmaus, *lab_fwd, *lab_rev, *lab_SM_Ausgang,
      *lab_pwm_gruppe;
  QLabel* lab_funktion = nullptr;
  QLineEdit* txt_funktion = nullptr;
  QWidget* UpDown1 = nullptr;
  QToolButton *UpDown1_Up = nullptr, *UpDown1_Down = nullptr;
  QComboBox *combo_FTaste, *combo_F_inv, *combo_MTaste, *M_aus_Vw, *M_aus_Rw;
  std::array<QComboBox*, 4> FA{};          // FA_Vw_1, FA_Vw_2, FA_Rw_1, FA_Rw_2
  std::array<QComboBox*, 4> Pwm_Gruppe{};  // Pwm_Gruppe_Vw_1 .. Pwm_Gruppe_Rw_2
  QCheckBox *chk_nur_mit_M, *chk_Zweitadresse, *chk_Dimmen_aufheben;

  // A user's choice changed the record.
  std::function<void()> on_change;
  // The editor's arrows (step -1 up towards group 1, +1 down) and the name box losing the focus.
  std::function<void(int step)> on_move;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void list_chosen(QComboBox* list, Integer& field);
  void enable_m_controls(bool enable);
  void changed();

  int g_;
  bool editor_;
  SM_Gruppe_Rec* rec_ = nullptr;
};

class SM_PWM_Frame : public QObject {
  Q_OBJECT
 public:
  // clamp: a level outside 0..31 is replaced in the box by the limit (editor); otherwise it is
  // ignored and a text that is no number sets 0 (dialog).
  SM_PWM_Frame(QGroupBox* frame, bool clamp);

  void Bind(std::array<SM_Zusatz_Rec, 5>* records) { rec_ = records; }
  void Show();

  QGroupBox* frame_PWM;
  QLabel* Label3;
  std::array<QLineEdit*, 5> txt_PWM{};
  std::array<QCheckBox*, 5> chk_supp_effekt{}, chk_blinken{}, chk_inv_blinken{};
  std::function<void()> on_change;

 private:
  void level_typed(int j);

  bool clamp_;
  std::array<SM_Zusatz_Rec, 5>* rec_ = nullptr;
};
