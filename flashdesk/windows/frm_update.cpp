/*
 * Builds and runs the wizard's third page. The window owns a Firmware_Update procedure that it
 * constructs with itself as the Update_View, so the procedure reports through this page's list,
 * colour and progress methods. Every button and menu handler runs inside ui::run_guarded. Each
 * show schedules Form_Activate, which replaces the placeholder captions with Texts entries once
 * per visit and enables the two option boxes only for a single decoder. Back, exit and window
 * close are refused while the procedure is running.
 */
#include "flashdesk/windows/frm_update.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/mod_config.h"
#include "flashdesk/windows/fd_windows.h"
#include "flashdesk/windows/frm_du_com.h"
#include "flashdesk/windows/frm_du_file.h"
#include "common/ui/windows/qt_text.h"

using flashdesk::ctx;
using flashdesk::Texts;

namespace {
using ui::q;
}  // namespace

frm_update::frm_update(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frm_update");
  setWindowTitle("Update");
  auto* file_menu = menuBar()->addMenu("File");
  mnu_beenden = file_menu->addAction("Exit");
  mnu_beenden->setObjectName("mnu_beenden");
  auto* help_menu = menuBar()->addMenu("?");
  mnu_hilfe = help_menu->addAction("Help");
  mnu_hilfe->setObjectName("mnu_hilfe");
  mnu_log = help_menu->addAction("Log");
  mnu_log->setObjectName("mnu_log");
  mnu_info = help_menu->addAction("Info");
  mnu_info->setObjectName("mnu_info");

  auto* central = new QWidget(this);
  auto* grid = new QGridLayout(central);
  Frame1 = new QGroupBox(QString::fromUtf8("Für schnellere Programmierung"), central);
  Frame1->setObjectName("Frame1");
  Check1 = new QCheckBox(QString::fromUtf8("Keine Rückfrage"), Frame1);
  Check1->setObjectName("Check1");
  (new QVBoxLayout(Frame1))->addWidget(Check1);
  Frame2 = new QGroupBox(QString::fromUtf8("Wenn Probleme mit der Rückmeldung"), central);
  Frame2->setObjectName("Frame2");
  Check2 = new QCheckBox(QString::fromUtf8("Blind Programmieren"), Frame2);
  Check2->setObjectName("Check2");
  (new QVBoxLayout(Frame2))->addWidget(Check2);
  Label3 = new QLabel(QString::fromUtf8("Funktionen sind nur verfügbar wenn auf der vorigen Seite nur ein "
                                        "Decoder ausgewählt wurde."), central);
  Label3->setObjectName("Label3");
  Label3->setWordWrap(true);
  // These fields are never parsed here. The procedure reads them as raw text through preamble_text
  // and timing_target_text.
  txt_pream = new QLineEdit("100", central);
  txt_pream->setObjectName("txt_pream");
  txt_timing_soll = new QLineEdit("40", central);
  txt_timing_soll->setObjectName("txt_timing_soll");
  txt_timing = new QLineEdit("100000", central);
  txt_timing->setObjectName("txt_timing");
  // The field stays hidden. The procedure reads and rewrites it through timing_text and
  // set_timing_text.
  txt_timing->setVisible(false);
  List2 = new QListWidget(central);
  List2->setObjectName("List2");
  ui::Wrap_List_Lines(*List2);
  ui::Follow_List_End(*List2);
  ProgressBar1 = new QProgressBar(central);
  ProgressBar1->setObjectName("ProgressBar1");
  // The range 0..100 matches the clamp in set_progress.
  ProgressBar1->setRange(0, 100);
  Command3 = new QPushButton("Decoder updaten", central);
  Command3->setObjectName("Command3");
  cmd_beenden = new QPushButton("Beenden", central);
  cmd_beenden->setObjectName("cmd_beenden");
  cmd_zurueck = new QPushButton(QString::fromUtf8("<-- Zurück"), central);
  // The objectName contains "ü" while the member name is ASCII, so a lookup by name needs
  // "cmd_zurück".
  cmd_zurueck->setObjectName(QString::fromUtf8("cmd_zurück"));

  grid->addWidget(Frame1, 0, 0);
  grid->addWidget(Frame2, 0, 1);
  grid->addWidget(Label3, 1, 0, 1, 2);
  grid->addWidget(new QLabel("Preamble Bits (min.4):", central), 2, 0);
  grid->addWidget(txt_pream, 2, 1);
  grid->addWidget(new QLabel("Timing [ms]:", central), 3, 0);
  grid->addWidget(txt_timing_soll, 3, 1);
  grid->addWidget(Command3, 4, 0, 1, 2);
  grid->addWidget(List2, 5, 0, 1, 2);
  grid->addWidget(ProgressBar1, 6, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmd_zurueck);
  buttons->addStretch();
  buttons->addWidget(cmd_beenden);
  grid->addLayout(buttons, 7, 0, 1, 2);
  setCentralWidget(central);
  resize(560, 520);

  // The procedure is created after every widget exists and before any signal is connected, so no
  // handler can reach a null proc_.
  proc_ = std::make_unique<flashdesk::Firmware_Update>(*this);

  connect(Command3, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { Command3_Click(); }); });
  connect(cmd_zurueck, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_zurueck_Click(); }); });
  connect(cmd_beenden, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_beenden_Click(); }); });
  connect(mnu_beenden, &QAction::triggered, this, [this] { ui::run_guarded([this] { cmd_beenden_Click(); }); });
  // The log and help actions capture nothing because they open standalone windows.
  connect(mnu_log, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Log_Window(); }); });
  connect(mnu_hilfe, &QAction::triggered, this, [] { ui::run_guarded([] { flashdesk::Show_Help_Box(); }); });
  connect(mnu_info, &QAction::triggered, this, [this] { ui::run_guarded([this] { flashdesk::Show_Info_Box(this); }); });
}

