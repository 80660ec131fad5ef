/*
 * Builds the Simulation frame in twips inside the parent and connects each button and the slider
 * through ui::guarded handlers. The simulator exists only from an On click until End_Simulation,
 * and every handler checks for it, so Pause, Step and speed changes made without one only touch
 * the controls or do nothing. The state shared with the rest of the program is common_ctx():
 * Sim_Running decides whether On/Off starts or stops, Sim_State is the row that gets marked, and
 * Sim_Paused is flipped by Pause.
 */
#include "common/script/windows/sim_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "common/platform/context.h"
#include "common/script/sim_editor.h"
#include "common/script/windows/cls_script_sim.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/ui/handler_guard.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/twips_place.h"

Sim_Controls::Sim_Controls(QWidget* parent, Sim_Editor& editor, Long left, Long top)
    : QObject(parent), editor_(editor) {
  Frame_Sim_ = ui::make_twips<QGroupBox>(parent, "Frame_Sim", static_cast<int>(left), static_cast<int>(top), 4455, 975);
  ui::set_caption(Frame_Sim_, "Simulation");
  cmd_sim_ = ui::make_twips<QPushButton>(Frame_Sim_, "cmd_sim", 120, 360, 735, 375);
  cmd_Pause_ = ui::make_twips<QPushButton>(Frame_Sim_, "cmd_Pause", 960, 360, 735, 375);
  auto* cmd_Einzel = ui::make_twips<QPushButton>(Frame_Sim_, "cmd_Einzel", 1800, 360, 735, 375);
  ui::set_caption(cmd_sim_, "On/Off");
  ui::set_caption(cmd_Pause_, "Pause");
  ui::set_caption(cmd_Einzel, "Step");
  // These two buttons get an explicit button-face background because their handlers later switch
  // between red and this same face colour.
  for (QPushButton* b : {cmd_sim_, cmd_Pause_}) ui::set_back(b, ui::button_face(), QPalette::Button);
  auto* Label1 = ui::make_twips<QLabel>(Frame_Sim_, "Label1", 3240, 255, 600, 255);
  ui::set_caption(Label1, "Speed");
  Sli_Script_Speed_ = ui::make_twips<QSlider>(Frame_Sim_, "Sli_Script_Speed", 2760, 480, 1575, 255);
  Sli_Script_Speed_->setOrientation(Qt::Horizontal);
  // With this range the step interval runs from 100 ms at 0 to 2100 ms at 10 (10 × 200 + 100).
  Sli_Script_Speed_->setRange(0, 10);
  Sli_Script_Speed_->setSingleStep(1);
  Sli_Script_Speed_->setPageStep(1);
  connect(cmd_sim_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_sim_Click(); }));
  connect(cmd_Pause_, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Pause_Click(); }));
  connect(cmd_Einzel, &QPushButton::clicked, this, ui::guarded([this](bool) { cmd_Einzel_Click(); }));
  connect(Sli_Script_Speed_, &QSlider::valueChanged, this, ui::guarded([this](int) { Set_Sim_Speed(); }));
}

// The simulator is released in the body, before any member of this object is destroyed.
Sim_Controls::~Sim_Controls() { ScriptSim_.reset(); }

void Sim_Controls::cmd_sim_Click() {
  auto& c = common_ctx();
  if (c.Sim_Running) {
    End_Simulation();
    return;
  }
  // An existing simulator is kept; a new one is made for editor_ only when none exists.
  if (!ScriptSim_) ScriptSim_ = std::make_unique<cls_script_sim>(editor_);
  // The speed is set only after creation, because Set_Sim_Speed does nothing while there is no
  // simulator.
  Set_Sim_Speed();
  editor_.Mark_Row(c.Sim_State, true);
  ui::set_back(cmd_sim_, Qt::red, QPalette::Button);
}

void Sim_Controls::cmd_Pause_Click() {
  auto& c = common_ctx();
  // The shared flag flips even when there is no simulator; a simulator, if there is one, is told
  // only after the flag has changed.
  c.Sim_Paused = !c.Sim_Paused;
  if (ScriptSim_) ScriptSim_->Pause_Changed();
  ui::set_back(cmd_Pause_, c.Sim_Paused ? QColor(Qt::red) : ui::button_face(), QPalette::Button);
}

void Sim_Controls::cmd_Einzel_Click() {
  if (ScriptSim_) ScriptSim_->Einzelschritt();
}

void Sim_Controls::Set_Sim_Speed() {
  // Example: slider at 3 gives 3 × 200 + 100 = 700 ms.
  if (ScriptSim_) ScriptSim_->Intervall(Sli_Script_Speed_->value() * 200 + 100);
}

void Sim_Controls::End_Simulation() {
  // The simulator goes first; the mark is then cleared from whatever row common_ctx().Sim_State
  // names at that moment.
  ScriptSim_.reset();
  ui::set_back(cmd_sim_, ui::button_face(), QPalette::Button);
  editor_.Mark_Row(common_ctx().Sim_State, false);
}
