/*
 * Lets the user drive one locomotive from a window. The constructor builds the twips-placed
 * controls and binds the cab to the station's locomotive entry for its address. The first show
 * runs Form_Load. After that, an event filter on the window and its children sends keys, slider
 * drags and focus changes to the handlers. Speed, direction and function keys are edited on that
 * entry, while single decoder commands go three times into the output FIFO and CV writes go
 * through the POM queue. A cached CV 31/32 page is kept and reset whenever the address changes or
 * the link drops, and RailCom replies fill the list and the direction labels.
 */
#include "cvdesk/dcc/windows/frm_Fahrpult.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>

#include "common/dcc/dcc_station.h"
#include "common/platform/mod_monitor.h"
#include "common/platform/twips.h"
#include "common/ui/crystal_colors.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/CrystalButton.h"
#include "common/ui/windows/cab_windows.h"
#include "common/ui/windows/frm_CV_List.h"
#include "common/ui/windows/frm_TR_Filter.h"
#include "common/ui/windows/pom_cv_boxes.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "cvdesk/dcc/windows/dcc_windows.h"
#include "cvdesk/dcc/windows/filter_window.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "common/ui/windows/qt_text.h"

namespace {

// Window sizes in twips: the normal and the wide (extended) width, and the outer height with the
// programming panel closed or open. Client_Height subtracts kFrameH from the chosen height.
constexpr int kCabNormalW = 3840, kCabWideW = 8700, kCabClosedH = 6945, kCabOpenH = 7695;
// Title bar and borders of the outer height.
constexpr int kFrameH = 450;
// Slider track limits inside Frame_Slider: y 135 is speed 126 and y 4035 is speed 0. The knob is
// 300 high and is drawn centred on its value, so its top sits 150 above the value's y.
constexpr int kTrackTop = 135, kTrackBottom = 4035, kKnobH = 300;
// The highest address a DCC packet can carry (first byte 231).
constexpr int kMaxAdresse = 10239;
// Page value used to mean "page unknown". Setting page_ to it makes the next FP_Send_CV_Page
// compare unequal for a normal page and write CV 31/32 again.
constexpr Long kNoPage = 65535;

using ui::q;

// Returns the number vb::Val reads from the text, clamped to ±1e9 so the cast to int cannot
// overflow. For example, "99999999999" gives 1000000000, which the address checks then cut down to
// kMaxAdresse.
int leading_number(const QString& text) {
  const double v = vb::Val(text.toStdString());
  return v > 1e9 ? 1000000000 : v < -1e9 ? -1000000000 : static_cast<int>(v);
}

// Push buttons take no focus, so clicking one leaves the keyboard focus (and with it the shortcut
// routing in eventFilter) where it was.
QPushButton* push(QWidget* parent, const char* name, const QString& text, int l, int t, int w, int h) {
  auto* b = ui::make_twips<QPushButton>(parent, name, l, t, w, h);
  b->setText(text);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A CrystalButton whose object name matches its control name, placed in twips.
CrystalButton* cab_crystal_button(QWidget* parent, const QString& name, int l, int t, int w, int h) {
  auto* b = new CrystalButton(parent, name);
  b->setObjectName(name);
  ui::place_twips(b, l, t, w, h);
  return b;
}

}  // namespace

// Build_Controls must run before anything touches the controls. The locomotive is bound here and
// bound again in Form_Load. The link listener's id is kept so the destructor can remove it.
frm_Fahrpult::frm_Fahrpult(dcc::Command_Station& station, frm_zentrale* zentrale,
                           std::shared_ptr<filter_ui::Filter_Project> project, Integer new_index, Integer adresse)
    : st_(station), zentrale_(zentrale), project_(std::move(project)), adresse_(adresse) {
  New_Index = new_index;
  setObjectName("frm_Fahrpult");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::Window);
  Build_Controls();
  lok_ = st_.DCC_Loklist.Add_Lok(adresse_);
  // Each tick raises sweep_ by sweep_step_, capped at 126, and stops at the first tick that finds
  // sweep_end_ reached. With 0/6/126 that is 21 raising ticks (6, 12 … 126) and a 22nd tick that
  // stops the timer.
  Timer_FS_test.on_timeout = [this] {
    if (sweep_ >= sweep_end_) {
      Timer_FS_test.stop();
      return;
    }
    sweep_ = static_cast<Integer>(std::min<int>(sweep_ + sweep_step_, 126));
  };
  // Only a link loss matters to Link_Changed: it drops the cached page and the filter's record of
  // sent CVs.
  link_listener_ = st_.Comm.Add_Send_DCC_Active_Listener([this](bool on) { Link_Changed(on); });
}

// The timer is stopped first because its callback captures this. The listener and the wheel hook
// are removed so nothing calls back into the destroyed cab.
frm_Fahrpult::~frm_Fahrpult() {
  Timer_FS_test.stop();
  st_.Comm.Remove_Send_DCC_Active_Listener(link_listener_);
  Unhook_MouseWheel(this);
  windows_.Release(this);
}

frm_CV_List* frm_Fahrpult::CV_List() const { return windows_.CV_List(); }

frm_TR_Filter* frm_Fahrpult::Filter_Editor() const { return windows_.Filter(); }

// Returns 0 while no locomotive entry is bound.
Integer frm_Fahrpult::Speed() const { return lok_ ? lok_->Fahrstufe() : Integer(0); }

bool frm_Fahrpult::link_running() const { return st_.Comm.Send_DCC_Active(); }

