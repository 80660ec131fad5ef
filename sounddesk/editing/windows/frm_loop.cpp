/*
 * Edits one record of the project's Samples in the shared Loop_Editor. Form_Load reads the
 * sample's bytes from its file for the waveform and fills the markers, flags, loop count and event
 * fields. It also finds which function-output slot of the current loco set holds the sample.
 * cmd_ok_Click writes all of this back, together with the loop count of every looping function key
 * that plays the sample, and marks the project changed only when a value differs. The single
 * window is held in open_window; done() drops and deletes it, so each new opening constructs and
 * loads afresh.
 */
#include "sounddesk/editing/windows/frm_loop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/platform/safe_file.h"
#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/wave_view_widget.h"
#include "sounddesk/project/cls_Lokset.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

namespace {

// The one open editor. As a QPointer it reads null once the window is deleted; the destructor and
// done() also clear it.
QPointer<frm_loop> open_window;

// Window limits in twips; below them Form_Resize enlarges the window again.
constexpr int kLoopMinWidth = 15500, kLoopMinHeight = 3000;
// Widths of the marker step buttons and number boxes, and the height of one control row, in twips.
// A marker block is 4 * 420 + 600 = 2280 twips wide.
constexpr int kBtn = 420, kBox = 600, kRow = 315;

// The display bytes of a sample's data read from its file (silence where the file ends early).
std::vector<std::uint8_t> Read_Display(const Sample_Rec& s, const std::string& path) {
  // Any resolution other than 8 counts as 16 bit.
  const bool res16 = s.RES != 8;
  const Long length = std::max<Long>(s.SIZE, 0);
  std::vector<std::uint8_t> raw;
  const auto file = safe_file::read_all(path);
  // DATAPOS is 1-based. A value below 1, or a file that cannot be read, gives no bytes at all.
  if (file && s.DATAPOS >= 1) {
    const std::string& bytes = *file;
    const std::size_t from = static_cast<std::size_t>(s.DATAPOS - 1);
    // Example: DATAPOS 45 and SIZE 1000 at 16 bit read bytes 44 to 2043 of the file. A file of
    // only 1044 bytes yields just the 1000 bytes from 44 on.
    const std::size_t want = static_cast<std::size_t>(length) * (res16 ? 2 : 1);
    if (from < bytes.size()) raw.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + want)));
  }
  // An 8-bit sample the file does not hold draws as zero bytes, a 16-bit one on the zero line.
  if (!res16) raw.resize(static_cast<std::size_t>(length), 0);
  return wave::Display_Data(raw, res16, length);
}

}  // namespace

// Example: code 7 maps to list position 7 and code 255 to position 16. Code 0, codes 16..254 and
// negative codes all fall to position 0.
int Funcein_Position(Integer fa_index) {
  if (fa_index >= 1 && fa_index <= 15) return fa_index;
  return fa_index == 255 ? 16 : 0;
}

// The inverse of Funcein_Position: position 16 gives 255, positions 1..15 give themselves, and 0
// or any other position gives 0.
Integer Funcein_Code(int position) {
  if (position == 16) return 255;
  return position >= 1 && position <= 15 ? static_cast<Integer>(position) : 0;
}

frm_loop::frm_loop(QWidget* parent) : Loop_Editor(parent, true) {
  setObjectName("frm_loop");
  lab_ausgang_ein->setWordWrap(true);
  QWidget* p = panel();
  for (int i = 0; i < 2; ++i) {
    // The event-position boxes sit in the panel. The filter catches their focus loss so that typed
    // positions are checked and stored.
    txt_Event[static_cast<std::size_t>(i)] = ui::make_twips<QLineEdit>(p, QString("txt_Event(%1)").arg(i), 0, 0, 900, kRow);
    txt_Event[static_cast<std::size_t>(i)]->installEventFilter(this);
  }
  cmd_abbruch = ui::make_twips<QPushButton>(this, "cmd_abbruch", 0, 0, 1200, 495);
  cmd_abbruch->setAutoDefault(false);
  ui::set_caption(cmd_abbruch, "Cancel");
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  connect(cmd_abbruch, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_abbruch_Click(); }));
  for (int i = 0; i < 2; ++i)
    connect(cmd_Event_Pos[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            ui::guarded([this, i](bool) { Event_Pos_Shown(i); }));
  // Uses the size the previous window left in the context. Form_Resize then enlarges it to the
  // minimum if needed and lays out every control.
  resize(twips::to_px(ctx().Loop_Window_Width), twips::to_px(ctx().Loop_Window_Height));
  Form_Resize();
}

