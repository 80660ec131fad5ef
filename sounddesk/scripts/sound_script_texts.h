#pragma once
// The display text of a state's parameter as sounddesk draws it: sample names come from the
// project's sample table, the other texts from the common text functions.

#include <string>

#include "common/platform/vb.h"

class cls_script;

namespace sounddesk {

// Text of parameter position p (0..4) of state i of s (created empty when missing); "" for a
// command or position that has no text. Sets Text_State to i and clears Own_CV_Ref first.
std::string Get_Param_Text(cls_script& s, Long i, Long p);

// The name of sample s for a "Sound starten" state: "Bitte Sample wählen" for 0, a number outside
// 1..259 or an empty entry (ART 0).
std::string Sample_Param_Text(Long s);

}  // namespace sounddesk
