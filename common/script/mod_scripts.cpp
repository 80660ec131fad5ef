/*
 * Holds the script language's fixed tables and the text builders that read the project's scripts.
 * Three name tables store German, English and French one after another, and counts and byte
 * mappings convert between the bytes of a state and the editor's list indices. The summaries walk
 * Project_Scripts through cls_script and cls_Scriptstate: cv_match finds which parameter of a
 * state points at a script CV, describe_cv words that use with the CV's current value from
 * script_host, and marked_list or join_marked turn per-state marks into comma lists.
 */
#include "common/script/mod_scripts.h"

#include "common/platform/number_format.h"
#include "common/script/cls_script_coll.h"
#include "common/script/key_names.h"
#include "common/script/script_host.h"

// ---- name tables: German, then English, then French ----

// English names; French repeats them except for command 4.
#define KORVA_SCRIPT_COMMANDS_EN(name4)                                                                 \
  "-", "Start sound", "Stop sound", "Wait for end of sound", name4, "Query parameter", "Go to state",  \
      "Control loco", "Thyristor sample (selection)", "Wait for end of thyristor sample",             \
      "Thyristor pitch", "I2C command", "Load timer", "Set diesel step", "Suppress brake squeal",      \
      "Switch output on", "Set event", "EMotor sample", "Wait for end of E-Motor sample",             \
      "Take over diesel sequence", "Set effect", "Query reed input", "Query event", "Query variable", \
      "Set variable", "Change variable/event", "Generate random value", "Set parameter",             \
      "Set PWM group", "Set volume (just TR)", "Set CV (just TR)", "Set CV bit (just TR)",           \
      "Read CV (just TR)", "Read CV bit (just TR)"

// Laid out by language, so English command 4 sits at 38 ("Query function key") and French command
// 4 at 72 ("Query function").
const std::array<std::string_view, Script_Command_Count * 3> Script_Command_Names{
    "-", "Sound starten", "Sound beenden", "Auf Sound Ende warten", "Abfrage Taste",
    "Abfrage Parameter", "Gehe zu State", "Lok steuern", "Thyristor Sample", "Auf Thyristor Ende warten",
    "Thyristor Tonhöhe", "I2C Command", "Timer laden", "Diesel-Stufe fixieren",
    "Bremsenquietschen unterdrücken", "Ausgang einschalten", "Event setzen", "EMotor Sample",
    "Auf EMotor Ende warten", "Diesel-Ablauf übernehmen", "FA Effekt setzen", "Abfrage Reed-Input",
    "Abfrage Event", "Abfrage Variable", "Variable setzen", "Variable/Event ändern",
    "Zufallszahl generieren", "Set Parameter", "Set Pwm Gruppe", "Set Lautstärke (nur TR)",
    "Set CV (nur TR)", "Set CV Bit (nur TR)", "Read CV (nur TR)", "Read CV Bit (nur TR)",
    KORVA_SCRIPT_COMMANDS_EN("Query function key"), KORVA_SCRIPT_COMMANDS_EN("Query function")};
#undef KORVA_SCRIPT_COMMANDS_EN

#define KORVA_SCRIPT_VALUES_EN                                                                          \
  "Current speed", "Target speed", "Sound on/off", "Target set", "Current set", "Diesel step",         \
      "Timer value", "Acceleration value", "Deceleration value",                                      \
      "Current direction of traven (0=fw, 1=rev)", "Target direction of travel (0=fw, 1=rev)",         \
      "Consist active", "Consist inverted", "SBZ limit", "ABC limit", "DC limit", "Current limit",     \
      "Chuff interval (just TR)", "Chuff/revolution (just TR)", "Chuff speed index (just TR)",         \
      "Chuff load intex (just TR)", "Drain active (just TR)", "Current operating mode (just TR)"

