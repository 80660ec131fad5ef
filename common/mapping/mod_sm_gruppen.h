#pragma once
// Reading the 17 mapping groups and the 5 PWM groups from the current project's CVs into records
// whose fields are the list positions of the group controls.
//
// Group g occupies six CVs from Get_SM_CV(g): the key byte (key code in bits 0..4, second address
// bit 6, acts while the key is off bit 7), the M-key byte (255: no M key, cancel dimming), then the
// output bytes of forward 1, forward 2, reverse 1, reverse 2 (output code in bits 0..3, PWM-group
// field in bits 5..7). PWM group j + 1 is CV 508 + j: level x 8 + effect off + 2 flashing +
// 4 inverse flashing.
//
// Every reader fills the table it is given; there is no table shared by the whole program, so a
// window that edits groups keeps its edits however often another part reads the CVs.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/platform/vb.h"

// Key list positions: 0 "-", 1 F0, 2..29 F1..F28, 30 "MAN". Output list positions: 0 "-",
// 1..15 output index 0..14.
struct SM_Gruppe_Rec {
  std::string Name;
  Integer F_Taste = 0;
  Integer F_Inv = 0;
  Integer M_Taste = 0;
  Integer Nur_mit_M = 0;
  Integer Zweitadresse = 0;
  Integer M_Aus_Vw = 0;
  Integer M_Aus_Rw = 0;
  bool Ohne_M = false;
  std::array<Integer, 4> FA{};          // forward 1, forward 2, reverse 1, reverse 2
  std::array<Integer, 4> PWM_Gruppe{};  // 0 none, 1..5, 6 off, 7 not used
};

struct SM_Zusatz_Rec {
  Integer PWM = 0;  // level 0..31
  Integer Effekt_Aus = 0;
  Integer Blinken = 0;
  Integer Inv_Blinken = 0;
};

struct SM_Gruppen_Table {
  std::array<SM_Gruppe_Rec, 17> Gruppen;
  std::array<SM_Zusatz_Rec, 5> Zusatz;
};

// Where the readers take a CV's value (0..255); unset, from the current project.
using SM_CV_Reader = std::function<Integer(Long)>;

// Output list position and PWM-group field of an output byte (bit 4 is dropped).
void Split_Output_Byte(Integer& position, Integer& pwm_group, Byte value);
// Group g (0..16) from its CVs, without its name.
SM_Gruppe_Rec Read_SM_Gruppe(Integer g, const SM_CV_Reader& cv = {});
// PWM group j + 1 (j 0..4) from CV 508 + j.
SM_Zusatz_Rec Read_PWM_Gruppe(Integer j, const SM_CV_Reader& cv = {});
// All 17 groups, then the 5 PWM groups, then the groups' names from the project.
void Lade_SM_Gruppen(SM_Gruppen_Table& table);

// ---- writing ----
// A key code 31 reads as key position 32 and an M-key code 30 or 31 as M-key position 31 or 32,
// beyond the lists; the writers give those positions their codes back, so a group the lists
// cannot show keeps its stored key.

// Key code of a key list position: 1 -> 29 (F0), 2..29 -> 1..28, 30 -> 30 (MAN), 32 -> 31, else 0.
Integer SM_Key_Code(Integer position);
// M-key code of an M-key list position: as SM_Key_Code, but 30 ("MAN") -> 0, 31 -> 30, 32 -> 31.
Integer SM_M_Key_Code(Integer position);
// The six bytes of a group, from its first CV on.
std::array<Byte, 6> SM_Gruppe_Bytes(const SM_Gruppe_Rec& r);
// CV 508 + j of a PWM group: level x 8 + effect off + 2 flashing + 4 inverse flashing.
Byte PWM_Gruppe_Byte(const SM_Zusatz_Rec& z);

// ---- list entries (the position of an entry is what the records hold) ----
// "-", F0..F28, and "MAN" when with_man.
std::vector<std::string> SM_Key_List(bool with_man);
// text 173, 174 ("Ein", "Aus").
std::vector<std::string> SM_On_Off_List();
// text 175, 176 ("Ja", "Nein").
std::vector<std::string> SM_Yes_No_List();
// The designation of output 0..14: text 97 & "0f", "0r", then 1..13 (FA0f, FA0r, FA1..FA13).
std::string SM_Output_Designation(Integer o);
// The text of output o in the output lists: the designation, or "name  (designation)".
std::string SM_Output_List_Text(Integer o, const std::string& name);
// "-", then the 15 texts given.
std::vector<std::string> SM_Output_List(const std::array<std::string, 15>& texts);
// "-", "1".."5", text 174, "not used".
std::vector<std::string> SM_PWM_Group_List();
