/*
 * Builds and runs the device console window: a throttle with 29 function buttons and MAN, a speed
 * slider, direction and emergency stop, POM CV writing and reading and address change, and in the
 * wide layout also track, test and search controls. Build_Controls lays out every control in twips
 * and wires each signal to a handler through the guarded wrappers. The first show runs Form_Load,
 * which sizes the window, fills texts and defaults and then connects. Handlers mostly change
 * fields on Link and set Link.Send_State to the packet group they touched. slider_guard_ and
 * ow_guard_ keep changes made by code from re-entering their handlers, and the one instance is
 * kept in the context's Console_Forms holder.
 */
#include "sounddesk/device/windows/frm_Fahrpult.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "common/platform/twips.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/cab_windows.h"
#include "common/ui/windows/form_registry.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "sounddesk/device/windows/filter_window.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

// Holder hung on the context so the console instance outlives any one call and can be found again
// by Console_Window and Show_Console.
struct SounddeskContext::Console_Forms {
  ui::FormInstance<frm_Fahrpult> console;
};

namespace {

using ui::q;

// Title bar and borders of the outer height.
constexpr int kFrameH = 450;
// Style sheets for the on and off look of the function, MAN, direction and emergency-stop buttons;
// an empty sheet restores the default look.
const char* const kGreen = "background-color: rgb(100,255,100);";
const char* const kRed = "background-color: rgb(255,100,100);";

// Creates the holder on first use, so callers never see a null Console member.
SounddeskContext::Console_Forms& forms() {
  auto& c = ctx();
  if (!c.Console) c.Console = std::make_shared<SounddeskContext::Console_Forms>();
  return *c.Console;
}

QPushButton* console_button(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
  auto* b = ui::make_twips<QPushButton>(parent, name, l, t, w, h);
  b->setText(text);
  return b;
}

QGroupBox* console_frame(QWidget* parent, const char* name, const QString& title, int l, int t, int w, int h) {
  auto* f = ui::make_twips<QGroupBox>(parent, name, l, t, w, h);
  f->setTitle(title);
  return f;
}

}  // namespace

// The filter project is made once here and shared with the CV boxes and the write display.
frm_Fahrpult::frm_Fahrpult(QWidget* owner) : QWidget(owner, Qt::Window), project_(Filter_Project()) {
  setObjectName("frm_Fahrpult");
  setAttribute(Qt::WA_DeleteOnClose);
  Build_Controls();
  Link.Print_List = [this](const std::string& line) { Print_List(line); };
  // A fresh connection always starts at stop: Set_Slider(126) gives speed step 0.
  Link.Status_Changed = [this](bool on) {
    Show_Status(on);
    if (on) Set_Slider(126);
  };
  Link.Address_Changed = [this](Long a) { Set_Address_Text(a); };
  // The sweep timer's tick goes through the guarded runner like every other handler.
  Timer_FS_test.on_timeout = [this] { ui::run_guarded([this] { Timer_FS_test_Timer(); }); };
}

// Stops the sweep and releases the wheel hook and child windows first, so none of them calls back
// into a destroyed console.
frm_Fahrpult::~frm_Fahrpult() {
  Timer_FS_test.stop();
  Unhook_MouseWheel(this);
  windows_.Release(this);
}