// The English and French parts are the same macro, so both languages show the same value names.
const std::array<std::string_view, Script_Value_Count * 3> Script_Value_Names{
    "Fahrgeschwindigkeit", "Zielgeschwindigkeit", "Fahrsound", "Ziel-Set", "Aktuelles Set",
    "Diesel-Stufe", "Timer-Wert", "Beschleunigung", "Verzögerung", "Ist-Fahrrichtung",
    "Soll-Fahrrichtung", "Consist aktiv", "Consist invers", "SBZ-Limit", "ABC-Limit", "DC-Limit",
    "Akt-Limit", "Dampfschlag-Intervall (nur TR)", "Dampfschlag/Umdrehung (nur TR)",
    "Dampfschlag-Geschwindigkeitsstufe (nur TR)", "Dampfschlag-Laststufe (nur TR)",
    "Entwässern aktiv (nur TR)", "Aktueller Betriebsmodus (nur TR)",
    KORVA_SCRIPT_VALUES_EN, KORVA_SCRIPT_VALUES_EN};
#undef KORVA_SCRIPT_VALUES_EN

#define KORVA_SCRIPT_SETPARAM_EN                                                                        \
  "SET-Offset", "Chuff rate CV828", "Zylinder valves on", "activate mute", "activate pulse output",    \
      "deactivate momentum (just TR)", "invert motor direction (just TR)",                            \
      "Drive sound on/off (just TR)", "invert lights direction (just TR)",                            \
      "invert loco direction (just TR)"

const std::array<std::string_view, Script_SetParam_Count * 3> Script_SetParam_Names{
    "SET-Offset", "Dampftakt CV828", "Zylinderventil offen", "Mute aktivieren", "Takt aktivieren",
    "Rangiertaste aktivieren (nur TR)", "Motor invertieren (nur TR)", "Fahrsound ein/aus (nur TR)",
    "Lichter invertieren (nur TR)", "Lokrichtung invertieren (nur TR)",
    KORVA_SCRIPT_SETPARAM_EN, KORVA_SCRIPT_SETPARAM_EN};
#undef KORVA_SCRIPT_SETPARAM_EN

// ---- counts and mappings ----

Long Get_Param_Count(Long command) {
  // Indexed by command code; entry 0 is never returned because of the guard below.
  static constexpr std::array<Long, Script_Command_Count> counts{
      0, 4, 0, 0, 3, 4, 1, 4, 2, 0, 4, 4, 3, 2, 1, 3, 2, 2, 0, 2, 2, 4, 4, 4, 2, 3, 4, 2, 4, 3, 5, 4, 4, 4};
  if (command < 1 || command >= Script_Command_Count) return 0;
  return counts[command];
}

// Only list index 0 gives the loop byte; every other index gives 0.
Long LoopFlag_Listindex_2_ksq(Long index) { return index == 0 ? 8 : 0; }
// Byte 0 gives index 1 and any other byte gives index 0, so index 0 → 8 → 0 and index 1 → 0 → 1
// both come back unchanged.
Long LoopFlag_ksq_2_Listindex(Long byte) { return byte == 0 ? 1 : 0; }

// Loop byte of command 1: bit 3 loops, bits 0..2 count extra repetitions, bit 6 jumps to the loop
// end when the sound is stopped. The list orders the eighteen meaningful bytes.
Long Loop_Listindex_2_ksq(Long index) {
  if (index == 0) return 8;
  if (index == 1) return 72;
  if (index == 2) return 0;
  if (index >= 3 && index <= 9) return index + 6;
  if (index == 10) return 64;
  if (index >= 11 && index <= 17) return index + 62;
  return 0;
}

// Inverse of Loop_Listindex_2_ksq for the eighteen listed bytes; any other byte reads back as
// index 0, the plain loop byte 8.
Long Loop_ksq_2_Listindex(Long byte) {
  if (byte == 8) return 0;
  if (byte == 72) return 1;
  if (byte == 0) return 2;
  if (byte >= 9 && byte <= 15) return byte - 6;
  if (byte == 64) return 10;
  if (byte >= 73 && byte <= 79) return byte - 62;
  return 0;
}

