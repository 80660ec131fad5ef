/*
 * Runs one state per Step call. Step reads the editor's working copy at the context's Sim_State
 * and dispatches on the command into a Move. It then turns that Move into the new position, moves
 * the editor's row marks and scrolling, and closes the cycle when the position did not advance.
 * Commands read CVs through the context's host and write the context's simulation tables. "Sound
 * starten" goes through start_sound, which uses either the host's own stream setup or one built
 * from a project sample.
 */
#include "common/script/script_interpreter.h"

#include <algorithm>
#include <utility>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_host.h"
#include "common/script/sim_editor.h"
#include "common/script/sim_mixer.h"

namespace {

// CV values come through script_host(), so they follow whichever host the program installed.
Long cv(Long n) { return script_host().Get_CV_Wert(n); }
bool in(Long v, Long lo, Long hi) { return v >= lo && v <= hi; }

// The outcome of one state: advance, stay, or move to a target.
struct Move {
  enum Kind { Next, Stay, Jump } kind = Next;
  Long target = 0;
};
// A default Move is Next, so any command that leaves m untouched, including a skipped out-of-range
// one, advances.
Move next() { return {}; }
Move stay() { return {Move::Stay, 0}; }
Move jump(Long t) { return {Move::Jump, t}; }
Move jump_if(bool c, Long t) { return c ? jump(t) : next(); }

// Loop settings of "Sound starten" by its loop mode (the editor's loop list).
void set_loop(Sim_Stream_Setup& s, Long mode) {
  // Example: mode 5 gives a counted loop with LoopCount 4 and no short mode. Mode 13 gives
  // LoopCount 4 with ShortActive. Mode 2 sets nothing.
  if (mode == 0 || mode == 1) s.LoopActive = true;
  if (mode == 1 || mode == 10) s.ShortActive = true;
  if (in(mode, 3, 9) || in(mode, 11, 17)) {
    s.LoopActive = true;
    s.LoopCntLimit = true;
    s.LoopCount = static_cast<Integer>(mode <= 9 ? mode - 1 : mode - 9);
    s.ShortActive = mode >= 11;
  }
}

}  // namespace

Script_Interpreter::Script_Interpreter() {
  // uniform draws from this object's random_, so seed() changes what it returns unless uniform is
  // replaced.
  uniform = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); };
}

bool Script_Interpreter::Compare_Values(Integer a, Long op, Integer b) {
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a < b;
    default: return false;
  }
}

// top is a negative scroll offset with a 120-twip margin. Example: top -120, pitch 240, 10 rows
// gives first 0 and last 11, so position 5 keeps top. Position 20 gives -((20-5)*240+120) = -3720.
// Near the start, the max with 120 stops scrolling above the first row.
Long Script_Interpreter::Scroll_Top(Long position, Long top, Long pitch, Integer visible_rows) {
  // A non-positive row pitch would make the division meaningless, so the area is left where it is.
  if (pitch <= 0) return top;
  const double first = (-static_cast<double>(top) - 120.0) / static_cast<double>(pitch);
  const double last = first + visible_rows + 1;
  if (position > first && position < last) return top;
  const Long r = vb::CLng((position - visible_rows / 2.0) * static_cast<double>(pitch) + 120.0);
  return -std::max<Long>(120, r);
}