void frm_Fahrpult::Build_Controls() {
  QWidget* w = this;
  cmd_adr[0] = cab_crystal_button(w, "cmd_adr(0)", 120, 120, 480, 375);
  txt_adr = ui::make_twips<QLineEdit>(w, "txt_adr", 660, 120, 1200, 375);
  cmd_adr[1] = cab_crystal_button(w, "cmd_adr(1)", 1920, 120, 480, 375);
  cmd_adr[0]->set_Caption("-");
  cmd_adr[1]->set_Caption("+");
  Image2 = push(w, "Image2", "EQ", 2520, 120, 540, 375);
  Image2->setToolTip("Audio Filter für TR-Decoder [E]");
  Image_POM[0] = push(w, "Image_POM(0)", "POM", 3120, 120, 600, 375);
  // Both POM buttons share one place. [0] is visible while the panel is closed and [1], held down,
  // while it is open; Set_POM_Panel and Form_Load swap their visibility.
  Image_POM[1] = push(w, "Image_POM(1)", "POM", 3120, 120, 600, 375);
  Image_POM[0]->setToolTip("POM CV-Programmierung [C]");
  Image_POM[1]->setDown(true);

  // The frame height kTrackBottom + kTrackTop (4170) leaves the same 135 margin below speed 0 as
  // above speed 126.
  Frame_Slider = ui::make_twips<QFrame>(w, "Frame_Slider", 120, 600, 900, kTrackBottom + kTrackTop);
  Frame_Slider->setFrameShape(QFrame::Box);
  knob = ui::make_twips<QLabel>(Frame_Slider, "knob", 60, 0, 780, kKnobH);
  knob->setStyleSheet("background: #404040;");
  // Mouse events pass through the knob to Frame_Slider, where eventFilter turns them into slider
  // moves.
  knob->setAttribute(Qt::WA_TransparentForMouseEvents);
  lab_speed = ui::make_twips<QLabel>(w, "lab_speed", 120, 4860, 900, 300);
  lab_speed->setAlignment(Qt::AlignCenter);
  // The two direction pictures overlap, and only the one for the current direction is visible
  // (index 1 when Fahrrichtung is 1).
  Image1[0] = push(w, "Image1(0)", "Vw", 1140, 600, 660, 420);
  Image1[1] = push(w, "Image1(1)", "Rw", 1140, 600, 660, 420);
  for (auto* b : Image1) b->setToolTip("Fahrrichtung [R=Wechsel, Bild=Vw/Rw]");
  Image_Stop = push(w, "Image_Stop", "STOP", 1860, 600, 1380, 420);
  Image_Stop->setToolTip("Einzelstop [S]");

  // F0 designed, F1..F28 copies in three columns, MAN in the cell after F28.
  constexpr int kF0Left = 1140, kF0Top = 1140;
  for (int n = 0; n <= 28; ++n) {
    // Grid position: column n % 3, row n / 3, 720 apart across and 480 down. For example, F13 is
    // column 1, row 4, giving left 1860 and top 3060.
    auto* b = cab_crystal_button(w, QString("cmd_func(%1)").arg(n), kF0Left + (n % 3) * 720, kF0Top + (n / 3) * 480, 660, 420);
    b->set_CheckBoxMode(true);
    b->set_Caption("F" + std::to_string(n));
    // The tooltips match Handle_Key: F1..F12 are plain F keys, F13..F20 are Shift+F3..F10, and
    // F21..F28 are Ctrl+F1..F8.
    const std::string tip = n == 0    ? "F0 [Esc]"
                            : n <= 12 ? "F" + std::to_string(n) + " [F" + std::to_string(n) + "]"
                            : n <= 20 ? "F" + std::to_string(n) + " [Shift+F" + std::to_string(n - 10) + "]"
                                      : "F" + std::to_string(n) + " [Strg+F" + std::to_string(n - 20) + "]";
    b->setToolTip(q(tip));
    cmd_func[n] = b;
    // A user change writes the key state into the locomotive. Code that sets the buttons from the
    // locomotive blocks their signals, so the value is not written back.
    connect(b, &CrystalButton::Change, this, ui::guarded([this, n] {
              if (lok_) lok_->set_FTaste(static_cast<Integer>(n), cmd_func[n]->Value() ? 1 : 0);
            }));
    // After a click, focus goes back to the hidden focus holder so the keys keep working as
    // shortcuts.
    connect(b, &CrystalButton::MouseUp, this, [this](Integer&, Integer&, Single&, Single&) { Picture1->setFocus(); });
  }
  // MAN takes slot 29 of the same grid: column 2, row 9, at left 2580 and top 5460.
  cmd_MAN = cab_crystal_button(w, "cmd_MAN", kF0Left + (29 % 3) * 720, kF0Top + (29 / 3) * 480, 660, 420);
  cmd_MAN->set_CheckBoxMode(true);
  cmd_MAN->set_Caption("MAN");
  cmd_MAN->setToolTip("MAN-Funktion [M]");
  connect(cmd_MAN, &CrystalButton::Change, this, ui::guarded([this] {
            if (lok_) lok_->set_MAN(cmd_MAN->Value());
          }));
  connect(cmd_MAN, &CrystalButton::MouseUp, this, [this](Integer&, Integer&, Single&, Single&) { Picture1->setFocus(); });
  for (auto* b : cmd_adr) b->setToolTip("Lokadresse +/-");

  // Programming panel (bottom) and the wide layout's frames (right of 3840).
  Frame10 = ui::make_twips<QGroupBox>(w, "Frame10", 120, 6120, 3600, 720);
  auto* lab_cv = ui::make_twips<QLabel>(Frame10, "lab_cv", 90, 300, 300, 300);
  lab_cv->setText("CV");
  txt_cv_nummer = ui::make_twips<QLineEdit>(Frame10, "txt_cv_nummer", 420, 300, 800, 330);
  auto* lab_eq = ui::make_twips<QLabel>(Frame10, "lab_eq", 1260, 300, 150, 300);
  lab_eq->setText("=");
  txt_cv_wert = ui::make_twips<QLineEdit>(Frame10, "txt_cv_wert", 1440, 300, 700, 330);
  cmd_Prog_CV = push(Frame10, "cmd_Prog_CV", QString(), 2220, 300, 1290, 375);
  // The read button lies outside Frame10, at x 3960, in the part that only the wide layout shows.
  cmd_cv_read = push(w, "cmd_cv_read", "CV Read", 3960, 6390, 1500, 375);

  Frame8 = ui::make_twips<QGroupBox>(w, "Frame8", 3960, 120, 1950, 1200);
  Frame8->setTitle("Ost/West");
  Check_OW5 = ui::make_twips<QCheckBox>(Frame8, "Check_OW5", 120, 300, 850, 300);
  Check_OW5->setText("OW5");
  Check_OW6 = ui::make_twips<QCheckBox>(Frame8, "Check_OW6", 1000, 300, 850, 300);
  Check_OW6->setText("OW6");
  Lab_VR = ui::make_twips<QLabel>(Frame8, "Lab_VR", 120, 750, 850, 300);
  Lab_OW = ui::make_twips<QLabel>(Frame8, "Lab_OW", 1000, 750, 850, 300);
  chk_broadcast = ui::make_twips<QCheckBox>(w, "chk_broadcast", 3960, 1530, 4620, 300);
  chk_broadcast->setText("Broadcast-Adr. erlauben");

  // The two address frames hold their row below the frame line; the check box and the +/- below
  // them move down to make the room.
  Frame11 = ui::make_twips<QGroupBox>(w, "Frame11", 6030, 120, 2550, 675);
  Frame11->setTitle("Consist Adr.");
  txt_consist_adr = ui::make_twips<QLineEdit>(Frame11, "txt_consist_adr", 120, 300, 700, 315);
  txt_consist_adr->setText("10");
  cmd_consist_adr = push(Frame11, "cmd_consist_adr", "Ändern", 900, 300, 1530, 345);
  Frame7 = ui::make_twips<QGroupBox>(w, "Frame7", 6030, 825, 2550, 675);
  txt_adr_neu = ui::make_twips<QLineEdit>(Frame7, "txt_adr_neu", 120, 300, 700, 315);
  txt_adr_neu->setText("1000");
  cmd_short_adr = push(Frame7, "cmd_short_adr", QString(), 900, 300, 1530, 345);
  Command2[0] = push(w, "Command2(0)", "-", 3960, 1860, 600, 345);
  Command2[1] = push(w, "Command2(1)", "+", 4620, 1860, 600, 345);
  Command2[0]->setToolTip("Adresse -1");
  Command2[1]->setToolTip("Adresse +1");

  // The RailCom list is tall enough for all its rows (at 1450 the last one was half hidden); the
  // test functions below close up to make the room.
  Frame9 = ui::make_twips<QGroupBox>(w, "Frame9", 3960, 2250, 4620, 2205);
  Frame9->setTitle("Railcom");
  ListView1 = ui::Make_RailCom_List(Frame9, 120, 300, 4380, 1555, 1000, 600);
  chk_nachziehen = ui::make_twips<QCheckBox>(Frame9, "chk_nachziehen", 120, 1885, 4380, 300);
  chk_nachziehen->setText("Fahrrichtung nachziehen");

  Frame13 = ui::make_twips<QGroupBox>(w, "Frame13", 3960, 4470, 4620, 1890);
  Frame13->setTitle("Testfunktionen:");
  cmd_FS_test = push(Frame13, "cmd_FS_test", "Fahrst 1-28 Sweep", 120, 300, 4380, 375);
  cmd_wr_bit = push(Frame13, "cmd_wr_bit", "1110-10VV Bit Manipul. Write CV4 Bit7=1", 120, 690, 4380, 375);
  cmd_reset = push(Frame13, "cmd_reset", "0000-0001 Hard Reset", 120, 1080, 4380, 375);
  cmd_Ruecksetz = push(Frame13, "cmd_Ruecksetz", "0000-0000 Rücksetzbefehl", 120, 1470, 4380, 375);

  Picture1 = new QWidget(w);
  Picture1->setObjectName("Picture1");
  Picture1->setFocusPolicy(Qt::StrongFocus);
  // The focus holder is placed at 8295, below even the open client height (7245), so it takes
  // focus without being seen.
  ui::place_twips(Picture1, 0, kCabOpenH + 600, 15, 15);

  // ---- handlers ----
  connect(txt_adr, &QLineEdit::textChanged, this, [this] { ui::run_guarded([this] { txt_adr_Change(); }); });
  for (int i = 0; i < 2; ++i) {
    // Index 0 steps the address down and index 1 steps it up, for both the crystal +/- and the
    // Command2 buttons.
    connect(cmd_adr[i], &CrystalButton::MouseUp, this,
            [this, i](Integer&, Integer&, Single&, Single&) { ui::run_guarded([this, i] { Adr_Step(i); }); });
    connect(Command2[i], &QPushButton::clicked, this, ui::guarded([this, i](bool) { Adr_Step(i); }));
    connect(Image1[i], &QPushButton::clicked, this, ui::guarded([this](bool) { Direction_Click(); }));
    connect(Image_POM[i], &QPushButton::clicked, this, ui::guarded([this](bool) { Set_POM_Panel(!pom_open_); }));
  }
  connect(Image_Stop, &QPushButton::clicked, this, ui::guarded([this](bool) { Stop_Click(); }));
  connect(Image2, &QPushButton::clicked, this, ui::guarded([this](bool) { Open_Filter(); }));
  // Checking one of OW5/OW6 unchecks the other box, so at most one shows as checked.
  connect(Check_OW5, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            lok_->set_OW5(on ? 1 : 0);
            if (on) Check_OW6->setChecked(false);
          }));
  connect(Check_OW6, &QCheckBox::clicked, this, ui::guarded([this](bool on) {
            lok_->set_OW6(on ? 1 : 0);
            if (on) Check_OW5->setChecked(false);
          }));
  connect(cmd_consist_adr, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_consist_adr_Click(); }));
  connect(cmd_short_adr, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_short_adr_Click(); }));
  // The new-address box is clamped while typing and selected, so the next digit replaces the
  // clamped value.
  connect(txt_adr_neu, &QLineEdit::textChanged, this, [this] {
    ui::run_guarded([this] {
      if (leading_number(txt_adr_neu->text()) > kMaxAdresse) {
        txt_adr_neu->setText(QString::number(kMaxAdresse));
        txt_adr_neu->selectAll();
      }
    });
  });
  connect(cmd_FS_test, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_FS_test_Click(); }));
  // The test commands go three times into the FIFO for the cab's current address.
  connect(cmd_reset, &QPushButton::clicked, this,
          ui::guarded([this](bool) { Queue_Three(st_.DCC_Commands.Reset(adresse_)); }));
  connect(cmd_Ruecksetz, &QPushButton::clicked, this,
          ui::guarded([this](bool) { Queue_Three(st_.DCC_Commands.Ruecksetz(adresse_)); }));
  connect(cmd_wr_bit, &QPushButton::clicked, this,
          ui::guarded([this](bool) { Queue_Three(st_.DCC_Commands.Bit_Prog(adresse_, 1, 4, 7, 1)); }));
  // The CV boxes look values up in the filter project and call cmd_Prog_CV_Click when they submit.
  cv_boxes_ = std::make_unique<ui::POM_CV_Boxes>(
      this, txt_cv_nummer, txt_cv_wert, [this](Long n) { return project_->Wert(n); }, [this] { cmd_Prog_CV_Click(); });
  connect(cmd_Prog_CV, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Prog_CV_Click(); }));
  connect(cmd_cv_read, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_cv_read_Click(); }));

  // The filter is installed on the window and on every child that exists now. Widgets created
  // later are not watched.
  installEventFilter(this);
  for (QWidget* c : findChildren<QWidget*>()) c->installEventFilter(this);
}

