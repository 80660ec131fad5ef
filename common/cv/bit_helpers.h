#pragma once
// Bits of a CV byte and the address arithmetic of accessory and function-output CVs: plain
// number helpers the CV model's users share (the windows, the mapping and accessory code).

#include "common/platform/vb.h"

// Eight flags, flag k standing for bit k of a byte; each -1 (set) or 0.
struct BitFlags {
  Integer flag[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

// flag k := bit k of b is set.
BitFlags Byte_to_Bits(Byte b);
// Sum of 2^k over the flags that are exactly -1; any other value counts as clear.
Byte Bits_to_Byte(const BitFlags& flags);

// value Or 2^bit, for bit 0..7; any other bit leaves the byte range (vb::OverflowError).
Byte Set_Bit(Byte value, Integer bit);
// value And (255 - 2^bit), for bit 0..7; any other bit leaves the value unchanged.
Byte Clear_Bit(Byte value, Integer bit);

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
