/*
 * Builds the simulated cab window and ties its controls to the simulation arrays in the shared
 * context (Sim_Values, Sim_Keys, Sim_Events, Sim_Variables, Sim_Outputs, Sim_Reed). Button clicks,
 * the speed slider and typed labels write into those arrays. The ramp timer Timer2_ calls
 * sim_cab::Ramp_Tick and then redraws every display from the arrays. The first show runs Form_Load
 * once: it resets the values, sets the captions and emits AfterSimStart. Unload also runs only
 * once: it emits BeforeSimStop, stops the timer, stops and drops the mixer, then emits
 * AfterSimStop. Timer2_ is stopped at the start of each tick and restarted after each tick or
 * input unless the window is closing, so the interval is counted from the end of the last tick.
 */
#include "common/script/windows/frm_Sim_Fahrpult.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/script/script_host.h"
#include "common/script/sim_cab.h"
#include "common/script/sim_mixer.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "common/ui/windows/qt_text.h"

namespace {

// Indices into Sim_Values, lab_SPW and LabWerte that get a row in the debug frame. Row r shows
// Sim_Values[kValueLabels[r]] under kValueNames[r], so row 2 is Sim_Values[3] named "Ziel Set:".
// Label slots of all other indices stay null, and Show_Value, Typed_Value and eventFilter check
// for that.
constexpr std::array<int, 9> kValueLabels{0, 1, 3, 4, 5, 6, 11, 12, 22};
// Parallel to kValueLabels. The empty sixth name belongs to index 6, whose caption Init_Sim_Window
// sets from the text table.
const char* const kValueNames[] = {"Ist-Speed:", "Soll-Speed:", "Ziel Set:", "Akt. Set:", "Dieselstufe:",
                                   "",           "Consist Akt.", "Consist Inv.", "Betriebsm."};
// The CV whose value is the function key that switches the driving sound.
constexpr Long kCvDrivingSoundKey = 310;
// Vertical distance in twips from one debug row to the next.
constexpr int kRowStep = 240;

const char* const kOutputTip = "Zeigt nur die vom Script eingeschalteten Ausgänge an!";
const char* const kEventTip = "Events sind globale Variablen die auch zum Ansteuern von Servos genutzt werden können";

// Tooltip for a Sim_Values index. Indices without a text here, such as 0 and 1, get an empty
// tooltip.
QString value_tip(int i) {
  switch (i) {
    case 3: return "Dampf-/Dieselset Soll-Offset";
    case 4: return "Dampf-/Dieselset Ist-Offset";
    case 5: return "Aktuelle Dieselstufe (0=Aus, 1=Stop, 2=Start, 3=Stand, 4=F1-Stand,...)";
    case 6: return "Timer-Wert zählt intern alle 100ms -1 und bleibt bei 0 stehen";
    case 11: return "0=Consist inaktiv, 1=Consist aktiv";
    case 12: return "0=Normale Fahrrichtung, 1=Inverse Fahrrichtung im Consist";
    case 22: return "1=Digitalbetrieb, 2=Analogbetrieb";
    default: return {};
  }
}


// Makes a child of parent, so Qt deletes it with the parent. The object name allows lookup, and
// the geometry is given in twips.
template <class W>
W* add(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* w = new W(parent);
  w->setObjectName(name);
  ui::place_twips(w, left, top, width, height);
  return w;
}

// These buttons never take the keyboard focus and are never default buttons, so a click leaves the
// focus where it was.
QPushButton* add_button(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* b = add<QPushButton>(parent, name, left, top, width, height);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QString num(long long v) { return QString::number(v); }

// A whole number of digits only; anything else (also "12x", which reads as a number) is refused.
bool digits_only(const QString& s) {
  return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

// Built once on first use. The returned reference stays valid for the rest of the program.
const QColor& frm_Sim_Fahrpult::Light_Green() {
  static const QColor c(100, 255, 100);
  return c;
}

const QColor& frm_Sim_Fahrpult::Light_Red() {
  static const QColor c(255, 100, 100);
  return c;
}

// The window has no Qt parent, so it is not deleted with its owner. owner_ is a QPointer and reads
// null once the owner is gone. Build must run before button_face_ is read, because cmd_notstop has
// to exist.
frm_Sim_Fahrpult::frm_Sim_Fahrpult(QWidget* owner) : QWidget(nullptr), owner_(owner) {
  setObjectName("frm_Sim_Fahrpult");
  setWindowTitle("Simulation");
  Build();
  button_face_ = cmd_notstop->palette().color(QPalette::Button);
  // The starting interval only. Form_Load's txt_cv3_Change replaces it with CV 3 × 3 ms, which is
  // 24 ms for the preset 8.
  Timer2_.set_interval(50);
  Timer2_.on_timeout = [this] { ui::run_guarded([this] { Timer2_Timer(); }); };
}

// WavPlayer is shared, so the mixer can outlive this window. Clearing StreamEnded keeps it from
// calling into a destroyed window.
frm_Sim_Fahrpult::~frm_Sim_Fahrpult() {
  Timer2_.stop();
  if (WavPlayer) WavPlayer->StreamEnded = nullptr;
}

void frm_Sim_Fahrpult::Build() {
  setFixedSize(twips::to_px(12000), twips::to_px(9500));

  auto* Frame3 = add<QGroupBox>(this, "Frame3", 120, 120, 1100, 4200);
  Frame3->setTitle("Speed");
  // A vertical scroll bar's value grows downwards. Starting at 255 puts the knob at the bottom,
  // which Speed_Changed reads as speed 255 − 255 = 0, so pushing the knob up raises the speed.
  sli_speed = add<QScrollBar>(Frame3, "sli_speed", 420, 300, 255, 3300);
  sli_speed->setOrientation(Qt::Vertical);
  sli_speed->setRange(0, 255);
  sli_speed->setValue(255);
  lab_speed = add<QLabel>(Frame3, "lab_speed", 120, 3720, 855, 255);
  lab_speed->setAlignment(Qt::AlignCenter);
  connect(sli_speed, &QScrollBar::valueChanged, this, ui::guarded([this](int) { Speed_Changed(); }));

  Frame4 = add<QGroupBox>(this, "Frame4", 1320, 120, 1500, 1100);
  cmd_richtung = add_button(Frame4, "cmd_richtung", 120, 300, 1260, 375);
  lab_sollrichtung = add<QLabel>(Frame4, "lab_sollrichtung", 120, 760, 560, 255);
  lab_istrichtung = add<QLabel>(Frame4, "lab_istrichtung", 800, 760, 560, 255);
  for (QLabel* l : {lab_sollrichtung, lab_istrichtung}) {
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
  }
  connect(cmd_richtung, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_richtung_Click(); }));

  auto* Frame5 = add<QGroupBox>(this, "Frame5", 1320, 1320, 1500, 780);
  Frame5->setTitle("STOP");
  cmd_notstop = add_button(Frame5, "cmd_notstop", 120, 300, 1260, 375);
  connect(cmd_notstop, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_notstop_Click(); }));

  auto* Frame6 = add<QGroupBox>(this, "Frame6", 1320, 2200, 1500, 780);
  Frame6->setTitle("MAN");
  cmd_MAN = add_button(Frame6, "cmd_MAN", 120, 300, 1260, 375);
  connect(cmd_MAN, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_MAN_Click(); }));

  Frame7 = add<QGroupBox>(this, "Frame7", 1320, 3080, 1500, 780);
  cmd_Fahrsound = add_button(Frame7, "cmd_Fahrsound", 120, 300, 1260, 375);
  connect(cmd_Fahrsound, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Fahrsound_Click(); }));

  auto* Frame2 = add<QGroupBox>(this, "Frame2", 1320, 3960, 1500, 780);
  Frame2->setTitle("CV3/CV4");
  txt_cv3 = add<QLineEdit>(Frame2, "txt_cv3", 120, 300, 855, 315);
  // Inverted like sli_speed: spn_cv3_Change shows 256 − value, so the preset 248 shows 8, and the
  // up arrow (a lower value) raises CV 3.
  spn_cv3 = add<QScrollBar>(Frame2, "spn_cv3", 1020, 300, 255, 315);
  spn_cv3->setOrientation(Qt::Vertical);
  spn_cv3->setRange(1, 255);
  spn_cv3->setValue(248);
  txt_cv3->setText("8");
  connect(spn_cv3, &QScrollBar::valueChanged, this, ui::guarded([this](int) { spn_cv3_Change(); }));
  // Both directions are connected. txt_cv3_Change updates the spin bar with its signals blocked,
  // which stops the two handlers from calling each other in a loop.
  connect(txt_cv3, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_cv3_Change(); }));

  Frame9 = add<QGroupBox>(this, "Frame9", 120, 4840, 2700, 1260);
  for (int i = 0; i < 4; ++i) {
    // Two columns of input buttons. Input 4 (i = 3) lands at left 120 + 1260 = 1380 and top 300 +
    // 450 = 750.
    QPushButton* b = add_button(Frame9, ui::indexed_name("cmd_reed", i), 120 + (i % 2) * 1260, 300 + (i / 2) * 450, 1200, 375);
    b->setText(QStringLiteral("Input %1").arg(i + 1));
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_reed_Click(i); }));
    cmd_reed[static_cast<std::size_t>(i)] = b;
  }

  Frame1 = add<QGroupBox>(this, "Frame1", 120, 6200, 2700, 2760);
  for (int i = 0; i < 29; ++i) {
    // Five columns of function buttons. F27 (i = 27) sits in column 2, row 5: left 120 + 2 × 510 =
    // 1140, top 300 + 5 × 390 = 2250.
    QPushButton* b = add_button(Frame1, ui::indexed_name("cmd_func", i), 120 + (i % 5) * 510, 300 + (i / 5) * 390, 495, 375);
    connect(b, &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_func_Click(i); }));
    cmd_func[static_cast<std::size_t>(i)] = b;
  }

  Fra_Debug = add<QGroupBox>(this, "Fra_Debug", 3000, 120, 8880, 4560);
  // The frame and every name and value label report mouse presses to eventFilter. A press on the
  // frame ends an open edit; a press on a label opens its editor.
  Fra_Debug->installEventFilter(this);
  const auto value_label = [this](QLabel* l) {
    l->installEventFilter(this);
    return l;
  };
  for (std::size_t r = 0; r < kValueLabels.size(); ++r) {
    const int i = kValueLabels[r];
    // Value rows sit 240 twips apart from 360 down. The last one, index 22 at r = 8, is at 8 × 240
    // + 360 = 2280.
    const int top = static_cast<int>(r) * kRowStep + 360;
    auto* name = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("LabWerte", i), 120, top, 1455, 255));
    name->setText(kValueNames[r]);
    auto* value = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("lab_SPW", i), 1620, top, 1000, 255));
    value->setText("0");
    name->setToolTip(value_tip(i));
    value->setToolTip(value_tip(i));
    LabWerte[static_cast<std::size_t>(i)] = name;
    lab_SPW[static_cast<std::size_t>(i)] = value;
  }
  for (int i = 0; i < 4; ++i) {
    // The variables follow the value rows after one blank row. Variable1 (i = 0) is at (9 + 1) ×
    // 240 + 360 = 2760.
    const int top = (static_cast<int>(kValueLabels.size()) + 1 + i) * kRowStep + 360;
    auto* name = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("LabVar", i), 120, top, 1455, 255));
    name->setText(QStringLiteral("Variable%1:").arg(i + 1));
    auto* value = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("lab_var", i), 1620, top, 1000, 255));
    value->setText("0");
    LabVar[static_cast<std::size_t>(i)] = name;
    lab_var[static_cast<std::size_t>(i)] = value;
  }
  // 16 event rows in a second column. The output bars share their rows.
  for (int i = 0; i < 16; ++i) {
    const int top = i * kRowStep + 360;
    auto* name = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("LabEvent", i), 2760, top, 900, 255));
    auto* value = value_label(add<QLabel>(Fra_Debug, ui::indexed_name("lab_event", i), 3700, top, 2400, 255));
    value->setText("0");
    LabEvent[static_cast<std::size_t>(i)] = name;
    lab_event[static_cast<std::size_t>(i)] = value;
    auto* fa = add<QLabel>(Fra_Debug, ui::indexed_name("Lab_FA", i), 6240, top, 495, 255);
    // Output captions: row 0 "Lv", row 1 "Lr", then FA1 to FA14. Row 15 shows "FA14".
    fa->setText(i == 0 ? "Lv" : i == 1 ? "Lr" : QStringLiteral("FA%1").arg(i - 1));
    // Each bar sits 30 twips below its caption's top. The range 0..31 matches the clamp in
    // Update_Outputs.
    auto* bar = add<QProgressBar>(Fra_Debug, ui::indexed_name("ProgressBar1", i), 6780, i * kRowStep + 390, 1980, 195);
    bar->setRange(0, 31);
    bar->setValue(0);
    bar->setTextVisible(false);
    Lab_FA[static_cast<std::size_t>(i)] = fa;
    ProgressBar1[static_cast<std::size_t>(i)] = bar;
  }

  // A 15-twip focusable widget in the bottom corner. eventFilter moves the focus here to end an
  // open label edit.
  pic_nix = add<QWidget>(this, "pic_nix", 11700, 9300, 15, 15);
  pic_nix->setFocusPolicy(Qt::StrongFocus);

  // The three label editors are made here; Form_Load initialises and connects them.
  objEventLabelEdit = std::make_unique<LabelEditLab>();
  objVariableLabelEdit = std::make_unique<LabelEditLab>();
  objSPWLabelEdit = std::make_unique<LabelEditLab>();
}

