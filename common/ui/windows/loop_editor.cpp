/*
 * Builds the shared loop editor dialog: a waveform view, loop start and end boxes with marker and
 * step buttons, zoom radios, loop and event lists and a preview player, and leaves the layout to a
 * subclass's Form_Resize. A subclass loads a sample in order: Begin_Load stores the raw data and
 * fills captions and lists, Set_Events may pick the two events, and Finish_Load checks the markers
 * through the boxes' change handlers, opens the preview and draws. Markers change only through the
 * two boxes: buttons write numbers into them, the textChanged handlers check and store loop_start_
 * and loop_end_, and DrawWave passes the view to the waveform and the loop to the player. loading_
 * is true between the two load calls; it holds off layout and makes put_box rerun a check whose
 * text did not change.
 */
#include "common/ui/windows/loop_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "common/platform/audio_out.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/preview_player.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/wave_view_widget.h"

namespace {

template <class W>
W* make_control(QWidget* parent, const QString& name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// A push button with a fixed background colour; autoDefault is off so it never becomes the
// dialog's default button when it has focus.
QPushButton* colored_button(QWidget* parent, const char* name, const char* caption, int r, int g, int b) {
  auto* btn = make_control<QPushButton>(parent, name);
  ui::set_caption(btn, caption);
  btn->setAutoDefault(false);
  btn->setStyleSheet(QString("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
  return btn;
}

}  // namespace

// Tries the C locale first and then the user's locale, so "2.5" reads everywhere and a number in
// the user's own format is accepted as well. Infinity and NaN give nothing; other values are
// clamped to the 32-bit range and rounded by nearbyint in the default mode, so "2.5" gives 2,
// "3.5" gives 4 and "1e12" gives 2147483647.
std::optional<Long> Loop_Editor::Typed_Number(const QString& text) {
  bool ok = false;
  double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return static_cast<Long>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Frame2 must exist before make_controls, because panel() decides from it which widget becomes the
// parent of the controls.
Loop_Editor::Loop_Editor(QWidget* parent, bool panel) : QDialog(parent) {
  player_ = new Preview_Player(this);
  if (panel) {
    Frame2 = new QFrame(this);
    Frame2->setObjectName("Frame2");
  }
  make_controls();
  connect_controls();
}

// Stops the preview before the player, a child of the dialog, is destroyed with it.
Loop_Editor::~Loop_Editor() { player_->Stop(); }

// The const_cast lets a const method hand out the window itself as the parent for new controls.
QWidget* Loop_Editor::panel() const { return Frame2 ? static_cast<QWidget*>(Frame2) : const_cast<Loop_Editor*>(this); }

void Loop_Editor::make_controls() {
  QWidget* p = panel();
  // Pic1 and cmd_ok always belong to the window; every other control goes into p, the panel when
  // there is one.
  Pic1 = make_control<Wave_View>(this, "Pic1");
  Frame1 = make_control<QGroupBox>(p, "Frame1");
  ui::set_caption(Frame1, "Zoom");
  for (int k = 0; k < 3; ++k) {
    Opt_Zoom[k] = make_control<QRadioButton>(Frame1, QString("Opt_Zoom(%1)").arg(k));
    // Twips positions inside the Zoom box: three rows 255 apart, the first at 285.
    ui::place_twips(Opt_Zoom[k], 60, 285 + 255 * k, 1400, 255);
  }
  lab_start = make_control<QLabel>(p, "lab_start");
  lab_end = make_control<QLabel>(p, "lab_end");
  lab_start->setWordWrap(true);
  lab_end->setWordWrap(true);
  cmd_anf = colored_button(p, "cmd_anf", "[", 0, 255, 0);
  cmd_end = colored_button(p, "cmd_end", "]", 255, 0, 0);
  txt_anf = make_control<QLineEdit>(p, "txt_anf");
  txt_end = make_control<QLineEdit>(p, "txt_end");
  auto step = [](QWidget* parent, const char* name, const char* caption) {
    auto* b = make_control<QPushButton>(parent, name);
    ui::set_caption(b, caption);
    b->setAutoDefault(false);
    return b;
  };
  cmd_anf_minus2 = step(p, "cmd_anf_minus2", "<<-");
  cmd_anf_minus = step(p, "cmd_anf_minus", "<-");
  cmd_anf_plus = step(p, "cmd_anf_plus", "->");
  cmd_anf_plus2 = step(p, "cmd_anf_plus2", "->>");
  cmd_end_minus2 = step(p, "cmd_end_minus2", "<<-");
  cmd_end_minus = step(p, "cmd_end_minus", "<-");
  cmd_end_plus = step(p, "cmd_end_plus", "->");
  cmd_end_plus2 = step(p, "cmd_end_plus2", "->>");
  chk_loop = make_control<QCheckBox>(p, "chk_loop");
  ui::set_caption(chk_loop, "Loop");
  chk_short = make_control<QCheckBox>(p, "chk_short");
  ui::set_caption(chk_short, "Short");
  lab_loop = make_control<QLabel>(p, "lab_loop");
  ui::set_caption(lab_loop, "Loop-Anzahl:");
  combo_Loops = make_control<QComboBox>(p, "combo_Loops");
  lab_ausgang_ein = make_control<QLabel>(p, "lab_ausgang_ein");
  combo_funcein = make_control<QComboBox>(p, "combo_funcein");
  for (int i = 0; i < 2; ++i) {
    combo_Event_Typ[i] = make_control<QComboBox>(p, QString("combo_Event_Typ(%1)").arg(i));
    combo_Event_Aktion[i] = make_control<QComboBox>(p, QString("combo_Event_Aktion(%1)").arg(i));
  }
  cmd_Event_Pos[0] = colored_button(p, "cmd_Event_Pos(0)", "Event 1 Pos.", 100, 100, 255);
  cmd_Event_Pos[1] = colored_button(p, "cmd_Event_Pos(1)", "Event 2 Pos.", 200, 100, 255);
  cmd_play = step(p, "cmd_play", "Play");
  Timer_Pos = new QTimer(this);
  Timer_Pos->setObjectName("Timer_Pos");
  Timer_Pos->setInterval(20);
  lab_warning = make_control<QLabel>(p, "lab_warning");
  ui::set_caption(lab_warning, "Bitte Soundbuffer größer stellen!");
  lab_warning->hide();
  cmd_ok = step(this, "cmd_ok", "OK");
}

void Loop_Editor::connect_controls() {
  connect(cmd_anf, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_anf_Click(); }));
  connect(cmd_end, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_end_Click(); }));
  // Each step button maps to the marker it moves (false start, true end) and the step passed to
  // Step_Click.
  const std::pair<QPushButton*, std::pair<bool, int>> steps[] = {
      {cmd_anf_minus2, {false, -2}}, {cmd_anf_minus, {false, -1}}, {cmd_anf_plus, {false, 1}},
      {cmd_anf_plus2, {false, 2}},   {cmd_end_minus2, {true, -2}}, {cmd_end_minus, {true, -1}},
      {cmd_end_plus, {true, 1}},     {cmd_end_plus2, {true, 2}}};
  for (const auto& [b, s] : steps)
    connect(b, &QPushButton::clicked, this, ui::guarded([this, s = s](bool) { Step_Click(s.first, s.second); }));
  connect(txt_anf, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_anf_Change(); }));
  connect(txt_end, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { txt_end_Change(); }));
  for (int i = 0; i < 2; ++i) {
    connect(cmd_Event_Pos[i], &QPushButton::clicked, this, ui::guarded([this, i](bool) { cmd_Event_Pos_Click(i); }));
    // currentIndexChanged also fires for clear, addItem and setCurrentIndex from fill_lists and
    // Set_Events, so the event fields follow programmatic changes too; combo_Loops uses activated
    // and reacts only to the user's choice.
    connect(combo_Event_Typ[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, i](int) { combo_Event_Typ_Click(i); }));
    connect(combo_Event_Aktion[i], &QComboBox::currentIndexChanged, this,
            ui::guarded([this, i](int) { combo_Event_Aktion_Click(i); }));
  }
  connect(combo_Loops, &QComboBox::activated, this, ui::guarded([this](int) { combo_Loops_Click(); }));
  connect(chk_loop, &QCheckBox::clicked, this, ui::guarded([this](bool) { chk_loop_Click(); }));
  for (QRadioButton* o : Opt_Zoom)
    connect(o, &QRadioButton::toggled, this, ui::guarded([this](bool on) {
              if (on) DrawWave();
            }));
  connect(cmd_play, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_play_Click(); }));
  // The player asks for the check boxes' state through these callbacks and reports its caption and
  // play position back.
  player_->Loop_Ticked = [this] { return chk_loop->isChecked(); };
  player_->Short_Ticked = [this] { return chk_short->isChecked(); };
  player_->Caption_Changed = [this](const std::string& c) { ui::set_caption(cmd_play, c); };
  player_->Position_Changed = [this](Long p) { Pic1->Show_Play_Position(p); };
}

