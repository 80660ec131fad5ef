/*
 * Builds the first wizard page around a devlink::DeviceSearch. The search writes its findings into
 * context fields and reports through callbacks: view changes are mirrored into List1, timer
 * requests go to Timer2_Enable and log lines go to Log. Timer2 drives the scan, first once after
 * 100 ms and then every second, and pauses around each scan and each row click. Form_Unload runs
 * once from closeEvent. It sets Program_Ending, which the file page checks to close itself, then
 * closes the other windows and writes the settings.
 */
#include "flashdesk/windows/frm_du_com.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "common/ui/handler_guard.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/windows/fd_windows.h"
#include "flashdesk/windows/frm_du_file.h"
#include "flashdesk/windows/frm_update.h"
#include "common/ui/windows/qt_text.h"

using flashdesk::ctx;
using flashdesk::Log;
using flashdesk::Texts;

namespace {
using ui::q;

// The texts the shared search appends to a port's row, and its options for this page.
devlink::SearchOptions search_options() {
  devlink::SearchOptions o;
  o.text_present = " - exists";
  o.text_older = " - Updra";
  o.text_newer = " - Lodra/Palo3";
  o.skip_bluetooth = true;
  o.fallback = devlink::SearchOptions::Fallback::First;
  o.click_probes_older = true;
  return o;
}
}  // namespace

frm_Du_Com::frm_Du_Com(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frm_Du_Com");
  setWindowTitle(QString::fromUtf8("Com-Schnittstelle wählen"));
  auto& c = ctx();
  // The file page returns here through start_page; the destructor clears it again.
  c.start_page = this;

  men_menue = menuBar()->addMenu("File");
  men_menue->setObjectName("men_menue");
  men_ende = men_menue->addAction("Exit");
  men_ende->setObjectName("men_ende");
  mnu_sprache = menuBar()->addMenu("Sprache");
  mnu_sprache->setObjectName("mnu_sprache");
  auto* item0 = mnu_sprache->addAction(QString::fromUtf8("Ändern"));
  item0->setObjectName("mnu_sprachen_0");
  item0->setCheckable(true);
  mnu_sprachen.push_back(item0);
  men_h = menuBar()->addMenu("?");
  men_h->setObjectName("men_h");
  men_hilfe = men_h->addAction("Help");
  men_hilfe->setObjectName("men_hilfe");
  men_log = men_h->addAction("Log");
  men_log->setObjectName("men_log");
  men_info = men_h->addAction("Info");
  men_info->setObjectName("men_info");

  auto* central = new QWidget(this);
  auto* lay = new QVBoxLayout(central);
  Label2 = new QLabel(QString::fromUtf8("Update-Gerät auswählen:"), central);
  Label2->setObjectName("Label2");
  Label3 = new QLabel(QString::fromUtf8("Wenn das nicht der Fall ist wählen Sie die Schnittstelle manuell."), central);
  Label3->setObjectName("Label3");
  List1 = new QListWidget(central);
  List1->setObjectName("List1");
  Command1 = new QPushButton("Comm Autodetect", central);
  Command1->setObjectName("Command1");
  Command3 = new QPushButton("View Log", central);
  Command3->setObjectName("Command3");
  Command2 = new QPushButton("Beenden", central);
  Command2->setObjectName("Command2");
  Command6 = new QPushButton("Weiter -->", central);
  Command6->setObjectName("Command6");
  lay->addWidget(Label2);
  lay->addWidget(Label3);
  lay->addWidget(List1);
  auto* row = new QHBoxLayout;
  row->addWidget(Command1);
  row->addWidget(Command3);
  row->addStretch();
  row->addWidget(Command2);
  row->addWidget(Command6);
  lay->addLayout(row);
  setCentralWidget(central);
  resize(460, 420);
  Command6->setEnabled(false);  // until the first listing

  devlink::SearchTargets t;
  // The search writes the chosen port, the Lodra state and whether an Updra was found straight
  // into these context fields.
  t.comport = &c.Selected_Port;
  t.lodra_aktiv = &c.Lodra_Aktiv;
  t.lodra_port = &c.Lodra_Port;
  t.updra_found = &c.Updra_Found;
  search_ = std::make_unique<devlink::DeviceSearch>(search_options(), t);
  // Pointing the link at Program_Ending lets the end of the program abort it.
  search_->link.set_abort_flag(&c.Program_Ending);
  search_->on_view_change = [this] { mirror_search(); };
  search_->on_cycle_timer = [this](bool on) { Timer2_Enable(on); };
  search_->on_log = [](const std::string& line) { Log(line); };
  // Timer ticks run inside run_guarded like the button handlers.
  timer2_.on_timeout = [this] { ui::run_guarded([this] { Timer2_Timer(); }); };

  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
    // The row number is passed on, not the item; the search keeps its own lines, which
    // mirror_search copies into List1.
    ui::run_guarded([this, it] { List1_Click(List1->row(it)); });
  });
  connect(Command6, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command6_Click(); }); });
  // Command2 only closes the window; closeEvent then ends the program.
  connect(Command2, &QPushButton::clicked, this, [this] { close(); });
  connect(Command3, &QPushButton::clicked, this, [] { ui::run_guarded([] { flashdesk::Show_Log_Window(); }); });
  connect(men_log, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Log_Window(); }); });
  connect(men_hilfe, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Help_Box(); }); });
  connect(men_info, &QAction::triggered, this, [this] { ui::run_guarded([this] { flashdesk::Show_Info_Box(this); }); });
  connect(men_ende, &QAction::triggered, this, [this] { ui::run_guarded([this] { men_ende_Click(); }); });
  connect(item0, &QAction::triggered, this, [this] { ui::run_guarded([this] { mnu_sprachen_Click(0); }); });

  Form_Load();
}

