#pragma once
// The CRC-32 of zip files (reflected polynomial 0xEDB88320, start value 0xFFFFFFFF, final
// inversion) over the start of a package's image: the decoder checks its sample directory with it.

#include <cstdint>
#include <span>
#include <string>

#include "common/platform/vb.h"

namespace sounddesk {

// A package file holds its flash image from this byte on, after the header.
inline constexpr Long Ksq_Image_Start = 128;

// Fills the table once per run.
void Build_CRC32_Table();
// NOT of the register after the bytes, starting from `start`; "" gives NOT start.
std::uint32_t Calc_CRC32(std::span<const std::uint8_t> bytes, std::uint32_t start);
// The CRC-32 of image bytes 0..1023 of the package at path (file bytes 128..1151; bytes beyond the
// end of the file count as 0); 0xFFFFFFFF when the file cannot be read.
std::uint32_t Get_Image_CRC32(const std::string& path);
// The same over an image held in memory.
std::uint32_t Image_CRC32(std::span<const std::uint8_t> image);

}  // namespace sounddesk
