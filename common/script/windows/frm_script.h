#pragma once
// The script state editor: one row per state of the working copy (its number, the command list
// and up to four parameter lists with captions), the empty row that appends a state, insert and
// copy by clicks on the numbers, delete by the command "-", the simulation controls, the info
// panel and OK/Cancel. Everything a program decides is asked of its Script_Editor_Variant.
//
// The window is made by Show_Script and deletes itself when it has closed. Long routines (all
// rows, a number click, the full layout pass) pump events at fixed points; a close arriving
// meanwhile only sets Closing and is carried out when the routine ends.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "common/platform/ticks.h"
#include "common/script/script_editor.h"
#include "common/script/sim_editor.h"
#include "common/ui/windows/mod_scroll.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class cls_script_sim;
class Sim_Controls;

class frm_script : public QWidget, public Sim_Editor, public iMouseWheel {
  Q_OBJECT
 public:
  frm_script(Script_Editor_Variant& variant, QWidget* main_window);
  ~frm_script() override;

  // Form_Load for script n, show, caption, first activation.
  void Show_Script(Long n);

  Script_Edit_Model& model() { return model_; }
  // A close by the program: closing mode 1 (unsaved changes offered with Yes/No).
  void Close_By_Program();

  // ---- Sim_Editor ----
  cls_script* Edit_Script() override { return model_.Edit_Script(); }
  QWidget* Sim_Owner() override { return this; }
  void Mark_Row(Long i, bool red) override;
  Long Rows_Top() override;
  void set_Rows_Top(Long twips) override;
  Integer Zeilen_sichtbar() override { return zeilen_sichtbar_; }
  Long Row_Pitch() override { return row_pitch_; }
  void ScriptSim_UnloadRequest() override { End_Simulation(); }

  // ---- iMouseWheel ----
  void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) override;

  // ---- handlers (also reached through the controls) ----
  void cmd_ok_Click();
  void cmd_cancel_Click();
  void End_Simulation();
  void lab_nr_Click(Long row);
  void combo_Command_Click(Long row);
  void combo_Command_Change(Long row);
  void combo_Param_Click(Long row, int k);
  void Param_Text_Changed(Long row, int k);
  void chk_info_off_Click();
  void chk_info_on_Click();
  void Sli_Info_Change();
  void Redraw_All_States();
  void tmr_redraw_Timer();
  // Info boxes: the state's info text ("Info" while it has none) in the row's box, which is
  // created on first use; editing it changes the info text and so the marks.
  void Show_State_Info(Long row, Long state);
  void Set_Info_Text(Long row, QLineEdit* box, const QString& text);
  void txt_State_Info_Click(Long row);
  void txt_State_Info_LostFocus(Long row);

  // ---- rows, for the program's tests and the simulation ----
  QComboBox* Command_List(Long row) const;
  QComboBox* Param_List(Long row, int k) const;
  QLabel* Number_Label(Long row) const;
  QLabel* Param_Caption(Long row, int k) const;
  QLineEdit* txt_State_Info(Long row) const;
  bool Info_Editing() const { return info_editing_; }
  Long Info_Row() const { return info_row_; }
  Long Loaded_Rows() const { return static_cast<Long>(rows_.size()); }
  QScrollBar* VScroll1() const { return VScroll1_; }
  QWidget* Picture1() const { return Picture1_; }
  const ticks::Timer& tmr_redraw() const { return tmr_redraw_; }
  cls_script_sim* ScriptSim() const;
  bool Updating() const { return updating_; }
  Long Get_Col_Width() const;
  Long Get_Param_Left(int k) const;
  Long Get_Param_Width() const;

  static const QColor& Insert_Colour();  // &HC0C0FF

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Row {
    QLabel* nr = nullptr;
    QLabel* lab_Command = nullptr;
    QComboBox* cmd = nullptr;
    std::array<QComboBox*, 4> param{};
    std::array<QLabel*, 4> cap{};
  };
  void Build();
  void Form_Activate();
  void Arrange(bool all_params);
  void Update_Info_Panel();
  void Update_Row_Labels();
  void Apply_Info_Rule(Long row);
  bool Labels_Visible(Long row) const;
  bool Info_Visible() const;
  Row& Ensure_Row(Long row);
  QComboBox* New_List(Long row, const QString& name);
  void Draw_State(Long row);
  void Set_Param_Layout(Long row);
  void Fill_Param_List(Long row, int k, Long kind, Long selection);
  void Set_Param_Caption(Long row, int k, const std::string& caption);
  void Hide_Param(Long row, int k);
  void Truncate_Rows(Long r);
  void Clear_Editor();
  void Clear_CV_Tags();
  void Clear_Tag(Long row, int k);
  void Mark_Jump_Target();
  void Update_VScroll_Max(bool to_end);
  void VScroll1_Change();
  void Restack_Rows();
  void Restore_Insert_Colour(Long row);
  void Select(QComboBox* list, int index);
  void Param_LostFocus(Long row, int k);
  void Command_LostFocus(Long row);
  void Focus_Changed(Long row);
  void Finish_Busy();
  Long Row_Of(QObject* o, int* k) const;
  cls_Scriptstate& State(Long row);
  Long Cv_Value(Long cv);

  Script_Edit_Model model_;
  QPointer<QWidget> main_window_;
  Script_Window_Settings settings_;
  std::vector<Row> rows_;
  std::vector<QLineEdit*> txt_State_Info_;  // element 0 is designed; the others load on first use
  Sim_Controls* sim_ = nullptr;
  ticks::Timer tmr_redraw_;

  QWidget* Picture1_ = nullptr;
  QWidget* pic_script_ = nullptr;
  QScrollBar* VScroll1_ = nullptr;
  QLabel* lab_State_ = nullptr;
  QGroupBox* Frame_Edit_ = nullptr;
  QPlainTextEdit* txt_Hilfe_ = nullptr;
  QGroupBox* Frame_Sim_ = nullptr;
  QCheckBox* chk_info_off_ = nullptr;
  QCheckBox* chk_info_on_ = nullptr;
  QSlider* Sli_Info_ = nullptr;
  QPushButton* cmd_ok_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;

  Integer zeilen_sichtbar_ = 10;
  Long row_pitch_ = 600;
  Long saved_command_ = 0;
  Long focus_row_ = 0;
  bool combo_focus_ = false;
  bool updating_ = false;
  bool first_activate_ = true;
  bool not_activated_ = true;
  bool no_resize_ = true;
  bool in_resize_ = false;
  bool unloaded_ = false;
  bool script_info_on_ = false;
  bool info_editing_ = false;
  Long info_row_ = 0;
};

// A closing script editor's placement: a minimized window is restored first; a maximized one keeps
// its stored size and only records that it was maximized. The settings go to the program's
// variant (the position only where the variant keeps it).
void Store_Editor_Placement(QWidget& window, Script_Window_Settings& settings, Script_Editor_Variant& variant);
