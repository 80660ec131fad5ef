/*
 * Builds and runs setdesk's main window: the set list, the CV list with its edit boxes, the script
 * area, the menus, and the hooks that other windows reach through the shared context. Every set,
 * CV and script it shows is read from ctx().DBConn. Any action that would change the current set
 * first has to release the script editor; when the editor stays open, the action is abandoned or
 * the old selection is put back. Signals are blocked while lists and radio buttons are changed
 * from code, and the click handlers are then called directly, so each change runs its handler
 * exactly once. Form_Load has to run after construction, because only then are settings, geometry
 * and the database applied.
 */
#include "setdesk/windows/frm_main.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <optional>

#include "common/link/log_list.h"
#include "common/platform/dialogs.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/twips.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/handler_guard.h"
#include "common/ui/mod_functions.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/frm_log.h"
#include "common/ui/windows/twips_place.h"
#include "setdesk/mod_main.h"
#include "setdesk/scripts/windows/script_editor_setdesk.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/transfer/windows/transfer_windows.h"
#include "setdesk/windows/frm_settings.h"
#include "setdesk/windows/sd_controls.h"

namespace setdesk {

namespace {

// Form_Resize restores this height whenever the window is made smaller, and the constructor also
// sets it as the Qt minimum.
constexpr int kMinHeight = 7560;
// Form_Resize snaps the width back to this value on every resize, and Form_Unload stores it as the
// saved width whatever the user did.
constexpr int kFixedWidth = 15945;
// The filter uses the "description|pattern" form that is passed on to the dialogs helper.
constexpr const char* kMdbFilter = "Datenbank (*.mdb)|*.mdb";

// The action is created without text and gets its caption through ui::set_caption. The object name
// lets the action be found by name.
QAction* menu_item(QMenu* menu, const char* name, const char* caption) {
  QAction* a = menu->addAction(QString());
  a->setObjectName(name);
  ui::set_caption(a, caption);
  return a;
}

// With a null bar the menu stays unattached and can only be shown as a popup; the CV copy menu is
// built this way.
QMenu* top_menu(QMenuBar* bar, QWidget* owner, const char* name, const char* caption) {
  auto* m = new QMenu(owner);
  m->setObjectName(name);
  ui::set_caption(m, caption);
  if (bar) bar->addMenu(m);
  return m;
}

}  // namespace

// The build steps must run in this order: connect_handlers dereferences the pointers that
// build_controls and build_menus fill in.
Frm_Main::Frm_Main(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Frm_Main");
  setWindowTitle("CV-Sets");
  setCentralWidget(new QWidget(this));
  build_controls();
  build_menus();
  connect_handlers();
  // The timer repeats every 100 ms until Open_Script manages to close the editor and stops it.
  tmr_reopen.setInterval(100);
  tmr_reopen.setSingleShot(false);
  setMinimumHeight(twips::to_px(kMinHeight));
  // This is only the starting size; Form_Load later applies the stored height.
  resize(twips::to_px(kFixedWidth), twips::to_px(8400));
  auto& c = ctx();
  c.main_window = this;
  // These lambdas capture this. The destructor clears them again, but only while this window is
  // still the registered main window.
  c.Rebuild_Recent_Menu = [this] { RebuildRecentMenu(); };
  c.Show_Log_Window = [] { Show_Log_Window(); };
  Install_Transfer_Hooks();
  Install_Script_Hooks(*this);
}

// Only one instance is kept, in the context. WA_DeleteOnClose deletes the window when it closes,
// and on_unload clears the stored pointer so that the next call builds a new one. The dynamic_cast
// makes sure the common context is still a SetdeskContext before it is written to.
void Show_Log_Window() {
  auto& c = ctx();
  if (!c.log_window) {
    c.log_window = new frm_log(frm_log::Options{"\r"}, nullptr);
    c.log_window->setAttribute(Qt::WA_DeleteOnClose);
    c.log_window->on_unload = [] {
      if (auto* sc = dynamic_cast<SetdeskContext*>(&common_ctx())) sc->log_window = nullptr;
    };
    c.log_window->follow(devlink::link_log());
  }
  c.log_window->show();
  c.log_window->raise();
  c.log_window->activateWindow();
}

// Nothing is touched once the common context is no longer a SetdeskContext. The hooks are cleared
// only when they still point to this window, so a newer main window keeps its own hooks.
Frm_Main::~Frm_Main() {
  if (dynamic_cast<SetdeskContext*>(&common_ctx()) == nullptr) return;
  auto& c = ctx();
  if (c.main_window == this) {
    c.main_window = nullptr;
    c.Rebuild_Recent_Menu = nullptr;
    c.Show_Log_Window = nullptr;
  }
}

void Frm_Main::build_controls() {
  QWidget* body = centralWidget();
  Frame_Sets = sd::make<QGroupBox>(body, "Frame_Sets", {120, 50, 5000, 7000}, "Sets");
  Frame3 = sd::make<QGroupBox>(Frame_Sets, "Frame3", {120, 300, 2300, 1050}, "Decoder");
  opt_dec[0] = sd::make<QRadioButton>(Frame3, sd::name_of("opt_dec", 0), {240, 300, 1800, 300}, "TR");
  opt_dec[1] = sd::make<QRadioButton>(Frame3, sd::name_of("opt_dec", 1), {240, 660, 1800, 300}, "TQ");
  // No handlers are connected yet, so checking the button here does not run opt_dec_Click;
  // Form_Load calls it explicitly.
  opt_dec[0]->setChecked(true);
  Frame_Reset = sd::make<QGroupBox>(Frame_Sets, "Frame_Reset", {2580, 300, 2300, 1050}, "Reset-CV");
  opt_rescv[0] = sd::make<QRadioButton>(Frame_Reset, sd::name_of("opt_rescv", 0), {240, 300, 1800, 300}, "CV8");
  opt_rescv[1] = sd::make<QRadioButton>(Frame_Reset, sd::name_of("opt_rescv", 1), {240, 660, 1800, 300}, "CV265");
  // For the same reason this default leaves the context's Akt_ResCV unchanged.
  opt_rescv[0]->setChecked(true);
  lst_sets = sd::make<QListWidget>(Frame_Sets, "lst_sets", {120, 1400, 4760, 5500});
  // A right click on the set list opens the "CV Set" menu at the cursor.
  lst_sets->setContextMenuPolicy(Qt::CustomContextMenu);

  Frame_CVs = sd::make<QGroupBox>(body, "Frame_CVs", {5250, 50, 5200, 7000}, "CVs");
  lab_cv_page_hi = sd::make<QLabel>(Frame_CVs, "lab_cv_page_hi", {120, 340, 700, 255}, "CV31:");
  txt_cv_page[0] = sd::make<QLineEdit>(Frame_CVs, sd::name_of("txt_cv_page", 0), {840, 300, 700, 315}, "0");
  lab_cv_page_lo = sd::make<QLabel>(Frame_CVs, "lab_cv_page_lo", {1740, 340, 700, 255}, "CV32:");
  txt_cv_page[1] = sd::make<QLineEdit>(Frame_CVs, sd::name_of("txt_cv_page", 1), {2460, 300, 700, 315}, "1");
  lab_cv_num = sd::make<QLabel>(Frame_CVs, "lab_cv_num", {120, 760, 700, 255}, "CV-Nr");
  txt_cv_nummer = sd::make<QLineEdit>(Frame_CVs, "txt_cv_nummer", {840, 720, 900, 315});
  lab_cv_wert = sd::make<QLabel>(Frame_CVs, "lab_cv_wert", {1860, 760, 580, 255}, "Wert");
  txt_cv_wert = sd::make<QLineEdit>(Frame_CVs, "txt_cv_wert", {2460, 720, 700, 315});
  lst_CVs = sd::make<QListWidget>(Frame_CVs, "lst_CVs", {120, 1200, 4960, 5400});
  // Several CVs can be selected at the same time.
  lst_CVs->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lst_CVs->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont mono = lst_CVs->font();
  mono.setStyleHint(QFont::Monospace);
  mono.setFamily("Monospace");
  lst_CVs->setFont(mono);  // the CV numbers line up by their blanks
  lab_anz_cvs_txt = sd::make<QLabel>(Frame_CVs, "lab_anz_cvs_txt", {120, 6600, 2400, 255}, "Anzahl CVs im Set:");
  lab_Anz_CVs = sd::make<QLabel>(Frame_CVs, "lab_Anz_CVs", {2580, 6600, 1000, 255}, "0");

  Frame4 = sd::make<QGroupBox>(body, "Frame4", {10580, 50, 5200, 7000}, "Scripte");
  UC_Scripte1 = sd::make<QWidget>(Frame4, "UC_Scripte1", {120, 300, 4960, 6600});
  // Through the event filter, the keys of these four boxes go to editor_key, and the Delete key in
  // the set list goes to lst_sets_Delete_Key.
  for (QLineEdit* box : {txt_cv_page[0], txt_cv_page[1], txt_cv_nummer, txt_cv_wert}) box->installEventFilter(this);
  lst_sets->installEventFilter(this);
}

void Frm_Main::build_menus() {
  QMenuBar* bar = menuBar();
  mnu_datei = top_menu(bar, this, "mnu_datei", "Datei");
  mnu_export_oem = menu_item(mnu_datei, "mnu_export_oem", "CV-Sets als ksq speichern (oem)");
  mnu_export_user = menu_item(mnu_datei, "mnu_export_user", "CV-Sets als ksq speichern (user)");
  mnu_datei->addSeparator()->setObjectName("nix1");
  mnu_open_database = menu_item(mnu_datei, "mnu_open_database", "Datenbank öffnen");
  mnu_open_last = new QMenu(this);
  mnu_open_last->setObjectName("mnu_open_last");
  ui::set_caption(mnu_open_last, "Datenbank öffnen letzte Datei");
  mnu_datei->addMenu(mnu_open_last);
  // The recent-files submenu starts with a single "---" placeholder at index 0. RebuildRecentMenu
  // reuses it and adds entries behind it.
  mnu_last_files.push_back(menu_item(mnu_open_last, "mnu_last_files(0)", "---"));
  mnu_create_database = menu_item(mnu_datei, "mnu_create_database", "Datenbank erstellen");
  mnu_datei->addSeparator()->setObjectName("nix2");
  mnu_datei_beenden = menu_item(mnu_datei, "mnu_datei_beenden", "Beenden");

  mnu_cv_set = top_menu(bar, this, "mnu_cv_set", "CV Set");
  mnu_cvset_hinzu = menu_item(mnu_cv_set, "mnu_cvset_hinzu", "Hinzufügen");
  mnu_cvset_rename = menu_item(mnu_cv_set, "mnu_cvset_rename", "Umbenennen (Doppelklick)");
  mnu_cvset_del = menu_item(mnu_cv_set, "mnu_cvset_del", "Löschen (Entf)");
  mnu_cvset_copy = menu_item(mnu_cv_set, "mnu_cvset_copy", "Kopieren");
  mnu_cvset_paste = menu_item(mnu_cv_set, "mnu_cvset_paste", "Einfügen");
  mnu_cvset_export_txt = menu_item(mnu_cv_set, "mnu_cvset_export_txt", "In Zwischenablage");

  lod_Lodra = top_menu(bar, this, "lod_Lodra", "Lodra");
  mnu_CVSet_Laden = menu_item(lod_Lodra, "mnu_CVSet_Laden", "Gewähltes CV-Set in TQ-Decoder laden");
  mnu_get_decodertyp = menu_item(lod_Lodra, "mnu_get_decodertyp", "Decodertyp abfragen");

  // The settings entry is an action placed directly on the bar, so clicking it opens the dialog
  // without a drop-down.
  mnu_einstellungen = bar->addAction(QString());
  mnu_einstellungen->setObjectName("mnu_einstellungen");
  ui::set_caption(mnu_einstellungen, "Einstellungen");

  // This menu is never placed on the bar; it only appears as the context menu of the CV list.
  mnu_copymenu = top_menu(nullptr, this, "mnu_copymenu", "Copy");
  mnu_copy = menu_item(mnu_copymenu, "mnu_copy", "Kopieren");
  mnu_paste = menu_item(mnu_copymenu, "mnu_paste", "Einfügen");
}

void Frm_Main::connect_handlers() {
  // Wraps a member handler in ui::guarded and drops the bool that triggered carries.
  auto on = [this](QAction* a, void (Frm_Main::*handler)()) {
    connect(a, &QAction::triggered, this, ui::guarded([this, handler](bool) { (this->*handler)(); }));
  };
  // The mode, 0 for the oem export and 1 for the user export, is passed unchanged to the context's
  // Export_TL_Project hook.
  connect(mnu_export_oem, &QAction::triggered, this, ui::guarded([this](bool) { Export_TL_Dialog(0); }));
  connect(mnu_export_user, &QAction::triggered, this, ui::guarded([this](bool) { Export_TL_Dialog(1); }));
  on(mnu_open_database, &Frm_Main::mnu_open_database_Click);
  on(mnu_create_database, &Frm_Main::mnu_create_database_Click);
  // The program quits only when close() was accepted, which means Form_Unload returned true. A
  // close refused during a transfer keeps the program running.
  connect(mnu_datei_beenden, &QAction::triggered, this, ui::guarded([this](bool) {
            if (close() && ctx().Quit_Program) ctx().Quit_Program();
          }));
  // Only the placeholder is connected here; RebuildRecentMenu connects each entry it adds, with
  // that entry's own index.
  connect(mnu_last_files[0], &QAction::triggered, this, ui::guarded([this](bool) { mnu_last_files_Click(0); }));
  on(mnu_cvset_hinzu, &Frm_Main::mnu_cvset_hinzu_Click);
  on(mnu_cvset_rename, &Frm_Main::mnu_cvset_rename_Click);
  on(mnu_cvset_del, &Frm_Main::mnu_cvset_del_Click);
  on(mnu_cvset_copy, &Frm_Main::mnu_cvset_copy_Click);
  on(mnu_cvset_paste, &Frm_Main::mnu_cvset_paste_Click);
  on(mnu_cvset_export_txt, &Frm_Main::mnu_cvset_export_txt_Click);
  on(mnu_CVSet_Laden, &Frm_Main::Load_Set_To_Decoder);
  on(mnu_get_decodertyp, &Frm_Main::Query_Decoder_Type);
  on(mnu_einstellungen, &Frm_Main::mnu_einstellungen_Click);
  on(mnu_copy, &Frm_Main::mnu_copy_Click);
  on(mnu_paste, &Frm_Main::mnu_paste_Click);

  // toggled fires for both buttons of a pair, once with false and once with true. Reacting only to
  // true runs each switch once.
  for (int i = 0; i < 2; ++i) {
    connect(opt_dec[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, ui::guarded([this, i](bool checked) {
              if (checked) opt_dec_Click(i);
            }));
    connect(opt_rescv[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, ui::guarded([this, i](bool checked) {
              if (checked) opt_rescv_Click(i);
            }));
  }
  // A mouse press moves the current row before it selects the entry: the set click follows the
  // selection, so it sees the set the user sees selected.
  connect(lst_sets, &QListWidget::itemSelectionChanged, this, ui::guarded([this] { lst_sets_Click(); }));
  connect(lst_sets, &QListWidget::itemDoubleClicked, this,
          ui::guarded([this](QListWidgetItem*) { mnu_cvset_rename_Click(); }));
  connect(lst_sets, &QWidget::customContextMenuRequested, this,
          ui::guarded([this](const QPoint& p) { mnu_cv_set->popup(lst_sets->viewport()->mapToGlobal(p)); }));
  connect(lst_CVs, &QListWidget::currentRowChanged, this, ui::guarded([this](int) { lst_CVs_Click(); }));
  connect(lst_CVs, &QWidget::customContextMenuRequested, this,
          ui::guarded([this](const QPoint& p) { mnu_copymenu->popup(lst_CVs->viewport()->mapToGlobal(p)); }));
  // Each tick retries opening the script whose number Open_Script stored when the editor would not
  // close.
  connect(&tmr_reopen, &QTimer::timeout, this, [this] { ui::run_guarded([this] { Open_Script(reopen_script_); }); });
}

// ---- start-up and shutdown ----

void Frm_Main::Form_Load() {
  // The stored window geometry is read only after Init_Main has run.
  Fill_Strings();
  mod_monitor::Init_Monitors();
  Init_Main();
  auto& c = ctx();
  // The position and height come from the stored values, but the width is always the fixed one.
  move(twips::to_px(c.Main_Window.Left), twips::to_px(c.Main_Window.Top));
  resize(twips::to_px(kFixedWidth), twips::to_px(c.Main_Window.Height));
  Form_Resize();
  if (c.Redraw_Scripts) c.Redraw_Scripts();
  // Opening the database fills the sets. Calling opt_dec_Click(0) afterwards applies the TR state
  // that the initially checked radio button could not trigger.
  Open_Database();
  opt_dec_Click(0);
}

void Frm_Main::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The resize calls inside Form_Resize can lead to another pass. That pass finds the size in
  // range and only lays out the controls.
  ui::run_guarded([this] { Form_Resize(); });
}

// Heights are worked out in twips from the central widget. For example, a central height of 7000
// gives frames of 6900, a set list of 5400, a CV list of 5395, a script area of 6500 and count
// labels at 6600. All three list heights stop at 0 on very small windows.
void Frm_Main::Form_Resize() {
  // Nothing is laid out while the window is minimized.
  if (isMinimized()) return;
  if (height() < twips::to_px(kMinHeight)) resize(width(), twips::to_px(kMinHeight));
  if (width() != twips::to_px(kFixedWidth)) resize(twips::to_px(kFixedWidth), height());
  const int scale_height = static_cast<int>(twips::from_px(centralWidget()->height()));
  const int frame_height = scale_height - 100;
  for (QGroupBox* f : {Frame_Sets, Frame_CVs, Frame4})
    f->resize(f->width(), twips::to_px(frame_height));
  lst_sets->resize(lst_sets->width(), twips::to_px(std::max(frame_height - 1500, 0)));
  lst_CVs->resize(lst_CVs->width(), twips::to_px(std::max(frame_height - 1505, 0)));
  UC_Scripte1->resize(UC_Scripte1->width(), twips::to_px(std::max(frame_height - 400, 0)));
  for (QLabel* l : {lab_anz_cvs_txt, lab_Anz_CVs}) l->move(l->x(), twips::to_px(scale_height - 400));
}

void Frm_Main::closeEvent(QCloseEvent* e) {
  bool ok = false;
  // If Form_Unload throws, ok stays false and the close is refused.
  ui::run_guarded([&] { ok = Form_Unload(); });
  if (ok) {
    e->accept();
  } else {
    e->ignore();
  }
}

// unloaded_ makes a second call return true at once, without repeating the shutdown steps or
// saving twice.
bool Frm_Main::Form_Unload() {
  if (unloaded_) return true;
  auto& c = ctx();
  // The window cannot close while a transfer runs; nothing has been changed when it refuses.
  if (c.Download_Gestartet) {
    c.dialogs().message(OwnText("setdesk_close_refused_job"), "Achtung", ui::MsgIcon::Exclamation);
    return false;
  }
  unloaded_ = true;
  c.Prg_Closing = true;
  // The geometry is stored in twips for the next Form_Load.
  c.Main_Window.Left = static_cast<Single>(twips::from_px(x()));
  c.Main_Window.Top = static_cast<Single>(twips::from_px(y()));
  c.Main_Window.Height = static_cast<Single>(twips::from_px(height()));
  c.Main_Window.Width = static_cast<Single>(kFixedWidth);
  // The other windows are closed before the database connection is closed and the settings are
  // saved.
  if (c.log_window) c.log_window->close();
  if (c.Unload_Other_Windows) c.Unload_Other_Windows();
  if (c.Unload_Transfer_Windows) c.Unload_Transfer_Windows();
  c.DBConn.Connection_Close();
  SaveSettings();
  return true;
}

// ---- databases ----

bool Frm_Main::Open_Database() { return Open_Database_File(ctx().Database_Path, ctx().Database_File); }

// folder and file are joined directly, so folder must already end with its separator. The editor
// is released first because a new database changes the current set.
bool Frm_Main::Open_Database_File(const std::string& folder, const std::string& file) {
  auto& c = ctx();
  if (!Script_Editor_Released()) return false;
  const std::string full = folder + file;
  if (!c.DBConn.Connection_Start(full)) {
    c.dialogs().message(c.DBConn.Last_Error(), "Achtung", ui::MsgIcon::Exclamation);
    return false;
  }
  // The path and file become current only after the connection has started.
  c.Database_Path = folder;
  c.Database_File = file;
  AddRecentFile(full);
  Fill_Sets();
  return true;
}

void Frm_Main::fill_set_list(const std::vector<List_Entry>& entries) {
  // The blocker stops itemSelectionChanged from calling lst_sets_Click for each row while the list
  // is rebuilt. Each item carries its SetID in Qt::UserRole.
  const QSignalBlocker block(lst_sets);
  lst_sets->clear();
  for (const auto& e : entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(e.Text), lst_sets);
    item->setData(Qt::UserRole, static_cast<qlonglong>(e.Data));
  }
}

bool Frm_Main::refill_sets() {
  auto& c = ctx();
  if (!c.DBConn.Connection_Active) return false;
  std::vector<List_Entry> entries;
  c.DBConn.Fill_Sets_in_Listbox(entries, c.Akt_ResCV);
  fill_set_list(entries);
  return true;
}

void Frm_Main::select_set_row(int row) {
  {
    // The row changes silently and the click is then run explicitly. It therefore runs exactly
    // once, even when the row does not change and no signal would fire.
    const QSignalBlocker block(lst_sets);
    lst_sets->setCurrentRow(row);
  }
  lst_sets_Click();
}

void Frm_Main::Fill_Sets() {
  auto& c = ctx();
  refill_sets();
  if (lst_sets->count() > 0) select_set_row(0);
  // The title names the database only while a connection is active.
  if (c.DBConn.Connection_Active) setWindowTitle(QString::fromStdString("CV-Sets Datenbank: " + Get_Database_Fullname()));
}

Long Frm_Main::Selected_SetID() const {
  const QListWidgetItem* item = lst_sets->currentItem();
  // A current item that is not selected counts as no selection.
  if (!item || !item->isSelected()) return 0;
  return static_cast<Long>(item->data(Qt::UserRole).toLongLong());
}

// If the current set is 12 but no entry with SetID 12 is in the list, for example after the reset
// CV was switched, the result is 0.
Long Frm_Main::Shown_SetID() const {
  const Long id = ctx().DBConn.AktCVSetID();
  if (id == 0 || !ctx().DBConn.Connection_Active) return 0;
  for (int r = 0; r < lst_sets->count(); ++r)
    if (lst_sets->item(r)->data(Qt::UserRole).toLongLong() == id) return id;
  return 0;
}

bool Frm_Main::Refused_Without_Database(const char* not_done_key) {
  auto& c = ctx();
  if (c.DBConn.Connection_Active) return false;
  // With a key, the message starts with that text on its own line, followed by the "no database
  // open" text.
  const std::string not_done = not_done_key ? OwnText(not_done_key) + "\n" : std::string();
  c.dialogs().message(not_done + OwnText("setdesk_db_none_open"), "Achtung", ui::MsgIcon::Exclamation);
  return true;
}

bool Frm_Main::Refused_Without_Set() {
  if (Refused_Without_Database()) return true;
  if (Shown_SetID() != 0) return false;
  ctx().dialogs().message(OwnText("setdesk_no_set_shown"), "Achtung", ui::MsgIcon::Exclamation);
  return true;
}

bool Frm_Main::Script_Editor_Released() {
  auto& c = ctx();
  // Also true when no editor is open. If the close hook leaves Script_Open set, the result is
  // false.
  if (c.Script_Open && c.Close_Script_Editor) c.Close_Script_Editor();
  return !c.Script_Open;
}

void Frm_Main::lst_sets_Click() {
  const Long id = Selected_SetID();
  if (id == 0) return;
  auto& c = ctx();
  // Switching to a different set needs a released editor; clicking the set already shown does not.
  if (id != c.DBConn.AktCVSetID() && !Script_Editor_Released()) {
    // The edited script belongs to the set shown so far: the selection goes back to it.
    const QSignalBlocker block(lst_sets);
    // The blocker keeps this restore from calling lst_sets_Click again.
    for (int r = 0; r < lst_sets->count(); ++r)
      if (lst_sets->item(r)->data(Qt::UserRole).toLongLong() == c.DBConn.AktCVSetID()) lst_sets->setCurrentRow(r);
    return;
  }
  // The CVs are filled first, then the set's scripts are loaded, and then the script area is
  // redrawn from them.
  Fill_CVs(id);
  c.DBConn.Fill_Scripts_of_Set(id);
  if (c.Redraw_Scripts) c.Redraw_Scripts();
}

void Frm_Main::Show_Page_Fields(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(lab_cv_page_hi), static_cast<QWidget*>(lab_cv_page_lo),
                     static_cast<QWidget*>(txt_cv_page[0]), static_cast<QWidget*>(txt_cv_page[1])})
    w->setVisible(visible);
}