void frm_Fahrpult::Build_Controls() {
  QWidget* w = this;
  // A little wider than 1455 twips, so the French caption fits.
  Frame2 = console_frame(w, "Frame2", QString(), 240, 120, 1545, 690);
  txt_adr = ui::make_twips<QLineEdit>(Frame2, "txt_adr", 120, 300, 1215, 315);

  Frame10 = console_frame(w, "Frame10", "POM CV Programming", 1800, 120, 3255, 690);
  auto* lab_cv = ui::make_twips<QLabel>(Frame10, "Label2", 90, 315, 300, 285);
  lab_cv->setText("CV");
  txt_cv_nummer = ui::make_twips<QLineEdit>(Frame10, "txt_cv_nummer", 420, 300, 615, 315);
  auto* lab_wert = ui::make_twips<QLabel>(Frame10, "Label3", 1080, 315, 720, 285);
  lab_wert->setObjectName("lab_cv_wert");
  txt_cv_wert = ui::make_twips<QLineEdit>(Frame10, "txt_cv_wert", 1800, 300, 555, 315);
  cmd_Prog_CV = console_button(Frame10, "cmd_Prog_CV", "Prog", 2400, 300, 735, 345);

  Frame1 = console_frame(w, "Frame1", QString(), 240, 840, 2415, 5295);
  // Thirty buttons in three columns: l = 90 + (n % 3) * 765 and t = 300 + (n / 3) * 495, so n = 29
  // (MAN) sits at column 2, row 9, l = 1620 and t = 4755; n 0 to 28 are F0 to F28.
  for (int n = 0; n <= 29; ++n) {
    const int l = 90 + (n % 3) * 765, t = 300 + (n / 3) * 495;
    // Function buttons are made without a name and get "cmd_func(n)" below; only MAN has a fixed
    // name and text.
    QPushButton* b = console_button(Frame1, n < 29 ? "" : "cmd_MAN", n < 29 ? QString() : "MAN", l, t, 705, 435);
    // NoFocus keeps a click from taking focus away from the text boxes.
    b->setFocusPolicy(Qt::NoFocus);
    if (n == 29) {
      cmd_MAN = b;
      connect(b, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_MAN_Click(); }));
    } else {
      b->setObjectName(QString("cmd_func(%1)").arg(n));
      cmd_func[static_cast<std::size_t>(n)] = b;
      connect(b, &QPushButton::clicked, this, ui::guarded([this, n](bool) { cmd_func_Click(n); }));
    }
  }

  Frame3 = console_frame(w, "Frame3", "Speed", 2760, 840, 975, 5295);
  sli_speed = ui::make_twips<QSlider>(Frame3, "sli_speed", 240, 300, 495, 4335);
  sli_speed->setOrientation(Qt::Vertical);
  // Slider value v maps to speed step 126 - v, so v = 100 means step 26.
  sli_speed->setRange(0, 126);
  // 0 at the top (full speed), 126 at the bottom (stop).
  sli_speed->setInvertedAppearance(true);
  // Inverted controls make keys move the speed the same way as the inverted picture.
  sli_speed->setInvertedControls(true);
  sli_speed->setFocusPolicy(Qt::NoFocus);
  txt_speed = ui::make_twips<QLineEdit>(Frame3, "txt_speed", 120, 4755, 735, 315);
  txt_speed->setReadOnly(true);

  Frame4 = console_frame(w, "Frame4", QString(), 3960, 840, 1095, 1215);
  cmd_richtung = console_button(Frame4, "cmd_richtung", QString(), 120, 300, 855, 735);
  Frame5 = console_frame(w, "Frame5", QString(), 3960, 2280, 1095, 1215);
  cmd_notstop = console_button(Frame5, "cmd_notstop", QString(), 120, 300, 855, 735);
  Frame6 = console_frame(w, "Frame6", "Audio Filter", 3840, 3720, 1215, 975);
  cmd_TR_Filter = console_button(Frame6, "cmd_TR_Filter", "Open", 120, 330, 975, 450);
  Frame7 = console_frame(w, "Frame7", QString(), 3840, 4800, 1215, 1335);
  txt_adr_neu = ui::make_twips<QLineEdit>(Frame7, "txt_adr_neu", 120, 300, 975, 315);
  txt_adr_neu->setText("1000");
  cmd_short_adr = console_button(Frame7, "cmd_short_adr", QString(), 120, 750, 975, 435);
  // Two lines inside the narrow width: the status may say how to connect again.
  Label1 = ui::make_twips<QLabel>(w, "Label1", 240, 6165, 4875, 570);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The extended area.
  cmd_cv_read = console_button(w, "cmd_cv_read", "CV Read", 5400, 240, 1215, 375);
  Frame8 = console_frame(w, "Frame8", "Ost/West", 5400, 840, 1215, 1095);
  Check_OW6 = ui::make_twips<QCheckBox>(Frame8, "Check_OW6", 120, 300, 975, 285);
  Check_OW6->setText("OW6");
  Check_OW5 = ui::make_twips<QCheckBox>(Frame8, "Check_OW5", 120, 660, 975, 285);
  Check_OW5->setText("OW5");
  Frame9 = console_frame(w, "Frame9", "Railcom", 5400, 2040, 1935, 2415);
  // A fixed display: the console reads no RailCom answers.
  ListView1 = ui::Make_RailCom_List(Frame9, 90, 300, 1755, 2055, 700, 250);
  Frame11 = console_frame(w, "Frame11", "Aufgleissuche", 5400, 4560, 1935, 1575);
  cmd_suche = console_button(Frame11, "cmd_suche", "Adr 253", 90, 300, 855, 375);
  cmd_suche2 = console_button(Frame11, "cmd_suche2", "XF2", 990, 300, 855, 375);
  txt_Abkipp = ui::make_twips<QPlainTextEdit>(Frame11, "txt_Abkipp", 90, 705, 1755, 780);
  Frame12 = console_frame(w, "Frame12", "Schiene", 6840, 240, 2295, 1455);
  cmd_start = console_button(Frame12, "cmd_start", "Ein", 120, 300, 975, 375);
  cmd_stop = console_button(Frame12, "cmd_stop", "Aus", 1200, 300, 975, 375);
  auto* lab_int = ui::make_twips<QLabel>(Frame12, "Label4", 120, 735, 2055, 255);
  lab_int->setText("Aussendung alle:");
  txt_intervall = ui::make_twips<QLineEdit>(Frame12, "txt_intervall", 120, 1035, 975, 315);
  auto* lab_ms = ui::make_twips<QLabel>(Frame12, "Label5", 1200, 1065, 600, 255);
  lab_ms->setText("ms");
  Frame13 = console_frame(w, "Frame13", "Testfunktionen:", 7560, 2040, 2415, 4095);
  cmd_FS_test = console_button(Frame13, "cmd_FS_test", "Fahrstufe 1-28 Sweep", 90, 300, 2235, 615);
  cmd_wr_bit = console_button(Frame13, "cmd_wr_bit", "1110-10VV Bit Manipul.\nWrite CV4 Bit7=1", 90, 1020, 2235, 615);
  cmd_reset = console_button(Frame13, "cmd_reset", "0000-0001 Hard Reset", 90, 1770, 2235, 615);
  cmd_Ruecksetz = console_button(Frame13, "cmd_Ruecksetz", "0000-0000 Rücksetzbefehl", 90, 2520, 2235, 615);
  cmd_boot_einstieg = console_button(Frame13, "cmd_boot_einstieg", "Boot-Einstieg\n1110-01VV Verify Byte", 90, 3270, 2235, 615);
  cmd_debug = console_button(w, "cmd_debug", "Log\nFenster\nöffnen", 9240, 960, 735, 735);

  // The CV boxes read their values from the project and call cmd_Prog_CV_Click when they ask for a
  // write.
  boxes_ = std::make_unique<ui::POM_CV_Boxes>(
      this, txt_cv_nummer, txt_cv_wert, [this](Long n) { return project_->Wert(n); }, [this] { cmd_Prog_CV_Click(); });

  // ---- handlers ----
  auto on_text = [this](QLineEdit* box, auto handler) {
    // The handler is a member-function pointer, so one helper serves both address boxes.
    connect(box, &QLineEdit::textChanged, this, [this, handler] { ui::run_guarded([this, handler] { (this->*handler)(); }); });
  };
  on_text(txt_adr, &frm_Fahrpult::txt_adr_Change);
  on_text(txt_adr_neu, &frm_Fahrpult::txt_adr_neu_Change);
  connect(txt_intervall, &QLineEdit::textChanged, this,
          [this](const QString& t) { ui::run_guarded([&] { Link.Set_Interval(t.toStdString()); }); });
  connect(sli_speed, &QSlider::valueChanged, this, [this] {
    // Skipped while slider_guard_ is set, so value changes made by code do not send or release the
    // emergency stop.
    if (!slider_guard_) ui::run_guarded([this] { sli_speed_Change(); });
  });
  connect(cmd_Prog_CV, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Prog_CV_Click(); }));
  connect(cmd_cv_read, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cv_read_Click(); }));
  connect(cmd_richtung, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_richtung_Click(); }));
  connect(cmd_notstop, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_notstop_Click(); }));
  connect(cmd_TR_Filter, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_TR_Filter_Click(); }));
  connect(cmd_short_adr, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_short_adr_Click(); }));
  connect(Check_OW5, &QCheckBox::clicked, this, ui::guarded([this](bool) { Check_OW_Click(Check_OW5); }));
  connect(Check_OW6, &QCheckBox::clicked, this, ui::guarded([this](bool) { Check_OW_Click(Check_OW6); }));
  connect(cmd_start, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_start_Click(); }));
  connect(cmd_stop, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_stop_Click(); }));
  connect(cmd_FS_test, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_FS_test_Click(); }));
  connect(cmd_debug, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_debug_Click(); }));
  // Each special command passes its own state and repeat count to Link.Select; the two searches
  // clear the result box first, so it shows only the new search.
  auto special = [this](QPushButton* b, Long state, Integer repeat) {
    connect(b, &QPushButton::clicked, this, ui::guarded([this, state, repeat](bool) {
              if (state == Console::kSearch253 || state == Console::kSearchXF2) txt_Abkipp->clear();
              Link.Select(state, repeat);
            }));
  };
  special(cmd_Ruecksetz, Console::kReset, 2);
  special(cmd_reset, Console::kHardReset, 2);
  special(cmd_wr_bit, Console::kBitWrite, 2);
  special(cmd_boot_einstieg, Console::kBootEntry, 9);
  special(cmd_suche, Console::kSearch253, 20);
  special(cmd_suche2, Console::kSearchXF2, 20);

  // The filter gives the address boxes select-on-entry, and keeps wheel events off the slider.
  for (QLineEdit* box : {txt_adr, txt_adr_neu}) box->installEventFilter(this);
  sli_speed->installEventFilter(this);
}