void frm_Sim_Fahrpult::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Only the first show loads, so showing the window again after hiding it does not reset the
  // simulation.
  if (!loaded_) {
    loaded_ = true;
    ui::run_guarded([this] { Form_Load(); });
  }
}

void frm_Sim_Fahrpult::Form_Load() {
  // Reset so that Unload and the timer restarts work again.
  Win_Closing_ = false;
  if (owner_) {
    mod_monitor::Center_On_Owner_Side(owner_, this);
    setWindowIcon(owner_->window()->windowIcon());
  }
  objEventLabelEdit->Init(this, lab_event[0]);
  objVariableLabelEdit->Init(this, lab_var[0]);
  objSPWLabelEdit->Init(this, lab_SPW[6]);
  // Every editor reports the edited label's index. The first argument of Typed_Value picks the
  // array: 0 events, 1 variables, 2 system values.
  connect(objEventLabelEdit.get(), &LabelEditLab::TextChanged, this,
          ui::guarded([this](Integer i, const std::string&, const std::string& t) { Typed_Value(0, i, t); }));
  connect(objVariableLabelEdit.get(), &LabelEditLab::TextChanged, this,
          ui::guarded([this](Integer i, const std::string&, const std::string& t) { Typed_Value(1, i, t); }));
  connect(objSPWLabelEdit.get(), &LabelEditLab::TextChanged, this,
          ui::guarded([this](Integer i, const std::string&, const std::string& t) { Typed_Value(2, i, t); }));
  {
    // The text is set with signals blocked and the handler is called directly. That way it runs
    // exactly once, even when the text already reads "8" and textChanged would not fire.
    const QSignalBlocker quiet(txt_cv3);
    txt_cv3->setText("8");
  }
  // This sets the ramp interval and the spin bar from the preset 8.
  txt_cv3_Change();
  // The window is reset before AfterSimStart, so listeners start from the reset values.
  Init_Sim_Window();
  emit AfterSimStart();
}

