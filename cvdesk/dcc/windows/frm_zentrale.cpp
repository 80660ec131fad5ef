/*
 * Builds and runs the command-station window: fixed twip-placed controls, a menu, and handlers
 * that each run inside ui::run_guarded. Form_Load hands three callbacks to the station (the live
 * cab list, the re-rail report and the link-state change) and sets wired_, so the destructor takes
 * them back. Power goes on through Connect_DCC and off through Disconnect_DCC; both raise busy_
 * for their whole run, so a second power click is ignored. When code changes either lamp button,
 * it goes through set_guarded so the button's toggled handler returns early. Closing stops the
 * timers, records the highest cab speed, closes every cab and disconnects; closing_ keeps
 * Close_Cab from calling close() again.
 */
#include "cvdesk/dcc/windows/frm_zentrale.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "common/dcc/dcc_station.h"
#include "common/platform/context.h"
#include "common/platform/dialogs.h"
#include "common/platform/twips.h"
#include "common/ui/crystal_colors.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/dcc/dcc_hooks.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/fahrpult.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace {

// Window widths without and with the wide control block. Form_Load picks one by ExtendedCab. The
// narrow column ends at 120+3480 = 3600, and the wide block starting at 3960 ends at 6720+2760 =
// 9480. Both fit inside their width.
constexpr int kNarrowW = 3840;  // twips
constexpr int kWideW = 9705;
constexpr int kHeight = 4545;
constexpr int kBelowMain = 7000;  // the window's top below the main window's top
// Tag value that marks a button as being set by code. It is set only for the span of set_guarded.
constexpr char kGuard[] = "C";

// The two pictures of a picture check box: a lamp, dark when off, lit in its colour when on.
QIcon lamp(QColor on_colour) {
  QIcon icon;
  // Draws the Off picture and then the On picture into the same icon, so Qt shows the one that
  // matches the button's checked state.
  for (bool on : {false, true}) {
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(on ? on_colour : QColor(90, 90, 90));
    g.drawEllipse(2, 2, 16, 16);
    g.end();
    icon.addPixmap(p, QIcon::Normal, on ? QIcon::On : QIcon::Off);
  }
  return icon;
}

// A checkable button. Its toggled signal fires both for user clicks and for setChecked calls from
// code, which is why set_guarded exists.
QPushButton* picture_check(QWidget* parent, const char* name, const char* caption, QColor on_colour) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setCheckable(true);
  b->setIcon(lamp(on_colour));
  b->setIconSize(QSize(20, 20));
  return b;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  return b;
}

CrystalButton* crystal_button(QWidget* parent, const char* name) {
  // The caption stays empty here. Apply_Texts sets it once the texts are loaded.
  auto* b = new CrystalButton(parent, name);
  b->setObjectName(name);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setObjectName(name);
  return l;
}

// Sets a picture button's state from code: the guard mark keeps its handler from acting.
void set_guarded(QPushButton* b, bool on) {
  // The tag has to be set before setChecked. A same-thread connection runs the toggled handler
  // inside setChecked, and the handler reads the tag there. If the button already has that state,
  // no signal is sent at all.
  ui::set_Tag(b, kGuard);
  b->setChecked(on);
  ui::set_Tag(b, "");
}

bool guarded(const QPushButton* b) { return ui::Tag(b) == kGuard; }

// Keeps busy_ raised while a power switch runs.
struct Busy_Raised {
  // Counts up rather than setting a flag, so nested switches stay busy until the outermost one
  // ends. The destructor also runs when a connect throws, so busy_ never stays raised.
  explicit Busy_Raised(int& n) : n_(n) { ++n_; }
  ~Busy_Raised() { --n_; }
  int& n_;
};

}  // namespace

// Keeps a reference to the station, and the destructor writes through it, so the station must
// outlive the window. WA_DeleteOnClose means a finished close deletes the window.
frm_zentrale::frm_zentrale(dcc::Command_Station& station) : st_(station) {
  setObjectName("frm_zentrale");
  setAttribute(Qt::WA_DeleteOnClose);
  Build_Controls();
  // The timeout ends Wait_Timer's loop. The timer stops itself, so each wait is a single shot.
  Timer_wait.on_timeout = [this] {
    Timer_wait.stop();
    wait_over_ = true;
  };
}