// ---- loading, link and closing ----

void frm_Fahrpult::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Form_Load runs only on the first show of this object; later shows after hiding keep the
  // current state.
  if (loaded_) return;
  loaded_ = true;
  ui::run_guarded([this] { Form_Load(); });
}

void frm_Fahrpult::Form_Load() {
  auto& c = ctx();
  // The height is kHeight minus the frame, 7230 - 450 = 6780 twips; the width is 10275 or 5355
  // twips depending on ExtendedCab.
  setFixedSize(twips::to_px(c.ExtendedCab ? kWideWidth : kNarrowWidth), twips::to_px(kHeight - kFrameH));
  if (c.frm_main) mod_monitor::Center_On_Owner(static_cast<QWidget*>(c.frm_main), this);
  setWindowTitle(q(Txt(316)));
  Frame2->setTitle(q(Txt(315)));
  Frame1->setTitle(q(Txt(314)));
  Frame4->setTitle(q(Txt(242)));
  Frame5->setTitle(q(Txt(317)));
  Frame7->setTitle(q(Txt(318)));
  cmd_short_adr->setText(q(Txt(319)));
  findChild<QLabel*>("lab_cv_wert")->setText(q(Txt(261)));
  Show_Status(false);
  Link.CV_Page = Console::kStdPage;
  Link.Page_Known = true;
  Link.Abort_Wait = false;
  ow_guard_ = false;
  // An unreadable boot entry in the settings falls back to the context's default text.
  if (const auto boot = Parse_Boot_Entry(c.Console_Boot_Entry)) Link.Boot_Entry = *boot;
  else Link.Boot_Entry = *Parse_Boot_Entry(SounddeskContext::kConsole_Boot_Entry_Default);
  Link.Port = c.Comport;
  txt_adr->setText(QString::number(c.Lok_Adresse));
  for (int n = 0; n <= 28; ++n) cmd_func[static_cast<std::size_t>(n)]->setText(QString("F%1").arg(n));
  // Starts at stop; through sli_speed_Change this sets step 0 and marks a speed send.
  Set_Slider(126);
  Link.Drive_Direction = 1;
  Link.Notstop_On = 0;
  Show_Direction();
  Show_Notstop();
  txt_intervall->setText("50");
  Link.Set_Interval("50");
  Link.Tmr_DCC_Timeout.stop();
  txt_cv_nummer->setText("266");
  // The console connects as soon as it is first shown.
  cmd_start_Click();
  c.Frm_Fahrpult_open = true;
  // Lets other parts of the program put a CV number into the console's box; closeEvent clears it
  // again.
  c.Console_Show_CV = [this](Long cv) { txt_cv_nummer->setText(QString::number(cv)); };
}

