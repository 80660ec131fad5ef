#pragma once
// Executes one state of the script a simulation runs and decides which state comes next: "next"
// (position + 1), a jump to a parameter, or "stay". A step that does not move forward ends a
// cycle: the script timer counts and the switch-input latches move on. Of the 34 commands 18 act;
// the others only advance. A value that indexes one of the fixed tables (key, system value, event,
// variable) out of range passes the state over: it counts as "next" and writes nothing.
//
// Everything the interpreter changes lives in the context's simulation values, in the mixer and
// in the editor's rows; it keeps nothing of its own between steps but its random source.

#include <functional>
#include <random>

#include "common/platform/vb.h"

class Sim_Editor;
class cls_Scriptstate;
class Sim_Mixer;

class Script_Interpreter {
 public:
  Script_Interpreter();

  // The editor whose working copy runs and whose rows show the position; the mixer (nullptr:
  // sounds make no noise, waits for sounds end at once); the script timer's count at a cycle end
  // (Sim_Timer1_Callback) and the display of the timer value after "Timer laden".
  Sim_Editor* editor = nullptr;
  Sim_Mixer* mixer = nullptr;
  std::function<void()> Sim_Timer1_Callback;
  std::function<void()> Show_Timer_Value;

  // One step (Simulator_Callback without its guards). False when the position would leave the
  // state table: the position stays, nothing is marked, and the simulation should end.
  bool Step();

  // Comparison of the query commands: operator 0 =, 1 <>, 2 >, 3 <; any other operator False.
  static bool Compare_Values(Integer a, Long op, Integer b);

  // The uniform source of "Zufallszahl generieren" (fractions 0 <= u < 1). Unseeded, every run
  // draws the same sequence.
  void seed(unsigned s) { random_.seed(s); }
  std::function<double()> uniform;

  // Where the editor's row area must scroll so that position stays visible; top unchanged when
  // it is visible already (twips).
  static Long Scroll_Top(Long position, Long top, Long pitch, Integer visible_rows);

 private:
  void start_sound(const cls_Scriptstate& st);
  std::mt19937 random_;
};
