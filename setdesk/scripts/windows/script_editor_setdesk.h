#pragma once
// setdesk's script editor and script list: the variant of frm_script over the scripts of the
// current CV set (no samples, CV values read from the set and never written, saving into the
// database before anything is written back), the one opener of the editor, which keeps the close
// mode from one opening to the next, and the script list UC_Scripte in the main window's Frame4.

#include <QObject>
#include <QPointer>

#include "common/script/script_editor.h"
#include "common/script/windows/UC_Scripte.h"
#include "common/script/windows/frm_script.h"

namespace setdesk {

class Frm_Main;

class Setdesk_Script_Editor_Variant : public Script_Editor_Variant {
 public:
  explicit Setdesk_Script_Editor_Variant(QWidget* main_window) : main_(main_window) {}
  cls_script_coll& Scripts() override;
  void Load_Copy(cls_script& edit, const cls_script& stored) override;
  void Write_Back(cls_script& stored, const cls_script& edit) override;
  std::vector<Script_Sample> Sample_List() override { return {}; }
  Long Get_CV_Wert(Long cv) override;
  // A timer value chosen in the editor stays in the state: the set's CVs change only in the CV list.
  void Write_Timer_CV(Long, Long) override {}
  void After_Close(Long script, bool saved, bool modified) override;
  Script_Window_Settings Window_Settings() override;
  void Store_Window_Settings(const Script_Window_Settings& s) override;
  void Set_Script_Open(bool open) override;
  bool Reset_Close_Mode_At_Load() override { return false; }
  bool Close_When_Empty() override { return true; }
  // The edited copy goes into the database first; the collection takes it only when that worked.
  bool Store_Edit(Long script, const cls_script& edit) override;

 private:
  QPointer<QWidget> main_;
};

// The script part of the main window: its list and its editor. A child of the main window.
class Script_Part : public QObject {
 public:
  explicit Script_Part(Frm_Main& main);
  ~Script_Part() override;

  // Opens script n (the main window has closed an open editor first).
  void Show_Editor(Long n, const std::string& caption);
  // Closes an open editor as the program does (close mode 1 from now on) and returns once it is
  // closed or the close was refused (a save the database refused keeps it open).
  void Close_Editor();
  // Shutdown: closes the editor as the program does; one that stays open is dropped.
  void Unload_Editor();

  frm_script* Editor() const { return editor_; }
  UC_Scripte* List() const { return list_; }
  // The close mode the next opening starts with.
  Long Close_Mode() const { return close_mode_; }

 private:
  Frm_Main& main_;
  Setdesk_Script_Editor_Variant variant_;
  QPointer<frm_script> editor_;
  QPointer<UC_Scripte> list_;
  Long close_mode_ = static_cast<Long>(Script_End::Ask);
};

// Makes the script part of the main window and sets the context's script hooks.
Script_Part& Install_Script_Hooks(Frm_Main& main);
// The script part of the running main window; nullptr when none.
Script_Part* Scripts_Part();

}  // namespace setdesk