bool Script_Interpreter::Step() {
  auto& c = common_ctx();
  cls_script* script = editor ? editor->Edit_Script() : nullptr;
  // Without an editor or a working copy nothing runs, and the step counts as successful.
  if (!script) return true;
  const Long old_pos = c.Sim_State;
  const cls_Scriptstate& st = std::as_const(*script).ScriptState(old_pos);
  const Long p0 = st.Parameter(0), p1 = st.Parameter(1), p2 = st.Parameter(2), p3 = st.Parameter(3);

  // Comparison of commands 5, 22 and 23 against value a.
  auto compare = [&](Long a) {
    // Bit 2 of p1 makes the second operand script CV First_Script_CV+p2 instead of p2 itself; bits
    // 0-1 pick the operator. For example, p1 = 6 means greater than that CV.
    const Long b = (p1 & 4) != 0 ? cv(First_Script_CV + p2) : p2;
    return jump_if(Compare_Values(vb::ToInteger(a), p1 & 3, vb::ToInteger(b)), p3);
  };

  Move m;
  switch (st.Command()) {
    case 0: m = stay(); break;
    case 1: start_sound(st); break;
    case 2:
      if (mixer) mixer->End_Loops();
      break;
    case 3:
      // The state waits while sounds play and the mixer reports WP_Ok; without a mixer it passes
      // at once.
      m = (!mixer || mixer->StreamCount() == 0 || !mixer->WP_Ok()) ? next() : stay();
      break;
    case 4: {
      Long k = p0;
      // A CV reference replaces p0: value 0 maps to key 28, 1..28 to one less, larger values stay.
      // For example, CV value 5 selects key 4.
      if (const Long ref = st.Get_CV(0); ref != 0) {
        const Long v = cv(ref);
        k = v == 0 ? 28 : (in(v, 1, 28) ? v - 1 : v);
      }
      if (in(k, 0, 256)) m = jump_if(c.Sim_Keys[static_cast<std::size_t>(k)] == p1, p2);
      break;
    }
    case 5:
      if (in(p0, 0, 22)) m = compare(c.Sim_Values[static_cast<std::size_t>(p0)]);
      break;
    case 6: m = jump(p0); break;
    case 7:
      // All six flags are cleared first, so no flag of an earlier state survives; mode 1 sets both
      // step and direction.
      c.Sim_Lok_SetStep = c.Sim_Lok_LimitStep = c.Sim_Lok_ScaleStep = false;
      c.Sim_Lok_SetDir = c.Sim_Lok_Stop = c.Sim_Lok_NoAccel = false;
      switch (p0) {
        case 1: c.Sim_Lok_SetStep = c.Sim_Lok_SetDir = true; break;
        case 2: c.Sim_Lok_LimitStep = true; break;
        case 3: c.Sim_Lok_ScaleStep = true; break;
        case 4: c.Sim_Lok_SetDir = true; break;
        case 5: c.Sim_Lok_Stop = true; break;
        case 6: c.Sim_Lok_NoAccel = true; break;
        default: break;
      }
      // The step is p1 itself, also where p3 marks it as a script-CV reference.
      c.Sim_Lok_Step = vb::ToInteger(p1);
      c.Sim_Lok_DirMode = p2;
      break;
    case 12:
      // A positive p1 loads system value 6 from CV 979+p1, otherwise from p0 itself.
      c.Sim_Values[6] = vb::ToInteger(p1 > 0 ? cv(979 + p1) : p0);
      if (Show_Timer_Value) Show_Timer_Value();
      break;
    case 15: {
      const Long n = st.Get_Output_Nr();
      if (!in(n, 1, static_cast<Long>(c.Sim_Outputs.size()))) break;
      auto& out = c.Sim_Outputs[static_cast<std::size_t>(n - 1)];
      // For p1 up to 31, or p2 of 2 or more, the output takes the state's PWM. Otherwise p1 32..35
      // copies variable p1-32, and any larger p1 writes nothing.
      if (p1 <= 31 || p2 >= 2) {
        out = vb::ToInteger(st.Get_Output_PWM());
      } else if (const Long v = p1 - 32; in(v, 0, 3)) {
        out = c.Sim_Variables[static_cast<std::size_t>(v)];
      }
      break;
    }
    case 16:
      if (in(p0, 0, 15)) c.Sim_Events[static_cast<std::size_t>(p0)] = p1;
      break;
    case 21: {
      // Bit 0 of p3 takes the input number from script CV First_Script_CV+p0. p1 0/1 test the edge
      // and 2/3 the level; any other p1 holds the position.
      const Long i = (p3 & 1) == 0 ? p0 : cv(First_Script_CV + p0);
      if (!in(i, 0, 3)) break;
      const auto u = static_cast<std::size_t>(i);
      switch (p1) {
        case 0: m = jump_if(!c.Sim_Reed_Edge[u], p2); break;
        case 1: m = jump_if(c.Sim_Reed_Edge[u], p2); break;
        case 2: m = jump_if(!c.Sim_Reed[u], p2); break;
        case 3: m = jump_if(c.Sim_Reed[u], p2); break;
        default: m = stay(); break;
      }
      break;
    }
    case 22:
      if (in(p0, 0, 15)) m = compare(c.Sim_Events[static_cast<std::size_t>(p0)]);
      break;
    case 23:
      if (in(p0, 0, 3)) m = compare(c.Sim_Variables[static_cast<std::size_t>(p0)]);
      break;
    case 24:
      if (in(p0, 0, 3)) c.Sim_Variables[static_cast<std::size_t>(p0)] = vb::ToInteger(p1);
      break;
    case 25: {
      auto change = [p1](auto& v) {
        // Counts by one within 0..255 and never wraps; p2 selects variable (0) or event (1).
        if (p1 == 0 && v < 255) ++v;
        else if (p1 == 1 && v > 0) --v;
      };
      if (p2 == 0 && in(p0, 0, 3)) change(c.Sim_Variables[static_cast<std::size_t>(p0)]);
      if (p2 == 1 && in(p0, 0, 15)) change(c.Sim_Events[static_cast<std::size_t>(p0)]);
      break;
    }
    case 26: {
      // Draws a whole number in p0..p1. Example: p0 1, p1 6 gives Int(u*6+1), so 1..6.
      const Integer r = vb::ToInteger(static_cast<Long>(vb::Int(static_cast<double>(p1 - p0 + 1) * uniform() + p0)));
      if (p2 == 0) c.Sim_Values[6] = r;
      else if (in(p2, 1, 4)) c.Sim_Variables[static_cast<std::size_t>(p2 - 1)] = r;
      break;
    }
    case 32:
      if (in(p2, 0, 3)) c.Sim_Variables[static_cast<std::size_t>(p2)] = vb::ToInteger(cv(st.Get_CV(0)));
      break;
    default: break;  // not simulated
  }

  Long pos = old_pos;
  if (m.kind == Move::Next) pos = old_pos + 1;
  else if (m.kind == Move::Jump) pos = m.target;
  // The command's effects above are already applied; only the move is refused.
  if (!in(pos, 0, cls_script::Max_States - 1)) return false;

  if (pos != old_pos) {
    c.Sim_State = static_cast<Integer>(pos);
    editor->Mark_Row(old_pos, false);
    editor->Mark_Row(pos, true);
    const Long top = editor->Rows_Top();
    const Long scrolled = Scroll_Top(pos, top, editor->Row_Pitch(), editor->Zeilen_sichtbar());
    if (scrolled != top) editor->set_Rows_Top(scrolled);
    // Only a forward move returns here. Staying, a backward jump or a jump to the same state
    // reaches the cycle end.
    if (pos > old_pos) return true;
  }
  // Cycle end.
  if (Sim_Timer1_Callback) Sim_Timer1_Callback();
  // The next cycle sees as edges the latches collected during this one, and the latches start
  // empty again.
  for (std::size_t i = 0; i < 4; ++i) {
    c.Sim_Reed_Edge[i] = c.Sim_Reed_Latch[i];
    c.Sim_Reed_Latch[i] = false;
  }
  return true;
}

