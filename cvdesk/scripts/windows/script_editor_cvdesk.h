#pragma once
// cvdesk's script editor: the variant of frm_script over the current project (package form,
// its samples and CVs, timer CVs written with undo, the settings of cvdesk's context), and the
// main window's Open_Script with its retry timer tmr_reopen.

#include <QObject>
#include <QPointer>

#include "common/platform/ticks.h"
#include "common/script/script_editor.h"
#include "common/script/windows/frm_script.h"

class Frm_Main;

namespace cvdesk {

class Cvdesk_Script_Editor_Variant : public Script_Editor_Variant {
 public:
  explicit Cvdesk_Script_Editor_Variant(QWidget* main_window) : main_(main_window) {}
  cls_script_coll& Scripts() override;
  void Load_Copy(cls_script& edit, const cls_script& stored) override;
  void Write_Back(cls_script& stored, const cls_script& edit) override;
  std::vector<Script_Sample> Sample_List() override;
  Long Get_CV_Wert(Long cv) override;
  void Write_Timer_CV(Long cv, Long value) override;
  void After_Close(Long script, bool saved, bool modified) override;
  Script_Window_Settings Window_Settings() override;
  void Store_Window_Settings(const Script_Window_Settings& s) override;
  void Set_Script_Open(bool open) override;

 private:
  QPointer<QWidget> main_;
};

// Opens scripts in the editor for a main window; a child of that window.
class Script_Editor_Opener : public QObject {
 public:
  explicit Script_Editor_Opener(Frm_Main& main);
  ~Script_Editor_Opener() override;

  // Opens script n; an open editor is closed first (mode 1). While its close is deferred the
  // attempt repeats every 100 ms (tmr_reopen with Reopen_Script_Nr).
  void Open_Script(Long n);
  // Closes an open editor as the program does and returns once it is closed.
  void Close_Script_Editor();
  frm_script* Editor() const { return editor_; }
  const ticks::Timer& tmr_reopen() const { return tmr_reopen_; }
  Long Reopen_Script_Nr = 0;

 private:
  Frm_Main& main_;
  Cvdesk_Script_Editor_Variant variant_;
  QPointer<frm_script> editor_;
  ticks::Timer tmr_reopen_;
};

// The opener of the main window, while one exists.
Script_Editor_Opener* Script_Editor();

}  // namespace cvdesk
