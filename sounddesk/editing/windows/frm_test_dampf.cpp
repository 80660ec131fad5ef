/*
 * Builds, runs and tears down the set preview window. The constructor lays out every control in
 * twips and connects each signal, timer tick and group button through the guarded wrappers.
 * Show_Preview keeps one window alive, makes a new one when the set kind changes, and calls
 * Form_Load before showing it. Form_Load fills the volume sliders and info labels from the current
 * loco set and loads the standing sound, and Set_Selection loads the chuff buffers of the chosen
 * steam set. The speed slider starts Timer2, which moves Speed_Pos one position per tick and
 * starts or stops Timer1, which plays the chuffs. Form_Unload stops every timer and stream once,
 * whether it is reached from closeEvent or from the destructor.
 */
#include "sounddesk/editing/windows/frm_test_dampf.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <map>

#include "common/project/Module_ksq.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/qt_text.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/window_placement.h"
#include "sounddesk/editing/set_editor.h"
#include "sounddesk/editing/set_preview.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// The QPointer goes null once the window deletes itself on close, so the next Show_Preview builds
// a fresh one.
QPointer<frm_test_dampf> preview_window;

constexpr Integer kErrorSound = 258;  // the system sound a chuff without sample plays

const char* const kAblCaptions[4] = {"Standgeräusch", "Bremsen", "Entwässern", "Anfahrpfiff"};

QString style_rgb(int r, int g, int b) { return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b); }
// kHasSample colours the buttons of entries whose sample number is in range, and kNoSample colours
// the others. Each is built once, on first use.
const QString& kHasSample() {
  static const QString s = style_rgb(100, 255, 100);
  return s;
}
const QString& kNoSample() {
  static const QString s = style_rgb(200, 200, 200);
  return s;
}

// Returns "" for any number outside 1..kSampleCount-1, and Create_Buffer turns that into a null
// buffer. Project samples are looked up under the project folder.
std::string sample_file(Integer n) {
  const auto& c = ctx();
  if (n <= 0 || n >= kSampleCount) return {};
  const Sample_Rec& r = c.Samples[static_cast<std::size_t>(n)];
  // System sounds keep their full folder.
  if (n >= kFirstSystemSound) return r.PFAD + r.NAME;
  return c.Prj_Dir + r.PFAD + r.NAME;
}

// A volume slider holds 9 minus the element's volume index. Volume index 3, for example, sits at
// position 6, and index 0 is the right end.
QSlider* volume_slider(QWidget* parent, const char* name, int i, int left, int top) {
  auto* s = ui::make_twips<QSlider>(parent, ui::indexed_name(name, i), left, top, 1200, 285);
  s->setOrientation(Qt::Horizontal);
  s->setRange(0, 9);
  s->setPageStep(1);
  return s;
}

}  // namespace