// ---- set-up and placement ----

int frm_Fahrpult::Client_Height() const { return (pom_open_ ? kCabOpenH : kCabClosedH) - kFrameH; }

// Form_Load runs only on the first show. Later shows, such as after a restore, keep the state the
// user set.
void frm_Fahrpult::showEvent(QShowEvent* e) {
  Fahrpult::showEvent(e);
  if (loaded_) return;
  loaded_ = true;
  ui::run_guarded([this] { Form_Load(); });
}

// The extended-cab setting decides both the width and whether the POM panel starts open. page_ = 1
// equals the page FP_Std_CV_Page asks for (0 × 256 + 1), so the first CV write sends no CV 31/32.
void frm_Fahrpult::Form_Load() {
  auto& c = cvdesk::ctx();
  pom_open_ = c.ExtendedCab;
  Image_POM[0]->setVisible(!pom_open_);
  Image_POM[1]->setVisible(pom_open_);
  Frame10->setVisible(pom_open_);
  setFixedSize(twips::to_px(c.ExtendedCab ? kCabWideW : kCabNormalW), twips::to_px(Client_Height()));
  Place_Window();
  Frame7->setTitle(q(Txt(318)));
  cmd_short_adr->setText(q(Txt(319)));
  Frame10->setTitle(q(Txt(478)));
  cmd_Prog_CV->setText(q(Txt(479)));
  setWindowTitle(q(Txt(480)));
  txt_cv_nummer->setText("266");
  Lab_VR->clear();
  Lab_OW->clear();
  txt_adr->setText(QString::number(adresse_));
  adr_edited_ = false;
  lok_ = st_.DCC_Loklist.Add_Lok(adresse_);
  page_ = 1;
  closing_ = false;
  for (auto* b : cmd_adr) b->OverrideColor(5, crystal::RGB(240, 247, 255));
  for (auto* b : cmd_func) {
    b->OverrideColor(5, crystal::RGB(240, 247, 255));
    b->OverrideColor(0, crystal::RGB(180, 180, 0));
    b->OverrideColor(6, crystal::RGB(255, 255, 0));
  }
  cmd_MAN->OverrideColor(5, crystal::RGB(240, 247, 255));
  cmd_MAN->OverrideColor(0, crystal::RGB(255, 0, 0));
  cmd_MAN->OverrideColor(6, crystal::RGB(255, 150, 150));
  Show_Lok_State();
}