void frm_Fahrpult::Show_Status(bool connected) {
  // A connection that ended for want of syncs says so until the next connect, and how to connect
  // again: the narrow console has no "Ein", and neither its stop button nor Ctrl+F connects.
  const std::string state = connected ? Txt(321) : Link.Sync_Lost() ? OwnText("sd_console_no_sync") : Txt(320);
  // The status label shows one of three texts: connected, sync lost, or plain disconnected.
  Label1->setText("Status: " + q(state));
}

void frm_Fahrpult::cmd_start_Click() {
  // Functions are cleared on the link before connecting, and the controls are redrawn to match.
  Link.Reset_Functions();
  Show_Lok_State();
  Print_List("Start");
  // An open port stays as it is.
  Link.Connect();
}

// The controls follow the reset state, so what they show is what goes out; the packet state stays.
void frm_Fahrpult::Show_Lok_State() {
  // Button n is green when Func_State[n] is set; MAN is not touched here.
  for (std::size_t n = 0; n < cmd_func.size(); ++n) cmd_func[n]->setStyleSheet(Link.Func_State[n] ? kGreen : "");
  // The guard keeps this redraw from running sli_speed_Change, which would set a speed send and
  // could release the emergency stop.
  slider_guard_ = true;
  sli_speed->setValue(126 - Link.Speed_Step);
  slider_guard_ = false;
  txt_speed->setText(QString::number(Link.Speed_Step));
  Show_Direction();
  Show_Notstop();
}