frm_test_dampf::frm_test_dampf(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_test_dampf");
  setWindowTitle(QStringLiteral("Dampf-Set vorhören"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips::to_px(13500), twips::to_px(7800));

  Frame1 = ui::make_twips<QGroupBox>(this, "Frame1", 120, 120, 4200, 1020);
  Slider1 = ui::make_twips<QSlider>(Frame1, "Slider1", 120, 300, 2400, 375);
  Slider1->setOrientation(Qt::Horizontal);
  // Slider1 indexes DSets in steam mode and DiSets in diesel mode, so only the first 32 sets can
  // be chosen.
  Slider1->setRange(0, 31);
  Slider1->setPageStep(1);
  lab_name = ui::make_twips<QLabel>(Frame1, "lab_name", 2640, 300, 1440, 600);
  lab_name->setWordWrap(true);

  Frame4 = ui::make_twips<QGroupBox>(this, "Frame4", 120, 1260, 1920, 5760);
  sld_speed = ui::make_twips<QSlider>(Frame4, "sld_speed", 600, 300, 600, 4200);
  sld_speed->setOrientation(Qt::Vertical);
  // Position 100 is standstill, and each lower position is a higher speed.
  sld_speed->setRange(0, 100);
  sld_speed->setTickInterval(10);
  sld_speed->setTickPosition(QSlider::TicksBothSides);
  // 100 (standstill) at the top, as the value runs from the highest speed up to standstill.
  sld_speed->setInvertedAppearance(true);
  lab_speed = ui::make_twips<QLabel>(Frame4, "lab_speed", 120, 4620, 1680, 255);
  lab_speed->setAlignment(Qt::AlignCenter);
  cmd_anz = ui::make_twips<QPushButton>(Frame4, "cmd_anz", 120, 5040, 1680, 495);

  Frame5 = ui::make_twips<QGroupBox>(this, "Frame5", 2160, 1260, 2160, 900);
  ui::set_caption(Frame5, "CV3/CV4");
  txt_cv3 = ui::make_twips<QLineEdit>(Frame5, "txt_cv3", 120, 360, 1080, 315);
  spn_cv3 = ui::make_twips<QSpinBox>(Frame5, "spn_cv3", 1320, 360, 720, 315);
  // The spin box shows 256 minus the CV3 value typed in txt_cv3, so a value of 20 shows as 236.
  spn_cv3->setRange(1, 255);
  spn_cv3->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

  Label1 = ui::make_twips<QLabel>(this, "Label1", 2160, 2400, 2160, 1200);
  Label1->setWordWrap(true);
  ui::set_caption(Label1, "Fahr- sound leider noch nicht möglich.");

  // The single sounds: function keys in the first column, generators, inputs and the schedule
  // sounds in the second; each row a button, its volume slider (0 dB at the right) and its info.
  auto db_labels = [this](int left) {
    ui::make_twips<QLabel>(this, QStringLiteral("lab_db_%1").arg(left), left, 120, 600, 255)->setText("-27 dB");
    auto* right = ui::make_twips<QLabel>(this, QStringLiteral("lab_0db_%1").arg(left), left + 600, 120, 600, 255);
    right->setText("0 dB");
    right->setAlignment(Qt::AlignRight);
  };
  // Rows are 330 twips apart from a top of 420. Column a holds F0..F19, and its last row starts at
  // 420 + 330 × 19 = 6690.
  constexpr int kRow = 330, kTop = 420;
  const int col_a = 4440, col_b = 8880;
  db_labels(col_a + 720);
  for (int i = 0; i < 20; ++i) {
    const int top = kTop + kRow * i;
    cmd_play_f[i] = ui::make_twips<QPushButton>(this, ui::indexed_name("cmd_play_f", i), col_a, top, 660, 300);
    cmd_play_f[i]->setText(QStringLiteral("F%1").arg(i));
    sld_F_V[i] = volume_slider(this, "sld_F_V", i, col_a + 720, top);
    lab_f_info[i] = ui::make_twips<QLabel>(this, ui::indexed_name("lab_f_info", i), col_a + 2000, top, 2280, 285);
  }
  db_labels(col_b + 1620);
  int row = 0;
  // The post-increment stacks the three groups of column b: Z on rows 0..7, R on rows 8..11 and
  // the schedule sounds on rows 12..15.
  auto next_top = [&row] { return kTop + kRow * row++; };
  for (int i = 0; i < 8; ++i) {
    const int top = next_top();
    cmd_play_z[i] = ui::make_twips<QPushButton>(this, ui::indexed_name("cmd_play_z", i), col_b, top, 1500, 300);
    cmd_play_z[i]->setText(QStringLiteral("Z%1").arg(i + 1));
    sld_Z_V[i] = volume_slider(this, "sld_Z_V", i, col_b + 1620, top);
    lab_z_info[i] = ui::make_twips<QLabel>(this, ui::indexed_name("lab_z_info", i), col_b + 2900, top, 1620, 285);
  }
  for (int i = 0; i < 4; ++i) {
    const int top = next_top();
    cmd_play_r[i] = ui::make_twips<QPushButton>(this, ui::indexed_name("cmd_play_r", i), col_b, top, 1500, 300);
    cmd_play_r[i]->setText(QStringLiteral("R%1").arg(i + 1));
    sld_R_V[i] = volume_slider(this, "sld_R_V", i, col_b + 1620, top);
    lab_r_info[i] = ui::make_twips<QLabel>(this, ui::indexed_name("lab_r_info", i), col_b + 2900, top, 1620, 285);
  }
  for (int i = 0; i < 4; ++i) {
    const int top = next_top();
    cmd_abl[i] = ui::make_twips<QPushButton>(this, ui::indexed_name("cmd_abl", i), col_b, top, 1500, 300);
    ui::set_caption(cmd_abl[i], kAblCaptions[i]);
    sld_A_V[i] = volume_slider(this, "sld_A_V", i, col_b + 1620, top);
  }
  cmd_ok = ui::make_twips<QPushButton>(this, "cmd_ok", 11880, 7200, 1440, 420);
  ui::set_caption(cmd_ok, "Schließen");

  timer1_.on_timeout = [this] { ui::run_guarded([this] { Timer1_Timer(); }); };
  timer2_.on_timeout = [this] { ui::run_guarded([this] { Timer2_Timer(); }); };

  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { close(); }));
  connect(Slider1, &QSlider::valueChanged, this, ui::guarded([this](int) { Slider1_Change(); }));
  connect(sld_speed, &QSlider::valueChanged, this, ui::guarded([this](int) { sld_speed_Change(); }));
  connect(txt_cv3, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_cv3_Change(); }));
  connect(spn_cv3, &QSpinBox::valueChanged, this, ui::guarded([this](int) { spn_cv3_Change(); }));
  // Each lambda captures its group and index by value, so every button and slider reports its own
  // entry. Schedule buttons go to cmd_abl_Click, because its first entry is the looping standing
  // sound.
  auto wire = [this](auto& buttons, auto& sliders, Group g) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      connect(buttons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
              ui::guarded([this, g, i](bool) { g == Group_A ? cmd_abl_Click(i) : cmd_play_Click(g, i); }));
      connect(sliders[static_cast<std::size_t>(i)], &QSlider::valueChanged, this,
              ui::guarded([this, g, i](int) { sld_V_Change(g, i); }));
    }
  };
  wire(cmd_play_f, sld_F_V, Group_F);
  wire(cmd_play_z, sld_Z_V, Group_Z);
  wire(cmd_play_r, sld_R_V, Group_R);
  wire(cmd_abl, sld_A_V, Group_A);
}

