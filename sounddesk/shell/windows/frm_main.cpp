/*
 * The main window builds the menu bar from named QActions whose handlers mostly forward to hooks
 * in the shared context, either Menu_Hooks by name or Project_Hooks. Captions are set later from
 * kMenuCaptions by object name, so the menus must exist before any caption pass. The constructor
 * registers the window and several hooks in ctx(), and the destructor clears them. Form_Load
 * prepares paths, settings and ports, then Start_Loop either loads the last project or shows the
 * start menu until StartMode leaves the values that return to the menu. Closing always passes
 * through Check_Exit, which can refuse or defer it. The loco-set menu and combo_Loks both mirror
 * ctx().mnu_Loks.
 */
#include "sounddesk/shell/windows/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QVBoxLayout>

#include "common/dcc/railcom_table.h"
#include "common/platform/dialogs.h"
#include "common/platform/known_folders.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/serial_control.h"
#include "common/platform/recent_files.h"
#include "common/platform/version.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/lokset_menu_actions.h"
#include "common/ui/windows/program_end.h"
#include "common/ui/windows/recent_menu.h"
#include "common/ui/windows/window_placement.h"
#include "common/cv/cls_Lokset.h"
#include "sounddesk/project/Clear_Project.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "sounddesk/shell/main_rules.h"
#include "sounddesk/shell/project_files.h"
#include "sounddesk/shell/settings.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_new_Decodertyp.h"
#include "sounddesk/shell/windows/frm_changes.h"
#include "sounddesk/shell/windows/frm_Loks.h"
#include "sounddesk/shell/windows/frm_sprachen.h"
#include "sounddesk/shell/windows/frm_start.h"
#include "sounddesk/shell/windows/help_windows.h"
#include "sounddesk/shell/windows/settings_dialogs.h"
#include "sounddesk/device/windows/device_windows.h"
#include "sounddesk/device/windows/filter_window.h"

namespace sounddesk {
namespace {

// A menu or entry and its caption: a text-table row, or a fixed German caption when row is 0.
struct Menu_Caption {
  // This is the object name of a QMenu or QAction, found with findChild.
  const char* name;
  // This is the text-table row. 0 selects fixed instead.
  int row;
  const char* fixed;
};

// Names with no matching menu or action are skipped by Apply_Main_Captions.
const Menu_Caption kMenuCaptions[] = {
    {"mnu_datei", 45, ""},
    {"mnu_prj_neu", 46, ""},
    {"mnu_prj_laden", 47, ""},
    {"mnu_open_last", 304, ""},
    {"mnu_prj_speichern", 48, ""},
    {"mnu_prj_speichern_unter", 49, ""},
    {"mnu_prj_speichern_zip", 171, ""},
    {"mnu_read_to_use", 172, ""},
    {"mnu_sample_stats", 186, ""},
    {"mnu_datei_beenden", 50, ""},
    {"mnu_aktion", 0, "Decoder"},
    {"mnu_flash_susi", 169, ""},
    {"mnu_flash", 54, ""},
    {"mnu_flash_temp", 184, ""},
    {"mnu_flash_cv", 55, ""},
    {"mnu_read_cv", 56, ""},
    {"mnu_start_kbn", 57, ""},
    {"mnu_Fahrpult", 170, ""},
    {"mnu_Decodertyp_Abfragen", 58, ""},
    {"mnu_settings", 59, ""},
    {"mnu_comm", 61, ""},
    {"mnu_soundkarte", 62, ""},
    {"mnu_optionen", 63, ""},
    {"mnu_author", 0, "Autor"},
    {"mnu_u", 0, "Update"},
    {"mnu_update", 0, "Online-Update"},
    {"mnu_script", 0, "Script"},
    {"mnu_script_uebersicht", 196, ""},
    {"mnu_script_hinzu", 197, ""},
    {"mnu_Fenster", 358, ""},
    {"mnu_Korva_Mapping", 396, ""},
    {"mnu_Audio_Filter", 397, ""},
    {"mnu_function_outputs", 406, ""},
    {"mnu_function_keys", 408, ""},
    {"mnu_Lok", 416, ""},
    {"mnu_Lok_uebersicht", 196, ""},
    {"mnu_h", 201, ""},
    {"mnu_hilfe", 379, ""},
    {"mnu_script_hilfe", 380, ""},
    {"mnu_online_hilfe", 0, "Online Hilfe"},
    {"mnu_changelog", 0, "Changelog"},
    {"mnu_hilfe_samplestats", 0, "Sample Stats"},
    {"mnu_hilfe_Sprachen", 0, "Sprachen"},
    {"mnu_info", 0, "Info"},
};

// A name with no hook, or with an empty one, does nothing, so an entry whose feature was never
// attached stays inert.
void run_menu_hook(const char* name) {
  auto& hooks = ctx().Menu_Hooks;
  const auto it = hooks.find(name);
  if (it != hooks.end() && it->second) it->second();
}

// Returns whether QProcess could start the program. This becomes the context's Start_Program only
// when none is set already.
bool start_detached(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), list);
}

}  // namespace