void frm_Sim_Fahrpult::Init_Sim_Window() {
  // All 29 function buttons start switched off and unpainted. Sim_Keys itself is not touched here.
  for (int i = 0; i < 29; ++i) {
    ui::set_caption(cmd_func[static_cast<std::size_t>(i)], "F" + std::to_string(i));
    Func_State[static_cast<std::size_t>(i)] = 0;
    Paint(cmd_func[static_cast<std::size_t>(i)], button_face_);
  }
  // The values first, so that the speed shown at once is the reset one.
  sim_cab::Reset_Sim_Values();
  // When the slider already sits at 255, setValue emits no valueChanged, so Speed_Changed is
  // called directly. Either way it runs once and starts Timer2_.
  if (sli_speed->value() != 255) sli_speed->setValue(255);
  else Speed_Changed();
  for (int i = 0; i < 16; ++i) {
    const auto u = static_cast<std::size_t>(i);
    ui::set_caption(LabEvent[u], "Event" + std::to_string(i + 1));
    Lab_FA[u]->setToolTip(kOutputTip);
    ProgressBar1[u]->setToolTip(kOutputTip);
    LabEvent[u]->setToolTip(kEventTip);
    lab_event[u]->setToolTip(kEventTip);
  }
  ui::set_caption(cmd_notstop, Txt(103));
  Paint(cmd_notstop, button_face_);
  ui::set_caption(cmd_richtung, Txt(532));
  Paint(cmd_richtung, Light_Green());
  // Direction 0 goes with the green button, the same pairing cmd_richtung_Click uses.
  Cab_Direction = 0;
  ui::set_caption(cmd_MAN, Txt(103));
  ui::set_caption(cmd_Fahrsound, Txt(103));
  ui::set_caption(Frame1, Txt(314));
  ui::set_caption(Frame4, Txt(242));
  ui::set_caption(Frame7, Txt(90));
  ui::set_caption(Frame9, Txt(535));
  ui::set_caption(Fra_Debug, Txt(534));
  ui::set_caption(LabWerte[6], Txt(536));
  for (int i : kValueLabels) Show_Value(i);
  Update_Outputs();
  Update_Events();
  Update_Variables();
  // Redraws the direction labels and both speed displays from the reset values.
  Calc_Speed_Direction();
}