// If closeEvent has already run Form_Unload, the unloaded_ flag makes this second call do nothing.
frm_test_dampf::~frm_test_dampf() { Form_Unload(); }

// The kind is set before Form_Load, because Set_Selection inside it branches on Diesel_Preview.
// The window is centred only when it is first made. Form_Activate is also called directly, so the
// captions follow the kind at once.
frm_test_dampf* frm_test_dampf::Show_Preview(Integer kind, QWidget* owner) {
  if (preview_window && preview_window->Diesel_Preview != kind) {
    preview_window->Form_Unload();
    delete preview_window.data();
  }
  if (!preview_window) {
    preview_window = new frm_test_dampf(owner);
    preview_window->Diesel_Preview = kind;
    preview_window->Form_Load();
    if (owner) mod_monitor::Center_On_Owner_Side(owner, preview_window);
  }
  preview_window->show();
  preview_window->raise();
  preview_window->Form_Activate();
  return preview_window.data();
}

frm_test_dampf* frm_test_dampf::Instance() { return preview_window.data(); }

// Uses at(), so an entry index of 480 or more throws. The 480 entries are 10 steps × 3 levels × 16
// slots, which are the ranges Set_Selection clamps to.
const cls_WavStreams::Ptr& frm_test_dampf::Chuff_Buffer(Integer step, Integer level, Integer slot) const {
  return chuff_buffers_.at(Steam_Entry(step, level, slot));
}

const std::string& frm_test_dampf::Chuff_File(Integer step, Integer level, Integer slot) const {
  return chuff_files_.at(Steam_Entry(step, level, slot));
}