// Puts the cab to the right of the main window, with each cab index 1000 further right. If that
// runs past the virtual screen, the cab is pinned to the right edge when cab plus main are wider
// than the screen. Otherwise the main window moves left so the cab fits beside it.
void frm_Fahrpult::Place_Window() {
  auto& c = cvdesk::ctx();
  QWidget* main = c.frm_main ? reinterpret_cast<QWidget*>(c.frm_main) : nullptr;
  if (!main) return;
  mod_monitor::Form_Geometry m = mod_monitor::Form_Geometry_Of(main);
  mod_monitor::Form_Geometry g = mod_monitor::Form_Geometry_Of(this);
  // 32-bit arithmetic, so any number of cabs places.
  const Long left = static_cast<Long>(std::lround(m.Left + m.Width)) + Long(New_Index) * 1000;
  if (left + g.Width < c.VScreen_Right) {
    g.Left = static_cast<Single>(left);
  } else if (g.Width + m.Width >= c.VScreen_Width) {
    g.Left = static_cast<Single>(c.VScreen_Right) - g.Width;
  } else {
    m.Left = static_cast<Single>(c.VScreen_Right) - g.Width - m.Width;
    mod_monitor::Apply_Form_Geometry(main, m);
    g.Left = m.Left + m.Width;
  }
  // The cab's top always aligns with the main window's top.
  g.Top = m.Top;
  mod_monitor::Apply_Form_Geometry(this, g);
}

