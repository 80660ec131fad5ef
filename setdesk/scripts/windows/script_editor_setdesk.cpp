/*
 * Builds the main window's script part and the editor variant it hands to frm_script.
 * Script_Part's constructor puts the UC_Scripte list into the main window's frame and fills the
 * context's hooks with lambdas over itself, so the rest of the program opens, closes and redraws
 * scripts through ctx(). g_part records the newest part, and a destructor clears the hooks only
 * when it is still that part. The variant converts between stored and edited scripts with
 * Import_ksq_2_Listindex and Import_Listindex_2_ksq. In Store_Edit it saves a converted copy to
 * the database before the collection's item changes.
 */
#include "setdesk/scripts/windows/script_editor_setdesk.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "common/platform/ticks.h"
#include "common/platform/twips.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/script_host.h"
#include "common/ui/windows/twips_place.h"
#include "setdesk/scripts/setdesk_script_host.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/windows/frm_main.h"

namespace setdesk {

namespace {
// Set by every constructor and cleared only by the destructor of the same part, so an older part
// dying later leaves a newer one in place.
Script_Part* g_part = nullptr;
// A close that the editor defers while it redraws is carried out when the redraw ends; wait for it
// at most this long (ticks of 10 ms).
constexpr long kCloseWaitTicks = 6000;
}  // namespace

Script_Part* Scripts_Part() { return g_part; }

cls_script_coll& Setdesk_Script_Editor_Variant::Scripts() { return Project_Scripts(); }

void Setdesk_Script_Editor_Variant::Load_Copy(cls_script& edit, const cls_script& stored) {
  edit.Import_ksq_2_Listindex(stored);
}

void Setdesk_Script_Editor_Variant::Write_Back(cls_script& stored, const cls_script& edit) {
  stored.Import_Listindex_2_ksq(edit);
}

Long Setdesk_Script_Editor_Variant::Get_CV_Wert(Long cv) { return script_host().Get_CV_Wert(cv); }

void Setdesk_Script_Editor_Variant::After_Close(Long script, bool saved, bool modified) {
  if (saved) {
    script_host().Redraw_Scripts();
    if (modified) Scripts_Changed(script);
  }
  // main_ is a QPointer, so it is null once the main window is gone.
  if (main_) main_->activateWindow();
}

Script_Window_Settings Setdesk_Script_Editor_Variant::Window_Settings() {
  return Script_Window_Settings_Of(ctx());
}

void Setdesk_Script_Editor_Variant::Store_Window_Settings(const Script_Window_Settings& s) {
  auto& c = ctx();
  // The info position is not kept: every load starts at position 0.
  Store_Script_Window_Settings(c, s, false);
  // The next opening applies the placement again.
  c.Scriptwindow_Restore = true;
}

void Setdesk_Script_Editor_Variant::Set_Script_Open(bool open) { ctx().Script_Open = open; }

bool Setdesk_Script_Editor_Variant::Store_Edit(Long script, const cls_script& edit) {
  cls_script_coll& coll = Project_Scripts();
  // A script no longer in the collection has nothing to save; the answer is true as if it were
  // stored.
  if (!coll.exists(script)) return true;
  cls_script& stored = coll.Item(script);
  // Working on a copy leaves the collection's item untouched when the database refuses; only the
  // ScriptID that the save assigned to the copy is taken over here.
  cls_script copy(stored);
  copy.Import_Listindex_2_ksq(edit);
  if (!Save_Script_to_DB(copy)) return false;
  stored.ScriptID = copy.ScriptID;
  return true;
}

Script_Part::Script_Part(Frm_Main& main) : QObject(&main), main_(main), variant_(&main) {
  g_part = this;
  auto* list = new UC_Scripte(main.UC_Scripte1);
  auto* layout = new QVBoxLayout(main.UC_Scripte1);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list);
  // Three buttons side by side within the frame's width.
  if (auto* b = list->findChild<QPushButton*>("cmd_import")) ui::place_twips(b, 1680, 120, 1575, 375);
  if (auto* b = list->findChild<QPushButton*>("cmd_export")) ui::place_twips(b, 3360, 120, 1575, 375);
  list->Open_Script = [this](Long n) { main_.Open_Script(n); };
  list_ = list;

  auto& c = ctx();
  // Each hook captures this; the destructor empties them, so no call can reach a destroyed part.
  c.Redraw_Scripts = [this] {
    if (list_) list_->Redraw_Scripts();
  };
  c.Show_Script_Editor = [this](Long n, const std::string& caption) { Show_Editor(n, caption); };
  c.Close_Script_Editor = [this] { Close_Editor(); };
  c.Unload_Other_Windows = [this] { Unload_Editor(); };
  // The copy hook answers nullptr while no editor exists or after Qt has deleted it, since editor_
  // is a QPointer.
  if (Setdesk_Script_Host* host = Setdesk_Host())
    host->Editor_Copy = [this]() -> cls_script* { return editor_ ? editor_->Edit_Script() : nullptr; };
}

Script_Part::~Script_Part() {
  // editor_ is null when the editor was already deleted, so it is deleted at most once.
  if (editor_) delete editor_.data();
  // A newer main window has its own part and hooks.
  if (g_part != this) return;
  g_part = nullptr;
  // ctx() throws when the installed context is not setdesk's, so this check must come before the
  // hooks are cleared.
  if (dynamic_cast<SetdeskContext*>(&common_ctx()) == nullptr) return;
  auto& c = ctx();
  c.Script_Open = false;
  c.Redraw_Scripts = nullptr;
  c.Show_Script_Editor = nullptr;
  c.Close_Script_Editor = nullptr;
  c.Unload_Other_Windows = nullptr;
  if (Setdesk_Script_Host* host = Setdesk_Host()) host->Editor_Copy = nullptr;
}

void Script_Part::Show_Editor(Long n, const std::string& caption) {
  auto* editor = new frm_script(variant_, &main_);
  editor_ = editor;
  // Because the variant does not reset the close mode at load, the mode of the last closing
  // carries over, for example By_Program after a program close.
  editor->model().Akt_End_Setting = close_mode_;
  editor->Show_Script(n);
  // editor_ is checked again because the window may already be gone after Show_Script; only an
  // editor that stays open gets its caption and clears the restore flag.
  if (editor_ && ctx().Script_Open) {
    editor->setWindowTitle(QString::fromStdString(caption));
    ctx().Scriptwindow_Restore = false;
  }
}

void Script_Part::Close_Editor() {
  auto& c = ctx();
  if (!editor_ || !c.Script_Open) return;
  // Kept in close_mode_, so every later opening also starts in By_Program mode.
  close_mode_ = static_cast<Long>(Script_End::By_Program);
  // The wait ends when the editor is closed or gone, or when it is no longer closing after a
  // refused save. Otherwise it gives up after 6000 ticks of 10 ms, about 60 s.
  editor_->Close_By_Program();
  // A close during a redraw is carried out when the redraw ends; a refused save ends the close.
  ticks::wait_until([this, &c] { return !c.Script_Open || !editor_ || !editor_->model().Closing; }, kCloseWaitTicks);
}

void Script_Part::Unload_Editor() {
  Close_Editor();
  if (editor_) {
    delete editor_.data();
    // The editor is dropped while still open, so the open flag is cleared here by hand.
    ctx().Script_Open = false;
  }
}

Script_Part& Install_Script_Hooks(Frm_Main& main) { return *new Script_Part(main); }

}  // namespace setdesk