// Build_Menus runs first, so the later findChild lookups by name, for captions and visibility,
// find the entries.
Frm_Main::Frm_Main(QWidget* parent, Page_Build build) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  setWindowTitle(QStringLiteral("sounddesk"));
  // The design size (1000 x 700 before: the samples and CV pages' lowest controls lay below the
  // page, and the slot column lay across the set editor's row).
  resize(1200, 750);
  Build_Menus();
  auto* central = new QWidget(this);
  Attach_Project_Files(central);
  Attach_Scripts();
  Attach_Device_Windows(*this);
  Attach_Filter_Window(*this);
  auto* layout = new QVBoxLayout(central);
  combo_Loks = new QComboBox(central);
  combo_Loks->setObjectName("combo_Loks");
  combo_Loks->setMinimumContentsLength(24);
  layout->addWidget(combo_Loks);
  layout->addWidget(cmd_Reload_Project);
  SSTab1 = new QTabWidget(central);
  SSTab1->setObjectName("SSTab1");
  // The designer's German captions; Apply_Main_Captions gives pages 0 to 4 the language's.
  for (const char* caption : {"Samples", "Funktions-Sounds", "Ablauf-Sounds", "Zufallsgen./Schalteing.",
                              "CV Einstellungen", "Ext.Programm"}) {
    auto* page = new QWidget(SSTab1);
    page->setObjectName(QStringLiteral("SSTab1_Page%1").arg(SSTab1->count()));
    page->installEventFilter(this);
    SSTab1->addTab(page, QString::fromUtf8(caption));
  }
  layout->addWidget(SSTab1, 1);
  setCentralWidget(central);
  // Without With_Window, the editing pages are made later by Build_Editing_Pages.
  if (build == Page_Build::With_Window) Attach_Editing_Pages();
  connect(combo_Loks, &QComboBox::activated, this, ui::guarded([this](int) { combo_Loks_Click(); }));

  // Both timers retry every 100 ms until the script editor has closed.
  tmr_unload.setInterval(100);
  tmr_reopen.setInterval(100);
  connect(&tmr_unload, &QTimer::timeout, this, [this] { ui::run_guarded([this] { tmr_unload_Timer(); }); });
  connect(&tmr_reopen, &QTimer::timeout, this, [this] { ui::run_guarded([this] { Open_Script(Reopen_Script_Nr); }); });
  // The quit is queued, so it happens after the current event's handling returns.
  Quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
  Show_Start_Menu = [this] {
    frm_start dialog(this);
    dialog.exec();
  };

  // Each hook set here is cleared in the destructor.
  auto& c = ctx();
  c.frm_main = this;
  c.Main_Geometry = this;
  c.Hooks.Lokset_Menu_Changed = [this] { Show_Lokset_Menu(); };
  c.Ask_Settyp = [this] { return frm_projekttyp::Ask_Settyp(this); };
  c.Sprachen_Menu_Hook = [this](bool on) {
    if (auto* a = findChild<QAction*>("mnu_hilfe_Sprachen")) a->setVisible(on);
  };
  if (!c.Start_Program) c.Start_Program = start_detached;
  c.Rebuild_Recent_Menu_Hook = [this] { RebuildRecentMenu(); };
  RebuildRecentMenu();
  Apply_Main_Captions();
  Show_Lokset_Menu();
  Attach_CV_Tab();
  Attach_Ext_Page();
  Attach_Loks(*this);
  Attach_Sprachen(*this);
}