// The mixer is made on the first call that finds a factory and gets an object back. If either is
// missing, the call returns nullptr and the next call tries again.
Sim_Mixer* frm_Sim_Fahrpult::Init_WavPlayer() {
  if (!WavPlayer) {
    const auto& factory = common_ctx().Sim_Mixer_Factory;
    if (!factory) return nullptr;
    WavPlayer = factory();
    if (!WavPlayer) return nullptr;
    QPointer<frm_Sim_Fahrpult> self(this);
    // The callback holds a QPointer, so notifications that arrive after the window is destroyed
    // are dropped.
    WavPlayer->Init([self](Long event) {
      if (self) self->DirectXEvent8_DXCallback(event);
    });
  }
  return WavPlayer.get();
}

void frm_Sim_Fahrpult::DirectXEvent8_DXCallback(Long event) {
  // Notifications that arrive before Init_WavPlayer or after Unload dropped the mixer are ignored.
  if (!WavPlayer) return;
  try {
    WavPlayer->WPCallback(event);
  } catch (...) {
    // The script then no longer waits for its sounds.
    WavPlayer->set_WP_Failed(true);
  }
}

void frm_Sim_Fahrpult::Show_Value(int i) {
  // Indices without a value label are ignored, for example 2, which no row shows.
  if (i < 0 || i >= static_cast<int>(lab_SPW.size()) || !lab_SPW[static_cast<std::size_t>(i)]) return;
  lab_SPW[static_cast<std::size_t>(i)]->setText(num(common_ctx().Sim_Values[static_cast<std::size_t>(i)]));
}