// Index 0 (TR) shows the CV31/CV32 fields and the reset choice, and enables the ksq exports. Index
// 1 (TQ) does the reverse and enables the decoder menu. Any other index changes nothing.
void Frm_Main::opt_dec_Click(int index) {
  if (index == 0) {
    Show_Page_Fields(true);
    Frame_Reset->setVisible(true);
    mnu_export_oem->setEnabled(true);
    mnu_export_user->setEnabled(true);
    mnu_CVSet_Laden->setEnabled(false);
    mnu_get_decodertyp->setEnabled(false);
  } else if (index == 1) {
    // TQ forces CV8. When CV265 was checked, the toggled signal runs opt_rescv_Click(0), which
    // refills the sets.
    opt_rescv[0]->setChecked(true);
    Show_Page_Fields(false);
    Frame_Reset->setVisible(false);
    txt_cv_page[0]->setText("0");
    txt_cv_page[1]->setText("1");
    mnu_export_oem->setEnabled(false);
    mnu_export_user->setEnabled(false);
    mnu_CVSet_Laden->setEnabled(true);
    mnu_get_decodertyp->setEnabled(true);
  }
}

void Frm_Main::opt_rescv_Click(int index) {
  auto& c = ctx();
  if (!Script_Editor_Released()) {
    // The user's click has already checked the other button. Checking the previous button again
    // with its signal blocked restores the choice; the toggled(false) this causes is filtered out.
    const QSignalBlocker block(opt_rescv[static_cast<std::size_t>(1 - index)]);
    opt_rescv[static_cast<std::size_t>(1 - index)]->setChecked(true);
    return;
  }
  // Button 0 means reset CV 8 and button 1 means reset CV 265. This value filters the sets that
  // refill_sets loads.
  if (index == 0) c.Akt_ResCV = 8;
  if (index == 1) c.Akt_ResCV = 265;
  if (!refill_sets()) return;
  if (lst_sets->count() > 0)
    select_set_row(0);
  else
    lst_CVs->clear();
}