void frm_Fahrpult::cmd_stop_Click() {
  // The console switches the emergency stop on before it lets go of the track; the slider and
  // the buttons then show it.
  Link.Disconnect();
  // Redraws from the link state left by Disconnect.
  Show_Lok_State();
}

void frm_Fahrpult::closeEvent(QCloseEvent* e) {
  // A second close during the closing sequence's waits only agrees.
  if (closing_) return e->accept();
  // Set before the waits inside the guarded block, so a close arriving during them returns at
  // once.
  closing_ = true;
  ui::run_guarded([this] {
    // The editor's unloading puts back the standard page through the console; the queue is
    // flushed below.
    if (auto* f = windows_.Filter()) {
      f->close();
      // The filter editor is closed and detached first, so it cannot reach the console while the
      // link closes.
      f->Forget_Fahrpult(this);
    }
    Link.Close();
    // Redraws the emergency-stop button from whatever state Link.Close left.
    Show_Notstop();
    Timer_FS_test.stop();
    windows_.Close();
    Debug_Trace().Close();
  });
  auto& c = ctx();
  // These context fields are cleared outside the guarded block.
  c.Frm_Fahrpult_open = false;
  c.Console_Show_CV = nullptr;
  Unhook_MouseWheel(this);
  e->accept();
}

void frm_Fahrpult::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // The wheel hook is held only while the console is the active window.
  if (isActiveWindow()) Hook_MouseWheel(this);
  else Unhook_MouseWheel(this);
}

void frm_Fahrpult::Print_List(const std::string& line) { Debug_Trace().Print_List(line); }

void frm_Fahrpult::cmd_debug_Click() { Debug_Trace().Show(); }

// ---- throttle ----

void frm_Fahrpult::Set_Slider(int value) {
  // Applied once, also when the value does not change (which raises no change of its own).
  slider_guard_ = true;
  sli_speed->setValue(value);
  slider_guard_ = false;
  // Called by hand because the guard above blocked the signal; this also covers a value that did
  // not change.
  sli_speed_Change();
}

void frm_Fahrpult::sli_speed_Change() {
  const int v = sli_speed->value();
  // Moving the slider off stop while the emergency stop is on releases it first.
  if (Link.Notstop_On == 1 && v < 126) {
    Link.Set_Notstop(false);
    Show_Notstop();
  }
  Link.Speed_Step = static_cast<Integer>(126 - v);
  txt_speed->setText(QString::number(Link.Speed_Step));
  // Marks the speed group for sending; direction uses the same group.
  Link.Send_State = Console::kSpeed;
}

