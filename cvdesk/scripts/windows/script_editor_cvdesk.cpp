/*
 * Binds the generic script editor frm_script to cvdesk's project through
 * Cvdesk_Script_Editor_Variant, and opens it through a Script_Editor_Opener registered in
 * g_opener. The opener fills the script host's Editor_Copy and Close_Editor, and both read
 * g_opener at call time. Opening while an editor is open first asks it to close. If Script_Open
 * stays set, that close was deferred, and tmr_reopen retries the open every 100 ms.
 */
#include "cvdesk/scripts/windows/script_editor_cvdesk.h"

#include "common/cv/cls_undo_coll.h"
#include "common/project/project_cvs.h"
#include "common/project/Module_ksq.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/script_host.h"
#include "common/script/windows/frm_script.h"
#include "common/ui/handler_guard.h"
#include "cvdesk/scripts/cvdesk_script_host.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace cvdesk {

namespace {
// Cleared by the destructor only while it still points at that opener.
Script_Editor_Opener* g_opener = nullptr;
// Waits for a deferred close at most this long (ticks of 10 ms); the routine that defers it
// pumps events and ends within a draw of all rows.
constexpr long kCloseWaitTicks = 6000;
}  // namespace

Script_Editor_Opener* Script_Editor() { return g_opener; }

cls_script_coll& Cvdesk_Script_Editor_Variant::Scripts() { return Project_Scripts(); }

void Cvdesk_Script_Editor_Variant::Load_Copy(cls_script& edit, const cls_script& stored) {
  edit.Import_ksq_2_Listindex(stored);
}

void Cvdesk_Script_Editor_Variant::Write_Back(cls_script& stored, const cls_script& edit) {
  stored.Import_Listindex_2_ksq(edit);
}

std::vector<Script_Sample> Cvdesk_Script_Editor_Variant::Sample_List() {
  SampleList list;
  BuildSampleList(list);
  std::vector<Script_Sample> v;
  // Pairs the list's texts and IDs by index over its first Count entries.
  for (int i = 0; i < list.Count; ++i) v.push_back({list.Text[static_cast<std::size_t>(i)], list.ID[static_cast<std::size_t>(i)]});
  return v;
}

Long Cvdesk_Script_Editor_Variant::Get_CV_Wert(Long cv) { return script_host().Get_CV_Wert(cv); }

void Cvdesk_Script_Editor_Variant::Write_Timer_CV(Long cv, Long value) {
  // Timer CVs go through the undo path, with the value narrowed to Integer.
  SetCVWithUndo(cv, static_cast<Integer>(value), false);
}

void Cvdesk_Script_Editor_Variant::After_Close(Long script, bool saved, bool modified) {
  // The lists and the modified flag are refreshed only after a save; the focus returns to the main
  // window in either case.
  if (saved) {
    script_host().Redraw_Scripts();
    if (modified) Set_Modified(true);
    Redraw_CV_List();
  }
  if (main_) {
    main_->activateWindow();
    main_->setFocus();
  }
  // Scripts_Changed runs last, after the main window has the focus again.
  if (saved) Scripts_Changed(script);
}

Script_Window_Settings Cvdesk_Script_Editor_Variant::Window_Settings() {
  return Script_Window_Settings_Of(ctx());
}

void Cvdesk_Script_Editor_Variant::Store_Window_Settings(const Script_Window_Settings& s) {
  auto& c = ctx();
  Store_Script_Window_Settings(c, s);
}

void Cvdesk_Script_Editor_Variant::Set_Script_Open(bool open) { ctx().Script_Open = open; }

Script_Editor_Opener::Script_Editor_Opener(Frm_Main& main)
    : QObject(&main), main_(main), variant_(&main) {
  g_opener = this;
  tmr_reopen_.set_interval(100);
  tmr_reopen_.on_timeout = [this] { ui::run_guarded([this] { Open_Script(Reopen_Script_Nr); }); };
  // Only a Cvdesk_Script_Host gets the callbacks; any other host keeps its own.
  if (auto* host = dynamic_cast<Cvdesk_Script_Host*>(&script_host())) {
    host->Editor_Copy = [] { return g_opener && g_opener->editor_ ? g_opener->editor_->Edit_Script() : nullptr; };
    host->Close_Editor = [] {
      if (g_opener) g_opener->Close_Script_Editor();
    };
  }
}

Script_Editor_Opener::~Script_Editor_Opener() {
  tmr_reopen_.stop();
  // QPointer turns null when the window was destroyed elsewhere, so only a live editor is deleted
  // here.
  if (editor_) delete editor_.data();
  ctx().Script_Open = false;
  if (g_opener == this) g_opener = nullptr;
}

void Script_Editor_Opener::Open_Script(Long n) {
  tmr_reopen_.stop();
  // The timer was already stopped, so an out-of-range number also ends a pending retry. Valid
  // numbers are 1..Count.
  if (n < 1 || n > Project_Scripts().Count()) return;
  if (ctx().Script_Open && editor_) {
    editor_->Close_By_Program();
    // Script_Open still set means the editor deferred its close; the number is kept for the
    // timer's next try.
    if (ctx().Script_Open) {
      Reopen_Script_Nr = n;
      tmr_reopen_.start();
      return;
    }
  }
  editor_ = new frm_script(variant_, &main_);
  editor_->Show_Script(n);
}

void Script_Editor_Opener::Close_Script_Editor() {
  if (!editor_ || !ctx().Script_Open) return;
  editor_->Close_By_Program();
  // Waits at most 6000 ticks of 10 ms, that is 60 s, and returns also when the wait runs out.
  if (ctx().Script_Open) ticks::wait_until([] { return !ctx().Script_Open; }, kCloseWaitTicks);
}

}  // namespace cvdesk