namespace {

// The number that the dialog's "Set-Nummer" text begins with (0 when none), rounded as the field
// holds it; nullopt, after a box that names the field and its range, when it lies beyond it.
std::optional<Integer> set_number_of(const std::string& text) {
  try {
    // The number at the start of the text counts, so "12abc" gives 12.
    return vb::CInt(vb::Val(text));
  } catch (const vb::OverflowError&) {
    ctx().dialogs().message(OwnText("setdesk_set_number_range"), "Achtung", ui::MsgIcon::Exclamation);
    return std::nullopt;
  }
}

}  // namespace

void Frm_Main::mnu_cvset_hinzu_Click() {
  if (Refused_Without_Database()) return;  // else the name and number asked for would go nowhere
  auto& c = ctx();
  if (!Script_Editor_Released()) return;
  const ui::TwoStrings got = c.dialogs().two_strings({"Neues CV-Set", "Neuer Set-Name:", "", "Set-Nummer:", ""});
  // An empty name cancels, including when the dialog is closed.
  if (got.first.empty()) return;
  const std::optional<Integer> given = set_number_of(got.second);
  if (!given) return;
  Integer number = *given;
  c.DBConn.DB_Add_CVSet(got.first, number, c.Akt_ResCV);
  if (!refill_sets()) return;
  // After refilling, the last row is selected.
  if (lst_sets->count() > 0) select_set_row(lst_sets->count() - 1);
}

