/*
 * Turns a state's raw parameters into list indexes, and those indexes into the words the editors
 * show. The *_Listindex and *_Mode functions read a cls_Scriptstate, and the Get_*_Text functions
 * take the index they produce, so callers pair them, such as Key_Listindex with Get_Key_Text.
 * Texts for script CVs go through script_cv_text. It asks Get_ScriptCV_Text first and only then
 * checks the script's Own_CV_Ref.
 */
#include "common/script/script_texts.h"

#include "common/platform/context.h"
#include "common/script/cls_script.h"
#include "common/script/cls_scriptstate.h"
#include "common/script/mod_scripts.h"
#include "common/script/script_errors.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"

namespace {

// Numbers 0..28 print as F0..F28 and 29 prints as MAN. Anything else, negative values included, is
// a dash.
std::string key_name(Long v) {
  if (v >= 0 && v <= 28) return "F" + std::to_string(v);
  return v == 29 ? "MAN" : "-";
}

// The text of script CV n after `lead`: what it feeds, its number alone, or its current value.
template <class Value_Text>
std::string script_cv_text(cls_script& s, Long n, const std::string& with_user, const std::string& bare,
                           Value_Text value_text) {
  // A non-empty user text wins: the CV is named together with the parameter it feeds, and neither
  // Own_CV_Ref nor the host is consulted.
  const std::string user = Get_ScriptCV_Text(n, false);
  if (!user.empty()) return with_user + " (" + user + ")";
  if (!s.Own_CV_Ref()) return bare;
  // The host's live value is read only when Own_CV_Ref is set, and the caller's value_text formats
  // it.
  return value_text(script_host().Get_CV_Wert(n));
}

}  // namespace

// For example, p1 = 4 with bit 0 of p3 set gives 14, which Get_Volume_Text reads as script CV
// First_Script_CV + 4.
Long Volume_Listindex(const cls_Scriptstate& st) { return st.Parameter(1) + ((st.Parameter(3) & 1) ? 10 : 0); }

// For example, p2 = 5 gives 3 and p2 = 15 gives 5, which Get_Loop_Text shows as loop counts 4 and
// 6.
Long Loop_Mode(const cls_Scriptstate& st) {
  const Long p2 = st.Parameter(2);
  if (p2 == 0 || p2 == 1) return 8;
  if (p2 == 2 || p2 == 10) return 0;
  if (p2 >= 3 && p2 <= 9) return p2 - 2;
  if (p2 >= 11 && p2 <= 17) return p2 - 10;
  return 0;
}

Long End_Mode(const cls_Scriptstate& st) {
  const Long p2 = st.Parameter(2);
  return p2 == 1 || (p2 >= 10 && p2 <= 17) ? 1 : 0;
}

// For example, p0 = 40 gives 38, which Get_Key_Text reads as script CV First_Script_CV + 8. The
// values 30, 31 and 74 and above fall to 0.
Long Key_Listindex(const cls_Scriptstate& st) {
  const Long p0 = st.Parameter(0);
  if (p0 == 28) return 0;
  if (p0 >= 0 && p0 <= 27) return p0 + 1;
  if (p0 == 29) return 29;
  if (p0 >= 32 && p0 <= 73) return p0 - 2;
  return 0;
}

std::string Get_Volume_Text(cls_script& s, Long v) {
  // For example, v = 4 gives "-12 dB".
  if (v < 10) return "-" + std::to_string(3 * v) + " dB";
  // For example, v = 12 names CV First_Script_CV + 2. The same text serves as both the user form
  // and the bare form.
  const Long n = First_Script_CV + (v - 10);
  const std::string cv = "CV#" + std::to_string(n);
  return script_cv_text(s, n, cv, cv, [&](Long value) { return cv + " = " + std::to_string(value); });
}

std::string Get_Loop_Text(Long v) {
  if (v == 0) return "Einmal abspielen";
  if (v >= 1 && v <= 7) return "Loop-Anzahl = " + std::to_string(v + 1);
  if (v == 8) return "Loop bis Sound Beenden";
  return {};
}

std::string Get_End_Text(Long v) {
  if (v == 0) return "Bei Ende alles abspielen";
  if (v == 1) return "Bei Ende vorspringen bis Loop-Ende";
  return {};
}

std::string Get_Key_Text(cls_script& s, Long v) {
  if (v < 30) return "Wenn " + key_name(v);
  const Long n = First_Script_CV + (v - 30);
  const std::string cv = "CV#" + std::to_string(n);
  return script_cv_text(s, n, Txt(523) + " = " + cv, Txt(523) + " " + cv,
                        [&](Long value) { return Txt(523) + " " + cv + " (" + key_name(value) + ")"; });
}

std::string Get_OnOff_Text(Long v) { return v != 0 ? "ist Ein" : "ist Aus"; }

std::string Get_Goto_Text(Long v) { return "dann gehe zu State " + std::to_string(v); }

std::string Get_Value_Name(Long i) {
  // The names are stored one language block after another, so with Sprache 1 index i is read at i
  // + Script_Value_Count.
  if (i < 0 || i >= Script_Value_Count) return "unknown";
  return std::string(Script_Value_Names[static_cast<std::size_t>(i + Script_Value_Count * common_ctx().Sprache)]);
}

std::string Get_Compare_Text(Long k) {
  if (k < 0 || k > 3) throw ScriptIndexError("comparison code " + std::to_string(k));
  return script_host().Compare_Text(k);
}

// The first argument is ignored; only b is printed.
std::string Get_Value_Text(Long, Long b) { return std::to_string(b); }

// v is an offset from First_Script_CV, so v = 3 prints the CV at First_Script_CV + 3. Without
// from_cv the number is a dash.
std::string Get_CVRef_Text(bool from_cv, Long v) {
  return from_cv ? "in CV#" + std::to_string(v + First_Script_CV) : std::string("in CV#-");
}
