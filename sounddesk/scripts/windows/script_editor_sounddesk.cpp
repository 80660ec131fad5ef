/*
 * Connects the shared script editor form to sounddesk's project. The variant gives frm_script the
 * project's script collection, converts scripts between their stored and edited forms, reads and
 * writes CVs through the script host, and keeps the window geometry in the context. Script_Editors
 * holds the open editor through a guarded pointer and creates it in Show for a script number in
 * range. Its constructor installs a callback on Script_Host() that hands out the edited copy.
 * Closing either asks the form to close, or, in Close_And_Wait, waits on the context's Script_Open
 * flag until it drops.
 */
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"

#include "common/project/project_cvs.h"
#include "common/platform/ticks.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "sounddesk/package/sample_slots.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/scripts/sounddesk_script_host.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {
// A close the editor defers (a routine that pumps events) ends within a draw of all rows.
constexpr long kCloseWaitTicks = 6000;
}  // namespace

cls_script_coll& Sounddesk_Script_Editor_Variant::Scripts() { return Project_Scripts(); }

void Sounddesk_Script_Editor_Variant::Load_Copy(cls_script& edit, const cls_script& stored) {
  // The edit copy comes from Import_ksj_2_Listindex, and Write_Back uses the reverse import, so
  // the two conversions go in pairs.
  edit.Import_ksj_2_Listindex(stored);
}

void Sounddesk_Script_Editor_Variant::Write_Back(cls_script& stored, const cls_script& edit) {
  stored.Import_Listindex_2_ksj(edit);
}

std::vector<Script_Sample> Sounddesk_Script_Editor_Variant::Sample_List() {
  SampleList list;
  Build_Sample_List(list);
  std::vector<Script_Sample> v;
  // Text and ID are parallel arrays bounded by Count; entry i of each forms one Script_Sample.
  for (int i = 0; i < list.Count; ++i)
    v.push_back({list.Text[static_cast<std::size_t>(i)], list.ID[static_cast<std::size_t>(i)]});
  return v;
}

Long Sounddesk_Script_Editor_Variant::Get_CV_Wert(Long cv) { return script_host().Get_CV_Wert(cv); }

void Sounddesk_Script_Editor_Variant::Write_Timer_CV(Long cv, Long value) { Set_CV_Value(cv, value); }

void Sounddesk_Script_Editor_Variant::After_Close(Long script, bool saved, bool modified) {
  // A save redraws the picker's list, making the picker (not shown) when there is none yet.
  frm_Script_Auswahl* picker = Script_Picker(saved);
  // Only a save redraws the picker, marks the project modified and refreshes the CV list; a close
  // without saving only hands the focus back.
  if (saved) {
    if (picker) picker->UC_Scripte1()->Redraw_Scripts();
    if (modified) script_host().Set_Modified(true);
    Run_Hook(ctx().Hooks.Redraw_CV_List);
  }
  if (picker && Focus_Picker) {
    picker->activateWindow();
    picker->setFocus();
  }
  // Scripts_Changed runs last, after the picker has been redrawn and focused.
  if (saved) Scripts_Changed(script);
}

std::vector<std::string> Sounddesk_Script_Editor_Variant::Volume_Items() {
  std::vector<std::string> v;
  // k from 0 to 9 gives ten items in 3 dB steps; for example, k = 4 gives "-12 dB".
  for (int k = 0; k <= 9; ++k) v.push_back("-" + std::to_string(3 * k) + " dB");
  return v;
}

Script_Window_Settings Sounddesk_Script_Editor_Variant::Window_Settings() {
  const auto& c = ctx();
  Script_Window_Settings s;
  s.Height = c.Script_Window_Height;
  s.Width = c.Script_Window_Width;
  s.Left = c.Script_Window_Left;
  s.Top = c.Script_Window_Top;
  s.Max = c.Script_Window_Max;
  s.Info_Off = c.Script_Info_Off;
  s.Info_Pos = c.Script_Info_Pos;
  s.Info_On = c.Script_Info_On;
  return s;
}

void Sounddesk_Script_Editor_Variant::Store_Window_Settings(const Script_Window_Settings& s) {
  auto& c = ctx();
  c.Script_Window_Height = s.Height;
  c.Script_Window_Width = s.Width;
  c.Script_Window_Left = s.Left;
  c.Script_Window_Top = s.Top;
  c.Script_Window_Max = s.Max;
  c.Script_Info_Off = s.Info_Off;
  c.Script_Info_Pos = s.Info_Pos;
  c.Script_Info_On = s.Info_On;
}

void Sounddesk_Script_Editor_Variant::Set_Script_Open(bool open) { ctx().Script_Open = open; }

Script_Editors::Script_Editors(QWidget* main_window) : QObject(main_window), main_(main_window) {
  // editor_ is a QPointer, so once Qt deletes the form the callback returns nullptr instead of
  // touching a dead editor.
  Script_Host().Editor_Copy = [this] { return editor_ ? editor_->Edit_Script() : nullptr; };
}

Script_Editors::~Script_Editors() {
  // Only a form that is still alive is deleted here, because the QPointer is already null for one
  // Qt has destroyed.
  if (editor_) delete editor_.data();
  auto& c = ctx();
  c.Script_Open = false;
  // The callback captured this, so it is cleared on the host when that host is a
  // Sounddesk_Script_Host.
  if (auto* host = dynamic_cast<Sounddesk_Script_Host*>(&script_host())) host->Editor_Copy = nullptr;
}

void Script_Editors::Show(Long n) {
  // Script numbers count from 1, so n = 0 or n = Count() + 1 opens nothing and leaves Script_Open
  // false.
  if (n < 1 || n > Project_Scripts().Count()) {
    ctx().Script_Open = false;
    return;
  }
  // The form gets the variant for the sounddesk-specific behaviour and the main window as its
  // parent.
  editor_ = new frm_script(variant_, main_);
  editor_->Show_Script(n);
}

void Script_Editors::Close(Long end_setting) {
  if (!editor_) return;
  // The end setting goes onto the form's model before close(), so the close handling can read it.
  editor_->model().Akt_End_Setting = end_setting;
  editor_->close();
}

void Script_Editors::Close_And_Wait() {
  if (!editor_ || !ctx().Script_Open) return;
  editor_->Close_By_Program();
  // Close_By_Program may already have closed the form; if not, the wait polls until Script_Open
  // clears, giving up after kCloseWaitTicks.
  if (ctx().Script_Open) ticks::wait_until([] { return !ctx().Script_Open; }, kCloseWaitTicks);
}

}  // namespace sounddesk