void Frm_Main::mnu_cvset_rename_Click() {
  auto& c = ctx();
  if (c.DBConn.AktCVSetID() == 0) return;
  // The current name and number are offered as defaults.
  const Integer present = c.DBConn.Get_Set_Nummer(0);
  const ui::TwoStrings got = c.dialogs().two_strings(
      {"CV-Set umbenennen", "Neuer Set-Name:", c.DBConn.Get_Set_Name(0), "Set-Nummer:", std::to_string(present)});
  if (got.first.empty()) return;
  const std::optional<Integer> given = set_number_of(got.second);
  if (!given) return;
  Integer number = *given;
  // When the number is unchanged, 0 is passed to DB_Rename_CVSet.
  if (number == present) number = 0;
  c.DBConn.DB_Rename_CVSet(got.first, number);
  refill_sets();
}

void Frm_Main::mnu_cvset_del_Click() {
  const Long id = Selected_SetID();
  if (lst_sets->count() == 0 || id == 0) return;
  // The menu asks for confirmation; the Delete key in the set list deletes without asking.
  if (ctx().dialogs().message("CV-Set löschen?", "Achtung", ui::MsgIcon::Question, ui::MsgButtons::YesNo) ==
      ui::MsgResult::Yes)
    Delete_Set(id);
}