void frm_Fahrpult::MouseWheelRotation(Long& rotation, Long&, Long&, Long&) {
  // A wheel turn of zero or more lowers the slider value, which raises the speed step by one, and
  // a negative turn does the opposite; the bounds keep the value inside 0 to 126. These calls are
  // not guarded, so sli_speed_Change runs for each one.
  if (rotation >= 0) {
    if (sli_speed->value() >= 1) sli_speed->setValue(sli_speed->value() - 1);
  } else if (sli_speed->value() < sli_speed->maximum()) {
    sli_speed->setValue(sli_speed->value() + 1);
  }
}

void frm_Fahrpult::cmd_func_Click(int n) {
  auto& f = Link.Func_State[static_cast<std::size_t>(n)];
  // Toggles between 0 and 1 and recolours the button to match.
  f = f ? 0 : 1;
  cmd_func[static_cast<std::size_t>(n)]->setStyleSheet(f ? kGreen : "");
  // Picks the group for button n: 0 to 4, 5 to 8, 9 to 12, 13 to 20 and 21 to 28; F10, for
  // example, gives kFG3.
  Link.Send_State = n <= 4 ? Console::kFG1 : n <= 8 ? Console::kFG2 : n <= 12 ? Console::kFG3 : n <= 20 ? Console::kF13 : Console::kF21;
}

void frm_Fahrpult::cmd_MAN_Click() {
  Link.MAN_On = Link.MAN_On ? 0 : 1;
  cmd_MAN->setStyleSheet(Link.MAN_On ? kGreen : "");
  Link.Send_State = Console::kMAN;
}

void frm_Fahrpult::Show_Direction() {
  const bool forward = Link.Drive_Direction == 1;
  cmd_richtung->setText(forward ? "VOR" : "RÜCK");
  cmd_richtung->setStyleSheet(forward ? kGreen : kRed);
}

void frm_Fahrpult::cmd_richtung_Click() {
  // Direction flips between 1 (shown as VOR) and 0 (shown as RÜCK).
  Link.Drive_Direction = Link.Drive_Direction == 1 ? 0 : 1;
  Show_Direction();
  Link.Send_State = Console::kSpeed;
}

void frm_Fahrpult::Show_Notstop() {
  const bool on = Link.Notstop_On == 1;
  cmd_notstop->setText(on ? "STOP" : "AUS");
  cmd_notstop->setStyleSheet(on ? kRed : kGreen);
}

void frm_Fahrpult::cmd_notstop_Click() {
  if (Link.Notstop_On == 1) {
    Link.Set_Notstop(false);
  } else {
    // When switching on, the slider goes to stop before the emergency stop is sent. Since the
    // value is then 126, sli_speed_Change does not release the stop again.
    Link.Notstop_On = 1;
    Set_Slider(126);
    Link.Set_Notstop(true);
  }
  Show_Notstop();
}

void frm_Fahrpult::Check_OW_Click(QCheckBox* box) {
  // Blocks re-entry while the other box is being changed by code.
  if (ow_guard_) return;
  ow_guard_ = true;
  QCheckBox* other = box == Check_OW5 ? Check_OW6 : Check_OW5;
  // The other box is always cleared, so at most one of OW5 and OW6 ends up checked; clicking a
  // checked box can leave both off.
  other->setChecked(false);
  ow_guard_ = false;
  Link.OW5 = Check_OW5->isChecked();
  Link.OW6 = Check_OW6->isChecked();
}

void frm_Fahrpult::txt_adr_Change() {
  const Long a = ui::number_of(txt_adr->text());
  // An address outside 0 to kMaxAdresse is replaced by 3; that setText fires textChanged, which
  // re-enters this handler and stores 3.
  if (a < 0 || a > Console::kMaxAdresse) {
    txt_adr->setText("3");
    return;
  }
  // An empty box stores 0 as the address.
  Link.Adresse = txt_adr->text().trimmed().isEmpty() ? 0 : a;
}

void frm_Fahrpult::Set_Address_Text(Long adresse) { txt_adr->setText(QString::number(adresse)); }

void frm_Fahrpult::txt_adr_neu_Change() {
  if (ui::number_of(txt_adr_neu->text()) > Console::kMaxAdresse) {
    // A value above the maximum is clamped to kMaxAdresse, and the setText re-enters this handler
    // with the clamped text.
    txt_adr_neu->setText(QString::number(Console::kMaxAdresse));
    txt_adr_neu->selectAll();
  }
  Link.Neue_Adresse = ui::number_of(txt_adr_neu->text());
}

