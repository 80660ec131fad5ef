// The main window's project-file menu, keys and reload button over the project commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "common/platform/recent_files.h"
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

namespace {

QAction* file_action(QMenu* menu, const char* name, const std::string& caption, QObject* owner,
                     std::function<void()> handler) {
  auto* a = new QAction(menu);
  a->setObjectName(name);
  ui::set_caption(a, caption);
  QObject::connect(a, &QAction::triggered, owner, ui::guarded([handler](bool) { handler(); }));
  menu->addAction(a);
  return a;
}

}  // namespace

void Frm_Main::Create_File_Menu(QWidget* central) {
  mnu_datei = new QMenu(this);
  mnu_datei->setObjectName("mnu_datei");
  ui::set_caption(mnu_datei, Txt(410));
  menuBar()->insertMenu(mnu_Lok->menuAction(), mnu_datei);
  mnu_prj_neu = file_action(mnu_datei, "mnu_prj_neu", "Projekt neu", this, [] { New_Project(); });
  mnu_prj_laden = file_action(mnu_datei, "mnu_prj_laden", "Projekt laden (Strg+L)", this, [] { mnu_prj_laden_Click(); });
  mnu_prj_laden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  mnu_open_last = mnu_datei->addMenu(QString());
  mnu_open_last->setObjectName("mnu_open_last");
  ui::set_caption(mnu_open_last, Txt(412));
  mnu_prj_speichern = file_action(mnu_datei, "mnu_prj_speichern", Txt(413), this, [] { mnu_prj_speichern_Click(); });
  mnu_prj_speichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnu_prj_speichern_unter =
      file_action(mnu_datei, "mnu_prj_speichern_unter", Txt(414), this, [] { mnu_prj_speichern_unter_Click(); });
  mnu_prj_speichern_zip =
      file_action(mnu_datei, "mnu_prj_speichern_zip", Txt(171), this, [] { mnu_prj_speichern_zip_Click(); });
  cmd_Reload_Project = new QPushButton(central);
  cmd_Reload_Project->setObjectName("cmd_Reload_Project");
  ui::set_caption(cmd_Reload_Project, "Projekt aktualisieren");
  connect(cmd_Reload_Project, &QPushButton::clicked, this, ui::guarded([](bool) { cmd_Reload_Project_Click(); }));

  auto& c = ctx();
  c.Rebuild_Recent_Menu = [this] { RebuildRecentMenu(); };
  c.Hooks.Purge_Unused_Samples = [] { Purge_Unused_Samples(); };
  c.Unload_Tool_Windows = [] {
    for (const char* name : {"frm_Script_Auswahl", "frm_Doku", "frm_Doku_FT", "frm_SMapp"}) Unload_Form_By_Name(name);
  };
  c.Update_Caption_Hook = [this] { Update_Caption(); };
  c.Ask_Decodertyp = [this] {
    frm_new_Decodertyp d(this);
    d.exec();
  };
  RebuildRecentMenu();
  Update_Caption();
}

void Frm_Main::Forget_File_Menu() {
  auto& c = ctx();
  c.Rebuild_Recent_Menu = nullptr;
  c.Hooks.Purge_Unused_Samples = nullptr;
  c.Unload_Tool_Windows = nullptr;
  c.Update_Caption_Hook = nullptr;
  c.Ask_Decodertyp = nullptr;
}

void Frm_Main::RebuildRecentMenu() {
  const std::vector<std::string> captions = recent_files::Menu_Captions(ctx().Recent_Files);
  while (mnu_last_files_.size() > captions.size()) {
    delete mnu_last_files_.back();
    mnu_last_files_.pop_back();
  }
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (i >= mnu_last_files_.size()) {
      auto* a = new QAction(mnu_open_last);
      a->setObjectName(QStringLiteral("mnu_last_files(%1)").arg(i));
      connect(a, &QAction::triggered, this,
              ui::guarded([a](bool) { mnu_last_files_Click(a->text().toStdString()); }));
      mnu_open_last->addAction(a);
      mnu_last_files_.push_back(a);
    }
    // The full path as it stands: no accelerator marks.
    mnu_last_files_[i]->setText(QString::fromStdString(captions[i]));
  }
}

void Frm_Main::Update_Caption() { setWindowTitle(QString::fromStdString(Caption_Text())); }

}  // namespace sounddesk