void Frm_Main::lst_sets_Delete_Key() {
  const Long id = Selected_SetID();
  if (lst_sets->count() > 0 && id != 0) Delete_Set(id);
}

void Frm_Main::Delete_Set(Long SetID) {
  auto& c = ctx();
  // The set is not deleted while the script editor stays open.
  if (!Script_Editor_Released()) return;
  c.DBConn.DB_Del_CVSet(SetID);
  if (!refill_sets()) return;
  // After deleting, the first remaining set is shown; with no sets left, the CV list is emptied.
  if (lst_sets->count() > 0)
    select_set_row(0);
  else
    lst_CVs->clear();
}

void Frm_Main::mnu_open_database_Click() {
  auto& c = ctx();
  const auto name = c.dialogs().open_file({"Datenbank öffnen", c.Database_Path, c.Database_File, "mdb", kMdbFilter});
  // A cancelled dialog or an empty name does nothing.
  if (!name || name->empty()) return;
  Open_Database_File(Pfad_ohne_Datei(*name), Datei_ohne_Pfad(*name));
}

void Frm_Main::mnu_create_database_Click() {
  auto& c = ctx();
  const auto name = c.dialogs().save_file({"Datenbank erstellen", c.Database_Path, "", "mdb", kMdbFilter});
  if (!name || name->empty()) return;
  // Declining to overwrite leaves the existing file and the current database as they are.
  if (File_Exists(*name) && c.dialogs().message("Datenbank vorhanden! Überschreiben?", "Achtung", ui::MsgIcon::Question,
                                                ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
    return;
  // The old file is replaced only by a complete copy.
  if (const std::string cause = Copy_Template_Database(*name); !cause.empty()) {
    c.dialogs().message(OwnText("setdesk_create_failed") + "\n" + *name + "\n" + cause, "Achtung",
                        ui::MsgIcon::Exclamation);
    return;
  }
  Open_Database_File(Pfad_ohne_Datei(*name), Datei_ohne_Pfad(*name));
}

void Frm_Main::Export_TL_Dialog(Integer mode) {
  // Without a database the export would hold no set, and could replace a good export with that.
  if (Refused_Without_Database("setdesk_tl_not_exported")) return;
  auto& c = ctx();
  const std::string& db = c.Database_File;
  // The last three characters become "ksq", so "sets.mdb" gives "sets.ksq". Names shorter than
  // three characters get ".ksq" added instead, so "ab" gives "ab.ksq".
  const std::string proposed = db.size() >= 3 ? db.substr(0, db.size() - 3) + "ksq" : db + ".ksq";
  const auto name = c.dialogs().save_file({"CV-Sets als ksq speichern", c.Database_Path, proposed, "ksq", "KSQ Datei (*.ksq)|*.ksq"});
  if (!name || name->empty()) return;
  // The export replaces the file once the new one is complete; nothing is deleted here.
  if (File_Exists(*name) && c.dialogs().message("Datei vorhanden! Überschreiben?", "Achtung", ui::MsgIcon::Question,
                                                ui::MsgButtons::YesNo) != ui::MsgResult::Yes)
    return;
  if (c.Export_TL_Project) c.Export_TL_Project(mode, *name);
}

void Frm_Main::Load_Set_To_Decoder() {
  auto& c = ctx();
  // Nothing starts while a transfer is running; an unselected set also stops the load.
  if (c.Download_Gestartet) return;
  const Long id = Selected_SetID();
  if (id == 0) return;
  // As before the type query: a port that is not there opens the search first.
  if (c.Check_Comm_Port) c.Check_Comm_Port();
  if (c.Start_Download_CVSet) c.Start_Download_CVSet(id);
}

void Frm_Main::Query_Decoder_Type() {
  auto& c = ctx();
  if (c.Download_Gestartet) return;
  if (c.Check_Comm_Port) c.Check_Comm_Port();
  if (c.Start_Get_Decoderinfo) c.Start_Get_Decoderinfo();
}

void Frm_Main::mnu_einstellungen_Click() {
  frm_Settings dlg(this);
  dlg.exec();
}

void Frm_Main::RebuildRecentMenu() {
  const auto& files = ctx().Recent_Files;
  std::size_t i = 0;
  // The list is walked from the back, so the last stored file becomes entry 0. For example, {a, b,
  // c} shows c, b, a. Missing entries are created on demand and connected with their index.
  for (auto j = files.rbegin(); j != files.rend(); ++j, ++i) {
    if (i >= mnu_last_files.size()) {
      const int index = static_cast<int>(i);
      QAction* a = menu_item(mnu_open_last, "", "");
      a->setObjectName(sd::name_of("mnu_last_files", index));
      connect(a, &QAction::triggered, this, ui::guarded([this, index](bool) { mnu_last_files_Click(index); }));
      mnu_last_files.push_back(a);
    }
    ui::set_caption(mnu_last_files[i], *j);
  }
}

void Frm_Main::mnu_last_files_Click(int index) {
  if (index < 0 || index >= static_cast<int>(mnu_last_files.size())) return;
  const std::string caption = ui::caption(mnu_last_files[static_cast<std::size_t>(index)]);
  // Only captions containing ".mdb" in any case are opened, so the "---" placeholder does nothing.
  if (QString::fromStdString(caption).toUpper().contains(".MDB"))
    Open_Database_File(Pfad_ohne_Datei(caption), Datei_ohne_Pfad(caption));
}

void Frm_Main::Open_Script(Long n) {
  auto& c = ctx();
  // Stopping the timer first means a new request replaces any pending one.
  tmr_reopen.stop();
  if (c.Script_Open) {
    if (c.Close_Script_Editor) c.Close_Script_Editor();
    // When the editor stays open, the number is kept and the timer retries every 100 ms.
    if (c.Script_Open) {
      reopen_script_ = n;
      tmr_reopen.start();
      return;
    }
  }
  // Nothing opens without the show hook or when the project has no script with number n.
  if (!c.Show_Script_Editor || !Project_Scripts().exists(n)) return;
  // Script_Open is set before the editor is shown.
  c.Script_Open = true;
  c.Show_Script_Editor(n, "Script " + Project_Scripts().Item(n).Name());
}

bool Frm_Main::eventFilter(QObject* watched, QEvent* e) {
  // Delete in the set list is consumed so that the list itself never handles it.
  if (watched == lst_sets && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    ui::run_guarded([this] { lst_sets_Delete_Key(); });
    return true;
  }
  for (QLineEdit* box : {txt_cv_page[0], txt_cv_page[1], txt_cv_nummer, txt_cv_wert})
    if (watched == box) return editor_key(box, e);
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace setdesk
