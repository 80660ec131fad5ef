/*
 * Runs a script simulation for an editor. It creates the cab window, takes the cab's mixer and
 * drives interp_.Step from tmr_sim_. The timer handler stops the timer, runs one step and restarts
 * the timer unless the run is stopping. A run ends in stages, either when a step leaves the state
 * table or when the cab closes itself. BeforeSimStop drops the mixer and sets Sim_Stopping, and
 * AfterSimStop asks the editor to unload. The destructor then releases the cab.
 */
#include "common/script/windows/cls_script_sim.h"

#include <QMetaObject>

#include "common/platform/context.h"
#include "common/script/cls_script.h"
#include "common/script/sim_editor.h"
#include "common/script/sim_mixer.h"
#include "common/script/windows/frm_Sim_Fahrpult.h"
#include "common/ui/handler_guard.h"

cls_script_sim::cls_script_sim(Sim_Editor& editor) : editor_(&editor) {
  auto* cab = new frm_Sim_Fahrpult(editor.Sim_Owner());
  SimFahrpult_ = cab;
  WavPlayer_ = cab->Init_WavPlayer();
  // Without a mixer no stream-end handler is installed.
  if (WavPlayer_) WavPlayer_->StreamEnded = [this] { ui::run_guarded([this] { WavPlayer_StreamEnded(); }); };
  connect(cab, &frm_Sim_Fahrpult::BeforeSimStop, this, [this] { SimFahrpult_BeforeSimStop(); });
  connect(cab, &frm_Sim_Fahrpult::AfterSimStop, this, [this] { SimFahrpult_AfterSimStop(); });

  interp_.editor = editor_;
  interp_.mixer = WavPlayer_;
  interp_.Sim_Timer1_Callback = [this] { Sim_Timer1_Callback(); };
  interp_.Show_Timer_Value = [this] {
    if (SimFahrpult_) SimFahrpult_->Show_Value(6);
  };

  cab->show();

  tmr_sim_.on_timeout = [this] { tmr_sim_Timer(); };
  // The tick starts at 1000 ms and Intervall can change it. Sim_State 0 is the first state, and
  // Sim_Running is set last.
  tmr_sim_.set_interval(1000);
  auto& c = common_ctx();
  c.Sim_State = 0;
  tmr_sim_.start();
  c.Sim_Stopping = false;
  c.Sim_Running = true;
}

cls_script_sim::~cls_script_sim() {
  tmr_sim_.stop();
  // From here on the editor hears nothing: it is the one letting go.
  editor_ = nullptr;
  interp_.editor = nullptr;
  if (frm_Sim_Fahrpult* cab = SimFahrpult_) {
    if (cab->Win_Closing()) {
      // The cab is inside its own closing (its AfterSimStop brought the editor here).
      cab->hide();
      // Deleting the cab now would destroy it while its own close is still running, so deleteLater
      // waits for the event loop.
      cab->deleteLater();
    } else {
      cab->Unload();
      cab->hide();
      delete cab;
    }
  }
  common_ctx().Sim_Running = false;
}

void cls_script_sim::Intervall(Long ms) {
  tmr_sim_.set_interval(static_cast<int>(ms));
  // Restarting applies the new interval at once; a stopped timer stays stopped.
  if (tmr_sim_.is_active()) tmr_sim_.start();
}

void cls_script_sim::SimEnable(bool on) {
  if (on) tmr_sim_.start();
  else tmr_sim_.stop();
}

void cls_script_sim::Einzelschritt() {
  const auto& c = common_ctx();
  // A manual step is refused once the run is ending or has ended.
  if (!c.Sim_Running || c.Sim_Stopping) return;
  tmr_sim_.stop();
  run_step();
  // The timer resumes only when the run is not paused, so single steps taken while paused leave it
  // stopped.
  if (!common_ctx().Sim_Paused && !common_ctx().Sim_Stopping) tmr_sim_.start();
}

void cls_script_sim::Pause_Changed() {
  const auto& c = common_ctx();
  if (c.Sim_Paused) tmr_sim_.stop();
  else if (c.Sim_Running && !c.Sim_Stopping) tmr_sim_.start();
}

void cls_script_sim::Simulator_Callback() { run_step(); }

void cls_script_sim::run_step() {
  // After BeforeSimStop, after the editor lets go, or while it has no script open, a step does
  // nothing.
  if (mixer_dropped_ || !editor_ || !editor_->Edit_Script()) return;
  bool inside = true;
  // When run_guarded returns false, the step is abandoned here without ending the run.
  if (!ui::run_guarded([&] { inside = interp_.Step(); })) return;
  if (inside) return;
  // The script left its state table: end as when the cab closes, once this step has returned.
  tmr_sim_.stop();
  common_ctx().Sim_Stopping = true;
  // A QPointer, because the cab may already be gone when the queued call runs.
  QPointer<frm_Sim_Fahrpult> cab = SimFahrpult_;
  QMetaObject::invokeMethod(
      this, [cab] { if (cab) cab->close(); }, Qt::QueuedConnection);
}

void cls_script_sim::Sim_Timer1_Callback() {
  auto& v = common_ctx().Sim_Values[6];
  // The timer value counts down to 0 and stays there.
  if (v > 0) --v;
  if (SimFahrpult_) SimFahrpult_->Show_Value(6);
}

void cls_script_sim::tmr_sim_Timer() {
  tmr_sim_.stop();
  // While paused the timer stays stopped until Pause_Changed restarts it.
  if (common_ctx().Sim_Paused) return;
  run_step();
  if (!common_ctx().Sim_Stopping) tmr_sim_.start();
}

Long cls_script_sim::command_at_position() const {
  const cls_script* s = editor_ ? editor_->Edit_Script() : nullptr;
  const Long pos = common_ctx().Sim_State;
  // Gives -1 when there is no script or the position lies outside the state table, so no command
  // number matches it.
  if (!s || pos < 0 || pos >= cls_script::Max_States) return -1;
  return s->ScriptState(pos).Command();
}

void cls_script_sim::WavPlayer_StreamEnded() {
  tmr_sim_.stop();
  if (common_ctx().Sim_Paused) return;
  if (command_at_position() == 3) {
    // The wait is over; a sound that follows starts now, not a tick later.
    run_step();
    // A second step runs only when the state reached holds command 1, so at most two steps follow
    // one stream end.
    if (command_at_position() == 1) run_step();
  }
  if (!common_ctx().Sim_Stopping) tmr_sim_.start();
}

void cls_script_sim::SimFahrpult_BeforeSimStop() {
  tmr_sim_.stop();
  common_ctx().Sim_Stopping = true;
  // The mixer is cleared in both places, and mixer_dropped_ keeps any later step from reaching the
  // interpreter.
  WavPlayer_ = nullptr;
  interp_.mixer = nullptr;
  mixer_dropped_ = true;
}

void cls_script_sim::SimFahrpult_AfterSimStop() {
  // editor_ is null once the destructor has begun, so a late AfterSimStop asks nothing more of the
  // editor.
  if (editor_) editor_->ScriptSim_UnloadRequest();
}
