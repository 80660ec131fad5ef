#pragma once
// The rules of the sound-set editor, free of windows: the set list's texts, step and chuff counts,
// the steam buttons' colours, the diesel editor's two button layouts in twips, the import of a
// dropped WAV file (with the numbered series of a steam step) and the set clipboard.
//
// A steam entry (step 0..9, level 0 M / 1 L / 2 H, slot 0..15) sits at Steam_Entry (records.h); a
// diesel entry i (0..62) belongs to step button com_diesel(i).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/vb.h"
#include "sounddesk/project/records.h"

namespace sounddesk {

class cls_Lokset;

// ---- the set being edited ----

// The loco set whose sound set the editor edits: the current one; none without loco sets.
cls_Lokset* Edited_Lokset();
// The set the editor shows (Soundset_Listindex); an index outside 0..31 takes the nearest set.
Integer Edited_Set_Index();
DSet_Rec& Edited_Steam_Set();
DiSet_Rec& Edited_Diesel_Set();
// Soundset_Listindex names a set (0..31). The value fields store nothing when it does not.
bool Edited_Set_Named();

// ---- set list and counts ----

// The 32 entries of the set list for a kind (0 steam, 1 diesel): "-> " and the name for the set of
// the current loco set, the name (or "kein Name") of a used set, name + " (" + text 409 + ")" of a
// free one.
std::vector<std::string> Set_List_Texts(Long kind);
// The chuff list's index for a SLOTS value: (SLOTS - 1) / 2 rounded half to even, within 0..7.
Integer Slots_List_Index(Integer highest_slot);
// The chuff list's index i chosen: SLOTS = 2i + 1; the entries in use take the set-sample type, a
// system sound in one of them is taken out. True when the set changed.
bool Set_Chuff_Count(DSet_Rec& d, Integer list_index);
// A mechanical set (type 2) has 1 to 4 steps.
Integer Limit_Steps_For_Type(Long typ, Integer n);
// n steps for a diesel set: each new step's threshold lies halfway between the one before and 255,
// the thresholds from step n on are 255, and the samples of the steps in use take the set-sample
// type. True when the set changed.
bool Set_Diesel_Step_Count(DiSet_Rec& d, Integer n);
// Leaving the step list: every entry above the set's step range, up to 62, is cleared. True when
// one was set.
bool Clear_Beyond_Step_Range(DiSet_Rec& d);

// ---- steam editor ----

enum class Set_Colour { Empty, M, H, L };
struct Steam_Column {
  Set_Colour a = Set_Colour::Empty;  // H button (top)
  Set_Colour d = Set_Colour::Empty;  // M button
  Set_Colour c = Set_Colour::Empty;  // L button (bottom)
  bool operator==(const Steam_Column&) const = default;
};
std::array<Steam_Column, 10> Steam_Button_Colours(const DSet_Rec& d);
// The style-sheet colour of a set button's colour.
const char* Colour_Of(Set_Colour c);
// A steam level's letter and colour: 0 "M", 1 "L", 2 "H"; a level outside 0..2 takes the nearest.
const char* Level_Letter(Integer level);
Set_Colour Level_Colour(Integer level);

// The chuff slot a file name numbers (see Assign_Dropped_Sample): "Zug_07.wav" 7, "Zug_12.wav" 12,
// "Zug9.wav" 9, "Zug_20.wav" 0.
Integer Series_Slot_Number(const std::string& name);
// The file of the series that follows (next 1..16).
std::string Series_Next_File(const std::string& file, Integer next);

// Imports the dropped WAV file from the browsed project folder (only its name counts) and stores
// its sample number: mode 0 into steam step index, level level (a numbered file fills the step's
// slots from its number on, following the series of files), mode 1 into diesel entry index, mode 2
// into the wagon block of the current loco set. step_list_index is the step list's index (steam).
// A file the reader refuses changes nothing; a full sample table is reported. Unused samples are
// released, the editor and the set list are shown again and the slots are reassigned.
void Assign_Dropped_Sample(std::string file, Byte level, Integer index, Byte mode, Integer step_list_index);

// ---- diesel editor ----

// What a layout sets on one control; what it leaves unset stays as it was.
struct Twips_Place {
  std::optional<bool> visible;
  std::optional<Long> left, top, width, height;
  std::optional<std::string> caption;
};
struct Diesel_Layout {
  std::array<Twips_Place, 63> com_diesel;
  std::array<Twips_Place, 19> Txt2, lab_gschwell, txt_gfakt, lab_gfakt;
};
// Hydraulic and electric sets (types 0, 1) with n steps.
Diesel_Layout Draw_Diesel_Schedule(Integer n);
// Mechanical sets (type 2) with n steps; a set with more steps than the editor allows (only a file
// brings one) shows the gear groups that have a place.
Diesel_Layout Draw_Mechanical_Schedule(Integer n);
// The layout of a set by its type; nothing for an unknown type.
Diesel_Layout Diesel_Set_Layout(const DiSet_Rec& d);
// Element index of an array at row and column from element 0 at (left0, top0).
Twips_Place Place_Diesel_Control(Long left0, Long top0, Integer row, Integer column, Long row_step, Long column_step);
// Entry i has a usable sample (shown green).
bool Diesel_Entry_Set(const DiSet_Rec& d, Integer i);

// ---- set clipboard ----

// Copies the set being edited, of the current loco set's kind.
void Copy_Set();
// Pastes the copy into the set being edited when the kinds agree; entries naming a sample record
// that is free now (released since the copy, or of another project) are cleared. True when pasted.
bool Paste_Set();

}  // namespace sounddesk
