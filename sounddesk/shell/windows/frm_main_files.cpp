// The main window's file menu, keys and reload button over the project commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "sounddesk/ksj/load_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "sounddesk/project/project_upkeep.h"
#include "sounddesk/shell/project_files.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"

namespace sounddesk {

// Binds the context's project hooks to the free project commands, so menus, keys and other areas
// reach them through ctx().Project_Hooks; Forget_Project_Files clears them again.
void Frm_Main::Attach_Project_Files(QWidget* central) {
  auto& c = ctx();
  auto& h = c.Project_Hooks;
  h.mnu_prj_neu_Click = [] { New_Project(); };
  h.mnu_prj_laden_Click = [] { mnu_prj_laden_Click(); };
  // Of these hooks, only the save hook hands back the command's result.
  h.mnu_prj_speichern_Click = [] { return mnu_prj_speichern_Click(); };
  h.mnu_prj_speichern_unter_Click = [] { mnu_prj_speichern_unter_Click(); };
  h.mnu_prj_reload_Click = [] { cmd_Reload_Project_Click(); };
  h.mnu_prj_zip_Click = [] { mnu_prj_speichern_zip_Click(); };
  h.Open_Recent_File = [](const std::string& path) { mnu_last_files_Click(path); };
  h.Load_Project = [] { Load_Project(); };
  // The shortcuts are set only when actions with these names exist.
  if (auto* a = findChild<QAction*>("mnu_prj_laden")) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  if (auto* a = findChild<QAction*>("mnu_prj_speichern")) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

  cmd_Reload_Project = new QPushButton(central);
  cmd_Reload_Project->setObjectName("cmd_Reload_Project");
  ui::set_caption(cmd_Reload_Project, "Projekt aktualisieren");
  connect(cmd_Reload_Project, &QPushButton::clicked, this, ui::guarded([](bool) { cmd_Reload_Project_Click(); }));

  c.Hooks.Purge_Unused_Samples = [] { Purge_Unused_Samples(); };
  // Closes the four tool windows by form name.
  c.Unload_Tool_Windows = [] {
    for (const char* name : {"frm_Script_Auswahl", "frm_Doku", "frm_Doku_FT", "frm_SMapp"}) Unload_Form_By_Name(name);
  };
  c.Update_Caption_Hook = [this] { Update_Caption(); };
  // The decoder-type dialog is modal and lives only for the call.
  c.Ask_Decodertyp = [this] {
    frm_new_Decodertyp d(this);
    d.exec();
  };
  // Sets the title once here; later changes come through Update_Caption_Hook.
  Update_Caption();
}

void Frm_Main::Forget_Project_Files() {
  auto& c = ctx();
  // Resetting to a default-constructed value clears every project hook at once.
  c.Project_Hooks = {};
  c.Hooks.Purge_Unused_Samples = nullptr;
  c.Unload_Tool_Windows = nullptr;
  c.Update_Caption_Hook = nullptr;
  c.Ask_Decodertyp = nullptr;
}

void Frm_Main::Update_Caption() { setWindowTitle(QString::fromStdString(Caption_Text())); }

}  // namespace sounddesk
