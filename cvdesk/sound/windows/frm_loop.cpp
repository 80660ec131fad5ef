#include "cvdesk/sound/windows/frm_loop.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <optional>

#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/preview_player.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/wave_view_widget.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

template <class W>
W* make_control(QWidget* parent, const QString& name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

QPushButton* colored_button(QWidget* parent, const char* name, const char* caption, int r, int g, int b) {
  auto* btn = make_control<QPushButton>(parent, name);
  ui::set_caption(btn, caption);
  btn->setAutoDefault(false);
  btn->setStyleSheet(QString("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
  return btn;
}

// A typed marker number: whole (halves to even) when the text is a number, nothing otherwise.
std::optional<Long> typed_number(const QString& text) {
  bool ok = false;
  double v = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok) v = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return static_cast<Long>(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// Positions of the controls in twips (left, width, height); tops follow the window's height.
constexpr int kBtn = 375;   // step and marker buttons
constexpr int kBox = 600;   // marker boxes
constexpr int kRow = 315;

}  // namespace

frm_loop::frm_loop(QWidget* parent) : QDialog(parent) {
  setObjectName("frm_loop");
  setModal(true);
  player_ = new Preview_Player(this);
  make_controls();
  connect_controls();
  Form_Resize();
}

frm_loop::~frm_loop() { player_->Stop(); }

void frm_loop::make_controls() {
  Pic1 = make_control<Wave_View>(this, "Pic1");
  Frame1 = make_control<QGroupBox>(this, "Frame1");
  ui::set_caption(Frame1, "Zoom");
  for (int k = 0; k < 3; ++k) {
    Opt_Zoom[k] = make_control<QRadioButton>(Frame1, QString("Opt_Zoom(%1)").arg(k));
    ui::place_twips(Opt_Zoom[k], 60, 240 + 270 * k, 1400, 255);
  }
  lab_start = make_control<QLabel>(this, "lab_start");
  lab_end = make_control<QLabel>(this, "lab_end");
  lab_start->setWordWrap(true);
  lab_end->setWordWrap(true);
  cmd_anf = colored_button(this, "cmd_anf", "[", 0, 255, 0);
  cmd_end = colored_button(this, "cmd_end", "]", 255, 0, 0);
  txt_anf = make_control<QLineEdit>(this, "txt_anf");
  txt_end = make_control<QLineEdit>(this, "txt_end");
  auto step = [this](const char* name, const char* caption) {
    auto* b = make_control<QPushButton>(this, name);
    ui::set_caption(b, caption);
    b->setAutoDefault(false);
    return b;
  };
  cmd_anf_minus2 = step("cmd_anf_minus2", "<<-");
  cmd_anf_minus = step("cmd_anf_minus", "<-");
  cmd_anf_plus = step("cmd_anf_plus", "->");
  cmd_anf_plus2 = step("cmd_anf_plus2", "->>");
  cmd_end_minus2 = step("cmd_end_minus2", "<<-");
  cmd_end_minus = step("cmd_end_minus", "<-");
  cmd_end_plus = step("cmd_end_plus", "->");
  cmd_end_plus2 = step("cmd_end_plus2", "->>");
  chk_loop = make_control<QCheckBox>(this, "chk_loop");
  ui::set_caption(chk_loop, "Loop");
  chk_short = make_control<QCheckBox>(this, "chk_short");
  ui::set_caption(chk_short, "Short");
  lab_loop = make_control<QLabel>(this, "lab_loop");
  ui::set_caption(lab_loop, "Loop-Anzahl:");
  combo_Loops = make_control<QComboBox>(this, "combo_Loops");
  lab_ausgang_ein = make_control<QLabel>(this, "lab_ausgang_ein");
  combo_funcein = make_control<QComboBox>(this, "combo_funcein");
  for (int i = 0; i < 2; ++i) {
    combo_Event_Typ[i] = make_control<QComboBox>(this, QString("combo_Event_Typ(%1)").arg(i));
    combo_Event_Aktion[i] = make_control<QComboBox>(this, QString("combo_Event_Aktion(%1)").arg(i));
  }
  cmd_Event_Pos[0] = colored_button(this, "cmd_Event_Pos(0)", "Event 1 Pos.", 100, 100, 255);
  cmd_Event_Pos[1] = colored_button(this, "cmd_Event_Pos(1)", "Event 2 Pos.", 200, 100, 255);
  cmd_play = step("cmd_play", "Play");
  Timer_Pos = new QTimer(this);
  Timer_Pos->setObjectName("Timer_Pos");
  Timer_Pos->setInterval(20);
  lab_warning = make_control<QLabel>(this, "lab_warning");
  ui::set_caption(lab_warning, "Bitte Soundbuffer größer stellen!");
  lab_warning->hide();
  cmd_ok = step("cmd_ok", "OK");
}

void frm_loop::connect_controls() {
  connect(cmd_anf, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_anf_Click(); }));
  connect(cmd_end, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_end_Click(); }));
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
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  player_->Loop_Ticked = [this] { return chk_loop->isChecked(); };
  player_->Short_Ticked = [this] { return chk_short->isChecked(); };
  player_->Caption_Changed = [this](const std::string& c) { ui::set_caption(cmd_play, c); };
  player_->Position_Changed = [this](Long p) { Pic1->Show_Play_Position(p); };
}

