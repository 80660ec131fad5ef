#pragma once
// The decoder model table: the type id a decoder reports (0-254) mapped to a model name and the
// model's highest CV number, hardware variant, family and sound flag.

#include <string>

#include "common/platform/vb.h"

struct Decoder_Type_Row {
  const char* Name;
  Integer Max_CV;
  Integer Decoder_Variante;
  bool Decodertyp_Flag;
  Long Decoderfamilie;
};

// The row of an id; ids outside 0-254 take the generic row of the TQ line.
const Decoder_Type_Row& Decoder_Type_Row_of(Integer id);
// The generic names of the three lines, for lists that tell own names from generic ones.
const char* Generic_Decoder_Name(char line);  // 'R' TR, 'L' TL, 'Q' TQ

// Returns the model name and sets Max_CV, Decoder_Variante, Decodertyp_Flag and Decoderfamilie of
// the program's context (Decodertyp_Flag is cleared first on every call).
std::string DecoderTypeInfo(Integer id);

// The flash type of a connected decoder as the loading windows compare it with the project's
// (1 = 16 Mbit, 2 = 32 Mbit, 3 = 128 Mbit), from what DecoderTypeInfo left: 1 for the 16-Mbit TQ
// variant, 2 for the other TQ sound decoders, 3 for every TR decoder, 0 for the other lines. The
// table's family codes stay as they are: elsewhere 3 tells the TR line from the others.
Long Decoder_Flash_Type(Long decoderfamilie, Integer decoder_variante);