// The bands get narrower as the byte gets smaller: b = 100 falls in 77..107 and gives step 3,
// while 0 and 216..255 both give step 0.
Long Volume_ksq_2_Step(Long b) {
  if (b == 0 || (b >= 216 && b <= 255)) return 0;
  if (b >= 153 && b <= 215) return 1;
  if (b >= 108 && b <= 152) return 2;
  if (b >= 77 && b <= 107) return 3;
  if (b >= 55 && b <= 76) return 4;
  if (b >= 39 && b <= 54) return 5;
  if (b >= 28 && b <= 38) return 6;
  if (b >= 20 && b <= 27) return 7;
  if (b >= 14 && b <= 19) return 8;
  if (b >= 1 && b <= 13) return 9;
  return 0;
}

// ---- script-CV texts and summaries ----

namespace {

bool script_bit(Long v, int n) { return (v & (1L << n)) != 0; }

// A CV value in the time unit of a command-12 state's p2.
std::string timer_text(Long v, Long unit) {
  switch (unit) {
    case 0: case 3: return numfmt::local_decimal(v * 0.1) + "s";
    case 1: return std::to_string(v) + "ms";
    case 2: return std::to_string(v * 10) + "ms";
    case 4: return std::to_string(v) + "s";
    case 5: return std::to_string(v * 10) + "s";
    case 6: return std::to_string(v * 100) + "s";
    default: return {};
  }
}

// The text of a script-CV use after "Script" & n; which = 0 for the first test of a command,
// 1 for the second (the PWM of command 15, the fade time of command 29).
std::string describe_cv(const cls_Scriptstate& s, Long cv, int which) {
  // v is the CV's current value as the host holds it, so the text shows what the CV is set to now.
  const Long v = script_host().Get_CV_Wert(cv);
  switch (s.Command()) {
    case 1: return "-Sound-Lautstärke";
    case 4: return "-Funktionstaste " + Get_Tasten_Name(v);
    case 5: return "-Parameterwert";
    case 7: return "-Lok-Geschwindigkeit";
    case 12: return "-Timer-Zeit = " + timer_text(v, s.Parameter(2));
    case 15:
      if (which == 0) return "-Ausgang " + Get_FA_Name(v) + " schalten";
      // The switched output is read from the CV that p0 names when bit 0 of p2 is set; otherwise
      // p0 itself is the output number.
      return "-Ausgang " +
             Get_FA_Name(script_bit(s.Parameter(2), 0) ? script_host().Get_CV_Wert(First_Script_CV + s.Parameter(0)) : s.Parameter(0)) +
             " PWM (0-31)";
    case 21: return "-Reed-Eingang IN" + std::to_string(v + 1);
    case 22: return "-Eventwert";
    case 23: return "-Variablenwert";
    case 29: return which == 0 ? "-Ziellautstärke" : "-Fade-Zeit";
  }
  return {};
}

// Which of the state's references (0 or 1, in the order of testing) names CV k + 980; -1 for none.
int cv_match(const cls_Scriptstate& s, Long cv) {
  // Most commands compare the 0-based index k under a flag bit; for cv 985, k is 5.
  const Long k = cv - First_Script_CV;
  const Long p0 = s.Parameter(0), p1 = s.Parameter(1), p2 = s.Parameter(2), p3 = s.Parameter(3);
  switch (s.Command()) {
    case 1: case 7: return script_bit(p3, 0) && p1 == k ? 0 : -1;
    // Commands 4 and 12 compare p0 or p1 against a shifted CV number with no flag bit: for cv 985,
    // command 4 matches when p0 is 37 and command 12 when p1 is 6.
    case 4: return p0 == cv - 948 ? 0 : -1;
    case 5: case 22: case 23: return script_bit(p1, 2) && p2 == k ? 0 : -1;
    case 12: return p1 == cv - 979 ? 0 : -1;
    case 15:
      // When both references match, the first one (0) is reported.
      if (script_bit(p2, 0) && p0 == k) return 0;
      return script_bit(p2, 1) && p1 == k ? 1 : -1;
    case 21: return script_bit(p3, 0) && p0 == k ? 0 : -1;
    case 29:
      if (script_bit(p2, 0) && p0 == k) return 0;
      return script_bit(p2, 1) && p1 == k ? 1 : -1;
  }
  return -1;
}

// Names of the marked entries, in ascending order, joined by ",".
template <std::size_t N>
std::string join_marked(const std::array<bool, N>& marked, std::string (*name)(Long)) {
  // name receives the entry index, so entry 5 of the script-CV array gives "985".
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (!marked[i]) continue;
    if (!out.empty()) out += ",";
    out += name(static_cast<Long>(i));
  }
  return out;
}

