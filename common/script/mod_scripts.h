#pragma once
// The words of the script language and the summaries built from them: command, decoder-value
// and "Set Parameter" names in three languages, parameter counts, the loop and volume mappings
// between the package form and the editor form, and the texts that tell what the project's
// scripts do with keys, outputs and the script CVs 980..1019.

#include <array>
#include <string>
#include <string_view>

#include "common/platform/vb.h"

// Name tables, one array each; the entry of language l (0 German, 1 English, 2 French) lies at
// entry + count x l.
inline constexpr int Script_Command_Count = 34;
inline constexpr int Script_Value_Count = 23;
inline constexpr int Script_SetParam_Count = 10;
extern const std::array<std::string_view, Script_Command_Count * 3> Script_Command_Names;
extern const std::array<std::string_view, Script_Value_Count * 3> Script_Value_Names;
extern const std::array<std::string_view, Script_SetParam_Count * 3> Script_SetParam_Names;

// The script CVs: a parameter marked "from CV" holds k = 0..39 and stands for CV 980 + k.
inline constexpr Long First_Script_CV = 980;
inline constexpr Long Last_Script_CV = 1019;

// Number of parameters of a command; 0 for command 0 and any code outside 1..33.
Long Get_Param_Count(Long command);

// Loop flag of commands 8 and 17: list index 0 = loop (byte 8), anything else = once (byte 0).
Long LoopFlag_Listindex_2_ksq(Long index);
Long LoopFlag_ksq_2_Listindex(Long byte);
// Loop byte of command 1 and its list index 0..17; unknown values give 0.
Long Loop_Listindex_2_ksq(Long index);
Long Loop_ksq_2_Listindex(Long byte);
// Volume byte (0 = full volume) to its 3 dB step 0..9; a value outside 0..255 gives 0.
Long Volume_ksq_2_Step(Long byte);

// Which script parameter a script CV feeds, "" when none. A match by the state whose texts the
// editor is building (Text_State of the script open in the editor) ends the search with "" and
// sets that script's Own_CV_Ref, unless include_own is set.
std::string Get_ScriptCV_Text(Long cv, bool include_own);
// Per-script summaries of script n (1-based) of Project_Scripts, comma lists without blanks.
std::string Get_Script_Keys_Text(Long n);
std::string Get_Script_Outputs_Text(Long n);
std::string Get_Script_CVs_Text(Long n);

class cls_script;
// The script CVs a script refers to through its states' CV references: entry i for CV 980 + i.
std::array<bool, 40> Script_CVs_Used(const cls_script& s);