// A close is always accepted. Unload ignores a second call.
void frm_Sim_Fahrpult::closeEvent(QCloseEvent* e) {
  Unload();
  e->accept();
}

void frm_Sim_Fahrpult::Unload() {
  // Win_Closing_ is set first. This makes a repeated call return, and it keeps the handlers that
  // run during shutdown from restarting Timer2_.
  if (Win_Closing_) return;
  Win_Closing_ = true;
  // Listeners hear BeforeSimStop while the mixer still exists.
  emit BeforeSimStop();
  Timer2_.stop();
  if (WavPlayer) {
    // StreamEnded is cleared before StopPlaying, so stopping the mixer sends no stream-end
    // notification back into this window.
    WavPlayer->StreamEnded = nullptr;
    WavPlayer->StopPlaying();
    WavPlayer->Clear_All_Streams();
    // Drops only this window's share of the mixer.
    WavPlayer.reset();
  }
  for (auto* editor : {objEventLabelEdit.get(), objVariableLabelEdit.get(), objSPWLabelEdit.get()}) editor->SetText();
  emit AfterSimStop();
}

// Both roles are set, so push buttons (Button) and auto-filled labels (Window) take the colour.
void frm_Sim_Fahrpult::Paint(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Button, c);
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

void frm_Sim_Fahrpult::Speed_Changed() {
  // Knob value 55 gives speed 255 − 55 = 200.
  Slider_Speed = static_cast<Integer>(255 - sli_speed->value());
  Calc_Speed_Direction();
  // Each input restarts the ramp timer, so the ramp follows a change without waiting.
  if (!Win_Closing_) Timer2_.start();
}

