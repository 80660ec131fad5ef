#pragma once
// The script block: the byte layout of a collection's scripts inside a sound image or another
// container.
//
//   0                 N, the number of scripts (0..16)
//   1 + 2(i-1)        start + H(i), the position of script i's header, 16 bits, high byte first
//   H(i) + 0          state count S(i) 0..256, low byte first
//   H(i) + 2..6       zero
//   H(i) + 7          reserved, written as 7
//   H(i) + 8 + 8j     command of state j, then p0..p6 of state j, one byte each (package form)
//
// Scripts follow the position table without gaps: H(1) = 1 + 2N, H(i+1) = H(i) + 8 + 8 S(i).
// "start" is 0 for a stand-alone block and the block's image position inside a sound image.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

class cls_script_coll;

// The reserved byte of every script header.
inline constexpr std::uint8_t Script_Header_Reserved = 7;

// Builds the block of the collection with table positions start + H(i). A 17th script is a
// ScriptIndexError; a command or parameter outside 0..255, or a position of 65536 or more, a
// vb::OverflowError. An empty collection gives the single byte 0.
std::vector<std::uint8_t> Build_Script_Block(const cls_script_coll& scripts, Long start);

// Reads the block that lies at data[block_pos]; table positions count from data[origin] (both 0
// for a stand-alone block; origin 0 and the block's image position for an image). Appends one
// script per entry, named "Script" & k, in package form, and returns how many it appended. A
// state count above 256 is taken modulo 256. A position or length outside data, or more than 16
// scripts, is a ScriptIndexError; a count whose high byte is 128 or more a vb::OverflowError.
// Scripts appended before an error stay.
Long Read_Script_Block(const std::vector<std::uint8_t>& data, std::size_t block_pos, std::size_t origin,
                       cls_script_coll& into);