void frm_loop::Set_Sample_Number(Integer n) {
  sample_nr_ = n;
  sample_ = &Akt_Project().Sample(n);
}

void frm_loop::Show_Modal() {
  Form_Load();
  exec();
}

void frm_loop::Form_Load() {
  auto& c = cvdesk::ctx();
  loading_ = true;
  if (!sample_) Set_Sample_Number(sample_nr_);
  length_ = std::max<Long>(sample_->Sample_Len, 0);
  loop_start_ = sample_->Get_Loop(0);
  loop_end_ = sample_->Get_Loop(1);
  chk_loop->setChecked(wav_.CueFound == 1);
  resize(twips::to_px(c.Loop_Window_Width), twips::to_px(c.Loop_Window_Height));
  lab_warning->hide();
  for (int i = 0; i < 2; ++i) event_pos_[static_cast<std::size_t>(i)] = sample_->Get_Event(static_cast<Integer>(i)).SamplePos;
  display_ = wave::Display_Data(sample_->Sampledat(), sample_->Res16Bit, length_);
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
  const bool opened = player_->Init_DirectSound(c.Sound_Card_Index, wav_.RateCode);
  cmd_play->setEnabled(opened && wave_ok);
  cmd_play->setToolTip(opened ? QString() : QString::fromStdString(OwnText("loop_preview_no_output")));
  ui::set_caption(cmd_play, "Play");
  loading_ = false;
  DrawWave();
}

void frm_loop::fill_lists() {
  combo_Loops->clear();
  combo_Loops->addItem("Bis Aus");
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

void frm_loop::put_box(QLineEdit* box, Long value) {
  const QString text = QString::number(value);
  if (box->text() != text) {
    box->setText(text);
  } else if (loading_) {
    if (box == txt_anf) txt_anf_Change();
    else txt_end_Change();
  }
}

Long frm_loop::Cursor() const { return Pic1->cursor(); }

wave::View frm_loop::view() const {
  wave::View v;
  v.data = display_.data();
  v.length = length_;
  v.loop_start = loop_start_;
  v.loop_end = loop_end_;
  v.event_pos[0] = event_pos_[0];
  v.event_pos[1] = event_pos_[1];
  v.mode = Opt_Zoom[1]->isChecked() ? wave::Zoom::Start : Opt_Zoom[2]->isChecked() ? wave::Zoom::End : wave::Zoom::Whole;
  return v;
}

void frm_loop::DrawWave() {
  Pic1->Set_View(view());
  player_->Set_Loop(loop_start_, loop_end_);
}

// ---- markers and boxes ----

void frm_loop::cmd_anf_Click() { put_box(txt_anf, Cursor()); }
void frm_loop::cmd_end_Click() { put_box(txt_end, Cursor()); }

void frm_loop::Step_Click(bool end, int step) {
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

void frm_loop::txt_anf_Change() {
  const auto typed = typed_number(txt_anf->text());
  if (!typed) {
    txt_anf->setText("0");  // the check runs again with it
    return;
  }
  loop_start_ = *typed;
  if (loop_start_ >= loop_end_ || loop_start_ >= length_ || loop_start_ < 0) loop_start_ = 0;
  DrawWave();
}

void frm_loop::txt_end_Change() {
  const Long last = std::max<Long>(length_ - 1, 0);
  const auto typed = typed_number(txt_end->text());
  if (!typed) {
    txt_end->setText(QString::number(last));
    return;
  }
  loop_end_ = *typed;
  if (loop_end_ <= loop_start_ || loop_end_ > last) loop_end_ = last;
  DrawWave();
}

// ---- events, flags, preview ----

void frm_loop::cmd_Event_Pos_Click(int i) { event_pos_[static_cast<std::size_t>(i)] = Cursor(); }

void frm_loop::combo_Event_Typ_Click(int i) {
  event_func_[static_cast<std::size_t>(i)] =
      static_cast<Integer>(std::max(combo_Event_Typ[static_cast<std::size_t>(i)]->currentIndex(), 0));
}

void frm_loop::combo_Event_Aktion_Click(int i) {
  event_action_[static_cast<std::size_t>(i)] =
      static_cast<Integer>(std::max(combo_Event_Aktion[static_cast<std::size_t>(i)]->currentIndex(), 0));
}

void frm_loop::combo_Loops_Click() {
  loop_count_ = static_cast<Integer>(std::max(combo_Loops->currentIndex(), 0));
  if (loop_count_ > 0) chk_loop->setChecked(true);
}

void frm_loop::chk_loop_Click() {
  if (!chk_loop->isChecked()) player_->Loop_Unticked();
}

void frm_loop::cmd_play_Click() {
  lab_warning->hide();
  player_->cmd_play_Click();
}

void frm_loop::cmd_ok_Click() {
  sample_->Set_Loop(0, loop_start_);
  sample_->Set_Loop(1, loop_end_);
  int flags = 0;
  if (wav_.RateCode == 2) flags |= 4;
  if (chk_loop->isChecked()) flags |= 8;
  if (wav_.RateCode == 3) flags |= 32;
  if (chk_short->isChecked()) flags |= 64;
  if (sample_->Res16Bit) flags |= 128;
  sample_->Init = static_cast<Byte>(flags);
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (event_func_[k] <= 0) continue;
    cls_sevent& e = sample_->Get_Event(static_cast<Integer>(i));
    e.ActiveFlag = 1;
    e.SamplePos = event_pos_[k];
    e.Ausgang = static_cast<Byte>(event_func_[k]);
    e.Zustand = static_cast<Byte>(event_action_[k]);
  }
  accept();
}

void frm_loop::done(int r) {
  player_->Stop();
  QDialog::done(r);
}

// ---- size ----

void frm_loop::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (loading_ || isMinimized()) return;
  Form_Resize();
}