frm_loop::~frm_loop() {
  // Clears the pointer only while it still names this window, so a newer window stays registered.
  if (open_window == this) open_window = nullptr;
}

frm_loop* frm_loop::Instance() { return open_window.data(); }

// A window that is already open is brought forward and returned as it is. In that case n and modal
// are ignored, and its own sample stays loaded.
frm_loop* frm_loop::Open(Integer n, bool modal, QWidget* parent) {
  if (open_window) {
    open_window->show();
    open_window->raise();
    open_window->activateWindow();
    return open_window.data();
  }
  auto* w = new frm_loop(parent);
  open_window = w;
  // Sample_Nr must be set before Form_Load, which reads this entry of Samples.
  w->Sample_Nr = n;
  w->Form_Load();
  if (modal) {
    // done() schedules deletion, so the guard makes the return value null if the window is already
    // gone after exec.
    QPointer<frm_loop> guard = w;
    w->setModal(true);
    w->exec();
    return guard.data();
  }
  w->setModal(false);
  w->show();
  return w;
}

void frm_loop::Form_Load() {
  auto& c = ctx();
  // at() throws for a number outside Samples.
  const Sample_Rec& s = c.Samples.at(static_cast<std::size_t>(Sample_Nr));
  Begin_Load(Read_Display(s, c.Prj_Dir + s.PFAD + s.NAME), s.SIZE, s.L1, s.L2);
  chk_loop->setChecked(s.LOOP != 0);
  chk_short->setChecked(s.SHORT != 0);
  // A stored loop count outside the combo's entries leaves the combo as Begin_Load set it.
  // combo_Loops_Click applies the chosen entry to the editor.
  if (s.LOOPCNT >= 0 && s.LOOPCNT < combo_Loops->count()) {
    combo_Loops->setCurrentIndex(s.LOOPCNT);
    combo_Loops_Click();
  }
  resize(twips::to_px(c.Loop_Window_Width), twips::to_px(c.Loop_Window_Height));
  Set_Events({s.Event1Pos, s.Event2Pos}, {s.Event1Typ, s.Event2Typ}, {s.Event1Akt, s.Event2Akt});
  // Copies the positions that Set_Events stored into the boxes, which are not filled any other
  // way.
  for (int i = 0; i < 2; ++i) Event_Pos_Shown(i);

  // The function-output slot is searched again on every load. Without a current loco set the
  // choice stays disabled.
  fa_slot_ = 0;
  lokset_ = c.AktLokset;
  combo_funcein->setEnabled(lokset_ != nullptr);
  if (lokset_) {
    cls_sound_fa& fa = As_Sound_Lokset(*lokset_).SoundFAs;
    bool free = false;
    // Scans the six function-output sounds 0..5; when several hold this sample, the last one found
    // wins. A slot with sample 0 is free. With neither a match nor a free slot there is nowhere to
    // store a choice, so the combo is disabled.
    for (Integer k = 0; k <= 5; ++k) {
      // Reading a sound's sample frees the entry of a sample record that is empty by now.
      const Integer n = fa.Sample(k);
      if (n == Sample_Nr && n != 0) {
        combo_funcein->setCurrentIndex(Funcein_Position(fa.FA_Index(k)));
        fa_slot_ = k + 1;
      }
      if (n == 0) free = true;
    }
    if (!free && fa_slot_ == 0) combo_funcein->setEnabled(false);
  }

  // SR codes 1 and 2 mean 11025 and 22050 Hz; every other code is taken as 44100.
  const Long rate = s.SR == 1 ? 11025 : s.SR == 2 ? 22050 : 44100;
  // Samples in half of the preview buffer, which lasts BufferLen + 1 hundredths of a second.
  // Example: BufferLen 9 at 22050 Hz gives 10 * 22050 / 100 = 2205.
  half_len_ = static_cast<Long>(vb::RoundHalfEven(static_cast<double>(c.BufferLen + 1) * rate / 100.0));
  Finish_Load(s.SR, c.Soundcard, half_len_);
}

void frm_loop::Event_Pos_Shown(int i) {
  txt_Event[static_cast<std::size_t>(i)]->setText(QString::number(event_pos_[static_cast<std::size_t>(i)]));
}

