#include "sounddesk/shell/windows/frm_main.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QMenuBar>
#include <QVBoxLayout>

#include "common/platform/dialogs.h"
#include "common/platform/known_folders.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/lokset_menu_actions.h"
#include "common/cv/cls_Lokset.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"

namespace sounddesk {

Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  setWindowTitle(QStringLiteral("sounddesk"));
  mnu_Lok = menuBar()->addMenu(QString());
  mnu_Lok->setObjectName("mnu_Lok");
  ui::set_caption(mnu_Lok, Txt(416));
  auto* central = new QWidget(this);
  Create_File_Menu(central);
  auto* layout = new QVBoxLayout(central);
  combo_Loks = new QComboBox(central);
  combo_Loks->setObjectName("combo_Loks");
  combo_Loks->setMinimumContentsLength(24);
  layout->addWidget(combo_Loks);
  layout->addWidget(cmd_Reload_Project);
  layout->addStretch();
  setCentralWidget(central);
  connect(combo_Loks, &QComboBox::activated, this, ui::guarded([this](int) { combo_Loks_Click(); }));

  auto& c = ctx();
  c.frm_main = this;
  c.Hooks.Lokset_Menu_Changed = [this] { Show_Lokset_Menu(); };
  c.Ask_Settyp = [this] { return frm_projekttyp::Ask_Settyp(this); };
  Show_Lokset_Menu();
}

Frm_Main::~Frm_Main() {
  auto& c = ctx();
  if (c.frm_main != this) return;
  c.frm_main = nullptr;
  c.Hooks.Lokset_Menu_Changed = nullptr;
  c.Ask_Settyp = nullptr;
  Forget_File_Menu();
}

void Frm_Main::Form_Load(const std::vector<std::string>&) {
  auto& c = ctx();
  known_folders::Set_Shared_Data_Paths();
  known_folders::Install_Shared_Data(c.Shared_Data_Path);
  c.Projects_Path = known_folders::Special_Folder(known_folders::CSIDL_PERSONAL) + "Korva/Projekte/";
  c.Std_Projekt_Pfad = c.Projects_Path;
  const std::string failed = Init_Globals();
  if (!failed.empty())
    c.dialogs().message(OwnText("sd_system_sound_unreadable") + "\n" + failed, OwnText("title_error"),
                        ui::MsgIcon::Exclamation);
  Clear_Project();
  Update_Lokset_Menu();
}

void Frm_Main::Show_Lokset_Menu() {
  const auto& model = ctx().mnu_Loks;
  ui::Show_Lokset_Actions(mnu_Lok, mnu_Loks_, this, [this](Integer i) { mnu_Loks_Click(i); });
  Event_Lock_Raised lock;
  combo_Loks->clear();
  int checked = -1;
  for (std::size_t i = 0; i < model.size(); ++i) {
    combo_Loks->addItem(QString::fromStdString(model[i].Caption));
    if (model[i].Checked) checked = static_cast<int>(i);
  }
  combo_Loks->setCurrentIndex(checked);
}

void Frm_Main::mnu_Loks_Click(Integer index) {
  auto& c = ctx();
  if (c.Event_Lock > 0) {
    Show_Lokset_Menu();  // the click's own check mark goes again
    return;
  }
  Event_Lock_Raised lock;
  Set_Akt_Lokset(index);
  if (c.AktLokset) {
    const auto p = static_cast<std::size_t>(c.AktLokset->Index - 1);
    if (p < c.mnu_Loks.size()) c.mnu_Loks[p].Checked = true;
  }
  Show_Lokset_Menu();
  Run_Hook(c.Hooks.Redraw_CV_List);
  Run_Hook(c.Hooks.Update_Func);
  if (c.frm_Loks_open) Run_Hook(c.Hooks.Select_Listitem_by_Setnummer_extern);
}

void Frm_Main::combo_Loks_Click() {
  if (ctx().Event_Lock > 0) return;
  const int i = combo_Loks->currentIndex();
  if (i >= 0) mnu_Loks_Click(static_cast<Integer>(i));
}

}  // namespace sounddesk
