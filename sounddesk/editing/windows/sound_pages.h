#pragma once
// Pages 1 to 3 of sounddesk's main window: the function-key sounds with the key-information
// boxes, the sequence sounds with switch gear, sound keys, servos and pantographs, and the random
// generators with the switch inputs. The pages keep no data: Update_Func writes the current loco
// set and the CVs into the controls with Event_Lock raised, and every handler writes back the one
// field its control shows (nothing while Event_Lock is raised).

#include <QObject>
#include <array>
#include <memory>

#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStringListModel;
class QWidget;

namespace sounddesk {

// The pages' handlers do nothing while code fills the controls.
bool Pages_Locked();
// A check box's state as the elements store it.
Integer Box_State(const QCheckBox* box);

class cls_FTaste;
class cls_reed_sounds;
class Sample_List_Model;

class Sound_Pages : public QObject {
 public:
  // Builds the controls on the three pages.
  Sound_Pages(QWidget* func_page, QWidget* sequence_page, QWidget* random_page, QObject* parent);
  ~Sound_Pages() override;

  // The one refresh of the pages and of the key information; nothing without a current loco set.
  void Update_Func();
  // Captions and list texts in the current language.
  void Apply_Texts();

  // ---- function-key page ----
  QGroupBox* Frame5 = nullptr;
  QWidget* Picture3 = nullptr;
  QWidget* pic_func = nullptr;
  QScrollBar* VScroll1 = nullptr;
  std::array<QLabel*, 29> Label3{};
  std::array<QComboBox*, 29> Combo_F{};
  std::array<QComboBox*, 29> Combo_L{};
  std::array<QCheckBox*, 29> chk_loop{};
  std::array<QCheckBox*, 29> chk_short{};
  std::array<QCheckBox*, 29> chk_vw{};
  std::array<QCheckBox*, 29> chk_rw{};
  std::array<QCheckBox*, 29> chk_fs{};
  std::array<QLineEdit*, 29> txt_Tast_Info{};

  // ---- sequence page ----
  std::array<QComboBox*, 16> Combo_Abl{};
  std::array<QComboBox*, 16> Combo_Abl_V{};
  std::array<QLabel*, 16> Label6{};
  QComboBox* Combo_HG_V = nullptr;
  QPushButton* cmd_schaltwerk3 = nullptr;
  QComboBox* Combo_CV310 = nullptr;
  QComboBox* Combo_CV311 = nullptr;
  QComboBox* Combo_CV312 = nullptr;
  QComboBox* Combo_CV313 = nullptr;
  QCheckBox* chk_cv313_inv = nullptr;
  QGroupBox* Frame9 = nullptr;
  QGroupBox* Frame10 = nullptr;
  std::array<QLabel*, 8> lab_Servo{};
  std::array<QComboBox*, 8> Combo_Servo{};
  std::array<QComboBox*, 4> Combo_Panto{};
  std::array<QComboBox*, 4> Combo_Panto_Richt{};
  std::array<QCheckBox*, 4> Combo_Panto_Sound{};
  QCheckBox* chk_panto_deakt = nullptr;

  // ---- random-generator and switch-input page ----
  std::array<QComboBox*, 8> Combo_Zuf{};
  std::array<QComboBox*, 8> Combo_Zuf_V{};
  std::array<QLineEdit*, 8> txt_Zuf_Min{};
  std::array<QLineEdit*, 8> txt_Zuf_Max{};
  std::array<QLineEdit*, 8> txt_Zuf_Dauer{};
  std::array<QCheckBox*, 8> chk_Zuf_Stand{};
  std::array<QCheckBox*, 8> chk_Zuf_Fahrt{};
  std::array<QComboBox*, 4> Combo_Reed{};
  std::array<QComboBox*, 4> Combo_Reed_V{};
  std::array<QLineEdit*, 4> txt_Reed_Dauer{};

  // The element that holds key k: F20..F28 of a TQ project live in the first loco set.
  cls_FTaste& Get_FTaste_Obj(Integer k);
  // The switch-input element of input i: In 4 of a TQ project lives in the first loco set.
  cls_reed_sounds& Get_Reed_Obj(Integer i);

  // ---- handlers (public: the tests and other pages run them as a user's change does) ----
  void Combo_F_Click(Integer k);
  void Combo_L_Click(Integer k);
  void chk_loop_Click(Integer k);
  void chk_short_Click(Integer k);
  void chk_vw_Click(Integer k);
  void chk_rw_Click(Integer k);
  void chk_fs_Click(Integer k);
  void txt_Tast_Info_DblClick(Integer index);
  void VScroll1_Change();

  void Combo_Abl_Click(Integer i);
  void Combo_Abl_V_Click(Integer i);
  void Combo_HG_V_Click();
  void Combo_CV310_Click();
  void Combo_CV311_Click();
  void Combo_CV312_Click();
  void Combo_CV313_Click();
  void Combo_Panto_Click(Integer n);
  void Combo_Panto_Richt_Click(Integer n);
  void Combo_Panto_Sound_Click(Integer n);
  void chk_panto_deakt_Click();
  void Combo_Servo_Click(Integer n);

  void Combo_Zuf_Click(Integer i);
  void Combo_Zuf_V_Click(Integer i);
  void chk_Zuf_Fahrt_Click(Integer i);
  void chk_Zuf_Stand_Click(Integer i);
  void Combo_Reed_Click(Integer i);
  void Combo_Reed_V_Click(Integer i);
  // The interval and duration fields: kind 0 minimum, 1 maximum, 2 generator duration, 3 input
  // duration.
  void Value_Field_Change(int kind, Integer i);
  void Value_Field_Validate(int kind, Integer i);

 private:
  void Build_Func_Page(QWidget* page);
  void Build_Sequence_Page(QWidget* page);
  void Build_Random_Page(QWidget* page);
  void Akt_FTaste(Integer k, cls_FTaste& e);
  void Refresh_Sequence();
  void Refresh_Switch_Gear();
  void Refresh_Sound_Keys();
  void Akt_Servos();
  void Refresh_Random();
  void Refresh_Inputs();
  void Refresh_Pantos();
  QLineEdit* value_field(int kind, Integer i) const;
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<Sample_List_Model> general_samples_;
  std::array<std::unique_ptr<Sample_List_Model>, 16> sequence_samples_;
  QStringListModel* volumes_ = nullptr;
};

}  // namespace sounddesk
