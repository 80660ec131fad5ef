#pragma once
// Small conversions of sounddesk: sequence-sound index to sample type, the servo list's codes, the
// output byte of the function mapping, the three bytes of a 24-bit number and byte reads from a WAV
// file the caller holds. A value that does not fit its result is a vb::OverflowError.

#include <cstdint>
#include <span>
#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

// Sample type of sequence sound k (0..15): 128, 130, 133, 132, 129, 131, 134, then 128 + k.
// Element_Range_Error for another k.
Integer Abl_Index_To_Art(Integer k);

// sounddesk's servo list has 67 rows (codes 201..216 at rows 51..66).
inline constexpr Integer kSounddeskServoRows = 67;
Integer Servo_Code_to_Index(Byte code);
Byte Servo_Index_to_Code(Integer index);

// The output byte of an output number and the three upper bits (the inverse of the mapping's
// Split_Output_Byte).
Integer Build_Output_Byte(Integer output, Integer upper);

// Bytes of a 24-bit number 0..16777215, high byte first; anything else does not fit a byte.
Byte Long_Byte_High(Long v);
Byte Long_Byte_Mid(Long v);
Byte Long_Byte_Low(Long v);

// Reads from a file held in memory; positions count from 1, bytes beyond the end read as 0.
Byte Read_Byte_At(std::span<const std::uint8_t> file, Long pos);
Long Read_Word_At(std::span<const std::uint8_t> file, Long pos);
// A value of 2^31 or more does not fit and is a vb::OverflowError.
Long Read_Long_At(std::span<const std::uint8_t> file, Long pos);
// n bytes of the file's 8-bit code page as text.
std::string Read_String_At(std::span<const std::uint8_t> file, Long pos, Long n);

// x - 1; -32768 is an overflow.
Integer Dec_Value(Integer x);

}  // namespace sounddesk

namespace sounddesk {

// The key number of a key code of a "Func" record: 256 gives 0 (F0), 0..27 give 1..28 (F1..F28),
// anything else -1.
Integer Convert_Old_Taste(Integer code);

}  // namespace sounddesk