frm_zentrale::~frm_zentrale() {
  Timer_wait.stop();
  // A window unloaded at once during shutdown never wired the callbacks, so it leaves the
  // station's callbacks as they are.
  if (!wired_) return;
  st_.Railcom.Fahrpulte = nullptr;
  st_.Railcom.RC_Aufgleis = nullptr;
  st_.Comm.On_Send_DCC_Active = nullptr;
}

// Every hook is optional. Each caller tests it before the call, and an unset hook makes the button
// do nothing.
const Zentrale_Hooks& frm_zentrale::hooks() const { return cvdesk::ctx().DCC_Hooks; }

void frm_zentrale::Build_Controls() {
  auto* body = new QWidget(this);
  body->setObjectName("body");
  setCentralWidget(body);

  chk_Spg = picture_check(body, "chk_Spg", "Schienenspannung Ein/Aus", QColor(0, 200, 0));
  ui::place_twips(chk_Spg, 120, 90, 3480, 555);
  chk_SSP = picture_check(body, "chk_SSP", "Sammelstop", QColor(230, 0, 0));
  ui::place_twips(chk_SSP, 120, 705, 3480, 555);
  cmd_open_cab = crystal_button(body, "cmd_open_cab");
  ui::place_twips(cmd_open_cab, 120, 1320, 3480, 435);
  cmd_open_weichen = crystal_button(body, "cmd_open_weichen");
  ui::place_twips(cmd_open_weichen, 120, 1815, 3480, 435);
  cmd_open_extweichen = crystal_button(body, "cmd_open_extweichen");
  ui::place_twips(cmd_open_extweichen, 120, 2310, 3480, 435);
  cmd_Weva_Konfig = crystal_button(body, "cmd_Weva_Konfig");
  ui::place_twips(cmd_Weva_Konfig, 120, 2805, 3480, 435);
  lab_status = label(body, "lab_status", "");
  ui::place_twips(lab_status, 120, 3330, 3480, 285);

  // The wide layout's controls, right of the narrow width.
  cmd_debug = button(body, "cmd_debug", "Log Fenster öffnen");
  ui::place_twips(cmd_debug, 3960, 90, 2640, 375);
  Frame11 = new QGroupBox("Aufgleissuche", body);
  Frame11->setObjectName("Frame11");
  ui::place_twips(Frame11, 3960, 555, 2640, 1905);
  cmd_suche = button(Frame11, "cmd_suche", "Adr 253");
  ui::place_twips(cmd_suche, 120, 300, 1155, 375);
  cmd_suche2 = button(Frame11, "cmd_suche2", "XF2");
  ui::place_twips(cmd_suche2, 1365, 300, 1155, 375);
  txt_Abkipp = new QPlainTextEdit(Frame11);
  txt_Abkipp->setObjectName("txt_Abkipp");
  ui::place_twips(txt_Abkipp, 120, 780, 2400, 1005);
  Label2 = label(body, "Label2", "Aussendung alle:");
  ui::place_twips(Label2, 3960, 2625, 1575, 285);
  txt_intervall = new QLineEdit("20", body);
  txt_intervall->setObjectName("txt_intervall");
  ui::place_twips(txt_intervall, 5595, 2580, 615, 345);
  // A mouse press in the field also applies the interval (see eventFilter), not only a text
  // change.
  txt_intervall->installEventFilter(this);
  Label3 = label(body, "Label3", "ms");
  ui::place_twips(Label3, 6270, 2625, 375, 285);
  Frame5 = new QGroupBox("Sammelstop", body);
  Frame5->setObjectName("Frame5");
  ui::place_twips(Frame5, 6720, 90, 2760, 855);
  cmd_sammelstop = button(Frame5, "cmd_sammelstop", "AUS");
  ui::place_twips(cmd_sammelstop, 120, 330, 1215, 375);
  Frame1 = new QGroupBox("Testfunktionen:", body);
  Frame1->setObjectName("Frame1");
  ui::place_twips(Frame1, 6720, 1065, 2760, 1905);
  Command2 = button(Frame1, "Command2", "Hardreset");
  ui::place_twips(Command2, 120, 300, 2520, 375);
  cmd_Systemzeit = button(Frame1, "cmd_Systemzeit", "SysZeit");
  ui::place_twips(cmd_Systemzeit, 120, 780, 2520, 375);
  // Names the decoder's boot-loader entry; it has no action here.
  cmd_boot_einstieg = button(Frame1, "cmd_boot_einstieg", "Boot-Einstieg");
  ui::place_twips(cmd_boot_einstieg, 120, 1260, 2520, 375);

  // Takes the keyboard focus after a picture-button click; below the visible area.
  Picture1 = new QWidget(body);
  Picture1->setObjectName("Picture1");
  Picture1->setFocusPolicy(Qt::StrongFocus);
  // Top = 4545 + 600 = 5145 twips, below the window height of 4545, so the widget is never seen
  // but can still take focus.
  ui::place_twips(Picture1, 0, kHeight + 600, 15, 15);

  // The menu title and item texts are empty here. Apply_Texts fills them, finding the menu by its
  // object name.
  QMenu* sonder = menuBar()->addMenu(QString());
  sonder->setObjectName("mnu_sonderfunc");
  mnu_hardreset = sonder->addAction(QString());
  mnu_hardreset->setObjectName("mnu_hardreset");
  mnu_Log = sonder->addAction(QString());
  mnu_Log->setObjectName("mnu_Log");

  // Connects a signal to a member handler inside run_guarded. The lambda takes no arguments, so
  // the signal's values (toggled's bool, textChanged's text) are dropped.
  const auto on = [this](auto* sender, auto signal, auto handler) {
    connect(sender, signal, this, [this, handler] { ui::run_guarded([this, handler] { (this->*handler)(); }); });
  };
  on(chk_Spg, &QPushButton::toggled, &frm_zentrale::chk_Spg_Click);
  on(chk_SSP, &QPushButton::toggled, &frm_zentrale::chk_SSP_Click);
  on(cmd_Systemzeit, &QPushButton::clicked, &frm_zentrale::cmd_Systemzeit_Click);
  on(Command2, &QPushButton::clicked, &frm_zentrale::Command2_Click);
  on(cmd_debug, &QPushButton::clicked, &frm_zentrale::cmd_debug_Click);
  // The menu entry and cmd_debug share the same handler.
  on(mnu_Log, &QAction::triggered, &frm_zentrale::cmd_debug_Click);
  on(mnu_hardreset, &QAction::triggered, &frm_zentrale::mnu_hardreset_Click);
  on(txt_intervall, &QLineEdit::textChanged, &frm_zentrale::txt_intervall_Change);
  // The two search buttons differ only in the xf2 flag they pass.
  connect(cmd_suche, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_suche_Click(false); }); });
  connect(cmd_suche2, &QPushButton::clicked, this, [this] { ui::run_guarded([this] { cmd_suche_Click(true); }); });
  // Starts at address 3. Open_Cab moves on to the next address no open cab uses.
  connect(cmd_open_cab, &CrystalButton::Click, this, [this] { ui::run_guarded([this] { Open_Cab(3); }); });
  connect(cmd_open_weichen, &CrystalButton::Click, this, [this] { ui::run_guarded([this] { Open_WeichenCab(3); }); });
  connect(cmd_open_extweichen, &CrystalButton::Click, this, [this] {
    ui::run_guarded([this] {
      if (hooks().Show_Weichen_ext) hooks().Show_Weichen_ext();
    });
  });
  connect(cmd_Weva_Konfig, &CrystalButton::Click, this, [this] {
    ui::run_guarded([this] {
      if (hooks().Show_Weva_Konfig) hooks().Show_Weva_Konfig();
    });
  });
}

