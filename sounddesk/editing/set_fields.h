#pragma once
// The value fields of the set editor: a steam set's switching times (txt1), a diesel set's
// thresholds (Txt2) and factors (txt_gfakt). Each edit is a rule from the typed text to the text
// the field keeps, the value and whether it is stored: a text that is not a whole number within
// the field's range loses its last character (the thresholds empty instead), so nothing outside
// the range reaches the set. The change handlers apply the rule to the model.

#include <string>

#include "common/platform/vb.h"
#include "sounddesk/project/records.h"

namespace sounddesk {

struct Field_Edit {
  std::string text;  // what the field shows afterwards
  Integer value = 0;
  bool store = false;
  bool operator==(const Field_Edit&) const = default;
};

// Switching time in ms: 1..890, "0" alone becomes "10".
Field_Edit Steam_Time_Edit(std::string text);
// Threshold, a speed step 1..254: anything else empties the field.
Field_Edit Threshold_Edit(std::string text);
// Factor 0..254.
Field_Edit Factor_Edit(std::string text);

// The change handlers of field i: they take the typed text, leave in it what the field shows and
// store into the set the editor shows (Soundset_Listindex), marking the project changed when the
// value changes. Nothing happens while Event_Lock is raised; the switching times also wait for a
// sound schedule of the current loco set.
void txt1_Change(Integer i, std::string& text);
void Txt2_Change(Integer i, std::string& text);
void txt_gfakt_Change(Integer i, std::string& text);

// A switching time j (1..STUFEN - 1) that is not below the one before it: shown red.
bool Steam_Time_Out_Of_Order(const DSet_Rec& set, Integer j);

}  // namespace sounddesk