frm_Du_Com::~frm_Du_Com() {
  // Stopping the timer keeps a tick from reaching the page while it is destroyed.
  timer2_.stop();
  // start_page is cleared only while the context is still a FlashdeskContext and still points at
  // this page.
  if (auto* c = dynamic_cast<FlashdeskContext*>(&common_ctx()); c && c->start_page == this) c->start_page = nullptr;
}

void frm_Du_Com::Form_Load() {
  auto& c = ctx();
  // A program that is already ending does not load the page.
  if (c.Program_Ending) return;
  flashdesk::InitPaths();
  flashdesk::Read_Inits();
  char version[32];
  // With version numbers 1, 2 and 3 the string is "1.02.03".
  std::snprintf(version, sizeof version, "%d.%02d.%02d", KORVA_VERSION_MAJOR, KORVA_VERSION_MINOR,
                KORVA_VERSION_PATCH);
  c.Version_String = version;
  // Program_Date stays empty when there is no application instance or the executable is not found;
  // otherwise it is the executable's last-modified date.
  c.Program_Date.reset();
  if (QCoreApplication::instance()) {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (exe.exists()) {
      const QDate d = exe.lastModified().date();
      c.Program_Date = flashdesk::Civil_Date{d.year(), d.month(), d.day()};
    }
  }
  c.Lodra_Aktiv = false;
  c.Updra_Found = false;
  Load_Texts();
  Fill_Language_Menu();
  ticks::do_events();
  search_->reset_view();
  search_->Ports_Count = 0;
  Search_Running = false;
  timer2_.set_single_shot(true);
  // The first scan comes 100 ms after loading; Timer2_Timer then restarts the timer at 1000 ms
  // after each scan.
  timer2_.start(100);
  loaded_ = true;
}

void frm_Du_Com::Load_Texts() {
  flashdesk::Load_Texts();
  setWindowTitle(q(Texts(14)));
  Label2->setText(q(Texts(0)));
  Command2->setText(q(Texts(2)));
  Command6->setText(q(Texts(3) + " -->"));
  mnu_sprache->setTitle(q(Texts(38)));
}

void frm_Du_Com::Fill_Language_Menu() {
  auto& c = ctx();
  // There are at most 10 items. Item i-1 shows Language_Names[i], so names count from 1, while
  // Sprache and the items count from 0. For example, with Language_Count 3, items 0 to 2 show
  // names 1 to 3.
  for (int i = 1; i <= c.Language_Count && i <= 10; ++i) {
    // Items are only ever added when missing; item 0 comes from the constructor.
    if (static_cast<int>(mnu_sprachen.size()) < i) {
      auto* a = mnu_sprache->addAction(QString());
      a->setObjectName(QString("mnu_sprachen_%1").arg(i - 1));
      a->setCheckable(true);
      const int index = i - 1;
      connect(a, &QAction::triggered, this, [this, index] { ui::run_guarded([this, index] { mnu_sprachen_Click(index); }); });
      mnu_sprachen.push_back(a);
    }
    QAction* a = mnu_sprachen[i - 1];
    a->setText(q(c.Language_Names[i]));
    a->setVisible(true);
    a->setChecked(false);
  }
  for (auto* a : mnu_sprachen) a->setChecked(false);
  // With no item for the language (texts file missing or with fewer languages) none is checked.
  if (c.Sprache >= 0 && c.Sprache < static_cast<int>(mnu_sprachen.size()) && c.Sprache < c.Language_Count)
    mnu_sprachen[c.Sprache]->setChecked(true);
}

void frm_Du_Com::mnu_sprachen_Click(int index) {
  auto& c = ctx();
  for (auto* a : mnu_sprachen) a->setChecked(false);
  // Sprache is set before Load_Texts, so the captions are read again in the chosen language.
  c.Sprache = static_cast<Integer>(index);
  if (index < static_cast<int>(mnu_sprachen.size())) mnu_sprachen[index]->setChecked(true);
  Load_Texts();
}