// Runs from Form_Load after the geometry is set. The crystal buttons take the std::string captions
// directly, while the Qt controls convert them.
void frm_zentrale::Apply_Texts() {
  setWindowTitle(QString::fromStdString(Txt(488)));
  cmd_open_cab->set_Caption(Txt(481));
  cmd_open_weichen->set_Caption(Txt(482));
  cmd_open_extweichen->set_Caption(Txt(483));
  cmd_Weva_Konfig->set_Caption(Txt(484));
  if (auto* m = menuBar()->findChild<QMenu*>("mnu_sonderfunc")) m->setTitle(QString::fromStdString(Txt(485)));
  mnu_hardreset->setText(QString::fromStdString(Txt(486)));
  mnu_Log->setText(QString::fromStdString(Txt(487)));
}

// ---- load and close ----

void frm_zentrale::Form_Load() {
  // Wiring comes first, so the station's callbacks already reach this window when
  // Show_Connect_State runs at the end.
  auto& c = cvdesk::ctx();
  if (c.Prg_Closing) {
    // Loaded while the program shuts down: gone at once.
    ui::unload_now(this);
    return;
  }
  wired_ = true;
  // Reports only cabs that still exist. A QPointer turns null when its cab is deleted, so closed
  // cabs drop out without the list being touched.
  st_.Railcom.Fahrpulte = [this] {
    std::vector<dcc::RC_Cab*> cabs;
    for (const auto& f : Fahrpulte)
      if (f) cabs.push_back(f.data());
    return cabs;
  };
  st_.Railcom.RC_Aufgleis = [this](Integer a, Integer t) { RC_Aufgleis(a, t); };
  st_.Comm.On_Send_DCC_Active = [this](bool on) { Show_Connect_State(on); };

  Debug_List& log = cvdesk::Debug_Log();
  // The log window is loaded hidden here; cmd_debug_Click and mnu_Log show it.
  log.Load().hide();
  const bool wide = c.ExtendedCab;
  // The width comes from the layout and the height is fixed. With a main window, the form is first
  // centred on it, then only its top is moved to the main window's top plus 7000 twips. For
  // example, a main top of 1000 gives a top of 8000.
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(this);
  g.Width = wide ? kWideW : kNarrowW;
  g.Height = kHeight;
  mod_monitor::Apply_Form_Geometry(this, g);
  if (QWidget* main = c.frm_main ? static_cast<QWidget*>(c.frm_main) : nullptr) {
    mod_monitor::Center_On_Owner(main, this);
    g = mod_monitor::Form_Geometry_Of(this);
    g.Top = mod_monitor::Form_Geometry_Of(main).Top + kBelowMain;
    mod_monitor::Apply_Form_Geometry(this, g);
  }
  Apply_Texts();
  // The three accessory buttons get the same override colour.
  for (CrystalButton* b : {cmd_open_weichen, cmd_open_extweichen, cmd_Weva_Konfig}) b->OverrideColor(5, crystal::RGB(255, 150, 150));
  // Shows the output as off and the stop lamp as the station holds it. Both go through
  // set_guarded, so loading never switches power.
  Show_Connect_State(false);
  Show_Sammelstop_State();
}

