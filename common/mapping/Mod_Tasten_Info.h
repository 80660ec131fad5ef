#pragma once
// The function-mapping vocabulary: which key switches which output in which direction, read from
// the current project's CVs (never written here), and the short texts that say what a key does.
//
// Numbering: a key index is 0 F0, 1..28 F1..F28, 29 MAN, -1 none; a key code (as CVs store a key)
// is 1..28 F1..F28, 29 F0, 30 MAN, 0 none; an output index is 0 FA0v, 1 FA0r, 2..14 FA1..FA13;
// a key-sound row is 0..18 F1..F19, 19 F0, 20..28 F20..F28. (Key and output names, Set_Bit and
// Clear_Bit are common/script/key_names.h and common/cv/bit_helpers.h.)

#include <array>
#include <string>

#include "common/platform/vb.h"

// entry[key index 0..29][direction 0 forward, 1 reverse][output index 0..14].
struct Key_Output_Table {
  std::array<std::array<std::array<bool, 15>, 2>, 30> entry{};
  void Clear() { entry = {}; }
};

// The program's two tables, created empty on first use: the NMRA mapping with the mapping groups,
// and the NMRA mapping alone.
Key_Output_Table& Tasten_Tabelle();
Key_Output_Table& NMRA_Tabelle();

// First CV of mapping group g: 430 + 6g for groups up to 12, 722 + 6g from 13 on (CV 800..).
Integer Get_SM_CV(Integer g);

// Rebuilds the whole table from the NMRA mapping CVs (33..46 with CV 61 and the effect CVs), and
// Tasten_Tabelle also from the 17 mapping groups.
// man_row: a group on the MAN key (code 30) fills the MAN row 29 (sounddesk's tables).
void Lade_Tasten_Tabelle(bool man_row = false);
void Lade_NMRA_Tabelle();
// Adds the group whose first CV is c to Tasten_Tabelle (entries only ever become true).
void Add_SM_Gruppe(Long c, bool man_row = false);

// Appends to text the outputs that key k (0..29) switches, " + " between them: the user's name of
// the output with " an ", the short name, and the direction when only one is switched.
// fixed_german: " an ", "bei", "Vw" and "Rw" in German whatever the language (sounddesk's key lines).
void Get_Tasten_FA_Text(Integer k, std::string& text, bool fixed_german = false);
// The key that input k triggers (CV 400 + k): k when not remapped, 255 when the code names none.
Integer Get_Inmapp_Taste(Integer k);

Integer Listindex_2_Taste(Long code);  // key code -> key index (-1 for none and unknown codes)
Integer Taste_2_Listindex(Integer k);  // key index -> key code (0 for anything but 0..29)
// The mapping-group key code of key n: the same conversion under sounddesk's name.
inline Integer Get_SM_Tastencode(Integer n) { return Taste_2_Listindex(n); }
Integer Check_Taste(Integer k);        // 0..28 unchanged, anything else -1
// First CV of the key's sound record (570 F0, 513.. F1..F19, 673.. F20..F28); 0 for other keys.
Long Get_Tasten_Sound_CV(Integer k);
// Key-sound row of key k; 0 for anything but 0..28.
Integer Get_Tasten_Sound_Index(Integer k);

// Outputs 0..14 that NMRA row r (0 F0 forward, 1 F0 reverse, 2..13 F1..F12; CV 33 + r) switches.
std::array<bool, 15> Get_NMRA_Zeile(Integer r);
// The bit of key k's NMRA CV that switches output o, or -1 (depends on CV 61).
Integer Get_NMRA_Bit(Integer k, Integer o);
// Label of output o switched by NMRA row r, and by a mapping group (direction code 1 forward
// only, 2 reverse only; PWM group 6 is the "off" choice).
std::string Get_NMRA_FA_Text(Integer r, Integer o);
std::string Get_SM_FA_Text(Integer o, Integer d, Integer p);

// Effect CV of output o (125..132, 159, 160, and 195..199 on TR decoders); 0 for none.
Long Get_Effekt_CV(Integer o);
// Value of that CV, 0 for CV 0.
Integer Get_Effekt_CV_Wert(Long cv);
Integer Get_Effekt_Richtung(Byte v);  // v And 3: 0 both, 1 forward only, 2 reverse only
Integer Get_Effekt_Code(Byte v);      // (v And 252) / 4