// Starts a load: the loop is stored unchecked here and checked by the boxes in Finish_Load. A
// negative length counts as 0.
void Loop_Editor::Begin_Load(std::vector<std::uint8_t> display, Long length, Long loop_start, Long loop_end) {
  loading_ = true;
  length_ = std::max<Long>(length, 0);
  loop_start_ = loop_start;
  loop_end_ = loop_end;
  display_ = std::move(display);
  lab_warning->hide();
  Pic1->set_cursor(0);

  setWindowTitle(QString::fromStdString(Txt(106)));
  ui::set_caption(Opt_Zoom[0], Txt(103));
  ui::set_caption(Opt_Zoom[1], Txt(104));
  ui::set_caption(Opt_Zoom[2], Txt(105));
  Opt_Zoom[0]->setChecked(true);
  ui::set_caption(lab_start, Txt(101));
  ui::set_caption(lab_end, Txt(102));
  ui::set_caption(lab_ausgang_ein, Txt(183) + " " + Txt(173) + ":");
  combo_funcein->setToolTip(QString::fromStdString(Txt(107)));
  fill_lists();
}

// A stored index selects its list entry only when it fits the list, but event_func_ and
// event_action_ keep the given indices in any case: with typ {5, 40} the first list shows entry 5,
// the second keeps its selection, and Event_Typ(1) returns 40.
void Loop_Editor::Set_Events(const std::array<Long, 2>& pos, const std::array<Integer, 2>& typ,
                             const std::array<Integer, 2>& akt) {
  event_pos_ = pos;
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (typ[k] >= 0 && typ[k] < combo_Event_Typ[k]->count()) combo_Event_Typ[k]->setCurrentIndex(typ[k]);
    if (akt[k] >= 0 && akt[k] < combo_Event_Aktion[k]->count()) combo_Event_Aktion[k]->setCurrentIndex(akt[k]);
  }
  event_func_ = typ;
  event_action_ = akt;
}