void frm_zentrale::closeEvent(QCloseEvent* e) {
  // A cab closed by this close would close the window again through Close_Cab.
  if (closing_) {
    e->accept();
    return;
  }
  // Set before the guarded block, so the Close_Cab calls made while the cabs close do not call
  // close() again.
  closing_ = true;
  ui::run_guarded([this] {
    st_.Timer_1s.stop();
    st_.Railcom.Search_active = false;
    Timer_wait.stop();
    // GetMaxSpeed must run before Close_All_Cab. Afterwards the list is empty, MaxSpeed would be
    // 0, and Disconnect_DCC would skip the stop broadcast to moving locomotives.
    GetMaxSpeed();
    Close_All_Cab();
    Disconnect_DCC();
  });
  // The event is accepted on both paths, so the window closes and is then deleted.
  e->accept();
}

// ---- cabs ----

Integer frm_zentrale::Open_Cab(Integer adresse) {
  // Each time an open cab uses the candidate address, the scan restarts from the first cab. With
  // cabs on 3 and 4 and 3 asked for: 3 is taken, so 4; 4 is taken, so 5; a full pass finds no
  // match and 5 is returned. Null entries never match.
  Integer a = adresse;
  for (std::size_t i = 0; i < Fahrpulte.size();) {
    if (Fahrpulte[i] && Fahrpulte[i]->Akt_Lokadresse() == a) {
      ++a;
      i = 0;
    } else {
      ++i;
    }
  }
  Fahrpult* cab = nullptr;
  // The new cab's index is the current count. With no hook, or a null result, nothing is added,
  // but the output is still connected and the address returned.
  if (hooks().Create_Cab) cab = hooks().Create_Cab(static_cast<Integer>(Fahrpulte.size()), a);
  if (cab) {
    cab->show();
    Fahrpulte.emplace_back(cab);
  }
  Show_Sammelstop_State();
  // Connect_DCC returns at once when the output is already active, so only the first cab switches
  // it on.
  Connect_DCC();
  if (cab) {
    // Focus goes to the new cab after connecting, because Connect_DCC may have shown a message
    // box.
    cab->activateWindow();
    cab->setFocus();
  }
  return a;
}