// Names of the entries 0..N-1 that the states of script n mark, in ascending order, joined by ",";
// mark(state) gives 1 + the entry, 0 for none.
template <std::size_t N, class Mark>
std::string marked_list(Long n, Mark mark, std::string (*name)(Long)) {
  const cls_script& s = Project_Scripts().Item(n);
  std::array<bool, N> marked{};
  for (Long j = 0; j < s.State_Count(); ++j) {
    // A mark outside 1..N is ignored; for example, Param_Listindex 5 marks entry 4, which is named
    // "F4".
    const Long m = mark(s.ScriptState(j));
    if (m >= 1 && m <= static_cast<Long>(N)) marked[m - 1] = true;
  }
  return join_marked(marked, name);
}

std::string script_cv_name(Long i) { return std::to_string(First_Script_CV + i); }

}  // namespace

std::string Get_ScriptCV_Text(Long cv, bool include_own) {
  cls_script_coll& coll = Project_Scripts();
  // Scripts are searched in ascending number and the first matching state wins, so only one use of
  // the CV is reported.
  for (Long n = 1; n <= coll.Count(); ++n) {
    cls_script* s = &coll.Item(n);
    if (s->In_Editor()) {
      if (cls_script* edit = script_host().Edit_Script()) s = edit;  // unsaved edits count
    }
    for (Long j = 0; j < s->State_Count(); ++j) {
      // The state is read from the editor's copy when the script is open, so edits that are not
      // yet saved are checked too.
      const cls_Scriptstate& st = static_cast<const cls_script&>(*s).ScriptState(j);
      const int which = cv_match(st, cv);
      if (which < 0) continue;
      // Example: cv 983 used by a command-7 state of script 2 (bit 0 of p3 set, p1 = 3) gives
      // "Script2-Lok-Geschwindigkeit", unless that state is the one the editor is building.
      if (j == s->Text_State() && !include_own && s->In_Editor()) {
        s->set_Own_CV_Ref(true);
        return {};
      }
      return "Script" + std::to_string(n) + describe_cv(st, cv, which);
    }
  }
  return {};
}

std::string Get_Script_Keys_Text(Long n) {
  // Keys use 30 entries, one for each name that Get_Tasten_Name gives for 0..29.
  return marked_list<30>(n, [](const cls_Scriptstate& st) { return st.Param_Listindex(); }, &Get_Tasten_Name);
}

std::string Get_Script_Outputs_Text(Long n) {
  return marked_list<22>(n, [](const cls_Scriptstate& st) { return st.Get_Output_Nr(); }, &Get_FA_Name);
}

std::array<bool, 40> Script_CVs_Used(const cls_script& s) {
  std::array<bool, 40> used{};
  for (Long j = 0; j < s.State_Count(); ++j) {
    const cls_Scriptstate& st = s.ScriptState(j);
    for (Long k = 0; k < st.CV_Count(); ++k) {
      const Long cv = st.Get_CV(k);
      // CV references outside 980..1019 are ignored.
      if (cv >= First_Script_CV && cv <= Last_Script_CV) used[cv - First_Script_CV] = true;
    }
  }
  return used;
}

std::string Get_Script_CVs_Text(Long n) {
  // Example: a script using CVs 980 and 985 gives "980,985".
  return join_marked(Script_CVs_Used(Project_Scripts().Item(n)), &script_cv_name);
}