void frm_Fahrpult::txt_adr_neu_LostFocus() {
  // An empty box or a 0 becomes 3 when focus leaves.
  if (txt_adr_neu->text().isEmpty() || ui::number_of(txt_adr_neu->text()) == 0) txt_adr_neu->setText("3");
}

void frm_Fahrpult::cmd_short_adr_Click() { Link.Select(Console::kNewAddress, 2); }

void frm_Fahrpult::cmd_FS_test_Click() {
  sweep_speed_ = 0;
  // Sweep setup: speed 0, up 6 per tick, up to 126.
  sweep_step_ = 6;
  sweep_end_ = 126;
  Timer_FS_test.start(1000);
}

void frm_Fahrpult::Timer_FS_test_Timer() {
  if (sweep_speed_ < sweep_end_) {
    // Speed climbs 6, 12 and so on up to 126, capped at 126, which takes 21 ticks; the next tick
    // sets the slider back to stop and ends the timer.
    sweep_speed_ = static_cast<Integer>(std::min(sweep_speed_ + sweep_step_, 126));
    Set_Slider(126 - sweep_speed_);
  } else {
    Set_Slider(126);
    Timer_FS_test.stop();
  }
  Link.Send_State = Console::kSpeed;
}

// ---- writes on the main ----

void frm_Fahrpult::cmd_Prog_CV_Click() {
  // Does nothing without a connection; otherwise it first switches the link to the standard CV
  // page.
  if (!Link.Connected) return;
  FP_Std_CV_Page();
  // The button turns red before the write and stays red if the boxes refuse the values or the send
  // fails.
  cmd_Prog_CV->setStyleSheet(kRed);
  if (boxes_->Refused()) return;
  if (!FP_Send_CV(CV_Number(), CV_Value())) return;
  cmd_Prog_CV->setStyleSheet(QString());
  // Only a successful send reaches this point: the button clears, the write is shown, and focus
  // returns to the value box for the next entry.
  windows_.Show_Write(project_, this, this, CV_Number(), CV_Value());
  txt_cv_wert->selectAll();
  txt_cv_wert->setFocus();
}

void frm_Fahrpult::cmd_cv_read_Click() {
  txt_cv_wert->clear();
  // The link reads the CV number stored here; the value box is emptied first, ready for the
  // answer.
  Link.CV_Number = CV_Number();
  Link.Select(Console::kPOMRead, 10);
}

void frm_Fahrpult::cmd_TR_Filter_Click() {
  // The editor is created with a flag of true.
  windows_.Open_Filter([] { return Create_Filter_Editor(true); }, this);
}

bool frm_Fahrpult::eventFilter(QObject* watched, QEvent* e) {
  // The wheel drives the slider through the console's wheel hook alone, never twice.
  if (watched == sli_speed && e->type() == QEvent::Wheel) return true;
  // The CV boxes follow their keys and focus themselves; the address boxes select all on entry.
  if (watched == txt_adr || watched == txt_adr_neu) {
    auto* box = static_cast<QLineEdit*>(watched);
    // The select runs on a zero timer, after the current focus event has been handled, so that
    // event does not undo the selection.
    if (e->type() == QEvent::FocusIn) QTimer::singleShot(0, box, &QLineEdit::selectAll);
    if (e->type() == QEvent::FocusOut && box == txt_adr_neu) ui::run_guarded([this] { txt_adr_neu_LostFocus(); });
  }
  return QWidget::eventFilter(watched, e);
}

// ---- the program's instance ----

frm_Fahrpult* Console_Window() { return forms().console.get(); }

void Show_Console() {
  // Creates the window on first use with the main window as owner, then brings it to the front.
  frm_Fahrpult& w = forms().console.instance(static_cast<QWidget*>(ctx().frm_main));
  w.show();
  w.raise();
  w.activateWindow();
}

// Registers the console's show function under the menu hook key.
void Attach_Console() { ctx().Menu_Hooks["mnu_Fahrpult"] = Show_Console; }

}  // namespace sounddesk