// ---- driving ----

void frm_Fahrpult::Show_Speed() {
  const Integer speed = lok_->Fahrstufe();
  // Integer mapping of speed to knob top. Speed 126 gives 135 − 150 = −15, speed 0 gives 4035 −
  // 150 = 3885, and speed 63 gives 135 + 63 × 3900 / 126 − 150 = 1935.
  knob_top_ = kTrackTop + (126 - speed) * (kTrackBottom - kTrackTop) / 126 - kKnobH / 2;
  knob->move(knob->x(), twips::to_px(knob_top_));
  lab_speed->setText(QString::number(speed));
}

void frm_Fahrpult::Show_Lok_State() {
  for (int n = 0; n <= 28; ++n) {
    // Signals are blocked so setting the buttons from the locomotive does not send the values back
    // as user changes.
    QSignalBlocker block(cmd_func[n]);
    cmd_func[n]->set_Value(lok_->FTaste(static_cast<Integer>(n)) != 0);
  }
  {
    QSignalBlocker block(cmd_MAN);
    cmd_MAN->set_Value(lok_->MAN());
  }
  Show_Speed();
  Image1[1]->setVisible(lok_->Fahrrichtung() == 1);
  Image1[0]->setVisible(lok_->Fahrrichtung() != 1);
}

void frm_Fahrpult::Step_Speed(Integer delta) {
  // Clamped to 0..126. Up from 120 by 9 stops at 126, and Down from 5 by 9 stops at 0.
  const int v = std::clamp<int>(lok_->Fahrstufe() + delta, 0, 126);
  lok_->set_Fahrstufe(static_cast<Integer>(v));
  Show_Speed();
}

// A rotation of 0 or more counts as a step up. Each call moves exactly one speed step, whatever
// the rotation size.
void frm_Fahrpult::MouseWheelRotation(Long& rotation, Long&, Long&, Long&) {
  const Integer s = lok_->Fahrstufe();
  if (rotation >= 0) {
    if (s < 126) lok_->set_Fahrstufe(static_cast<Integer>(s + 1));
  } else if (s > 0) {
    lok_->set_Fahrstufe(static_cast<Integer>(s - 1));
  }
  Show_Speed();
}

// A typed but unapplied address is applied first, so the drag drives the locomotive the box shows.
void frm_Fahrpult::Slider_Down(double y) {
  Apply_Pending_Address();
  dragging_ = true;
  Slider_Move(y);
}

void frm_Fahrpult::Slider_Move(double y) {
  // y is clamped before the dragging check, so moves without a press do nothing.
  y = std::clamp<double>(y, kTrackTop, kTrackBottom);
  if (!dragging_) return;
  // Track y to speed: 135 gives 126, 4035 gives 0, and 2085 gives 126 − 1950 × 126 / 3900 = 63,
  // rounded by CInt. If the speed stays the same, the knob is not moved.
  const Integer speed = vb::CInt(126.0 - (y - kTrackTop) * 126.0 / (kTrackBottom - kTrackTop));
  if (speed == lok_->Fahrstufe()) return;
  // The knob follows the pointer itself, centred on it, rather than the speed's quantised
  // position.
  knob_top_ = static_cast<int>(y) - kKnobH / 2;
  knob->move(knob->x(), twips::to_px(knob_top_));
  lab_speed->setText(QString::number(speed));
  lok_->set_Fahrstufe(speed);
}

void frm_Fahrpult::Slider_Up() { dragging_ = false; }

void frm_Fahrpult::Stop_Click() {
  Apply_Pending_Address();
  // Show_Speed runs after the stop so the knob and label show the speed the locomotive now
  // reports.
  lok_->set_Einzelstop(true);
  Show_Speed();
}

void frm_Fahrpult::Direction_Click() {
  lok_->RichtungToggle();
  Image1[1]->setVisible(lok_->Fahrrichtung() == 1);
  Image1[0]->setVisible(lok_->Fahrrichtung() != 1);
}

void frm_Fahrpult::Set_Direction(Long richtung) {
  // Toggles only when the locomotive's direction differs, so PageUp (0) and PageDown (1) set the
  // direction instead of flipping it.
  if (lok_->Fahrrichtung() != richtung) Direction_Click();
}

void frm_Fahrpult::Toggle_Function(Integer n) {
  lok_->FTasteToggle(n);
  QSignalBlocker block(cmd_func[n]);
  cmd_func[n]->set_Value(lok_->FTaste(n) != 0);
}

// ---- address ----

void frm_Fahrpult::txt_adr_Change() {
  // setText on an out-of-range value fires textChanged again. The second pass finds 10239 in range
  // and stops.
  adr_edited_ = true;
  if (leading_number(txt_adr->text()) > kMaxAdresse) txt_adr->setText(QString::number(kMaxAdresse));
}