// The speed slider is set with its signals blocked, so sld_speed_Change does not start the ramp.
// Chuff_Interval is taken from position 99, the first position below standstill. Setting txt_cv3
// is not blocked, so it runs txt_cv3_Change, which sets spn_cv3 and the ramp interval (9 × 20 =
// 180 ms, if Momentum_Value accepts "20").
void frm_test_dampf::Form_Load() {
  auto& c = ctx();
  player_.Init([this](int e) { player_.WPCallback(e); }, c.Soundcard);
  {
    const QSignalBlocker quiet(sld_speed);
    sld_speed->setValue(100);
  }
  Speed_Pos = 100;
  Chuff_Interval = Chuff_Interval_Of(Speed_Pos - 1);
  lab_speed->setText("STOP");
  txt_cv3->setText("20");
  spn_cv3->setValue(236);
  Last_Chuff = {};
  Prev_Chuff = {};
  Show_Level(2, -1);
  // Show_Level has just set the colour of level 2. This line replaces only its text.
  cmd_anz->setText("H");
  Idle_Playing = false;
  Last_Played = 0;
  cls_Lokset* set = Akt_Sound_Lokset();
  // Slider signals are blocked so that loading never writes volumes back or marks the project
  // modified. Without a loco set, every slider sits at 9 and every button is grey.
  auto show_group = [this, set](Group g, auto& buttons, auto& labels) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      const auto k = static_cast<std::size_t>(i);
      {
        const QSignalBlocker quiet(Volume_Slider(g, i));
        Volume_Slider(g, i)->setValue(set ? 9 - Group_Volume(g, i) : 9);
      }
      const Integer s = set ? Group_Sample(g, i) : 0;
      if (s >= 1 && s < kSampleCount) {
        labels[k]->setText(ui::q(ctx().Samples[static_cast<std::size_t>(s)].INFO));
        buttons[k]->setStyleSheet(kHasSample());
      } else {
        labels[k]->clear();
        buttons[k]->setStyleSheet(kNoSample());
      }
    }
  };
  show_group(Group_F, cmd_play_f, lab_f_info);
  show_group(Group_Z, cmd_play_z, lab_z_info);
  show_group(Group_R, cmd_play_r, lab_r_info);
  // A schedule button without a sample is disabled, and its slider is left as it was. Entry 0 is
  // the standing sound: it is loaded once here, and LoopActive makes it repeat until cmd_abl_Click
  // stops it.
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Integer s = set ? Group_Sample(Group_A, i) : 0;
    const bool has = s >= 1 && s < kSampleCount;
    cmd_abl[k]->setEnabled(has);
    cmd_abl[k]->setStyleSheet(has ? kHasSample() : kNoSample());
    if (!has) continue;
    {
      const QSignalBlocker quiet(sld_A_V[k]);
      sld_A_V[k]->setValue(9 - Group_Volume(Group_A, i));
    }
    if (i == 0) {
      idle_buffer_ = Create_Buffer(sample_file(s));
      if (idle_buffer_) idle_buffer_->LoopActive = true;
    }
  }
  Set_Selection();
}

// Frame5 (CV3) stays visible in both modes. Only the speed controls and Label1 swap.
void frm_test_dampf::Form_Activate() {
  const bool steam = Diesel_Preview == 0;
  ui::set_caption(Frame1, steam ? "Dampf Set" : "Diesel Set");
  ui::set_caption(Frame4, steam ? "Speed" : "");
  Label1->setVisible(!steam);
  sld_speed->setVisible(steam);
  lab_speed->setVisible(steam);
  cmd_anz->setVisible(steam);
}

// The base class handles the event first. Form_Activate then runs on every activation, not only
// the first.
bool frm_test_dampf::event(QEvent* e) {
  const bool handled = QDialog::event(e);
  if (e->type() == QEvent::WindowActivate) ui::run_guarded([this] { Form_Activate(); });
  return handled;
}

// Form_Unload runs before the base close. WA_DeleteOnClose then deletes the window, and the
// destructor's call finds it already unloaded.
void frm_test_dampf::closeEvent(QCloseEvent* e) {
  ui::run_guarded([this] { Form_Unload(); });
  QDialog::closeEvent(e);
}