void frm_zentrale::Open_WeichenCab(Integer) {
  if (hooks().Show_Weichen) hooks().Show_Weichen();
}

void frm_zentrale::Close_Cab(Fahrpult* cab) {
  // Removes the first entry pointing at this cab; an unknown cab removes nothing.
  const auto it = std::find_if(Fahrpulte.begin(), Fahrpulte.end(), [cab](const QPointer<Fahrpult>& f) { return f == cab; });
  if (it != Fahrpulte.end()) Fahrpulte.erase(it);
  // Closing the last cab closes the window, except while the window itself is closing.
  if (Fahrpulte.empty() && !closing_) close();
}

void frm_zentrale::Close_All_Cab() {
  if (Fahrpulte.empty()) return;
  // Walks backwards because each cab's close may call Close_Cab and shrink the list. Indices past
  // the new end are skipped.
  for (std::size_t i = Fahrpulte.size(); i-- > 0;) {
    if (i >= Fahrpulte.size()) continue;
    QPointer<Fahrpult> cab = Fahrpulte[i];
    if (cab) cab->close();
    // A cab that did not take itself out (or is gone) leaves here.
    const auto it = std::find(Fahrpulte.begin(), Fahrpulte.end(), cab);
    if (it != Fahrpulte.end()) Fahrpulte.erase(it);
  }
  // Also drops null entries left by cabs that were already deleted.
  Fahrpulte.clear();
  for (const char* name : {"frm_Weichen", "frm_Weichen_ext", "frm_Weva_Konfig"}) Unload_Form_By_Name(name);
  cvdesk::Debug_Log().Close();
}

void frm_zentrale::GetMaxSpeed() {
  // The highest Speed of the live cabs, or 0 when none are open.
  MaxSpeed = 0;
  for (const auto& f : Fahrpulte)
    if (f) MaxSpeed = std::max(MaxSpeed, f->Speed());
}

void frm_zentrale::FlushRxStr() { st_.Comm.FlushRxStr(); }

// Reached through the station's RC_Aufgleis callback. Each report replaces the text box contents.
void frm_zentrale::RC_Aufgleis(Integer adresse, Integer zeit) {
  txt_Abkipp->setPlainText(
      QString::fromStdString("Adresse = " + std::to_string(adresse) + "\r\nZeit = " + std::to_string(zeit) + "s"));
}

// ---- power ----

bool frm_zentrale::Connect_DCC() {
  dcc::cls_comm& comm = st_.Comm;
  // Already running: nothing is reconfigured.
  if (comm.Send_DCC_Active()) return false;
  Busy_Raised busy(busy_);
  auto& c = cvdesk::ctx();
  // The chosen port and the XOR settings are copied into the context and the link on every
  // connect, so changed settings take effect at the next switch-on.
  c.DCC_Comport = c.Comport;
  comm.DCC_Comport = c.DCC_Comport;
  comm.ForceDCCXOR = c.ForceDCCXOR;
  comm.ForceDCCXOR_Wert = c.ForceDCCXOR_Wert;
  comm.Connect();
  // A stop left pending from an earlier switch-off is cleared, so the output starts without it.
  if (st_.DCC_Aussendung.Sammelstop()) st_.DCC_Aussendung.set_Sammelstop(false);
  // The lamp follows the link's real state, so a failed connect leaves it off.
  Show_Connect_State(comm.Send_DCC_Active());
  Show_Sammelstop_State();
  // The status line only says "not connected"; the user also learns where and why, and where the
  // port is chosen (the update device's port answers the link, but not as a DCC interface).
  if (!comm.Connect_Failure.empty())
    c.dialogs().message(comm.Connect_Failure, Txt(488), ui::MsgIcon::Exclamation, ui::MsgButtons::OK);
  return false;
}

void frm_zentrale::Disconnect_DCC() {
  Busy_Raised busy(busy_);
  dcc::cls_comm& comm = st_.Comm;
  // The stop broadcast is sent only when the output runs, no stop is set already, and some cab had
  // a speed of at least 1.
  if (comm.Send_DCC_Active() && !st_.DCC_Aussendung.Sammelstop() && MaxSpeed >= 1) {
    // The stop packets reach the moving locomotives before the output ends.
    st_.DCC_Aussendung.set_Sammelstop(true);
    Show_Sammelstop_State();
    // Blocks for 1500 ms before the port closes.
    Wait_Timer(1500);
  }
  comm.Close_Com_Port();
  Show_Connect_State(comm.Send_DCC_Active());
  Show_Sammelstop_State();
}