bool frm_loop::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    for (int i = 0; i < 2; ++i)
      if (watched == txt_Event[static_cast<std::size_t>(i)]) ui::run_guarded([this, i] { txt_Event_LostFocus(i); });
  return Loop_Editor::eventFilter(watched, event);
}

void frm_loop::txt_Event_LostFocus(int i) {
  QLineEdit* box = txt_Event[static_cast<std::size_t>(i)];
  const double v = vb::Val(box->text().toStdString());
  // Example with length_ 1000: typing 1500 rewrites the box to 999, and a negative value rewrites
  // it to 0. These corrected texts reach event_pos_ only when the box loses focus again. A value
  // in range is stored, with 12.5 rounding half to even to 12, and the waveform is redrawn.
  const Long last = length_ - 1;
  if (v < 0) box->setText("0");
  else if (v > last) box->setText(QString::number(last));
  else {
    event_pos_[static_cast<std::size_t>(i)] = static_cast<Long>(vb::RoundHalfEven(v));
    DrawWave();
  }
}

void frm_loop::cmd_ok_Click() {
  auto& c = ctx();
  Sample_Rec& s = c.Samples.at(static_cast<std::size_t>(Sample_Nr));
  bool changed = false;
  // Assigns only values that differ and notes any change, so OK without edits leaves the project
  // unmodified.
  auto put = [&changed](auto& field, auto value) {
    if (field != value) {
      field = value;
      changed = true;
    }
  };
  put(s.L1, loop_start_);
  put(s.L2, loop_end_);
  put(s.LOOPCNT, loop_count_);
  put(s.LOOP, static_cast<Integer>(chk_loop->isChecked() ? 1 : 0));
  put(s.SHORT, static_cast<Integer>(chk_short->isChecked() ? 1 : 0));
  put(s.Event1Pos, event_pos_[0]);
  put(s.Event2Pos, event_pos_[1]);
  put(s.Event1Typ, event_func_[0]);
  put(s.Event2Typ, event_func_[1]);
  put(s.Event1Akt, event_action_[0]);
  put(s.Event2Akt, event_action_[1]);

  // In every loco set, function keys 0..28 that play this sample with their loop flag set take
  // over the new loop count.
  cls_project& p = Akt_Project();
  for (Long i = 1; i <= p.Loksets.Count(); ++i) {
    cls_FTaste& keys = As_Sound_Lokset(*p.Loksets.Item(i)).FTasten;
    for (Integer k = 0; k <= 28; ++k)
      if (keys.Sample(k) == Sample_Nr && keys.LoopFlag(k) != 0 && keys.LoopCnt(k) != loop_count_) {
        keys.set_LoopCnt(k, loop_count_);
        changed = true;
      }
  }

  // Only the loco set that was current at load time is written, and only when the combo was
  // enabled then.
  if (lokset_ && combo_funcein->isEnabled()) {
    cls_sound_fa& fa = As_Sound_Lokset(*lokset_).SoundFAs;
    const int position = combo_funcein->currentIndex();
    // A sample not yet in a slot takes the lowest-numbered free one: the scan runs from 5 down, so
    // the smallest free k is assigned last. If no slot is free, or the position is 0, nothing is
    // written.
    if (fa_slot_ == 0) {
      for (Integer k = 5; k >= 0; --k)
        if (fa.Sample(k) == 0) fa_slot_ = k + 1;
    } else if (position <= 0) {
      const auto k = static_cast<Integer>(fa_slot_ - 1);
      if (fa.Sample(k) != 0 || fa.FA_Index(k) != 0) changed = true;
      fa.set_Sample(k, 0);
      fa.set_FA_Index(k, 0);
    }
    if (position > 0 && fa_slot_ > 0) {
      const auto k = static_cast<Integer>(fa_slot_ - 1);
      // Example: list position 16 is stored as code 255.
      const Integer code = Funcein_Code(position);
      if (fa.Sample(k) != Sample_Nr || fa.FA_Index(k) != code) changed = true;
      fa.set_Sample(k, Sample_Nr);
      fa.set_FA_Index(k, code);
    }
  }
  if (changed) Set_Modified(true);
  accept();
}

void frm_loop::cmd_abbruch_Click() { reject(); }