// Clearing happens only while the context still points at this window, so ending another Frm_Main
// never wipes the registered one.
Frm_Main::~Frm_Main() {
  auto& c = ctx();
  if (c.frm_main != this) return;
  c.frm_main = nullptr;
  c.Main_Geometry = nullptr;
  c.Hooks.Lokset_Menu_Changed = nullptr;
  c.Sprachen_Menu_Hook = nullptr;
  c.Rebuild_Recent_Menu_Hook = nullptr;
  c.Ask_Settyp = nullptr;
  Forget_Project_Files();
  Forget_CV_Tab();
}

QWidget* Frm_Main::Tab_Page(Tab page) const { return SSTab1->widget(static_cast<int>(page)); }

// The action starts with no text, and Apply_Main_Captions sets it later by object name. Exceptions
// from the handler are caught by run_guarded.
QAction* Frm_Main::entry(QMenu* menu, const char* name, std::function<void()> handler) {
  QAction* a = menu->addAction(QString());
  a->setObjectName(name);
  connect(a, &QAction::triggered, this, [handler = std::move(handler)] { ui::run_guarded(handler); });
  return a;
}

void Frm_Main::Build_Menus() {
  auto& c = ctx();
  auto top = [this](const char* name) {
    QMenu* m = menuBar()->addMenu(QString());
    m->setObjectName(name);
    m->menuAction()->setObjectName(QString(name) + "_action");
    return m;
  };
  // This turns a Project_File_Hooks member into a menu handler that runs whatever hook is set at
  // click time.
  auto project = [&c](std::function<void()> SounddeskContext::Project_File_Hooks::*hook) {
    return [&c, hook] { Run_Hook(c.Project_Hooks.*hook); };
  };
  auto hook = [](const char* name) { return [name] { run_menu_hook(name); }; };

  QMenu* datei = top("mnu_datei");
  entry(datei, "mnu_prj_neu", project(&SounddeskContext::Project_File_Hooks::mnu_prj_neu_Click));
  entry(datei, "mnu_prj_laden", project(&SounddeskContext::Project_File_Hooks::mnu_prj_laden_Click));
  mnu_open_last_ = datei->addMenu(QString());
  mnu_open_last_->setObjectName("mnu_open_last");
  // The save hook is called directly because Check_Exit uses its result as a bool, which the
  // project helper's void member type does not take.
  entry(datei, "mnu_prj_speichern", [&c] {
    if (c.Project_Hooks.mnu_prj_speichern_Click) c.Project_Hooks.mnu_prj_speichern_Click();
  });
  entry(datei, "mnu_prj_speichern_unter", project(&SounddeskContext::Project_File_Hooks::mnu_prj_speichern_unter_Click));
  entry(datei, "mnu_prj_speichern_zip", project(&SounddeskContext::Project_File_Hooks::mnu_prj_zip_Click));
  entry(datei, "mnu_read_to_use", hook("mnu_read_to_use"));
  entry(datei, "mnu_sample_stats", hook("mnu_sample_stats"));
  datei->addSeparator();
  // close() goes through closeEvent, so Check_Exit can still refuse.
  entry(datei, "mnu_datei_beenden", [this] { close(); });

  QMenu* aktion = top("mnu_aktion");
  for (const char* name : {"mnu_flash_susi", "mnu_flash", "mnu_flash_temp", "mnu_flash_cv", "mnu_read_cv"})
    entry(aktion, name, hook(name));
  entry(aktion, "mnu_start_kbn", [this] { mnu_start_kbn_Click(); });
  for (const char* name : {"mnu_Fahrpult", "mnu_Decodertyp_Abfragen"}) entry(aktion, name, hook(name));

  QMenu* settings = top("mnu_settings");
  entry(settings, "mnu_comm", hook("mnu_comm"));
  entry(settings, "mnu_soundkarte", [this] {
    frm_soundkarte dialog(this);
    dialog.exec();
  });
  entry(settings, "mnu_optionen", [this] {
    frm_optionen dialog(this);
    // The language and every view are refreshed only when the options dialog is accepted.
    if (dialog.exec() == QDialog::Accepted) {
      Apply_Language();
      Run_Hook(ctx().Hooks.akt_dirs);
      Run_Hook(ctx().Hooks.Akt_Anz_Stufen_Combo);
      Refresh_All();
      Run_Hook(ctx().Hooks.Redraw_CV_List);
    }
  });
  entry(settings, "mnu_author", [this] {
    frm_author dialog(this);
    dialog.exec();
  });
  QMenu* u = top("mnu_u");
  entry(u, "mnu_update", hook("mnu_update"));
  QMenu* script = top("mnu_script");
  for (const char* name : {"mnu_script_uebersicht", "mnu_script_hinzu"}) entry(script, name, hook(name));
  QMenu* tools = top("mnu_Fenster");
  for (const char* name : {"mnu_Korva_Mapping", "mnu_Audio_Filter", "mnu_function_outputs", "mnu_function_keys"})
    entry(tools, name, hook(name));
  mnu_Lok = top("mnu_Lok");
  entry(mnu_Lok, "mnu_Lok_uebersicht", hook("mnu_Lok_uebersicht"));
  mnu_Lok->addSeparator();
  QMenu* help = top("mnu_h");
  for (const char* name : {"mnu_hilfe", "mnu_script_hilfe"}) entry(help, name, hook(name));
  entry(help, "mnu_online_hilfe", [this] {
    // The help window is created on first use, frees itself when closed, and is only shown again
    // while it exists.
    if (!help_) {
      help_ = new frm_help(this);
      help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->show();
    activateWindow();
  });
  entry(help, "mnu_changelog", [this] { Show_Changes(); });
  for (const char* name : {"mnu_hilfe_samplestats", "mnu_hilfe_Sprachen"}) entry(help, name, hook(name));
  entry(help, "mnu_info", [this] {
    frm_info dialog(this);
    dialog.exec();
  });
  // The entry starts hidden or visible according to c.Sprachen, and Sprachen_Menu_Hook switches it
  // later.
  if (auto* a = findChild<QAction*>("mnu_hilfe_Sprachen")) a->setVisible(c.Sprachen);
}

// A menu is looked up before an action because a top menu's own action carries the "_action"
// suffix. For example, "mnu_aktion" has row 0 and takes the fixed "Decoder". Tab page 2 takes
// Txt(14).
void Frm_Main::Apply_Main_Captions() {
  for (const auto& m : kMenuCaptions) {
    const std::string text = m.row ? Txt(m.row) : std::string(m.fixed);
    if (auto* menu = findChild<QMenu*>(m.name)) ui::set_caption(menu, text);
    else if (auto* a = findChild<QAction*>(m.name)) ui::set_caption(a, text);
  }
  // Pages 0 to 4 take texts 12 to 16; the external program's page keeps its name.
  for (int page = 0; page < 5; ++page) SSTab1->setTabText(page, QString::fromStdString(Txt(12 + page)));
  Apply_Sound_Page_Texts();
  Run_Hook(ctx().Apply_Samples_Captions);
}

void Frm_Main::RebuildRecentMenu() {
  // Indices outside mnu_last_files_ and the "---" placeholder caption are ignored. The path is
  // read back from the chosen action's caption.
  ui::Rebuild_Recent_Actions(mnu_open_last_, mnu_last_files_, ctx().Recent_Files, this, [this](int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mnu_last_files_.size()) return;
    const std::string path = ui::caption(mnu_last_files_[static_cast<std::size_t>(index)]);
    auto& c = ctx();
    if (path != "---" && c.Project_Hooks.Open_Recent_File) c.Project_Hooks.Open_Recent_File(path);
  });
}

