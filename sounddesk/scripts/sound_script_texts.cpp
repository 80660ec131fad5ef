/*
 * Produces the label of parameter p of script line i for the grid editor, chosen by that line's
 * command: 1 sample, volume, loop and end; 4 key, on/off and goto; 5 a value comparison. It first
 * sets the script's text state to line i and clears its own-CV-reference flag, then hands each
 * parameter to the shared text helpers.
 */
#include "sounddesk/scripts/sound_script_texts.h"

#include "common/script/cls_script.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/script_texts.h"
#include "sounddesk/shell/sounddesk_context.h"

namespace sounddesk {

std::string Sample_Param_Text(Long s) {
  // Numbers outside 1..259 give the prompt, and so does a record that has become free (ART 0).
  if (s < 1 || s > 259) return "Bitte Sample wählen";
  const Sample_Rec& rec = ctx().Samples[static_cast<std::size_t>(s)];
  return rec.ART == 0 ? "Bitte Sample wählen" : rec.NAME;
}

std::string Get_Param_Text(cls_script& s, Long i, Long p) {
  s.set_Text_State(i);
  s.set_Own_CV_Ref(false);
  const cls_Scriptstate& st = s.ScriptState(i);
  switch (st.Command()) {
    case 1:
      switch (p) {
        case 0: return Sample_Param_Text(st.Parameter(0));
        case 1: return "Vol = " + Get_Volume_Text(s, Volume_Listindex(st));
        case 2: return Get_Loop_Text(Loop_Mode(st));
        case 3: return Get_End_Text(End_Mode(st));
        default: return {};
      }
    case 4:
      switch (p) {
        case 0: return Get_Key_Text(s, Key_Listindex(st));
        case 1: return Get_OnOff_Text(st.Parameter(1));
        case 2: return Get_Goto_Text(st.Parameter(2));
        default: return {};
      }
    case 5:
      switch (p) {
        case 0: return Get_Value_Name(st.Parameter(0));
        // Parameter 1 holds the comparison as its value mod 4; values of 4 or more also make case
        // 3 show a CV reference.
        case 1: return Get_Compare_Text(st.Parameter(1) % 4);
        case 2: return Get_Value_Text(st.Parameter(0), st.Parameter(2));
        case 3: return Get_CVRef_Text(st.Parameter(1) >= 4, st.Parameter(2));
        case 4: return Get_Goto_Text(st.Parameter(3));
        default: return {};
      }
    // Other commands, and parameter numbers a command does not have, give an empty text.
    default: return {};
  }
}

}  // namespace sounddesk