void frm_Du_Com::Timer2_Enable(bool on) {
  if (!on) {
    timer2_.stop();
    return;
  }
  // The timer starts only when idle, so a running countdown is not restarted, and never while
  // unloading, so Form_Unload's stop holds.
  if (!timer2_.is_active() && !unloading_) timer2_.start(1000);
}

void frm_Du_Com::Timer2_Timer() {
  auto& c = ctx();
  if (c.Program_Ending) {
    timer2_.stop();
    close();
    return;
  }
  // The timer stays stopped during the scan, so no second tick can start another scan inside this
  // one.
  timer2_.stop();
  // While these flags are set, List1_Click ignores clicks.
  Search_Running = true;
  search_->Scan_Active = true;
  Search_Comm();
  search_->Scan_Active = false;
  Search_Running = false;
  // Next becomes usable after the first scan.
  if (!Command6->isEnabled()) Command6->setEnabled(true);
  // The timer is started again only if the scan did not begin the unload.
  if (!unloading_) timer2_.start(1000);
}

void frm_Du_Com::Search_Comm() { search_->Search_Comm(); }

void frm_Du_Com::List1_Click(int row) {
  // Clicks during a scan, or while mirror_search rewrites the list, are ignored.
  if (Search_Running || mirroring_) return;
  // The timer pauses while the search handles the click, then resumes at 1000 ms.
  Timer2_Enable(false);
  Log("Select " + std::to_string(row));
  search_->List1_Click(row);
  Timer2_Enable(true);
}

void frm_Du_Com::Command6_Click() {
  // While a probe holds the port open the button does nothing.
  if (search_->link.MSComm1.PortOpen()) return;
  auto& c = ctx();
  // The scan stays stopped while the file page is in use; its Back button starts it again.
  timer2_.stop();
  hide();
  if (!c.file_page) {
    // The file page is made once and reused; WA_DeleteOnClose deletes it on close and the
    // destroyed handler clears file_page.
    c.file_page = new frm_Du_File;
    c.file_page->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(c.file_page, &QObject::destroyed, [] {
      if (auto* fc = dynamic_cast<FlashdeskContext*>(&common_ctx())) fc->file_page = nullptr;
    });
  }
  c.file_page->show();
}

void frm_Du_Com::men_ende_Click() {
  // Ends the program at once: the device is not switched back, the settings are not written.
  timer2_.stop();
  // When Quit_Program is unset, only the timer is stopped.
  if (auto& q = ctx().Quit_Program) q();
}

void frm_Du_Com::mirror_search() {
  // mirroring_ makes List1_Click ignore clicks while the rows are rewritten.
  mirroring_ = true;
  const auto& lines = search_->lines();
  while (List1->count() > static_cast<int>(lines.size())) delete List1->takeItem(List1->count() - 1);
  // Rows are matched to the search's lines in place: surplus rows are deleted from the end,
  // changed texts are set and missing rows are appended. A list that has not changed is therefore
  // not rebuilt on each scan.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (i < List1->count()) {
      if (List1->item(i)->text() != q(lines[i])) List1->item(i)->setText(q(lines[i]));
    } else {
      List1->addItem(q(lines[i]));
    }
  }
  const int sel = search_->selected();
  // A selection index out of range clears the selection.
  if (sel >= 0 && sel < List1->count()) List1->setCurrentRow(sel);
  else List1->clearSelection();
  mirroring_ = false;
}

void frm_Du_Com::showEvent(QShowEvent* e) {
  // The close is queued so that it runs after the show has finished; this is the path by which the
  // file page's closeEvent ends the program.
  QMainWindow::showEvent(e);
  // Form_Activate: a program that is ending unloads the page.
  if (ctx().Program_Ending && !unloading_) QTimer::singleShot(0, this, [this] { close(); });
}

void frm_Du_Com::closeEvent(QCloseEvent* e) {
  // Form_Unload runs once; a second close skips it.
  if (!unloading_) Form_Unload();
  QMainWindow::closeEvent(e);
}

void frm_Du_Com::Form_Unload() {
  auto& c = ctx();
  // unloading_ is set first, so Timer2_Enable will not restart the timer and the file page's
  // closeEvent will not show this page again.
  unloading_ = true;
  c.Program_Ending = true;
  timer2_.stop();
  // The search deselects the update device before the other windows close and the settings are
  // written.
  search_->DeselectUpdateDevice();
  flashdesk::Unload_Log_And_Help();
  if (c.file_page) c.file_page->close();
  if (c.update_page) c.update_page->close();
  flashdesk::Write_Inits();
}
