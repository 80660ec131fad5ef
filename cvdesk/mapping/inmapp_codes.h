#pragma once
// Input-mapping codes of CV 400 + k: function (F0 written as 29) + 29 x direction (0 both,
// 1 forward only, 2 reverse only) + 100 x inversion; 0 keeps the input's own function, 254 and
// 255 make the input the key for driving forward or reverse. Other codes name no function.

#include <string>

#include "common/platform/vb.h"

struct Inmapp_Code {
  Integer Funktion = 0;  // 0..28; the code itself when it is outside the table
  Integer Richtung = 0;
  Integer Invers = 0;
  bool In_Table = false;  // 0, 1..87 or 101..187
};

// Code v of input k.
Inmapp_Code Decode_Inmapp(Integer v, Integer k);
// The code of a function 0..28 with direction and inversion for input k (its own function in both
// directions, not inverted, is 0).
Integer Encode_Inmapp(Integer funktion, Integer richtung, Integer invers, Integer k);
// The input button's caption: "F6 V I", "Vw", "Rw", "" for a code that names no function.
std::string Inmapp_Caption(Integer v, Integer k);
// True when the button shows the plain colour: the input keeps its own function unchanged.
bool Inmapp_Plain(Integer v, Integer k);
// The MAN button's caption of CV 157 ("F0" for 29, "F1".."F28", "MAN" otherwise) and whether it
// names a key (pink) or not.
std::string MAN_Caption(Integer v);
bool MAN_Set(Integer v);