// The timers stop first, so no chuff tick can start a stream while the buffers are being stopped.
void frm_test_dampf::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  timer1_.stop();
  timer2_.stop();
  Stop_And_Rewind(idle_buffer_);
  Stop_And_Rewind(oneshot_buffer_);
  for (const auto& b : chuff_buffers_) Stop_And_Rewind(b);
  Idle_Playing = false;
  player_.StopPlaying();
  player_.Clear_All_Streams();
}

// Returns null for an empty path or a failed load. Every caller checks for null before it plays.
cls_WavStreams::Ptr frm_test_dampf::Create_Buffer(const std::string& path) {
  if (path.empty()) return nullptr;
  auto s = std::make_shared<cls_Stream>();
  s->FileName = path;
  if (!player_.Load_Stream(*s)) return nullptr;
  return s;
}

// A finished buffer is rewound only when the player no longer holds it, so the sound starts again
// from the beginning.
void frm_test_dampf::Play_Once(const cls_WavStreams::Ptr& buffer) {
  if (!buffer) return;
  if (!player_.WavStreams.Contains(buffer) && buffer->EndReached) buffer->Rewind();
  player_.Start_Stream(buffer);
}

void frm_test_dampf::Stop_And_Rewind(const cls_WavStreams::Ptr& buffer) {
  if (!buffer) return;
  player_.Stop_Stream(buffer);
  buffer->Rewind();
}

// In diesel mode only the set name is shown. In steam mode an unused set makes Slider1 step down,
// with its signals blocked so this method does not re-enter, until it reaches a used set or 0.
// With STUFEN 2 and SLOTS 3, for example, steps 0..2 × levels 0..2 × slots 0..3 fill 36 entries.
// An entry with no sample gets the error sound.
void frm_test_dampf::Set_Selection() {
  auto& c = ctx();
  if (Diesel_Preview != 0) {
    lab_name->setText(ui::q(c.DiSets[static_cast<std::size_t>(Slider1->value())].NAME));
    return;
  }
  while (c.DSets[static_cast<std::size_t>(Slider1->value())].used == 0 && Slider1->value() > 0) {
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(Slider1->value() - 1);
  }
  const DSet_Rec& d = c.DSets[static_cast<std::size_t>(Slider1->value())];
  lab_name->setText(ui::q(d.NAME));
  for (const auto& b : chuff_buffers_) Stop_And_Rewind(b);
  chuff_buffers_.fill(nullptr);
  chuff_files_.fill({});
  // One load per file; the entries that share it get their own copy to play.
  std::map<std::string, cls_WavStreams::Ptr> loaded;
  const Integer steps = std::clamp<Integer>(d.STUFEN, 0, 9);
  const Integer last_slot = std::clamp<Integer>(d.SLOTS, 0, 15);
  for (Integer step = 0; step <= steps; ++step) {
    for (Integer level = 0; level <= 2; ++level) {
      for (Integer slot = 0; slot <= last_slot; ++slot) {
        const Integer s = Chuff_Sample(d, step, level, slot);
        const std::string file = sample_file(s > 0 ? s : kErrorSound);
        const std::size_t at = Steam_Entry(step, level, slot);
        chuff_files_[at] = file;
        auto found = loaded.find(file);
        // A file that fails to load is stored as null, so later entries that use the same file
        // stay null without another attempt.
        if (found == loaded.end()) found = loaded.emplace(file, Create_Buffer(file)).first;
        // Each entry gets its own stream copied from the shared load, so chuffs from the same file
        // can play and rewind independently.
        if (found->second) chuff_buffers_[at] = std::make_shared<cls_Stream>(*found->second);
      }
    }
  }
}

void frm_test_dampf::Slider1_Change() { Set_Selection(); }

// Returning to 100 only relabels. A ramp that is running, or one restarted by Timer1, still
// carries Speed_Pos up to standstill. Leaving STOP reloads the chuff set first.
void frm_test_dampf::sld_speed_Change() {
  const Integer target = static_cast<Integer>(sld_speed->value());
  if (target == 100) {
    lab_speed->setText("STOP");
    return;
  }
  if (lab_speed->text() == "STOP") Set_Selection();
  lab_speed->setText(ui::q(Speed_Label(target)));
  if (!timer2_.is_active()) timer2_.start();
}

