#pragma once
// The grid script editor: the states of one project script as rows of coloured labels (number,
// command, up to five parameter texts) with an info box each, edited by clicks: the command picker
// grid on a command, a number box or choice list on a parameter, a state menu on a right click.
// Nothing in the program opens it by itself; an opener sets AktScript (and Call_from_Menu), sets
// Script_Open and shows the window, which loads on its first show and deletes itself when closed.
//
// Long routines (the first drawing of all rows, an insertion) let window events run every ten rows;
// a close arriving meanwhile is only recorded (Close_Requested) and carried out when they end.

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "common/platform/ticks.h"
#include "common/script/script_editor.h"
#include "common/script/sim_editor.h"
#include "common/ui/windows/mod_scroll.h"
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class cls_script_sim;
class Sim_Controls;

namespace sounddesk {

class frm_script_neu : public QWidget, public Sim_Editor, public iMouseWheel {
  Q_OBJECT
 public:
  static constexpr int Picker_Rows = 13;
  static constexpr int Picker_Cols = 4;

  explicit frm_script_neu(QWidget* main_window = nullptr);
  ~frm_script_neu() override;

  // ---- the opener's variables ----
  Long AktScript = 0;            // number of the script in Project_Scripts
  bool Call_from_Menu = false;   // true: the script picker does not take the focus on closing
  // How a close is treated (0 close box, 1 by the program, 2 OK, 3 Cancel) is model().Akt_End_Setting.

  // ---- public operations ----
  void MouseWheelRotation(Long& rotation, Long& key_state, Long& x, Long& y) override;
  void End_Simulation();
  void ScriptSim_UnloadRequest() override { End_Simulation(); }
  void Init_VScroll_Min();
  void Draw_Objekte();

  // ---- Sim_Editor ----
  cls_script* Edit_Script() override { return model_.Edit_Script(); }
  QWidget* Sim_Owner() override { return this; }
  void Mark_Row(Long i, bool red) override;
  Long Rows_Top() override;
  void set_Rows_Top(Long twips) override;
  Integer Zeilen_sichtbar() override { return zeilen_sichtbar_; }
  Long Row_Pitch() override { return Script_Row_Height; }

  // ---- handlers, reached through the controls ----
  void lab_cmd_MouseDown(Long row, bool right_button);
  void Open_Param_Editor(Long row, int k);
  void Close_Param_Editor();
  void Insert_State_Above(Long row);
  void Delete_Row(Long row);
  void Apply_Picked_Command(int row, int col);
  void upd_fontsize_DownClick();
  void upd_fontsize_UpClick();
  void cmd_font_Click();
  void chk_info_left_Click();
  void Mark_Jump_Targets();
  // Draws every state and the empty row after them (events run every ten rows).
  void Redraw_All_Rows();
  void tmr_leave_Timer();
  void tmr_after_par_edit_Timer();
  void VScroll1_Change();

  // The window under the mouse pointer for the leave check (the widget at the cursor by default).
  std::function<QWidget*()> Widget_Under_Pointer;

  // ---- state, for tests and the benchmark ----
  Script_Edit_Model& model() { return model_; }
  bool Script_Changed() const { return model_.Script_Modified; }
  bool Busy() const { return model_.Busy; }
  bool Close_Requested() const { return model_.Closing; }
  bool Par_Editor_Open() const { return par_editor_open_; }
  bool Picker_Open() const { return picker_open_; }
  Long Picker_Row() const { return picker_row_; }
  Long Menu_Row() const { return menu_row_; }
  bool Info_Editing() const { return info_editing_; }
  bool Info_Left() const { return info_left_; }
  bool Resize_Suppressed() const { return resize_suppressed_; }
  Long Leave_Countdown() const { return leave_countdown_; }
  Long Last_Row_Loaded() const { return static_cast<Long>(rows_.size()) - 1; }
  Long Script_Row_Height = 0;
  double Font_Size() const { return font_.pointSizeF(); }
  const QFont& Window_Font() const { return font_; }
  QLabel* lab_nr(Long i) const;
  QLabel* lab_cmd(Long i) const;
  QLabel* Par_Labels(Long i, int k) const;
  QLineEdit* txt_State_Info(Long i) const;
  QTableWidget* VBFlexGrid1() const { return VBFlexGrid1_; }
  QTreeWidget* lvw_par() const { return lvw_par_; }
  QTreeWidget* lvw_cv() const { return lvw_cv_; }
  QLineEdit* txt_par() const { return txt_par_; }
  QMenu* mnu_cmd_re() const { return mnu_cmd_re_; }
  QScrollBar* VScroll1() const { return VScroll1_; }
  QWidget* pic_script() const { return pic_script_; }
  cls_script_sim* ScriptSim() const;
  const ticks::Timer& tmr_leave() const { return tmr_leave_; }
  const ticks::Timer& tmr_after_par_edit() const { return tmr_after_par_edit_; }
  const ticks::Timer& tmr_redraw() const { return tmr_redraw_; }
  // The choice list's scroll position.
  Long Get_Par_List_Scroll_Pos() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Row {
    QLabel* nr = nullptr;
    QLabel* cmd = nullptr;
    std::array<QLabel*, 5> par{};
    QLineEdit* info = nullptr;
  };
  void Build();
  void Form_Load();
  void Form_Activate();
  void Arrange_Controls();
  void Place_Controls();
  void Set_Scroll_Range(bool to_last_row);
  void Scroll_To_Last_Row() { Set_Scroll_Range(true); }
  void Open_Command_Picker(Long row);
  void Close_Picker();
  void Fill_Picker();
  void Fit_Picker();
  void Insert_State(Long row);
  void Update_State_Marks();
  void cmd_ok_Click();
  void cmd_cancel_Click();
  void pic_script_Click();
  void txt_par_Change();
  bool txt_par_KeyPress(int key);
  void lvw_par_Click();
  void Size_List(QTreeWidget* list, Long text_width);