// This is where a typed address takes effect. Values below 1 become 3 unless broadcast is allowed;
// values are then capped at 10239 and floored at 0. For example, "" gives 3 without broadcast, and
// "-5" gives 0 with it. The cab rebinds only when the address changed, but the display is always
// refreshed.
void frm_Fahrpult::txt_adr_LostFocus() {
  adr_edited_ = false;
  adr_focused_ = false;
  int v = leading_number(txt_adr->text());
  if (!chk_broadcast->isChecked() && v < 1) {
    txt_adr->setText("3");
    v = 3;
  }
  if (v > kMaxAdresse) {
    txt_adr->setText(QString::number(kMaxAdresse));
    v = kMaxAdresse;
  }
  if (v < 0) v = 0;
  if (v != adresse_) Bind_Lok(static_cast<Integer>(v));
  Show_Lok_State();
}

// Add_Lok gives the station's entry for the address. The filter editor must resend its CVs to the
// new decoder.
void frm_Fahrpult::Bind_Lok(Integer adresse) {
  adresse_ = adresse;
  lok_ = st_.DCC_Loklist.Add_Lok(adresse_);
  // Another decoder: nothing of the page or the filter CVs is known to be in it.
  page_ = kNoPage;
  if (auto* f = windows_.Filter()) f->Forget_Sent_CVs();
}

void frm_Fahrpult::Apply_Pending_Address() {
  // Applies the typed address only if the box was edited since the last apply.
  if (!adr_edited_) return;
  txt_adr_LostFocus();
}

void frm_Fahrpult::Adr_Step(int index) {
  const int v = leading_number(txt_adr->text());
  // The minus step stops at 1 and the plus step at kMaxAdresse; either way the result is applied
  // at once.
  if (index == 0 && v > 1) txt_adr->setText(QString::number(v - 1));
  if (index == 1 && v < kMaxAdresse) txt_adr->setText(QString::number(v + 1));
  txt_adr_LostFocus();
  Picture1->setFocus();
}

void frm_Fahrpult::Queue_Three(const dcc::cls_dcc_cmd& packet) {
  // The same packet is queued three times.
  for (int i = 0; i < 3; ++i) st_.DCC_Aussendung.Add_DCC_to_FIFO(packet);
}

void frm_Fahrpult::cmd_consist_adr_Click() {
  // A pending RailCom read no longer fills the value box after this command.
  read_pending_ = false;
  // Clamped to 0..127. A positive consist address also opens a cab for it through the
  // command-station window, and 0 opens none.
  const int consist = std::clamp(leading_number(txt_consist_adr->text()), 0, 127);
  txt_consist_adr->setText(QString::number(consist));
  Queue_Three(st_.DCC_Commands.Consist_Prog(adresse_, static_cast<Integer>(consist), 0));
  if (consist > 0 && zentrale_) zentrale_->Open_Cab(static_cast<Integer>(consist));
}

void frm_Fahrpult::cmd_short_adr_Click() {
  read_pending_ = false;
  int neu = leading_number(txt_adr_neu->text());
  if (neu <= 0) neu = 3;
  neu = std::min(neu, kMaxAdresse);
  // The old address receives the command. The cab then follows to the new address, and txt_adr is
  // set with signals blocked so it does not count as a pending edit.
  Queue_Three(st_.DCC_Commands.Short_Adr(adresse_, static_cast<Integer>(neu)));
  {
    QSignalBlocker block(txt_adr);
    txt_adr->setText(QString::number(neu));
  }
  Bind_Lok(static_cast<Integer>(neu));
  Show_Lok_State();
}

void frm_Fahrpult::cmd_FS_test_Click() {
  // Every press restarts the sweep from 0 with one tick per 1000.
  sweep_ = 0;
  sweep_step_ = 6;
  sweep_end_ = 126;
  Timer_FS_test.start(1000);
}

// ---- keys ----

bool frm_Fahrpult::Handle_Key(int key, Qt::KeyboardModifiers mods) {
  // While a CV box has focus, no key acts as a shortcut.
  if (cv_focused_) return false;
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    const int k = key - Qt::Key_F1 + 1;
    if (!shift && !ctrl && !alt) Toggle_Function(static_cast<Integer>(k));
    else if (shift && !ctrl && !alt) Toggle_Function(static_cast<Integer>(k + 10));
    else if (ctrl && !shift && !alt && k <= 8) Toggle_Function(static_cast<Integer>(k + 20));
    // F keys are consumed even when no function is bound. Ctrl+F9..F12 and any Alt combination do
    // nothing.
    return true;  // consumed in every shift state
  }
  switch (key) {
    case Qt::Key_Escape: Toggle_Function(0); break;
    case Qt::Key_A:
      txt_adr->selectAll();
      txt_adr->setFocus();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (adr_edited_ || adr_focused_) txt_adr_LostFocus();
      Picture1->setFocus();
      break;
    case Qt::Key_C: Set_POM_Panel(!pom_open_); break;
    case Qt::Key_S: Stop_Click(); break;
    case Qt::Key_E: Open_Filter(); break;
    case Qt::Key_M:
      lok_->MANToggle();
      {
        QSignalBlocker block(cmd_MAN);
        cmd_MAN->set_Value(lok_->MAN());
      }
      break;
    case Qt::Key_R: Direction_Click(); break;
    case Qt::Key_Up: Step_Speed(9); break;
    case Qt::Key_Down: Step_Speed(-9); break;
    case Qt::Key_Right: Step_Speed(1); break;
    case Qt::Key_Left: Step_Speed(-1); break;
    case Qt::Key_PageUp: Set_Direction(0); break;
    case Qt::Key_PageDown: Set_Direction(1); break;
    default:
      // A digit starts a new address, replacing the box text and setting adr_edited_ through
      // textChanged. This happens unless the box already has focus or the POM panel is open.
      if (key >= Qt::Key_0 && key <= Qt::Key_9 && !adr_focused_ && !pom_open_) {
        txt_adr->setText(QString::number(key - Qt::Key_0));
        txt_adr->setCursorPosition(1);
        txt_adr->setFocus();
        adr_focused_ = true;
        return true;
      }
  }
  // Keys the switch handled still return false, so the event continues to its widget.
  return false;
}

