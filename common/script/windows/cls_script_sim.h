#pragma once
// A running script simulation: the simulated cab window, the step timer, the mixer the cab owns
// and the interpreter that runs one state of the editor's working copy per tick. Making the
// object starts the simulation (Sim_Running); destroying it is the release: when the destructor
// returns the cab is closed, its mixer stopped and Sim_Running false, and the editor hears no
// UnloadRequest from it any more. Closing the cab (or a script that leaves its state table)
// stops the simulation and asks the editor, through ScriptSim_UnloadRequest, to release it.
//
// The step timer is re-armed after each step, so two steps lie the interval plus the step's own
// time apart. Sim_Paused holds the timer; Einzelschritt runs one state at any time.

#include <QObject>
#include <QPointer>

#include "common/platform/ticks.h"
#include "common/platform/vb.h"
#include "common/script/script_interpreter.h"

class Sim_Editor;
class Sim_Mixer;
class frm_Sim_Fahrpult;

class cls_script_sim : public QObject {
  Q_OBJECT
 public:
  explicit cls_script_sim(Sim_Editor& editor);
  ~cls_script_sim() override;
  cls_script_sim(const cls_script_sim&) = delete;
  cls_script_sim& operator=(const cls_script_sim&) = delete;

  // The step interval in milliseconds.
  void Intervall(Long ms);
  void SimEnable(bool on);
  void Einzelschritt();
  // Applies Sim_Paused to the step timer.
  void Pause_Changed();
  // One state (nothing once the cab began to close or when no script is open).
  void Simulator_Callback();
  // The script timer at a cycle end: one down unless 0, shown in the cab.
  void Sim_Timer1_Callback();

  frm_Sim_Fahrpult* SimFahrpult() const { return SimFahrpult_; }
  Script_Interpreter& Interpreter() { return interp_; }
  const ticks::Timer& tmr_sim() const { return tmr_sim_; }

 private:
  void tmr_sim_Timer();
  void WavPlayer_StreamEnded();
  void SimFahrpult_BeforeSimStop();
  void SimFahrpult_AfterSimStop();
  // Runs one state; a state table left behind ends the simulation after this step.
  void run_step();
  Long command_at_position() const;

  Sim_Editor* editor_ = nullptr;
  QPointer<frm_Sim_Fahrpult> SimFahrpult_;
  ticks::Timer tmr_sim_;
  Sim_Mixer* WavPlayer_ = nullptr;
  bool mixer_dropped_ = false;
  Script_Interpreter interp_;
};