  // Rows.
  void Apply_Layout_Texts();
  void Set_Header_Caption();
  void Build_Rows();
  void Load_Row(Long i);
  void Apply_Font();
  void Apply_Font_Size();
  void Layout_Rows();
  void Draw_Row(Long i);
  void Draw_Param(Long i, int k, const std::string& text);
  void Hide_Params_From(Long i, int k);
  void Hide_Row(Long r);

  // Info boxes.
  void Info_GotFocus(Long i);
  void Info_LostFocus(Long i);
  void Info_Changed(Long i);
  void Info_Escape(Long i);
  void Set_Info_Border(QLineEdit* box, bool on);

  void Finish_Busy();
  Long Text_Width(const QString& s) const;
  Long Text_Height(const QString& s) const;
  Long Row_Of(QObject* o, int* part) const;
  bool Is_Part_Of(QWidget* h, QWidget* w) const;

  QPointer<QWidget> main_window_;
  Sounddesk_Script_Editor_Variant variant_;
  Script_Edit_Model model_;
  Script_Window_Settings settings_;
  std::vector<Row> rows_;
  std::array<Long, 256> row_right_{};
  Sim_Controls* sim_ = nullptr;
  ticks::Timer tmr_leave_;
  ticks::Timer tmr_after_par_edit_;
  ticks::Timer tmr_redraw_;
  QFont font_;

  QWidget* Picture1_ = nullptr;
  QWidget* pic_script_ = nullptr;
  QScrollBar* VScroll1_ = nullptr;
  QLabel* lab_State_ = nullptr;
  QTableWidget* VBFlexGrid1_ = nullptr;
  QTreeWidget* lvw_par_ = nullptr;
  QTreeWidget* lvw_cv_ = nullptr;
  QLineEdit* txt_par_ = nullptr;
  QMenu* mnu_cmd_re_ = nullptr;
  QGroupBox* Frame_Edit_ = nullptr;
  QPlainTextEdit* txt_Hilfe_ = nullptr;
  QGroupBox* Frame_Sim_ = nullptr;
  QPushButton* cmd_ok_ = nullptr;
  QPushButton* cmd_cancel_ = nullptr;
  QCheckBox* chk_info_on_ = nullptr;
  QCheckBox* chk_info_off_ = nullptr;
  QSlider* Sli_Info_ = nullptr;
  QCheckBox* chk_info_left_ = nullptr;
  QWidget* upd_fontsize_ = nullptr;
  QToolButton* upd_up_ = nullptr;
  QToolButton* upd_down_ = nullptr;
  QPushButton* cmd_font_ = nullptr;

  Integer zeilen_sichtbar_ = 10;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool first_activate_ = true;
  bool resize_suppressed_ = true;
  bool layout_running_ = false;
  bool par_editor_open_ = false;
  Long par_row_ = 0;
  int par_index_ = 0;
  bool par_changed_ = false;
  QPointer<QWidget> Editor_hWnd;
  QPointer<QWidget> Editor_hWnd2;
  QPointer<QWidget> CVList_hWnd;
  QPointer<QWidget> CVList_hWnd2;
  Long last_list_pos_ = 0;
  bool flash_pending_ = false;
  Long flash_row_ = 0;
  int flash_par_ = 0;
  bool info_editing_ = false;
  Integer info_row_ = 0;
  bool info_rewriting_ = false;
  Long menu_row_ = 0;
  bool picker_open_ = false;
  Long picker_row_ = 0;
  Long leave_countdown_ = 0;
  bool info_left_ = false;
  bool mark_target_ = false;
  Integer mark_state_ = 0;
};

}  // namespace sounddesk
