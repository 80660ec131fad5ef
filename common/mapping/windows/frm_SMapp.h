#pragma once
// frm_SMapp ("Korva Mapping"): the editor of the 17 mapping groups and the 5 PWM groups in one
// window, with the output panel (names of the outputs; a name box held for 300 ms is dragged onto
// another to exchange the two outputs) and the NMRA view of F0 to F12. The window edits its own
// working copy (SMapp_Image); only typed output names reach the project at once. Closing it
// compares the CV image with the project and asks whether to take the changes over.
//
// Element i of a control array is named "name(i)"; the group rows are SM_Group_Row.

#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "common/mapping/smapp_image.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class SM_Group_Row;
class SM_PWM_Frame;

class frm_SMapp : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* Output_Mime_Type = "application/x-korva-output-name";

  // owner: the program's main window (icon, centring); host: the project the editor works on.
  // close_doku: the documentation table, which edits the same output names, closes (sounddesk
  // leaves it open).
  frm_SMapp(QWidget* owner, std::shared_ptr<SMapp_Host> host, bool close_doku = true);
  ~frm_SMapp() override;

  SMapp_Image& Image() { return image_; }
  const std::array<std::string, 15>& FA_Listentexte() const { return fa_listentexte_; }

  void Import_Werte();
  void Update_Namen();
  void Draw_SM_Gruppen();
  void Fill_SM_Gruppen();
  void Set_SM_Gruppen();
  void Fill_Values();
  void Hole_Steuerelement_Werte();
  void Draw_FA_Objekte();
  void Fill_FA_Objekte();
  void Update_FAName(Integer o);
  void Update_NMRA_Anzeige();
  void cmd_reset_Click();
  void VScroll1_Change();
  // The hold timer of the name boxes ran out: the pressed box is dragged.
  void Timer1_Timer();
  ticks::Timer& Timer1() { return timer1_; }
  Integer Drag_Index() const { return drag_index_; }
  // Box s dropped on box t.
  void txt_FA_Name_DragDrop(Integer s, Integer t);

  // ---- controls ----
  std::array<SM_Group_Row*, 17> Rows{};
  SM_PWM_Frame* PWM = nullptr;
  std::array<QLineEdit*, 15> txt_FA_Name{};
  std::array<QLabel*, 15> lab_FA{};
  std::array<QCheckBox*, 14> chk_nmra{};
  QComboBox* combo_NTaste = nullptr;
  std::array<QRadioButton*, 3> opt_richtung{};
  QPushButton* cmd_reset = nullptr;
  QWidget* pic_SM_window = nullptr;
  QWidget* pic_SM_gruppen = nullptr;
  QScrollBar* VScroll1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build_fixed_part();
  int name_box_index(const QObject* o) const;
  void start_drag();

  QWidget* owner_;
  std::shared_ptr<SMapp_Host> host_;
  SMapp_Image image_;
  std::array<std::string, 15> fa_listentexte_;
  ticks::Timer timer1_;
  Integer drag_index_ = 0;
  Single drag_start_x_ = 0;
  bool erstaktivierung_ = true;
  bool closed_ = false;
};