// The boxes check the start against the still raw end, then the end against the checked start.
// With length 1000 and a loaded loop 200..100: 200 >= 100 so the start becomes 0, then 100 > 0 is
// kept, giving 0..100.
bool Loop_Editor::Finish_Load(Long rate_code, long sound_card, Long half_bytes) {
  // Too short for a waveform: nothing to zoom, step through or play; the loop is 0..0.
  const bool wave_ok = has_wave();
  if (!wave_ok) loop_start_ = loop_end_ = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{Opt_Zoom[1], Opt_Zoom[2], cmd_anf_minus, cmd_anf_plus,
                                                    cmd_anf_minus2, cmd_anf_plus2, cmd_end_minus, cmd_end_plus,
                                                    cmd_end_minus2, cmd_end_plus2})
    w->setEnabled(wave_ok);
  put_box(txt_anf, loop_start_);
  put_box(txt_end, loop_end_);

  player_->Set_Sample(&display_, length_);
  player_->Set_Loop(loop_start_, loop_end_);
  const bool opened = player_->Init_DirectSound(sound_card, rate_code, audio_out::audio_backend(), half_bytes);
  // Play needs both an opened output and a wave of at least two samples.
  cmd_play->setEnabled(opened && wave_ok);
  cmd_play->setToolTip(opened ? QString() : QString::fromStdString(OwnText("loop_preview_no_output")));
  ui::set_caption(cmd_play, "Play");
  // From here on unchanged box texts no longer rerun their checks and resizes lay the window out
  // again.
  loading_ = false;
  DrawWave();
  return opened;
}