// Runs for OK, Cancel, Escape and the close box alike. deleteLater lets the calling handler finish
// before the window is destroyed.
void frm_loop::done(int r) {
  Loop_Editor::done(r);
  if (open_window == this) open_window = nullptr;
  deleteLater();
}

void frm_loop::Form_Resize() {
  int w = static_cast<int>(twips::from_px(width()));
  int h = static_cast<int>(twips::from_px(height()));
  // Too small: back to the limits (a resize from within this handler brings no second call).
  if (w < kLoopMinWidth || h < kLoopMinHeight) {
    w = std::max(w, kLoopMinWidth);
    h = std::max(h, kLoopMinHeight);
    resize(twips::to_px(w), twips::to_px(h));
  }
  auto& c = ctx();
  // Saved so that the next window opens at this size.
  c.Loop_Window_Width = w;
  c.Loop_Window_Height = h;

  // The waveform fills the width and all the space above the panel. OK and Cancel sit at the right
  // of the panel's 1350-twip band.
  ui::place_twips(Pic1, 100, 100, w - 200, h - 1600);
  ui::place_twips(cmd_ok, w - 1500, h - 600, 1200, 495);
  ui::place_twips(cmd_abbruch, w - 1500, h - 1200, 1200, 495);
  ui::place_twips(Frame2, 100, h - 1400, w - 1700, 1350);

  // Controls inside Frame2 keep fixed positions. At the minimum width the panel is 13800 twips
  // wide, and the second event column still fits, ending at 12350 + 1400 = 13750.
  ui::place_twips(Frame1, 0, 60, 1900, 1100);
  for (int k = 0; k < 3; ++k) ui::place_twips(Opt_Zoom[static_cast<std::size_t>(k)], 60, 285 + 255 * k, 1800, 255);
  const int row = 60, anf_left = 1950, end_left = 4300;
  // cmd_anf_minus2, cmd_anf_minus, txt_anf, cmd_anf_plus and cmd_anf_plus2 sit side by side from
  // 1950 and end at 4230, just before the end-marker block at 4300.
  ui::place_twips(cmd_anf_minus2, anf_left, row, kBtn, kRow);
  ui::place_twips(cmd_anf_minus, anf_left + kBtn, row, kBtn, kRow);
  ui::place_twips(txt_anf, anf_left + 2 * kBtn, row, kBox, kRow);
  ui::place_twips(cmd_anf_plus, anf_left + 2 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(cmd_anf_plus2, anf_left + 3 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(cmd_end_minus2, end_left, row, kBtn, kRow);
  ui::place_twips(cmd_end_minus, end_left + kBtn, row, kBtn, kRow);
  ui::place_twips(txt_end, end_left + 2 * kBtn, row, kBox, kRow);
  ui::place_twips(cmd_end_plus, end_left + 2 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(cmd_end_plus2, end_left + 3 * kBtn + kBox, row, kBtn, kRow);
  const int block = 4 * kBtn + kBox;
  ui::place_twips(cmd_anf, anf_left, 535, kBtn, 375);
  ui::place_twips(lab_start, anf_left + kBtn + 50, 535, block - kBtn - 50, 480);
  ui::place_twips(cmd_end, end_left, 535, kBtn, 375);
  ui::place_twips(lab_end, end_left + kBtn + 50, 535, block - kBtn - 50, 480);
  ui::place_twips(chk_loop, 6650, 60, 750, 255);
  ui::place_twips(chk_short, 7450, 60, 850, 255);
  ui::place_twips(lab_loop, 6650, 410, 1250, 255);
  ui::place_twips(combo_Loops, 6650, 700, 1200, kRow);
  ui::place_twips(cmd_play, 7950, 400, 1300, 375);
  ui::place_twips(lab_warning, 6650, 1050, 2600, 255);
  ui::place_twips(lab_ausgang_ein, 9300, 30, 1550, 600);
  ui::place_twips(combo_funcein, 9300, 700, 1550, kRow);
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int left = i == 0 ? 10900 : 12350;
    ui::place_twips(combo_Event_Typ[k], left, 30, 1400, kRow);
    ui::place_twips(combo_Event_Aktion[k], left, 345, 1400, kRow);
    ui::place_twips(cmd_Event_Pos[k], left, 660, 1400, 330);
    ui::place_twips(txt_Event[k], left, 1020, 1400, kRow);
  }
  // Redraws the waveform for the new size.
  DrawWave();
}

}  // namespace sounddesk