void Script_Interpreter::start_sound(const cls_Scriptstate& st) {
  // With the host's own streams, only the loop mode p2 is applied here.
  if (ScriptHost& host = script_host(); host.Own_Sim_Sounds()) {
    std::optional<Sim_Stream_Setup> own = host.Sim_Sound(st);
    if (!mixer || !own) return;
    set_loop(*own, st.Parameter(2));
    mixer->Start_Stream(*own);
    if (!mixer->WPPlay()) mixer->Clear_All_Streams();
    return;
  }
  const auto& project = common_ctx().AktProject;
  const Long n = st.Parameter(0);
  // Only a look-up: a simulation never adds a sample to the project.
  if (!mixer || !project || !in(n, 0, 32767) || !project->Sample_exists(static_cast<Integer>(n))) return;
  const cls_sample& sample = project->Sample(static_cast<Integer>(n));
  Sim_Stream_Setup s;
  s.KSQSample = &sample;
  set_loop(s, st.Parameter(2));
  const Long p1 = st.Parameter(1);
  // A non-zero p3 takes the volume from script CV First_Script_CV+p1, otherwise p1 is the volume.
  s.Volume_255 = vb::ToInteger(st.Parameter(3) != 0 ? cv(First_Script_CV + p1) : p1);
  s.Loop_Start_Pos = sample.Get_Loop(0);
  s.Loop_End_Pos = sample.Get_Loop(1);
  mixer->Start_Stream(s);
  if (!mixer->WPPlay()) mixer->Clear_All_Streams();
}