bool frm_Fahrpult::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Each key once, where it arrives first (the focused control, else the window), however far
      // it then travels up to the parents.
      QWidget* target = focusWidget() ? focusWidget() : this;
      if (watched != target) break;
      // The CV boxes take their keys themselves.
      if (cv_boxes_->Holds(watched)) break;
      bool consumed = false;
      ui::run_guarded([&] { consumed = Handle_Key(k->key(), k->modifiers()); });
      if (consumed) return true;
      break;
    }
    case QEvent::FocusIn:
      // These flags decide how Handle_Key treats Enter, digits and CV editing.
      if (watched == txt_adr) adr_focused_ = true;
      if (cv_boxes_->Holds(watched)) cv_focused_ = true;
      break;
    case QEvent::FocusOut:
      // Leaving the address box applies the typed address.
      if (watched == txt_adr) ui::run_guarded([this] { txt_adr_LostFocus(); });
      if (cv_boxes_->Holds(watched)) cv_focused_ = false;
      break;
    case QEvent::MouseButtonDblClick:
      // The second click of a double click turns the direction once more; taken here, it cannot
      // press the picture and turn it a third time on release.
      if (watched == Image1[0] || watched == Image1[1]) {
        ui::run_guarded([this] { Direction_Click(); });
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (watched == Frame_Slider) {
        // Pointer y in frame pixels converted to track twips.
        const double y = static_cast<QMouseEvent*>(e)->position().y() * twips::Twips_Per_Pixel;
        ui::run_guarded([&] {
          if (e->type() == QEvent::MouseButtonPress) Slider_Down(y);
          else if (e->type() == QEvent::MouseMove) Slider_Move(y);
          else Slider_Up();
        });
        // Slider mouse events are consumed so the frame does not handle them itself.
        return true;
      }
      // A click into the address box counts as an edit, so Stop, the slider or the filter apply it
      // first.
      if (e->type() == QEvent::MouseButtonPress && (watched == txt_adr)) adr_edited_ = true;
      break;
    default:
      break;
  }
  return Fahrpult::eventFilter(watched, e);
}

void frm_Fahrpult::changeEvent(QEvent* e) {
  Fahrpult::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  // The mouse wheel is hooked only while this cab is the active window.
  if (isActiveWindow()) Hook_MouseWheel(this);
  else Unhook_MouseWheel(this);
}

// ---- programming on the main ----

void frm_Fahrpult::Set_POM_Panel(bool open) {
  // Opening the panel also moves the command-station window below the cab, but only when both left
  // edges round to the same value. Closing it hides the CV list and returns focus to the holder.
  pom_open_ = open;
  Image_POM[0]->setVisible(!open);
  Image_POM[1]->setVisible(open);
  Frame10->setVisible(open);
  setFixedHeight(twips::to_px(Client_Height()));
  if (open) {
    txt_cv_nummer->selectAll();
    txt_cv_nummer->setFocus();
    if (zentrale_) {
      const auto mine = mod_monitor::Form_Geometry_Of(this);
      auto z = mod_monitor::Form_Geometry_Of(zentrale_);
      if (std::lround(z.Left) == std::lround(mine.Left)) {
        z.Top = mine.Top + mine.Height + 100;
        mod_monitor::Apply_Form_Geometry(zentrale_, z);
      }
    }
  } else {
    if (auto* list = windows_.CV_List()) list->hide();
    Picture1->setFocus();
  }
}

void frm_Fahrpult::CV_Number_Step(int delta) { cv_boxes_->Step(delta); }

// The standard page is sent first. The button turns red and stays red when the boxes refuse the
// input or the link is down; only a queued write clears it and opens the write window.
void frm_Fahrpult::cmd_Prog_CV_Click() {
  read_pending_ = false;
  FP_Std_CV_Page();
  cmd_Prog_CV->setStyleSheet("background-color: rgb(255,100,100);");
  cmd_Prog_CV->setToolTip(QString());
  if (cv_boxes_->Refused()) return;
  // A write the queue drops (link not running) is not reported as done.
  if (!FP_Send_CV(CV_Nummer(), CV_Wert())) {
    cmd_Prog_CV->setToolTip(q(Txt(320)));
    return;
  }
  cmd_Prog_CV->setStyleSheet(QString());
  auto& c = cvdesk::ctx();
  windows_.Show_Write(project_, c.frm_main ? reinterpret_cast<QWidget*>(c.frm_main) : nullptr, this, CV_Nummer(),
                      CV_Wert());
  txt_cv_wert->selectAll();
  txt_cv_wert->setFocus();
}

void frm_Fahrpult::cmd_cv_read_Click() {
  // The value box is cleared and filled by RC_POM_CV while read_pending_ holds. Writes, consist or
  // short-address commands end that.
  txt_cv_wert->clear();
  read_pending_ = true;
  // The read packet is queued five times.
  for (int i = 0; i < 5; ++i) st_.DCC_Aussendung.Add_DCC_to_FIFO(st_.DCC_Commands.POM_Read(adresse_, CV_Nummer(), 0));
}

