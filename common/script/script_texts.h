#pragma once
// What a state's parameters say in words, as the grid editors and lists draw them: the derived
// choices of a state (volume, loop, end mode, key) and the text of each. The texts of a parameter
// that reads a script CV name the CV, the script parameter that CV feeds (Get_ScriptCV_Text) or,
// when the state being described is that user itself (the script's Own_CV_Ref after the look-up),
// the CV's current value. Callers set the script's Text_State and clear Own_CV_Ref first.

#include <string>

#include "common/platform/vb.h"

class cls_script;
class cls_Scriptstate;

// p1, plus 10 when bit 0 of p3 says the level comes from a script CV.
Long Volume_Listindex(const cls_Scriptstate& st);
// From p2: 0 and 1 give 8 (loop until the sound ends), 2 and 10 give 0 (once), 3..9 and 11..17
// give 1..7 (loop count - 1); anything else 0.
Long Loop_Mode(const cls_Scriptstate& st);
// 1 when p2 is 1 or 10..17 (at the end skip to the loop end), else 0.
Long End_Mode(const cls_Scriptstate& st);
// From p0: 28 gives 0, 0..27 give 1..28, 29 gives 29, 32..73 give 30..71 (script CVs), else 0.
Long Key_Listindex(const cls_Scriptstate& st);

// v < 10: "-" & 3v & " dB"; else script CV 980 + (v - 10).
std::string Get_Volume_Text(cls_script& s, Long v);
std::string Get_Loop_Text(Long v);
std::string Get_End_Text(Long v);
// v < 30: "Wenn " & the key; else text 523 with script CV 980 + (v - 30).
std::string Get_Key_Text(cls_script& s, Long v);
std::string Get_OnOff_Text(Long v);
std::string Get_Goto_Text(Long v);
// Name of decoder value i in the current language; "unknown" beyond the table.
std::string Get_Value_Name(Long i);
// The program's comparison text k (0..3, ScriptHost::Compare_Text); any other k is a
// ScriptIndexError.
std::string Get_Compare_Text(Long k);
std::string Get_Value_Text(Long a, Long b);
std::string Get_CVRef_Text(bool from_cv, Long v);