frm_update::~frm_update() = default;

void frm_update::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A zero-time single shot runs Form_Activate after the show event has been fully handled, once
  // for each time the page is shown.
  QTimer::singleShot(0, this, [this] { ui::run_guarded([this] { Form_Activate(); }); });
}

void frm_update::Form_Activate() {
  auto& c = ctx();
  // Program_Ending is set when this page closes, so a page shown after the program has started
  // ending closes itself again.
  if (c.Program_Ending) {
    close();
    return;
  }
  // Captions and options are set only on the first activation of a visit. cmd_zurueck_Click clears
  // the flag, so the next visit re-checks the decoder count.
  if (Captions_Set) return;
  setWindowTitle(q(Texts(21)));
  Frame1->setTitle(q(Texts(15)));
  Check1->setText(q(Texts(16)));
  Frame2->setTitle(q(Texts(17)));
  Check2->setText(q(Texts(18)));
  Label3->setText(q(Texts(19)));
  Command3->setText(q(Texts(20)));
  cmd_zurueck->setText(q("<-- " + Texts(7)));
  cmd_beenden->setText(q(Texts(2)));
  ProgressBar1->setValue(0);
  // With 3 decoder IDs, for example, both boxes are unchecked and disabled and Label3 explains
  // why. With exactly 1 ID the boxes keep their state and Label3 is hidden.
  const bool one = c.Decoder_IDs.size() == 1;
  if (!one) {
    Check1->setChecked(false);
    Check2->setChecked(false);
  }
  Check1->setEnabled(one);
  Check2->setEnabled(one);
  Label3->setVisible(!one);
  Captions_Set = true;
  Command3->setFocus();
}

// The click is delegated to the procedure, and its result is passed back to the caller.
flashdesk::Update_Result frm_update::Command3_Click() { return proc_->Command3_Click(); }

void frm_update::cmd_zurueck_Click() {
  // Going back while the procedure runs is ignored rather than queued.
  if (proc_->running()) return;
  Captions_Set = false;
  // Hiding the page, instead of closing it, skips closeEvent, so Program_Ending stays false and
  // the page can be shown again.
  hide();
  // The file page may not exist, in which case only this page is hidden.
  if (auto* f = ctx().file_page) f->show();
}

void frm_update::cmd_beenden_Click() {
  if (proc_->running()) return;
  close();
}

void frm_update::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open while an update runs. This covers the title-bar
  // close, which set_busy cannot disable.
  if (proc_->running()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
  auto& c = ctx();
  // Once closed, the page counts as ending the program. The start page is shown again unless it is
  // itself unloading.
  c.Program_Ending = true;
  if (c.start_page && !c.start_page->unloading()) c.start_page->show();
}

void frm_update::clear_list() {
  List2->clear();
  // Clearing the list also resets the colour, so an old result colour never outlives its lines.
  set_colour(flashdesk::List_Colour::Normal);
}

void frm_update::add_line(const std::string& line) { ui::Add_List_Line(*List2, q(line)); }

void frm_update::remove_last_lines(int n) {
  // The loop stops early once the list is empty, so an n larger than the count removes every line
  // and an n of zero or less removes none. Each taken item is deleted because takeItem hands over
  // ownership.
  for (int i = 0; i < n && List2->count() > 0; ++i) delete List2->takeItem(List2->count() - 1);
}

void frm_update::set_colour(flashdesk::List_Colour c) {
  colour_ = c;
  QPalette p = List2->palette();
  // Normal takes the Base colour of a fresh default palette, not the list's current palette, which
  // may still hold a result colour.
  QColor col = QPalette().color(QPalette::Base);
  switch (c) {
    case flashdesk::List_Colour::Orange: col = QColor(255, 150, 0); break;
    case flashdesk::List_Colour::Green: col = QColor(0, 220, 0); break;
    case flashdesk::List_Colour::Red: col = QColor(255, 0, 0); break;
    case flashdesk::List_Colour::Normal: break;
  }
  p.setColor(QPalette::Base, col);
  List2->setPalette(p);
}

// Out-of-range values are clamped: -5 shows 0 and 130 shows 100.
void frm_update::set_progress(int percent) { ProgressBar1->setValue(std::clamp(percent, 0, 100)); }
bool frm_update::no_query() const { return Check1->isChecked(); }
bool frm_update::blind() const { return Check2->isChecked(); }
std::string frm_update::preamble_text() const { return txt_pream->text().toStdString(); }
std::string frm_update::timing_target_text() const { return txt_timing_soll->text().toStdString(); }
std::string frm_update::timing_text() const { return txt_timing->text().toStdString(); }
void frm_update::set_timing_text(const std::string& t) { txt_timing->setText(q(t)); }

// The Exit menu action stays enabled, but cmd_beenden_Click checks running() itself.
void frm_update::set_busy(bool busy) {
  Command3->setEnabled(!busy);
  cmd_beenden->setEnabled(!busy);
  cmd_zurueck->setEnabled(!busy);
}

// This goes through cmd_zurueck_Click, including its running() check and the reset of
// Captions_Set.
void frm_update::back_to_file_page() { cmd_zurueck_Click(); }
