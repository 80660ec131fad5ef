// The main window's menu tree and its tab control with the eight pages.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/sstab.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

// A menu entry with its object name; its handler runs inside the guard.
template <class F>
QAction* entry(QMenu* menu, const char* name, F handler) {
  // The action is parented to its menu, so the menu owns it. The triggered flag is dropped and the
  // handler runs inside ui::guarded.
  auto* a = new QAction(menu);
  a->setObjectName(name);
  QObject::connect(a, &QAction::triggered, menu, ui::guarded([handler](bool) mutable { handler(); }));
  menu->addAction(a);
  return a;
}

// The menu and its menu-bar action get separate object names. For example "mnu_datei" gives the
// action "mnu_datei_entry".
QMenu* submenu(QWidget* parent, const char* name) {
  auto* m = new QMenu(parent);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QStringLiteral("%1_entry").arg(name));
  return m;
}

}  // namespace

void Frm_Main::Build_Menus() {
  QMenuBar* bar = menuBar();
  // Turns a Hooks member into a handler that reads the hook at click time and does nothing while
  // it is unset. Hooks assigned after Build_Menus therefore still take effect.
  auto hook = [this](std::function<void()> Hooks::*h) {
    return [this, h] {
      if (hooks.*h) (hooks.*h)();
    };
  };

  QMenu* datei = submenu(this, "mnu_datei");
  bar->addMenu(datei);
  // The recent-files list is rebuilt each time the file menu opens.
  connect(datei, &QMenu::aboutToShow, this, ui::guarded([this] { RebuildRecentMenu(); }));
  entry(datei, "mnu_open", [this] { mnu_open_Click(); });
  mnu_open_last_ = submenu(datei, "mnu_open_last");
  datei->addMenu(mnu_open_last_);
  {
    // Entry 0 always exists.
    auto* first = entry(mnu_open_last_, "mnu_last_files(0)", [this] { mnu_last_files_Click(0); });
    // The placeholder caption stays until the recent-files rebuild gives the entry a file.
    first->setText("---");
    // Kept in mnu_last_files_, so the rebuild reaches entries by index.
    mnu_last_files_.push_back(first);
  }
  entry(datei, "mnu_save", [this] { mnu_save_Click(); });
  entry(datei, "mnu_saveas", [this] { mnu_saveas_Click(); });
  datei->addSeparator();
  entry(datei, "mnu_import_cv", hook(&Hooks::Import_CVs));
  entry(datei, "mnu_export_cv", hook(&Hooks::Export_CVs));
  entry(datei, "mnu_export_cv_clip", hook(&Hooks::Export_CVs_Clip));
  // Built and reachable by name, but not shown.
  entry(datei, "mnu_export_ksj", hook(&Hooks::Export_Ksj))->setVisible(false);
  entry(datei, "mnu_show_gui", hook(&Hooks::Show_Gui))->setVisible(false);
  datei->addSeparator();
  entry(datei, "mnu_beenden", [this] { close(); });

  QMenu* lodra = submenu(this, "mnu_lodra");
  lodra->setTitle("Lodra");
  bar->addMenu(lodra);
  // Checkable. mnu_flash_susi_Click unchecks it again for the devices that have no SUSI switch.
  entry(lodra, "mnu_flash_susi", [this] { mnu_flash_susi_Click(); })->setCheckable(true);
  entry(lodra, "mnu_lodra_load_sound", [this] { mnu_lodra_load_sound_Click(); });
  entry(lodra, "mnu_lodra_load_cvs", [this] { mnu_lodra_load_cvs_Click(); });
  entry(lodra, "mnu_lodra_prog_cvs", [this] { mnu_lodra_prog_cvs_Click(); });
  entry(lodra, "mnu_lodra_fahrpult", [this] { mnu_lodra_fahrpult_Click(); });
  entry(lodra, "mnu_lodra_Typ", [this] { mnu_lodra_Typ_Click(); });
  // A link test no entry of the program ever shows.
  entry(lodra, "mnu_lodra_test_cv_read", [] {})->setVisible(false);

  QMenu* settings = submenu(this, "mnu_settings2");
  bar->addMenu(settings);
  entry(settings, "mnu_settings", [this] { mnu_settings_Click(); });

  {
    // A hidden action straight in the menu bar, not in a menu; it leads to the same cab handler as
    // the Lodra entry.
    auto* cab = new QAction(bar);
    cab->setObjectName("mnu_lodra_fahrpult2");
    cab->setText("Fahrpult");
    cab->setVisible(false);
    connect(cab, &QAction::triggered, this, ui::guarded([this](bool) { mnu_lodra_fahrpult2_Click(); }));
    bar->addAction(cab);
  }

  QMenu* tools = submenu(this, "mnu_Mapping");
  bar->addMenu(tools);
  entry(tools, "mnu_Korva_Mapping", [this] { Show_SMapp(); });
  entry(tools, "mnu_Audio_Filter", [this] { Show_Filter(); });
  entry(tools, "mnu_function_outputs", hook(&Hooks::Show_Doku));
  entry(tools, "mnu_function_keys", hook(&Hooks::Show_Doku_FT));
  entry(tools, "mnu_ferro_cv_checker", hook(&Hooks::Show_Ferro_Checker))->setVisible(false);
  entry(tools, "mnu_sprachen", hook(&Hooks::Show_Sprachen))->setVisible(false);

  mnu_Lok_ = submenu(this, "mnu_Lok");
  bar->addMenu(mnu_Lok_);
  // The locomotive menu is refilled each time it opens; the separator is kept as a member below
  // its fixed entry.
  connect(mnu_Lok_, &QMenu::aboutToShow, this, ui::guarded([this] { Show_Lokset_Menu(); }));
  entry(mnu_Lok_, "mnu_Lok_uebersicht", [this] { mnu_Lok_uebersicht_Click(); });
  mnu_Lok_separator_ = mnu_Lok_->addSeparator();

  QMenu* decoder = submenu(this, "mnu_decoder");
  bar->addMenu(decoder);
  // Two checkable decoder-type entries, each passing its own index to mnu_decodertyp_Click.
  for (int i = 0; i < 2; ++i)
    entry(decoder, i == 0 ? "mnu_decodertyp(0)" : "mnu_decodertyp(1)", [this, i] { mnu_decodertyp_Click(i); })
        ->setCheckable(true);

  // Pop-up menus of the samples grid and the CV list; never in the menu bar.
  QMenu* fsounds = submenu(this, "mnu_pop_fsounds");
  // These menus are parented to the window but never added to the bar.
  entry(fsounds, "mnu_pop_fsounds_del", hook(&Hooks::Remove_Sample));
  entry(fsounds, "mnu_pop_fsounds_eig", hook(&Hooks::Sample_Presets));
  QMenu* pop_cv = submenu(this, "mnu_pop_CV");
  entry(pop_cv, "mnu_pop_CV_clipboard", hook(&Hooks::Export_CVs_Clip));
  entry(pop_cv, "mnu_pop_CV_clipboard_paste", hook(&Hooks::Paste_CVs));
}

void Frm_Main::Build_Pages() {
  // SSTab with eight pages; each page's widget is collected by index below.
  sstab_ = new ui::SSTab(8, this);
  sstab_->setObjectName("SSTab1");
  setCentralWidget(sstab_);
  std::array<QWidget*, 8> pages{};
  for (int i = 0; i < 8; ++i) pages[static_cast<std::size_t>(i)] = sstab_->page(i);
  // Built-in caption of the thresholds page; the page's fill captions it for its sound set.
  sstab_->setTabText(5, "Dampf-Schwellen");
  // Page 0 is built on its own; the builder for the other pages receives the whole array and uses
  // pages 1 to 7.
  cv_ = Build_CV_Page(pages[0]);
  pg_ = Build_Other_Pages(pages);
  // The click signal passes the index of the page shown before the click.
  connect(sstab_, &ui::SSTab::tabClicked, this, ui::guarded([this](int previous) { SSTab1_Click(previous); }));
  // Label7 exists only after Build_Other_Pages has run, since it is the second event's action
  // label on the samples page.
  pg_.Label7->installEventFilter(this);  // its click
}