void frm_Sim_Fahrpult::Show_Direction_Labels() {
  const auto& c = common_ctx();
  // Direction 0 counts as forward and is shown green; any other value is shown red. The set
  // direction comes from Sim_Eff_Dir, the actual one from Sim_Values[9].
  const bool soll_fwd = c.Sim_Eff_Dir == 0;
  ui::set_caption(lab_sollrichtung, Txt(soll_fwd ? 280 : 281));
  Paint(lab_sollrichtung, soll_fwd ? Light_Green() : Light_Red());
  const bool ist_fwd = c.Sim_Values[9] == 0;
  ui::set_caption(lab_istrichtung, Txt(ist_fwd ? 280 : 281));
  Paint(lab_istrichtung, ist_fwd ? Light_Green() : Light_Red());
}

void frm_Sim_Fahrpult::Calc_Speed_Direction() {
  sim_cab::Calc_Speed_Direction(Slider_Speed, Cab_Direction);
  const Integer s = common_ctx().Sim_Eff_Speed;
  Show_Direction_Labels();
  lab_SPW[1]->setText(num(s));
  // The speed is shown scaled to 0..126. s = 255 shows 126, and s = 100 shows Int(49.4) = 49.
  lab_speed->setText(num(static_cast<long long>(vb::Int(s * 126.0 / 255.0))));
}

void frm_Sim_Fahrpult::Timer2_Timer() {
  // Stopped first and restarted last, so two ticks lie the interval plus the tick's own time
  // apart.
  Timer2_.stop();
  const auto& project = common_ctx().AktProject;
  std::unique_ptr<DieselSet_Record> diesel;
  // Without a project, Ramp_Tick gets a null diesel record.
  if (project) diesel = std::make_unique<DieselSet_Record>(project->Get_DieselSet_Rec(4));
  // Saved before the ramp so the line below can put it back.
  const Integer diesel_step = common_ctx().Sim_Values[5];
  sim_cab::Ramp_Tick(diesel.get());
  // Without a sound project the decoder's diesel step is not simulated: it keeps what it holds.
  if (!script_host().Cab_Shows_Diesel_Step()) common_ctx().Sim_Values[5] = diesel_step;
  else if (const auto own = script_host().Sim_Diesel_Step()) common_ctx().Sim_Values[5] = *own;
  Show_Value(0);
  Show_Value(5);
  Calc_Speed_Direction();
  Update_Outputs();
  Update_Events();
  Update_Variables();
  if (!Win_Closing_) Timer2_.start();
}

void frm_Sim_Fahrpult::Update_Outputs() {
  const auto& out = common_ctx().Sim_Outputs;
  for (std::size_t i = 0; i < ProgressBar1.size(); ++i) {
    // A variable's value may exceed the bar: it shows full.
    const int v = std::clamp<int>(out[i], 0, 31);
    // Only changed values are written, so unchanged bars are not redrawn on every tick.
    if (ProgressBar1[i]->value() != v) ProgressBar1[i]->setValue(v);
  }
}

void frm_Sim_Fahrpult::Update_Events() {
  const auto& ev = common_ctx().Sim_Events;
  for (std::size_t i = 0; i < lab_event.size(); ++i) {
    const Long v = ev[i];
    // Values 0..2 show texts 225..227 of the text table. Any other value shows as a number, for
    // example 5 as "5" and −1 as "−1".
    const std::string text = v >= 0 && v <= 2 ? Txt(225 + static_cast<int>(v)) : std::to_string(v);
    ui::set_caption(lab_event[i], text);
  }
}

void frm_Sim_Fahrpult::Update_Variables() {
  const auto& var = common_ctx().Sim_Variables;
  for (std::size_t i = 0; i < lab_var.size(); ++i) lab_var[i]->setText(num(var[i]));
}