void Frm_Main::AddRecentFile(const std::string& path) {
  recent_files::Add(ctx().Recent_Files, path);
  RebuildRecentMenu();
}

void Frm_Main::Show_Changes() {
  if (!changes_) changes_ = new frm_changes(this);
  changes_->show();
  changes_->raise();
}

// The combos are cleared before the texts are reapplied, and the Update_Func hook runs last.
void Frm_Main::Apply_Language() {
  Clear_Main_Combos();
  Apply_Main_Texts();
  Apply_Sound_Names();
  Apply_Main_Captions();
  Run_Hook(ctx().Hooks.Update_Func);
}

void Frm_Main::Attach_Editing_Pages() {
  Attach_Sound_Pages();
  Attach_Samples_Page();
  pages_built_ = true;
}

// pages_built_ makes this run once. New pages then get the current language and an empty project.
void Frm_Main::Build_Editing_Pages() {
  if (pages_built_) return;
  Attach_Editing_Pages();
  Apply_Language();
  Clear_Project();
}

void Frm_Main::Form_Load(const std::vector<std::string>& args) {
  auto& c = ctx();
  // The program path falls back to the application's folder, ending in "/", only when it is unset.
  if (c.Program_Path.empty() && QCoreApplication::instance())
    c.Program_Path = QCoreApplication::applicationDirPath().toStdString() + "/";
  mod_monitor::Init_Monitors();
  Set_Paths();
  known_folders::Install_Shared_Data(c.Shared_Data_Path);
  const std::string failed = Init_Globals();
  // An Init_Globals failure is reported, but startup goes on.
  if (!failed.empty())
    c.dialogs().message(OwnText("sd_system_sound_unreadable") + "\n" + failed, "Fehler", ui::MsgIcon::Critical);
  StartupSettings();
  RebuildRecentMenu();
  Fill_Strings();
  Apply_Sound_Names();
  Apply_Main_Captions();
  Apply_Main_Texts();
  Check_Default_Folders();
  dcc::InitRailComTable();
  c.Comm_Searched = false;
  c.Script_Open = false;
  First_Activate = true;
  c.Prg_Closing = false;
  c.Version_String = Program_Version_String();
  if (c.Prj_Dir.empty()) c.Prj_Dir = c.Projects_Path;
  if (c.Comport.empty()) {
    // When no port is saved, the first port from the startup scan is used.
    const auto ports = Start_Ports.take();
    if (!ports.empty()) c.Comport = ports.front().path;
  }
  Start_Ports = {};  // a scan not needed still ends here
  Clear_Project();
  Update_Lokset_Menu();
  // With LoadLastProjekt at 0, the last file is forgotten, so Start_Loop shows the start menu. A
  // project named on the command line still overrides this.
  if (c.LoadLastProjekt == 0) c.Prj_File.clear();
  if (const auto named = Project_From_Arguments(args)) {
    c.Prj_Dir = named->Dir;
    c.Prj_File = named->File;
    Run_Hook(c.Hooks.akt_dirs);
  }
  Start_Loop();
}

