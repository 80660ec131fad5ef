/*
 * Loop_Editor subclass bound to one project sample. Form_Load hands the editor the sample's
 * display data, loop points and event positions, restores the saved window size, and sets the loop
 * box from the WAV info. OK rebuilds the sample's Init flags byte and writes back the loop points
 * and chosen events. Form_Resize holds a minimum size, saves the size in the context and lays out
 * every control in twips from the window's bottom and right edges.
 */
#include "cvdesk/sound/windows/frm_loop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/platform/twips.h"
#include "common/project/cls_project.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/twips_place.h"
#include "common/ui/windows/wave_view_widget.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace {

// Positions of the controls in twips (left, width, height); tops follow the window's height.
constexpr int kBtn = 375;   // step and marker buttons
constexpr int kBox = 600;   // marker boxes
constexpr int kRow = 315;

}  // namespace

frm_loop::frm_loop(QWidget* parent) : Loop_Editor(parent) {
  setObjectName("frm_loop");
  setModal(true);
  connect(cmd_ok, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_ok_Click(); }));
  // Lays the controls out once at construction; a window below the minimum is only resized here.
  Form_Resize();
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
  // Without an earlier Set_Sample_Number this takes the sample numbered by sample_nr_, 0 by
  // default.
  if (!sample_) Set_Sample_Number(sample_nr_);
  // A negative length counts as 0.
  const Long length = std::max<Long>(sample_->Sample_Len, 0);
  Begin_Load(wave::Display_Data(sample_->Sampledat(), sample_->Res16Bit, length), length, sample_->Get_Loop(0),
             sample_->Get_Loop(1));
  // Comes from the WAV info, so Set_Wav_Info must precede Show_Modal.
  chk_loop->setChecked(wav_.CueFound == 1);
  resize(twips::to_px(c.Loop_Window_Width), twips::to_px(c.Loop_Window_Height));
  for (int i = 0; i < 2; ++i) event_pos_[static_cast<std::size_t>(i)] = sample_->Get_Event(static_cast<Integer>(i)).SamplePos;
  Finish_Load(wav_.RateCode, c.Sound_Card_Index);
}

void frm_loop::cmd_ok_Click() {
  sample_->Set_Loop(0, loop_start_);
  sample_->Set_Loop(1, loop_end_);
  int flags = 0;
  // Init is rebuilt from scratch: 4 for rate code 2, 8 loop, 32 for rate code 3, 64 short, 128 for
  // 16 bit. Rate code 3 with loop and 16 bit gives 32 + 8 + 128 = 168; rate codes other than 2 and
  // 3 set no rate bit.
  if (wav_.RateCode == 2) flags |= 4;
  if (chk_loop->isChecked()) flags |= 8;
  if (wav_.RateCode == 3) flags |= 32;
  if (chk_short->isChecked()) flags |= 64;
  if (sample_->Res16Bit) flags |= 128;
  sample_->Init = static_cast<Byte>(flags);
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // An event without a chosen function keeps its stored values.
    if (event_func_[k] <= 0) continue;
    cls_sevent& e = sample_->Get_Event(static_cast<Integer>(i));
    e.ActiveFlag = 1;
    e.SamplePos = event_pos_[k];
    e.Ausgang = static_cast<Byte>(event_func_[k]);
    e.Zustand = static_cast<Byte>(event_action_[k]);
  }
  accept();
}

// ---- size ----

void frm_loop::Form_Resize() {
  const int w = static_cast<int>(twips::from_px(width()));
  const int h = static_cast<int>(twips::from_px(height()));
  // Minimum 15000 x 3000 twips: a smaller window is resized and the method returns without laying
  // out or saving the size.
  if (w < 15000) {
    resize(twips::to_px(15000), height());
    return;
  }
  if (h < 3000) {
    resize(width(), twips::to_px(3000));
    return;
  }
  auto& c = cvdesk::ctx();
  // Saved for the next Form_Load.
  c.Loop_Window_Width = w;
  c.Loop_Window_Height = h;

  // The wave view takes everything but a 2000-twip strip at the bottom.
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
    // Two event columns, each a type list, an action list and a position button stacked upwards
    // from 1000 twips above the bottom.
    const int left = i == 0 ? 11700 : 13700;
    // Three rows a list's height apart, so the lists do not touch each other or the button.
    ui::place_twips(combo_Event_Typ[k], left, h - 1000 - 2 * (kRow + 15), 1900, kRow);
    ui::place_twips(combo_Event_Aktion[k], left, h - 1000 - (kRow + 15), 1900, kRow);
    ui::place_twips(cmd_Event_Pos[k], left, h - 1000, 1900, 375);
  }
  ui::place_twips(cmd_play, 7700, h - 1400, 1350, 375);
  ui::place_twips(lab_warning, 6000, h - 1300, 3900, 255);
  ui::place_twips(lab_loop, 6000, h - 1250, 1600, 255);
  ui::place_twips(cmd_anf, 1650, h - 1125, kBtn, 375);
  // Fills from after the marker button to 3750: 3750 - 1650 - 375 - 50 = 1675 twips; lab_end works
  // out the same width.
  ui::place_twips(lab_start, 1650 + kBtn + 50, h - 1125, 3750 - 1650 - kBtn - 50, 480);
  ui::place_twips(cmd_end, end_left, h - 1125, kBtn, 375);
  ui::place_twips(lab_end, end_left + kBtn + 50, h - 1125, 5900 - end_left - kBtn - 50, 480);
  ui::place_twips(combo_Loops, 6000, h - 1000, 1200, kRow);
  // Pinned 1500 twips from the right edge.
  ui::place_twips(cmd_ok, w - 1500, h - 1000, 1200, 375);
  // Redraws the waveform for the new size.
  DrawWave();
}