void frm_Fahrpult::Open_Filter() {
  Apply_Pending_Address();
  // The factory builds an editor on the same filter project.
  windows_.Open_Filter([this] { return new frm_TR_Filter(project_); }, this);
}

// ---- carrier ----

bool frm_Fahrpult::FP_Send_CV(Long cv, Integer value) {
  // Returns false without queueing while the link is down, so callers can leave their caches as
  // they were.
  if (!link_running()) return false;
  st_.Lok_POM_Queue.Add_CV_Write(adresse_, cv, value);
  return true;
}

void frm_Fahrpult::FP_Send_CV_Page(Integer high, Integer low) {
  // Combined page, e.g. (0,1) gives 1 and (1,4) gives 260. If the same page is already cached,
  // nothing is sent.
  const Long page = Long(high) * 256 + low;
  if (page == page_) return;
  // The cache follows only writes that were queued.
  if (!FP_Send_CV(31, high) || !FP_Send_CV(32, low)) return;
  page_ = page;
}

void frm_Fahrpult::FP_Std_CV_Page() { FP_Send_CV_Page(0, 1); }

// The next page request writes CV 31/32 again.
void frm_Fahrpult::FP_Reset_CV_Page() { page_ = kNoPage; }

void frm_Fahrpult::Link_Changed(bool on) {
  // Only a link loss matters, because the decoder may have missed queued writes.
  if (on) return;
  page_ = kNoPage;
  if (auto* f = windows_.Filter()) f->Forget_Sent_CVs();
}

// ---- RailCom ----

void frm_Fahrpult::RC_Row(int row, const char* prefix, Integer v) {
  // Rows are fixed by index, and a missing row is ignored. The text is only rewritten when it
  // changed, and selected rows also go to the debug log.
  QTreeWidgetItem* item = ListView1->topLevelItem(row);
  if (!item) return;
  if (item->text(1) != QString::number(v)) item->setText(1, QString::number(v));
  if (item->isSelected()) cvdesk::Debug_Log().Print_List(prefix + std::to_string(v));
}

void frm_Fahrpult::RC_Speed(Integer v) { RC_Row(0, "RC Speed: ", v); }
void frm_Fahrpult::RC_Spannung(Integer v) { RC_Row(1, "RC Spannung: ", v); }
void frm_Fahrpult::RC_Alarm(Integer v) { RC_Row(3, "RC Alarm: ", v); }
void frm_Fahrpult::RC_Temp(Integer v) { RC_Row(4, "RC Temp: ", v); }
void frm_Fahrpult::RC_Stat(Integer v) { RC_Row(6, "RC Statistik: ", v); }

void frm_Fahrpult::RC_POM_CV(Integer v) {
  RC_Row(5, "RC CV: ", v);
  if (read_pending_) txt_cv_wert->setText(QString::number(v));
}

void frm_Fahrpult::RC_Richtungsbyte(Integer b) {
  RC_Row(2, "RC Richtung: ", b);
  // Bit 0 clear means direction 1 (Rw), bit 3 shows both directions, and bit 1 chooses Ost over
  // West. For example, b = 10 (8 + 2) shows "Rw/Vw" and "Ost".
  const Long d = (b & 1) == 0 ? 1 : 0;
  if (b & 8) Lab_VR->setText(d == 1 ? "Rw/Vw" : "Vw/Rw");
  else Lab_VR->setText(d == 1 ? "Rw" : "Vw");
  Lab_OW->setText((b & 2) == 0 ? "West" : "Ost");
  // The cab follows only from the second byte on, only when the reported direction changed since
  // the last byte, and only when it differs from the locomotive's.
  if (chk_nachziehen->isChecked() && dir_known_ && d != last_dir_ && d != lok_->Fahrrichtung()) Direction_Click();
  last_dir_ = d;
  dir_known_ = true;
}

// ---- closing ----

void frm_Fahrpult::closeEvent(QCloseEvent* e) {
  // First wait for the POM queue to empty or the link to stop. While closing_ is still false, the
  // second wait's condition cannot turn true and it runs to its limit; a repeated close returns at
  // once because closing_ is set.
  ui::run_guarded([this] {
    if (auto* f = windows_.Filter()) f->close();
    // Queued writes go out before the cab goes.
    ticks::wait_until([this] { return st_.Lok_POM_Queue.Count() == 0 || !link_running(); }, 100000);
    // The device still holds up to DCC_Fill packets, the last writes among them: give them the
    // time to reach the track (about 10 ms each) before the link may be reset behind them.
    const int drain_ms = std::max(100, st_.Comm.DCC_Fill * 10);
    ticks::wait_until([this] { return closing_; }, drain_ms / 10);
    closing_ = true;
    Timer_FS_test.stop();
    windows_.Close();
  });
  e->accept();
  // The command-station window drops the cab after the close is accepted.
  if (zentrale_) zentrale_->Close_Cab(this);
}

// ---- cvdesk ----

namespace cvdesk {

Fahrpult* Create_Cab(Integer cab_index, Integer adresse) {
  // Every cab uses the global station, command-station window and filter project.
  return new frm_Fahrpult(Station(), ctx().Frm_Zentrale.get(), Filter_Project(), cab_index, adresse);
}

void Cab_Show_CV(Long cv) {
  frm_zentrale* z = ctx().Frm_Zentrale.get();
  if (!z) return;
  // Only the first cab of this kind gets the CV number. qobject_cast skips other kinds and empty
  // pointers.
  for (const auto& f : z->Fahrpulte)
    if (auto* cab = qobject_cast<frm_Fahrpult*>(f.data())) {
      cab->txt_cv_nummer->setText(QString::number(cv));
      return;
    }
}

}  // namespace cvdesk