// StartMode values 5, 10, 11 and 12 send the user back to the start menu. Start menu choices work
// like this: 3 builds no pages and is ended by Form_Activate, 1 loads from Projects_Path, 2 makes
// a new project, 4 starts the updater (setting 12, so the menu returns), and 5 searches for the
// programmer once and flashes.
void Frm_Main::Start_Loop() {
  auto& c = ctx();
  auto returns_to_menu = [&c] {
    return c.StartMode == 5 || c.StartMode == 10 || c.StartMode == 11 || c.StartMode == 12;
  };
  // The pages are made before a project is loaded into them or a menu choice acts on them.
  auto load_project = [this, &c] {
    Build_Editing_Pages();
    if (c.Project_Hooks.Load_Project) c.Project_Hooks.Load_Project();
    else c.StartMode = 11;  // nothing can read it
  };
  // A saved project whose file exists is loaded first. The loop is entered only when loading
  // leaves a mode that returns to the menu, for example 11 when no loader is set.
  if (!c.Prj_File.empty() && QFileInfo::exists(QString::fromStdString(c.Prj_Dir + c.Prj_File))) {
    load_project();
    if (!returns_to_menu()) return;
  }
  do {
    if (c.LoadLastProjekt == 0 || c.StartMode == 11) {
      c.StartMode = 0;
      Show_Start_Menu();
      if (c.StartMode != 3) Build_Editing_Pages();
      switch (c.StartMode) {
        case 1:
          c.Prj_Dir = c.Projects_Path;
          Run_Hook(c.Project_Hooks.mnu_prj_laden_Click);
          break;
        case 2:
          Run_Hook(c.Project_Hooks.mnu_prj_neu_Click);
          break;
        case 4:
          mnu_start_kbn_Click();
          break;
        case 5:
          if (!c.Comm_Searched) Run_Hook(c.Device.Programmer_Search);
          c.Comm_Searched = true;
          Run_Hook(c.Device.mnu_flash_temp_Click);
          break;
        default:
          break;
      }
    } else {
      load_project();
    }
  } while (returns_to_menu());
}