void frm_zentrale::Show_Connect_State(bool running) {
  // Moves the lamp without running chk_Spg_Click.
  set_guarded(chk_Spg, running);
  // A link that stopped for want of syncs says so until the next connect.
  const std::string state = running ? Txt(321) : st_.Comm.Sync_Lost() ? OwnText("dcc_status_no_sync") : Txt(320);
  lab_status->setText(QString::fromStdString("Status: " + state));
}

// The station's stop flag decides the lamp, never the button's own state.
void frm_zentrale::Show_Sammelstop_State() { set_guarded(chk_SSP, st_.DCC_Aussendung.Sammelstop()); }

void frm_zentrale::Wait_Timer(int ms) {
  // wait_over_ is cleared before start, so a timeout left from an earlier wait cannot end this
  // one.
  Timer_wait.set_interval(ms);
  wait_over_ = false;
  Timer_wait.start();
  while (!wait_over_ && Timer_wait.is_active()) ticks::wait_until([this] { return wait_over_; }, ms / 10 + 1);
}

// ---- handlers ----

void frm_zentrale::chk_Spg_Click() {
  // A lamp change made by set_guarded ends here.
  if (guarded(chk_Spg)) return;
  // A second click while the power switch runs would start another one inside its wait.
  if (Busy()) return;
  Picture1->setFocus();
  // Decides by the link's real state rather than the button's checked value. GetMaxSpeed runs
  // first so the stop broadcast sees the current cab speeds.
  if (st_.Comm.Send_DCC_Active()) {
    GetMaxSpeed();
    Disconnect_DCC();
  } else {
    Connect_DCC();
  }
}

void frm_zentrale::chk_SSP_Click() {
  if (guarded(chk_SSP)) return;
  Picture1->setFocus();
  // The station toggles its stop; the lamp is then read back from the station.
  st_.DCC_Aussendung.SammelstopToggle();
  Show_Sammelstop_State();
}

void frm_zentrale::cmd_Systemzeit_Click() {
  st_.Log.Print_List("Broadcast Adresse Systemzeit");
  // Queues one broadcast packet built by the station's command set.
  st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Systemzeit());
}

void frm_zentrale::Queue_Hardreset() {
  // Queues three reset packets with argument 0.
  for (int i = 0; i < 3; ++i) st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.Reset(0));
}

void frm_zentrale::Command2_Click() { Queue_Hardreset(); }

void frm_zentrale::mnu_hardreset_Click() {
  const auto answer = common_ctx().dialogs().message(OwnText("dcc_hardreset_question"), Txt(486), ui::MsgIcon::Question,
                                                     ui::MsgButtons::YesNo);
  // Any answer other than No queues the reset.
  if (answer != ui::MsgResult::No) Queue_Hardreset();
}

void frm_zentrale::cmd_debug_Click() { cvdesk::Debug_Log().Show(); }

void frm_zentrale::cmd_suche_Click(bool xf2) {
  // Cleared before the search starts, so only a report from this search is shown.
  txt_Abkipp->clear();
  st_.Aufgleissuche(xf2);
}

void frm_zentrale::txt_intervall_Change() {
  const double v = vb::Val(txt_intervall->text().toStdString());
  // Values below 10 leave the interval unchanged. Typing "50" applies nothing after "5" and 50
  // after the "0".
  if (v < 10) return;
  Integer ms = DCC_Intervall;
  try {
    ms = vb::CInt(v);
  } catch (const vb::OverflowError&) {
    // Too large for the interval: the one in force stays.
  }
  // Without an overflow, the rounded value is sent to the link's timer; for "20" that is 20.
  DCC_Intervall = ms;
  st_.Comm.Change_DCC_Timer(DCC_Intervall);
}

// A press re-applies the current text even if it has not changed. The event is then passed on, so
// the field still gets the click.
bool frm_zentrale::eventFilter(QObject* watched, QEvent* e) {
  if (watched == txt_intervall && e->type() == QEvent::MouseButtonPress)
    ui::run_guarded([this] { txt_intervall_Change(); });
  return QMainWindow::eventFilter(watched, e);
}