void Loop_Editor::fill_lists() {
  combo_Loops->clear();
  combo_Loops->addItem("Bis Aus");
  // Index 0 "Bis Aus" means loop_count_ 0; indexes 1 to 7 stand for 2x to 8x.
  for (int k = 2; k <= 8; ++k) combo_Loops->addItem(QString("%1x").arg(k));
  combo_Loops->setCurrentIndex(0);
  loop_count_ = 0;

  combo_funcein->clear();
  combo_funcein->addItem(QString::fromStdString(Txt(295)));
  combo_funcein->addItem("FA0v");
  combo_funcein->addItem("FA0r");
  for (int n = 1; n <= 13; ++n) combo_funcein->addItem(QString("FA%1").arg(n));
  combo_funcein->addItem(QString::fromStdString(Txt(100)));
  combo_funcein->setCurrentIndex(0);

  for (int i = 0; i < 2; ++i) {
    QComboBox* typ = combo_Event_Typ[static_cast<std::size_t>(i)];
    QComboBox* akt = combo_Event_Aktion[static_cast<std::size_t>(i)];
    typ->clear();
    typ->addItem("No Func");
    typ->addItem("FA0v");
    typ->addItem("FA0r");
    // 24 event types in all: No Func, FA0v, FA0r, FA1 to FA13, Event 1 to 8; Set_Events counts its
    // indices in this list.
    for (int n = 1; n <= 13; ++n) typ->addItem(QString("FA%1").arg(n));
    for (int n = 1; n <= 8; ++n) typ->addItem(QString("Event %1").arg(n));
    akt->clear();
    for (const char* a : {"Ein/rechts", "Aus/links", "Mitte"}) akt->addItem(a);
    typ->setCurrentIndex(0);
    akt->setCurrentIndex(0);
  }
  // Filling a list selects its first entry: both events start as "No Func", "Ein/rechts".
  event_func_ = {0, 0};
  event_action_ = {0, 0};
}

// Setting an equal text emits no textChanged, so the check would be skipped. During a load the
// handler is called directly, since the loop values were stored unchecked; outside a load an equal
// text changes nothing.
void Loop_Editor::put_box(QLineEdit* box, Long value) {
  const QString text = QString::number(value);
  if (box->text() != text) {
    box->setText(text);
  } else if (loading_) {
    if (box == txt_anf) txt_anf_Change();
    else txt_end_Change();
  }
}

Long Loop_Editor::Cursor() const { return Pic1->cursor(); }

wave::View Loop_Editor::view() const {
  wave::View v;
  v.data = display_.data();
  v.length = length_;
  v.loop_start = loop_start_;
  v.loop_end = loop_end_;
  v.event_pos[0] = event_pos_[0];
  v.event_pos[1] = event_pos_[1];
  // The second radio picks Start, the third End, and any other state Whole.
  v.mode = Opt_Zoom[1]->isChecked() ? wave::Zoom::Start : Opt_Zoom[2]->isChecked() ? wave::Zoom::End : wave::Zoom::Whole;
  return v;
}

// Also resends the loop to the player, so each accepted marker change reaches the preview.
void Loop_Editor::DrawWave() {
  Pic1->Set_View(view());
  player_->Set_Loop(loop_start_, loop_end_);
}

// ---- markers and boxes ----