// The ramp moves one position per tick. At 9 × CV3 ms, CV3 20 gives 180 ms per position, so going
// from 100 to 0 takes 18 s. When Speed_Pos reaches 100, Timer1 stops and the chuffs end.
void frm_test_dampf::Timer2_Timer() {
  const Integer target = static_cast<Integer>(sld_speed->value());
  if (Speed_Pos == target) return;
  Speed_Pos += Speed_Pos < target ? 1 : -1;
  Chuff_Interval = Chuff_Interval_Of(Speed_Pos);
  if (Speed_Pos != 100) {
    // A running chuff timer takes the new interval at its next tick, so that a ramp faster than
    // the chuffs never holds them back.
    if (!timer1_.is_active()) timer1_.start(Chuff_Interval);
  } else {
    timer1_.stop();
  }
  if (Speed_Pos == target) timer2_.stop();
}

void frm_test_dampf::Timer1_Timer() {
  // This is where the chuff timer picks up an interval changed by the ramp.
  if (timer1_.interval() != Chuff_Interval) timer1_.start(Chuff_Interval);
  const Integer target = static_cast<Integer>(sld_speed->value());
  // Keeps the ramp ticking while the loco moves, so that Timer2 follows a later slider change.
  if (Speed_Pos < 100 && !timer2_.is_active()) timer2_.start();
  const DSet_Rec& d = ctx().DSets[static_cast<std::size_t>(Slider1->value())];
  const Integer step = Chuff_Step(d, Chuff_Interval);
  const Integer level = Chuff_Level(Speed_Pos, target);
  // Prev_Chuff is the chuff from two ticks back. With ticks A, B, C, tick C stops A, so each chuff
  // may overlap the next but is cut when the one after that starts. Level 3 means there is no such
  // chuff.
  if (Prev_Chuff.level < 3) Stop_And_Rewind(Chuff_Buffer(Prev_Chuff.step, Prev_Chuff.level, Prev_Chuff.slot));
  Play_Once(Chuff_Buffer(step, level, Chuff_Slot));
  Show_Level(level, step);
  Prev_Chuff = Last_Chuff;
  Last_Chuff = {step, level, Chuff_Slot};
  ++Chuff_Slot;
  // The slot cycles over the set's slots. With SLOTS 3 it runs 0, 1, 2, 3, 0.
  if (Chuff_Slot > std::clamp<Integer>(d.SLOTS, 0, 15)) Chuff_Slot = 0;
}

void frm_test_dampf::Show_Level(Integer level, Integer step) {
  // The text is the level letter followed by step + 1. Form_Load's step of -1 therefore shows 0.
  cmd_anz->setText(QString::fromLatin1(Level_Letter(level)) + QString::number(step + 1));
  cmd_anz->setStyleSheet(QStringLiteral("background-color: %1;").arg(Colour_Of(Level_Colour(level))));
}

// Input that Momentum_Value rejects is left as typed and changes nothing. Otherwise the text is
// rewritten to the plain number only if it differs, with signals blocked to avoid a loop. The spin
// box gets 256 − v, and the ramp interval becomes 9 × v ms.
void frm_test_dampf::txt_cv3_Change() {
  const std::optional<Integer> v = Momentum_Value(txt_cv3->text().toStdString());
  if (!v) return;
  const QString shown = QString::number(*v);
  if (txt_cv3->text() != shown) {
    const QSignalBlocker quiet(txt_cv3);
    txt_cv3->setText(shown);
  }
  {
    const QSignalBlocker quiet(spn_cv3);
    spn_cv3->setValue(256 - *v);
  }
  timer2_.set_interval(9 * *v);
}

// Setting the text fires txt_cv3_Change, which does the rest. Spin value 246, for example, gives
// CV3 10 and a 90 ms ramp step.
void frm_test_dampf::spn_cv3_Change() { txt_cv3->setText(QString::number(256 - spn_cv3->value())); }