void frm_loop::Form_Resize() {
  const int w = static_cast<int>(twips::from_px(width()));
  const int h = static_cast<int>(twips::from_px(height()));
  if (w < 15000) {
    resize(twips::to_px(15000), height());
    return;
  }
  if (h < 3000) {
    resize(width(), twips::to_px(3000));
    return;
  }
  auto& c = cvdesk::ctx();
  c.Loop_Window_Width = w;
  c.Loop_Window_Height = h;

  ui::place_twips(Pic1, 100, 100, w - 400, h - 2000);
  ui::place_twips(Frame1, 100, h - 1650, 1500, 1100);
  const int row = h - 1650;
  ui::place_twips(cmd_anf_minus2, 1650, row, kBtn, kRow);
  ui::place_twips(cmd_anf_minus, 1650 + kBtn, row, kBtn, kRow);
  ui::place_twips(txt_anf, 1650 + 2 * kBtn, row, kBox, kRow);
  ui::place_twips(cmd_anf_plus, 1650 + 2 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(cmd_anf_plus2, 1650 + 3 * kBtn + kBox, row, kBtn, kRow);
  const int end_left = 3800;
  ui::place_twips(cmd_end_minus2, end_left, row, kBtn, kRow);
  ui::place_twips(cmd_end_minus, end_left + kBtn, row, kBtn, kRow);
  ui::place_twips(txt_end, end_left + 2 * kBtn, row, kBox, kRow);
  ui::place_twips(cmd_end_plus, end_left + 2 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(cmd_end_plus2, end_left + 3 * kBtn + kBox, row, kBtn, kRow);
  ui::place_twips(chk_loop, 6000, h - 1600, 750, 255);
  ui::place_twips(chk_short, 6800, h - 1600, 850, 255);
  ui::place_twips(lab_ausgang_ein, 10000, h - 1600, 1650, 255);
  ui::place_twips(combo_funcein, 10000, h - 1300, 1650, kRow);
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int left = i == 0 ? 11700 : 13700;
    ui::place_twips(combo_Event_Typ[k], left, h - 1600, 1900, kRow);
    ui::place_twips(combo_Event_Aktion[k], left, h - 1300, 1900, kRow);
    ui::place_twips(cmd_Event_Pos[k], left, h - 1000, 1900, 375);
  }
  ui::place_twips(cmd_play, 7700, h - 1400, 1350, 375);
  ui::place_twips(lab_warning, 6000, h - 1300, 3900, 255);
  ui::place_twips(lab_loop, 6000, h - 1250, 1600, 255);
  ui::place_twips(cmd_anf, 1650, h - 1125, kBtn, 375);
  ui::place_twips(lab_start, 1650 + kBtn + 50, h - 1125, 3750 - 1650 - kBtn - 50, 480);
  ui::place_twips(cmd_end, end_left, h - 1125, kBtn, 375);
  ui::place_twips(lab_end, end_left + kBtn + 50, h - 1125, 5900 - end_left - kBtn - 50, 480);
  ui::place_twips(combo_Loops, 6000, h - 1000, 1200, kRow);
  ui::place_twips(cmd_ok, w - 1500, h - 1000, 1200, 375);
  DrawWave();
}