void Frm_Main::Form_Activate() {
  auto& c = ctx();
  // StartMode 3 comes from the start menu and ends the program on the first activation.
  if (c.StartMode == 3) {
    if (Quit) Quit();
    return;
  }
  if (First_Activate) {
    First_Activate = false;
    // The change log opens by itself only on the first activation of a first start.
    if (c.First_Start) Show_Changes();
  }
  Run_Hook(c.Hooks.Update_Func);
}

bool Frm_Main::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  return QMainWindow::event(e);
}

// StartMode is set to 12 even when the program is missing or fails to start, so Start_Loop always
// returns to the menu.
void Frm_Main::mnu_start_kbn_Click() {
  auto& c = ctx();
  const std::string program = c.Program_Path + "flashdesk";
  if (!QFileInfo::exists(QString::fromStdString(program)) || !c.Start_Program || !c.Start_Program(program, {})) {
    c.dialogs().message("Decoderupdate kann nicht gefunden werden", "", ui::MsgIcon::Exclamation);
  }
  c.StartMode = 12;
}

bool Frm_Main::Check_Exit() {
  auto& c = ctx();
  // A running device load refuses the close before Prg_Closing is set.
  if (c.Device.Load_Running && c.Device.Load_Running()) return false;
  c.Prg_Closing = true;
  if (c.Script_Open) {
    if (c.Script_Editor.Close) c.Script_Editor.Close(1);
    if (c.Script_Open) {
      // A script still open after Close(1) defers the exit to tmr_unload, which retries the close
      // every 100 ms.
      tmr_unload.start();
      return false;
    }
  }
  // Popups and hidden windows are skipped. Every other top-level window must agree to close.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == this || !w->isVisible() || w->windowType() == Qt::Popup) continue;
    if (!w->close()) {
      c.Prg_Closing = false;  // a window that refuses to go keeps the program running
      return false;
    }
  }
  if (c.Project_Modified) {
    const auto answer = c.dialogs().message(Txt(198), c.Prj_File, ui::MsgIcon::Question, ui::MsgButtons::YesNoCancel);
    if (answer == ui::MsgResult::Cancel) {
      c.Prg_Closing = false;
      return false;
    }
    // Yes must save successfully. A missing hook or a failed save cancels the exit, and No exits
    // without saving.
    if (answer == ui::MsgResult::Yes) {
      const bool saved = c.Project_Hooks.mnu_prj_speichern_Click && c.Project_Hooks.mnu_prj_speichern_Click();
      if (!saved) {
        c.Prg_Closing = false;
        return false;
      }
    }
  }
  // Settings are written only when the exit goes ahead.
  WriteSettings();
  return true;
}