namespace {

// Runs f on the element of a group of the current loco set; what f gives, or fallback without a
// loco set.
template <class F, class R>
R with_group(frm_test_dampf::Group group, F f, R fallback) {
  // Without a loco set the fallback is returned, and f never runs.
  cls_Lokset* set = Akt_Sound_Lokset();
  if (!set) return fallback;
  switch (group) {
    case frm_test_dampf::Group_F: return f(set->FTasten);
    case frm_test_dampf::Group_Z: return f(set->ZufGen);
    case frm_test_dampf::Group_R: return f(set->ReedSounds);
    case frm_test_dampf::Group_A: return f(set->AblaufSounds);
  }
  return fallback;
}

}  // namespace

Integer frm_test_dampf::Group_Sample(Group group, int i) const {
  return with_group(group, [i](auto& element) { return element.Sample(static_cast<Integer>(i)); }, Integer{0});
}

Integer frm_test_dampf::Group_Volume(Group group, int i) const {
  return with_group(group, [i](auto& element) { return element.Volume(static_cast<Integer>(i)); }, Integer{0});
}

// The bool is only there to give with_group a return type.
void frm_test_dampf::Set_Group_Volume(Group group, int i, Integer v) {
  with_group(group, [i, v](auto& element) {
    element.set_Volume(static_cast<Integer>(i), v);
    return true;
  }, false);
}

// at() throws for an index past the end of the group's array.
QSlider* frm_test_dampf::Volume_Slider(Group group, int i) const {
  const auto k = static_cast<std::size_t>(i);
  switch (group) {
    case Group_F: return sld_F_V.at(k);
    case Group_Z: return sld_Z_V.at(k);
    case Group_R: return sld_R_V.at(k);
    case Group_A: return sld_A_V.at(k);
  }
  return nullptr;
}

// Only one single sound plays at a time: the previous one is stopped, and each click loads the
// file anew. Last_Played keeps only the index, not the group.
void frm_test_dampf::cmd_play_Click(Group group, int i) {
  const Integer s = Group_Sample(group, i);
  if (s <= 0 || s >= kSampleCount) return;
  Stop_And_Rewind(oneshot_buffer_);
  oneshot_buffer_ = Create_Buffer(sample_file(s));
  if (oneshot_buffer_) {
    oneshot_buffer_->Live_Volume_db(Group_Volume(group, i));
    Play_Once(oneshot_buffer_);
  }
  Last_Played = static_cast<Integer>(i);
}

// Entry 0 toggles the looping standing sound and shows red while it plays. The other entries play
// as single sounds. Idle_Playing is set even when no standing buffer was loaded.
void frm_test_dampf::cmd_abl_Click(int i) {
  if (i > 0) {
    cmd_play_Click(Group_A, i);
    return;
  }
  if (Idle_Playing) {
    Stop_And_Rewind(idle_buffer_);
    cmd_abl[0]->setStyleSheet(kHasSample());
    Idle_Playing = false;
    return;
  }
  if (idle_buffer_) {
    idle_buffer_->Live_Volume_db(Group_Volume(Group_A, 0));
    player_.Start_Stream(idle_buffer_);
  }
  cmd_abl[0]->setStyleSheet(style_rgb(255, 0, 0));
  Idle_Playing = true;
}

// Without a loco set, moving a slider changes nothing. Otherwise the element is written, and the
// project marked modified, only when the value differs, so a slider set back to its old value does
// not mark it.
void frm_test_dampf::sld_V_Change(Group group, int i) {
  if (!Akt_Sound_Lokset()) return;
  const Integer v = static_cast<Integer>(9 - Volume_Slider(group, i)->value());
  if (Group_Volume(group, i) != v) {
    Set_Group_Volume(group, i, v);
    Set_Modified(true);
  }
  // For the schedule group, slider 0 adjusts the standing sound while it loops. In every other
  // case the slider adjusts the single sound that is playing.
  if (group == Group_A) {
    if (i == 0 && Idle_Playing) {
      if (idle_buffer_) idle_buffer_->Live_Volume_db(v);
    } else if (oneshot_buffer_) {
      oneshot_buffer_->Live_Volume_db(v);
    }
    return;
  }
  if (i == Last_Played && oneshot_buffer_) oneshot_buffer_->Live_Volume_db(v);
}

}  // namespace sounddesk
