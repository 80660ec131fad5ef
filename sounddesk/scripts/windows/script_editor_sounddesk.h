#pragma once
// sounddesk's script editor: the variant of frm_script over the project's scripts, which sounddesk
// keeps in project-file form (ten 3-dB volume steps, both info arrangements, the sample table's
// samples, timer CVs written through Set_CV_Value without undo), and the opener the main window's
// script hooks use. After a close the script picker is refilled and takes the focus.

#include <QObject>
#include <QPointer>

#include "common/script/script_editor.h"
#include "common/script/windows/frm_script.h"

namespace sounddesk {

class Sounddesk_Script_Editor_Variant : public Script_Editor_Variant {
 public:
  cls_script_coll& Scripts() override;
  void Load_Copy(cls_script& edit, const cls_script& stored) override;
  void Write_Back(cls_script& stored, const cls_script& edit) override;
  std::vector<Script_Sample> Sample_List() override;
  Long Get_CV_Wert(Long cv) override;
  void Write_Timer_CV(Long cv, Long value) override;
  void After_Close(Long script, bool saved, bool modified) override;
  // "-0 dB" to "-27 dB".
  std::vector<std::string> Volume_Items() override;
  Script_Window_Settings Window_Settings() override;
  void Store_Window_Settings(const Script_Window_Settings& s) override;
  void Set_Script_Open(bool open) override;
  bool Rows_Show_Info() override { return true; }
  bool Info_Arrangements() override { return true; }

  // After a close: whether the script picker takes the focus. A save makes the picker (without
  // showing it) to redraw its list when it does not exist yet.
  bool Focus_Picker = true;
};

// The script editor of a main window (a child of it): shows script n, closes an open editor as
// the program does.
class Script_Editors : public QObject {
 public:
  explicit Script_Editors(QWidget* main_window);
  ~Script_Editors() override;

  void Show(Long n);
  // Closes an open editor with the end setting (1: a changed script is offered with Yes/No).
  void Close(Long end_setting);
  // Closes an open editor as the program does and returns once it is closed.
  void Close_And_Wait();
  frm_script* Editor() const { return editor_; }

 private:
  QWidget* main_;
  Sounddesk_Script_Editor_Variant variant_;
  QPointer<frm_script> editor_;
};

}  // namespace sounddesk