void frm_Sim_Fahrpult::cmd_richtung_Click() {
  // The direction toggles between 0 and 1. Calc_Speed_Direction then works out the effective
  // direction.
  if (Cab_Direction == 1) {
    Cab_Direction = 0;
    Paint(cmd_richtung, Light_Green());
    ui::set_caption(cmd_richtung, Txt(532));
  } else {
    Cab_Direction = 1;
    Paint(cmd_richtung, Light_Red());
    ui::set_caption(cmd_richtung, Txt(533));
  }
  Calc_Speed_Direction();
  if (!Win_Closing_) Timer2_.start();
}

void frm_Sim_Fahrpult::cmd_notstop_Click() {
  auto& c = common_ctx();
  // A second press only clears the stop; the speed stays at 0 until the slider moves.
  if (c.Sim_Lok_Stop) {
    c.Sim_Lok_Stop = false;
    Paint(cmd_notstop, button_face_);
    ui::set_caption(cmd_notstop, Txt(103));
    return;
  }
  c.Sim_Lok_Stop = true;
  Paint(cmd_notstop, Light_Red());
  ui::set_caption(cmd_notstop, "STOP");
  // setValue runs Speed_Changed at once. The values below are zeroed after it, so the labels show
  // the zeros at the next tick.
  sli_speed->setValue(255);
  c.Sim_Values[10] = 0;
  c.Sim_Values[9] = 0;
  c.Sim_Values[1] = 0;
  c.Sim_Values[0] = 0;
  c.Sim_Eff_Speed = 0;
  c.Sim_Eff_Dir = 0;
}

void frm_Sim_Fahrpult::cmd_MAN_Click() {
  // Toggles between 0 and 1. In this file only the MAN button shows the state.
  Man_State = Man_State == 0 ? 1 : 0;
  Paint(cmd_MAN, Man_State ? Light_Red() : button_face_);
  ui::set_caption(cmd_MAN, Txt(Man_State ? 173 : 103));
}

void frm_Sim_Fahrpult::cmd_func_Click(int i) {
  if (i < 0 || i > 28) return;
  auto& c = common_ctx();
  auto& state = Func_State[static_cast<std::size_t>(i)];
  // The function number is mapped to its key slot in Sim_Keys through Func_To_Key.
  const auto key = static_cast<std::size_t>(sim_cab::Func_To_Key(i));
  state = state ? 0 : 1;
  c.Sim_Keys[key] = state;
  Paint(cmd_func[static_cast<std::size_t>(i)], state ? Light_Green() : button_face_);
  const Long k = script_host().Get_CV_Wert(kCvDrivingSoundKey);
  // CV 310 names the function coupled to the driving sound. When that function's state and the
  // sound state differ, the sound is toggled. Example: k = 3, sound off. A click on F3 sets
  // Func_State[3] = 1 ≠ 0, so cmd_Fahrsound_Click sets the sound to 1. Its own check then finds
  // both at 1 and stops. A k outside 0..28 couples nothing.
  if (k >= 0 && k < 29 && Func_State[static_cast<std::size_t>(k)] != c.Sim_Values[2]) cmd_Fahrsound_Click();
}

void frm_Sim_Fahrpult::cmd_Fahrsound_Click() {
  auto& c = common_ctx();
  c.Sim_Values[2] = c.Sim_Values[2] != 0 ? 0 : 1;
  Paint(cmd_Fahrsound, c.Sim_Values[2] ? Light_Green() : button_face_);
  ui::set_caption(cmd_Fahrsound, Txt(c.Sim_Values[2] ? 173 : 103));
  const Long k = script_host().Get_CV_Wert(kCvDrivingSoundKey);
  // The mirror of the coupling in cmd_func_Click. After one toggle both agree, so the two handlers
  // call each other only once.
  if (k >= 0 && k < 29 && Func_State[static_cast<std::size_t>(k)] != c.Sim_Values[2]) cmd_func_Click(static_cast<int>(k));
}

void frm_Sim_Fahrpult::cmd_reed_Click(int i) {
  auto& c = common_ctx();
  const auto u = static_cast<std::size_t>(i);
  // Pressing sets the input and its latch; releasing clears only the input. This window never
  // clears the latch.
  if (c.Sim_Reed[u]) {
    c.Sim_Reed[u] = false;
    Paint(cmd_reed[u], button_face_);
  } else {
    c.Sim_Reed[u] = true;
    c.Sim_Reed_Latch[u] = true;
    Paint(cmd_reed[u], Light_Red());
  }
}

