/*
 * Builds sounddesk's filter editors on frm_TR_Filter through Sound_Filter_Project and keeps one
 * main-window editor in a static guarded pointer. Attach_Filter_Window sets the owner and the menu
 * hook, and Show_Filter_Editor creates the editor on demand and reuses it afterwards.
 */
#include "sounddesk/device/windows/filter_window.h"

#include <QMainWindow>
#include <QPointer>

#include "common/cv/cls_CV_coll.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb.h"
#include "common/project/Mod_Filter.h"
#include "common/project/cls_project.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/filter_host.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

class Sound_Filter_Project : public filter_ui::Current_Project_Filter {
 public:
  using Current_Project_Filter::Current_Project_Filter;
  void SetCVWithUndo(Long n, Integer value) override { Set_CV_Value(n, value); }
  bool Exact_Half() const override { return true; }
  // Requires a project and all 24 CVs from kFirstProjectCV in its table. When either is missing,
  // the same message is shown and false is returned.
  bool Can_Take_Filter() override {
    auto& c = ctx();
    bool all = c.AktProject != nullptr;
    for (int i = 0; all && i < 24; ++i)
      all = Akt_Project().CVC.Find(filter::kFirstProjectCV + i) != nullptr;
    // A TQ table has no filter page: Set_CV_Value could store none of them.
    if (!all)
      c.dialogs().message(OwnText("sd_filter_no_page"), OwnText("title_attention"), ui::MsgIcon::Exclamation);
    return all;
  }
};

// The QPointer turns null once the editor is deleted, so the next Show_Filter_Editor makes a new
// one.
QPointer<frm_TR_Filter>& main_editor() {
  static QPointer<frm_TR_Filter> editor;
  return editor;
}

QPointer<QMainWindow>& editor_owner() {
  static QPointer<QMainWindow> owner;
  return owner;
}

}  // namespace

// The two folder callbacks return references, so the editor can read and update StdFilterdir and
// LastFilterdir in the context directly.
std::shared_ptr<filter_ui::Filter_Project> Filter_Project() {
  // "Speichern unter" starts in the projects folder when no filter folder is known.
  return std::make_shared<Sound_Filter_Project>(filter_ui::Current_Project_Folders(
      []() -> std::string& { return ctx().StdFilterdir; }, []() -> std::string& { return ctx().LastFilterdir; },
      [] { return ctx().Projects_Path; }));
}

frm_TR_Filter* Create_Filter_Editor(bool online, QWidget* parent) {
  auto* w = new frm_TR_Filter(Filter_Project(), parent);
  w->Online = online ? vb::True : vb::False;
  return w;
}

frm_TR_Filter* Main_Filter_Editor() { return main_editor().data(); }

void Show_Filter_Editor() {
  QPointer<frm_TR_Filter>& w = main_editor();
  // Kept when closed, so its stages stay for the next opening; the main window owns it.
  if (!w) w = Create_Filter_Editor(false, editor_owner().data());
  w->show();
  w->raise();
  w->activateWindow();
}

void Attach_Filter_Window(QMainWindow& main) {
  editor_owner() = &main;
  // An editor from an earlier main window is removed before rebinding; deleting null does nothing.
  delete main_editor().data();
  ctx().Menu_Hooks["mnu_Audio_Filter"] = [] { Show_Filter_Editor(); };
  // The hook is dropped with the main window, so the entry no longer opens an editor after it is
  // gone.
  QObject::connect(&main, &QObject::destroyed, [] { ctx().Menu_Hooks.erase("mnu_Audio_Filter"); });
}

}  // namespace sounddesk
