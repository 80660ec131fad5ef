#pragma once
// modFunctions: small helpers many windows share. Path pieces, bits, decimal digits and nibbles
// of CV values, and file and folder tests. (The functions over loaded windows, Is_Form_Loaded and
// Unload_Form_By_Name, are in common/ui/windows/form_registry.h.)

#include <optional>
#include <string>
#include <string_view>

#include "common/platform/vb.h"

// ---- path pieces; "\" and "/" both separate folders ----

// The path up to and including its last separator; "" when it holds none.
std::string Get_Path(std::string_view path);
// The text after the last separator; the whole text when it holds none.
std::string Get_File_Name(std::string_view path);
// The text before the last "." anywhere in the text (even inside a folder name); the whole text
// when it holds none.
std::string Strip_Extension(std::string_view name);

// ---- bits, decimal digits, nibbles ----
// Results are 16-bit numbers: a result beyond that range, or a bit number whose power of two does
// not fit a Long (n > 30), throws vb::OverflowError. A negative bit number selects no bit.

bool Is_Bit_Set(Long value, Byte n);
// 1 when bit n is set, else 0.
Integer Get_Bit(Integer value, Integer n);
// set: value OR 2^n; clear: value AND (255 - 2^n), which keeps only the low byte.
Integer Change_Bit(Integer value, Integer n, bool set);

Integer Get_Einer(Integer value);   // units digit: value Mod 10
Integer Get_Zehner(Integer value);  // tens digit: floor(value / 10) Mod 10
// The value with its units (tens) digit replaced by d; the argument itself is not changed.
Integer Set_Einer(Integer value, Integer d);
Integer Set_Zehner(Integer value, Integer d);

Integer Get_High_Nibble(Byte value);
Integer Get_Low_Nibble(Byte value);
Integer Set_High_Nibble(Byte value, Integer h);  // h * 16 + (value AND 15)
Integer Set_Low_Nibble(Byte value, Integer h);   // (value AND 240) + h

// ---- files and folders (exact names, as the file system stores them) ----

bool File_Exists(const std::string& path);
bool Folder_Exists(const std::string& path);
// Creates the folder and every missing parent. False when a file of that path exists, for an
// empty or relative path whose first folder is missing, or when the folder could not be made;
// an error of the creation itself (access denied) throws std::filesystem::filesystem_error.
bool Create_Folder_Path(const std::string& path);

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
