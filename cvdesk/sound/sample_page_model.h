#pragma once
// What the samples page shows and writes, apart from its controls: the texts of its lists and
// labels, the positions typed into its boxes, the output entries in CVs 726 to 737 and the memory
// and compatibility labels.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/vb.h"

class cls_project;

namespace sample_page {

// "Pos. = 0,045s / 1,000s": the time of a point and the sample's playing time in seconds, three
// decimals (halves to even) with the user's decimal separator.
std::string Time_Text(double point_seconds, double total_seconds);

// The 24 entries of an event's function list; the index is the code stored in the event's
// Ausgang: "No Func", "FA0v", "FA0r", "FA1".."FA13", "Event 1".."Event 8".
std::array<std::string, 24> Event_Function_Texts();
// The three entries of an event's action list in the current language; the index is the code
// stored in Zustand (0 on/right, 1 off/left, 2 centre).
std::array<std::string, 3> Event_Action_Texts();
// The 17 entries of an output entry's list: " --- ", "FA0v", "FA0r", "FA1".."FA13", "Venti".
std::array<std::string, 17> Output_Entry_Texts();

// Output entries k = 0..5: CV 726 + 2k holds the sample that switches the output while it plays
// (0 = entry free), the next CV the output code: 0 none, n + 2 "FA" n, 1 "FA0v", 2 "FA0r",
// 255 "Venti".
constexpr int kOutputEntries = 6;
// The list entry showing an output code: 0..15 themselves, 255 entry 16, anything else entry 0.
int Output_Entry_Index(Byte code);
// What choosing list entry `choice` writes into an entry for the shown sample: entry 0 frees it
// (sample 0, code 0), 1..15 the code itself, 16 code 255. Nothing for a sample number that does
// not fit the byte CV (above 255).
struct Output_Entry {
  Byte sample = 0;
  Byte code = 0;
};
std::optional<Output_Entry> Output_Entry_Choice(int choice, Integer sample);

// A position typed into an event or loop box: its leading number, rounded; below 0 it becomes 0,
// from the sample's length on the last frame (a sample of length 0 corrects only negatives).
// `corrected` is the text the box must show instead of what was typed.
struct Position {
  Long value = 0;
  std::optional<std::string> corrected;
};
Position Clamp_Position(std::string_view text, Long sample_len);

// The three labels under the samples grid. While no package is loaded only the two
// compatibility captions are emptied; the rest keeps what it showed.
struct Memory_Labels {
  std::optional<std::string> speicher;  // "Verwendeter Speicher: 640 / 4096 kB"
  std::string tq, tr;                   // "TQ-Decoder: OK", "TR-Decoder: Zu groß!"
  bool tq_ok = false, tr_ok = false;    // green, else red
  std::string tooltip;                  // the reasons of the last compatibility check
};
Memory_Labels Memory_Use(const cls_project& p, bool package_loaded);

}  // namespace sample_page