// Spin value 248 writes "8", which runs txt_cv3_Change through textChanged.
void frm_Sim_Fahrpult::spn_cv3_Change() { txt_cv3->setText(num(256 - spn_cv3->value())); }

void frm_Sim_Fahrpult::txt_cv3_Change() {
  const QString text = txt_cv3->text();
  // An empty field is left as it is, so the user can clear it while typing.
  if (text.isEmpty()) return;
  if (!digits_only(text)) {
    const QSignalBlocker quiet(txt_cv3);
    // Non-digit text is replaced, without a new change signal, by the last accepted value.
    txt_cv3->setText(last_cv3_);
    return;
  }
  // More than six digits are taken as 1000000 before parsing, which cannot overflow; the clamp
  // below makes that 255.
  const long long typed = text.size() > 6 ? 1000000 : text.toLongLong();
  const int value = static_cast<int>(std::clamp<long long>(typed, 1, 255));
  // Out-of-range or padded input is rewritten: "0" becomes "1", "300" becomes "255", "007" becomes
  // "7".
  if (num(value) != text) {
    const QSignalBlocker quiet(txt_cv3);
    txt_cv3->setText(num(value));
  }
  last_cv3_ = num(value);
  {
    const QSignalBlocker quiet(spn_cv3);
    spn_cv3->setValue(256 - value);
  }
  // The ramp interval is CV 3 × 3 ms: 8 gives 24 ms, 255 gives 765 ms.
  Timer2_.set_interval(value * 3);
}

void frm_Sim_Fahrpult::Typed_Value(int kind, Integer index, const std::string& new_text) {
  const double v = vb::Val(new_text);
  // vb::Val reads the leading number. Values outside 0..255 are ignored, and then the label is not
  // changed.
  if (v < 0 || v > 255) return;
  auto& c = common_ctx();
  const auto i = static_cast<std::size_t>(index);
  QLabel* label = nullptr;
  if (kind == 0 && i < c.Sim_Events.size()) {
    c.Sim_Events[i] = static_cast<Long>(v);
    label = lab_event[i];
  } else if (kind == 1 && i < c.Sim_Variables.size()) {
    c.Sim_Variables[i] = static_cast<Integer>(v);
    label = lab_var[i];
  } else if (kind == 2 && i < c.Sim_Values.size() && lab_SPW[i]) {
    c.Sim_Values[i] = static_cast<Integer>(v);
    label = lab_SPW[i];
  }
  // The label keeps the typed text rather than the stored number. An index without an array slot
  // or label changes nothing.
  if (label) ui::set_caption(label, new_text);
}

bool frm_Sim_Fahrpult::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    // The press still reaches the frame; only the focus moves.
    if (watched == Fra_Debug) {
      // Ends an open edit.
      pic_nix->setFocus();
      return false;
    }
    // Finds the pair whose name or value label was pressed. Slots with a null value label are
    // skipped, which covers the LabWerte indices that have no row.
    const auto find = [watched](const auto& names, const auto& values) -> int {
      for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && (watched == values[i] || watched == names[i])) return static_cast<int>(i);
      return -1;
    };
    if (const int i = find(LabEvent, lab_event); i >= 0) {
      ui::run_guarded([&] { objEventLabelEdit->MouseClick(lab_event[static_cast<std::size_t>(i)], static_cast<Integer>(i)); });
      // The press opens the editor on the value label, even when the name label was pressed, and
      // is consumed.
      return true;
    }
    if (const int i = find(LabVar, lab_var); i >= 0) {
      ui::run_guarded([&] { objVariableLabelEdit->MouseClick(lab_var[static_cast<std::size_t>(i)], static_cast<Integer>(i)); });
      return true;
    }
    if (const int i = find(LabWerte, lab_SPW); i >= 0) {
      ui::run_guarded([&] { objSPWLabelEdit->MouseClick(lab_SPW[static_cast<std::size_t>(i)], static_cast<Integer>(i)); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}
