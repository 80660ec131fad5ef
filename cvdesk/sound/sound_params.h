#pragma once
// What the sound-parameter pages of the main window share below their controls: the one write of
// a CV on behalf of a control (with its loco-set rule), the whole-number boxes for times in
// seconds and their leave checks, the sample choice lists' lines, and the fixed lists of the
// servo, pantograph and tap-changer choices. Plain C++ over the current project; no widgets.

#include <optional>
#include <string>
#include <vector>

#include "common/project/project_cvs.h"
#include "common/platform/vb.h"

namespace sound_params {

// Writes value into CV cv of the current project for a control. With any loco set but the first
// current, a global CV first becomes loco-specific (also when the value stays). A changed value
// marks the project modified. A CV the table does not hold is left alone (logged); false then.
bool Write_Cv_From_Control(Long cv, Integer value);

// What the change of a time box's text does: nothing (empty text), drop the last character (not a
// whole number), or write `value` after showing `corrected` when the text had to change.
struct Time_Box {
  enum class Action { Nothing, Drop_Last, Write } action = Action::Nothing;
  Integer value = 0;
  std::optional<std::string> corrected;  // "255" above 255, "0" below 0
};
Time_Box Time_Box_Change(const std::string& text);

// The leading number of a box left by the user; none when the box holds no number.
std::optional<long long> Leading_Number(const std::string& text);

// A sample choice list: its lines after line 0 ("-"), the SampleList entry each line stands for,
// and the line to select (the last line of the wanted sample, else 0).
struct Sample_Lines {
  std::vector<std::string> texts;  // lines 1..
  std::vector<int> entry;          // SampleList index of line k + 1
  int selected = 0;
};
// Every entry in list order.
Sample_Lines Plain_Sample_Lines(const SampleList& list, Integer wanted_sample);
// For sequence sound n: the entries of kind n, then those of another kind below 254.
Sample_Lines Sorted_Sample_Lines(const SampleList& list, Integer sound, Integer wanted_sample);
// The sample number a chosen line writes: 0 for line 0 or a line beyond the list. A plain list's
// line k stands for entry k - 1; a sorted list's lines for the entries it noted.
Integer Sample_Of_Plain_Line(const SampleList& list, int line);
Integer Sample_Of_Line(const SampleList& list, const std::vector<int>& entry, int line);

// The 59 lines of a servo control list in the current language (line = Servo_Code_to_Index).
std::vector<std::string> Servo_Lines();
// The 31 key lines of a pantograph row ("-", F1..F28, F0, MAN) and its 4 condition lines.
std::vector<std::string> Panto_Key_Lines();
std::vector<std::string> Panto_Condition_Lines();
// The pantograph byte of a row: key line + 32 x condition line + 128 when the sound box is ticked.
Integer Panto_Byte(int key_line, int condition_line, bool sound);
// The 33 lines of the tap-changer list: "-", "Set 1".."Set 32".
std::vector<std::string> HG_Set_Lines();

}  // namespace sound_params
