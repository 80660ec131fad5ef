#pragma once
// Small value helpers shared by the windows and the transfer code: bits of a byte, accessory
// address arithmetic, path pieces, number range checks, the sample and effect lists, and thin
// access to the current project's CVs. (The widget side is common/ui/windows/control_helpers.h.)

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/vb.h"

// Eight flags, flag k standing for bit k of a byte; each -1 (set) or 0.
struct BitFlags {
  Integer flag[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// flag k := bit k of b is set.
BitFlags Byte_to_Bits(Byte b);
// Sum of 2^k over the flags that are exactly -1; any other value counts as clear.
Byte Bits_to_Byte(const BitFlags& flags);

// n - 1; below the 32-bit range it is a vb::OverflowError.
Long Dec_Long(Long n);

// ---- accessory-decoder address arithmetic (addresses 0..2047) ----
Integer Adr_Low6(Integer x);               // bits 0..5
Integer Adr_High5(Integer x);              // bits 6..10, shifted down
Integer Adr_Join(Integer low, Integer high);  // low + high x 64
// Object address from its two CVs: bits 0..5 of lo are address bits 2..7, bits 0..2 of hi are
// address bits 8..10, bits 6 and 7 of hi are address bits 0 and 1 (the port).
Integer Objadr_from_CVs(Integer lo, Integer hi);
Integer Objadr_CV_Low(Integer a);
Integer Objadr_CV_High(Integer a);
Integer Adr_Port_Join(Integer a, Integer b);  // a x 4 + b
Integer Adr_Div4(Integer x);                  // floor(x / 4)
Integer Adr_Mod4(Integer x);                  // x And 3

// Output byte of a function-mapping entry: the output code of the index (index + 13 for 1 and 2,
// index - 2 for 3..15, else 0) plus value x 32.
Integer Calc_Output_Code(Integer index, Integer value);

// ---- path pieces ("\" and "/" both separate folders) ----
// The path up to and including its last separator; "" when it holds none.
std::string Pfad_ohne_Datei(std::string_view path);
// The text after the last separator; the whole text when it holds none.
std::string Datei_ohne_Pfad(std::string_view path);
// The text before the last "." anywhere in the text (even inside a folder name); the whole text
// when it holds no "." or its last "." is its first character. (Unlike Strip_Extension, ".wav"
// stays ".wav".)
std::string Datei_ohne_Ext(std::string_view path);

// ---- range check of a number typed into a text box ----
// What the check does to a box's text: the number it stands for (rounded to a 16-bit whole
// number, halves to even) and, when the text was out of range, the text that replaces it (the
// caller selects all of it).
struct Text_Range_Result {
  Integer value = 0;
  std::optional<std::string> replaced;
};
// The leading number of the text (0 when it starts with none) above max becomes max, below min
// becomes min; a text within the range stays exactly as typed.
Text_Range_Result Text_Range(std::string_view text, Integer min, Integer max);

// ---- sample pickers ----
// The entries behind a sample picker: entries 0 .. Count - 1 are used, at most 261.
struct SampleList {
  static constexpr int kCapacity = 261;
  Integer Count = 0;
  std::array<std::string, kCapacity> Text;
  std::array<Integer, kCapacity> ID{};  // sample number
  std::array<Integer, kCapacity> Nr{};  // sample kind (Art)
};
// Lists the current project's samples of kinds 1..127 ("unbekannt" when unnamed), then
// 128..253 ("Ablaufsound"), then 255 ("Fahrsound"), each pass in the collection's order, as
// "name (number)". Kinds 0 and 254 are left out. More than 261 samples throw std::length_error.
void BuildSampleList(SampleList& list);

// ---- function-output effects ----
// The 29 lines of an effect list in the current language; the line index is the effect code.
std::array<std::string, 29> Effect_List_Lines();

// ---- thin access to the current project ----
// Value 0..255 of CV n of the current project (0 for a CV it lacks).
Integer Get_CV_Wert(Long n);
// Writes CV n of the current project (a change marks the project modified).
void Set_Project_CV(Long n, Integer v);
// Asks the main window's CV list to redraw.
void Redraw_CV_List();

// value Or 2^bit, for bit 0..7; any other bit leaves the byte range (vb::OverflowError).
Byte Set_Bit(Byte value, Integer bit);
// value And (255 - 2^bit), for bit 0..7; any other bit leaves the value unchanged.
Byte Clear_Bit(Byte value, Integer bit);
