// The main window's script menu and script hooks: "Übersicht" and "Hinzufügen", the menu entries
// of the project's scripts, the script editor behind Open_Script and the picker behind the script
// host.
#include <QAction>
#include <QMenu>

#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/mod_script_uebersicht.h"
#include "common/script/script_host.h"
#include "common/script/windows/UC_Scripte.h"
#include "sounddesk/scripts/sounddesk_script_host.h"
#include "sounddesk/scripts/windows/frm_Script_Auswahl.h"
#include "sounddesk/scripts/windows/script_editor_sounddesk.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

namespace {

// A fixed number of hidden menu actions is made up front; when there are more scripts than this,
// only the first sixteen get entries.
constexpr int kScriptMenuEntries = 16;

QString script_entry_name(int i) { return QStringLiteral("mnu_script_nr(%1)").arg(i); }

// Owns the editor opener and empties the hooks it filled when the main window goes.
class Script_Wiring : public Script_Editors {
 public:
  using Script_Editors::Script_Editors;
  // Undoes everything Attach_Scripts filled in, so no hook keeps calling into the opener or the
  // main window after they are gone.
  ~Script_Wiring() override {
    auto& c = ctx();
    c.Script_Editor = {};
    c.Close_Script_Editor = nullptr;
    c.Hooks.Update_Script_Mnu = nullptr;
    c.Menu_Hooks.erase("mnu_script_uebersicht");
    c.Menu_Hooks.erase("mnu_script_hinzu");
    if (auto* host = dynamic_cast<Sounddesk_Script_Host*>(&script_host())) host->Redraw_Picker = nullptr;
    // A picker that is still loaded is deleted along with the wiring; Script_Picker(false) gives
    // null when none is loaded.
    delete Script_Picker(false);
  }
};

}  // namespace

void Frm_Main::Attach_Scripts() {
  auto& c = ctx();
  // The lambdas below capture this raw pointer; it stays valid until the destructor clears those
  // same hooks.
  auto* editors = new Script_Wiring(this);
  c.Script_Editor.Show = [editors](Integer n) { editors->Show(n); };
  c.Script_Editor.Close = [editors](Integer end_setting) { editors->Close(end_setting); };
  c.Close_Script_Editor = [editors] { editors->Close_And_Wait(); };
  Script_Host().Redraw_Picker = [] {
    if (frm_Script_Auswahl* p = Script_Picker(false)) p->UC_Scripte1()->Redraw_Scripts();
  };
  c.Menu_Hooks["mnu_script_uebersicht"] = [] { Show_Script_Picker(); };
  c.Menu_Hooks["mnu_script_hinzu"] = [this] {
    frm_Script_Auswahl& picker = Show_Script_Picker();
    cls_script_coll& scripts = Project_Scripts();
    // At the limit, New_Script is still called so that it shows its refusal. The list, the change
    // flag and the editor are left as they were.
    if (scripts.Count() >= cls_script_coll::Max_Scripts) {
      New_Script();  // the 16-script message
      return;
    }
    New_Script();
    script_host().Set_Modified(true);
    picker.UC_Scripte1()->Redraw_Scripts();
    // The new script comes last, so its 1-based number equals the new count.
    Open_Script(static_cast<Integer>(scripts.Count()));
  };

  if (auto* menu = findChild<QMenu*>("mnu_script")) {
    menu->addSeparator();
    for (int i = 0; i < kScriptMenuEntries; ++i) {
      // Entry i opens script i + 1, because scripts are numbered from 1.
      QAction* a = entry(menu, "", [this, i] { Open_Script(static_cast<Integer>(i + 1)); });
      a->setObjectName(script_entry_name(i));
      a->setVisible(false);
    }
  }
  // Shows one entry per script up to sixteen, each labelled with its script's name, and hides and
  // blanks the rest.
  c.Hooks.Update_Script_Mnu = [this] {
    const Long count = Project_Scripts().Count();
    for (int i = 0; i < kScriptMenuEntries; ++i) {
      auto* a = findChild<QAction*>(script_entry_name(i));
      if (!a) continue;
      a->setVisible(i < count);
      a->setText(i < count ? QString::fromStdString(Project_Scripts().Item(i + 1).Name()) : QString());
    }
  };
  // Runs once at once, so the menu matches the project that is already loaded.
  c.Hooks.Update_Script_Mnu();
}

}  // namespace sounddesk