void Loop_Editor::cmd_anf_Click() { put_box(txt_anf, Cursor()); }
void Loop_Editor::cmd_end_Click() { put_box(txt_end, Cursor()); }

// Moves from the stored marker, not the box text. The single steps stay within 0 to length−1; the
// double steps use the wave crossing searches from the current position. The result goes through
// the box, so the start and end rules still apply: with length 1000 and end 500, "->" on a start
// of 499 gives 500, which the start check resets to 0.
void Loop_Editor::Step_Click(bool end, int step) {
  if (!has_wave()) return;
  const Long pos = end ? loop_end_ : loop_start_;
  Long next = pos;
  switch (step) {
    case -1: next = std::max<Long>(pos - 1, 0); break;
    case 1: next = std::min<Long>(pos + 1, length_ - 1); break;
    case -2: next = wave::Crossing_Below(display_.data(), length_, pos); break;
    case 2: next = wave::Crossing_Above(display_.data(), length_, pos); break;
    default: return;
  }
  put_box(end ? txt_end : txt_anf, next);
}

// A start must lie below the end and the length and must not be negative, otherwise it falls back
// to 0: with end 500, typing 600 stores 0 while the box still shows 600.
void Loop_Editor::txt_anf_Change() {
  const auto typed = Typed_Number(txt_anf->text());
  if (!typed) {
    txt_anf->setText("0");  // the check runs again with it
    return;
  }
  loop_start_ = *typed;
  if (loop_start_ >= loop_end_ || loop_start_ >= length_ || loop_start_ < 0) loop_start_ = 0;
  DrawWave();
}

// An end must lie above the start and no further than the last sample, otherwise it becomes the
// last sample: with length 1000 and start 200, typing 150 or 5000 gives 999. For length 0 or 1,
// last is 0; invalid text is replaced by last, whose change event runs this check again.
void Loop_Editor::txt_end_Change() {
  const Long last = std::max<Long>(length_ - 1, 0);
  const auto typed = Typed_Number(txt_end->text());
  if (!typed) {
    txt_end->setText(QString::number(last));
    return;
  }
  loop_end_ = *typed;
  if (loop_end_ <= loop_start_ || loop_end_ > last) loop_end_ = last;
  DrawWave();
}

// ---- events, flags, preview ----

void Loop_Editor::cmd_Event_Pos_Click(int i) { event_pos_[static_cast<std::size_t>(i)] = Cursor(); }

// The max with 0 turns the −1 an emptied list reports during fill_lists into 0.
void Loop_Editor::combo_Event_Typ_Click(int i) {
  event_func_[static_cast<std::size_t>(i)] =
      static_cast<Integer>(std::max(combo_Event_Typ[static_cast<std::size_t>(i)]->currentIndex(), 0));
}

void Loop_Editor::combo_Event_Aktion_Click(int i) {
  event_action_[static_cast<std::size_t>(i)] =
      static_cast<Integer>(std::max(combo_Event_Aktion[static_cast<std::size_t>(i)]->currentIndex(), 0));
}

// Picking any count but "Bis Aus" ticks Loop; setChecked emits no clicked, so chk_loop_Click does
// not run.
void Loop_Editor::combo_Loops_Click() {
  loop_count_ = static_cast<Integer>(std::max(combo_Loops->currentIndex(), 0));
  if (loop_count_ > 0) chk_loop->setChecked(true);
}

// Only unticking is passed to the player; the ticked state is read through Loop_Ticked.
void Loop_Editor::chk_loop_Click() {
  if (!chk_loop->isChecked()) player_->Loop_Unticked();
}

void Loop_Editor::cmd_play_Click() {
  lab_warning->hide();
  player_->cmd_play_Click();
}

// Stops the preview whenever the dialog finishes, with any result code.
void Loop_Editor::done(int r) {
  player_->Stop();
  QDialog::done(r);
}

// No layout while loading, as the load is still setting captions and lists, and none while
// minimised.
void Loop_Editor::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (loading_ || isMinimized()) return;
  Form_Resize();
}