void Frm_Main::closeEvent(QCloseEvent* e) {
  // ok stays false unless Check_Exit completes, so a failing check keeps the window open.
  bool ok = false;
  ui::run_guarded([&] { ok = Check_Exit(); });
  if (ok) e->accept();
  else e->ignore();
}

// Nothing happens while a script is still open. Once it has closed, the timer stops, makes one
// more Close call, and closes the window through Check_Exit again, unless that call left a script
// open.
void Frm_Main::tmr_unload_Timer() {
  auto& c = ctx();
  if (c.Script_Open) return;
  tmr_unload.stop();
  if (c.Script_Editor.Close) c.Script_Editor.Close(1);
  if (c.Script_Open) tmr_unload.start();
  else close();
}

void Frm_Main::Open_Script(Integer n) {
  auto& c = ctx();
  // Stopping the timer first leaves at most one pending reopen, for the latest script number.
  tmr_reopen.stop();
  if (c.Script_Open) {
    if (c.Script_Editor.Close) c.Script_Editor.Close(1);
    if (c.Script_Open) {
      Reopen_Script_Nr = n;
      tmr_reopen.start();
      return;
    }
  }
  c.Script_Open = true;
  if (c.Script_Editor.Show) c.Script_Editor.Show(n);
}

mod_monitor::Form_Geometry Frm_Main::Geometry() const { return mod_monitor::Form_Geometry_Of(this); }

void Frm_Main::set_Geometry(const mod_monitor::Form_Geometry& g) { mod_monitor::Apply_Form_Geometry(this, g); }

void Frm_Main::Show_Lokset_Menu() {
  const auto& model = ctx().mnu_Loks;
  ui::Show_Lokset_Actions(mnu_Lok, mnu_Loks_, this, [this](Integer i) { mnu_Loks_Click(i); });
  // The lock makes combo_Loks_Click ignore the refill. The combo shows the last checked entry, or
  // nothing (-1) when no entry is checked.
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
  // A click made while another is being handled only redraws the menu, which takes away the check
  // mark the click set.
  if (c.Event_Lock > 0) {
    Show_Lokset_Menu();  // the click's own check mark goes again
    return;
  }
  Event_Lock_Raised lock;
  Set_Akt_Lokset(index);
  if (c.AktLokset) {
    // Index is one-based. An Index of 0 wraps to the largest size_t value and fails the bound
    // check.
    const auto p = static_cast<std::size_t>(c.AktLokset->Index - 1);
    if (p < c.mnu_Loks.size()) c.mnu_Loks[p].Checked = true;
  }
  Show_Lokset_Menu();
  Run_Hook(c.Hooks.Redraw_CV_List);
  Run_Hook(c.Hooks.Update_Func);
  // The loco-set window's row follows the new current set only while that window is open.
  if (c.frm_Loks_open) Run_Hook(c.Hooks.Select_Listitem_by_Setnummer_extern);
}

void Frm_Main::combo_Loks_Click() {
  if (ctx().Event_Lock > 0) return;
  const int i = combo_Loks->currentIndex();
  // The combo's rows match the menu's entry indices, so the same handler serves both.
  if (i >= 0) mnu_Loks_Click(static_cast<Integer>(i));
}

int End_Program(int exit_code) { return ui::End_Program(exit_code); }

}  // namespace sounddesk
