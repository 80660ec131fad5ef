/*
 * Computes the checksum that the package stores for its image. A 256-entry table is filled on
 * first use and then drives a byte-at-a-time CRC. Image_CRC32 pads or cuts an image in memory to a
 * fixed 1024-byte block. Get_Image_CRC32 reads the same block from a package file, starting just
 * after the header, so a file and the image it was written from give the same value.
 */
#include "sounddesk/package/crc32.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace sounddesk {

namespace {

// An image shorter than this is padded with zeros and a longer one is cut, so every checksum
// covers exactly 1024 bytes.
constexpr std::size_t kCheckedBytes = 1024;

std::array<std::uint32_t, 256> crc_table;
bool crc_table_built = false;

}  // namespace

void Build_CRC32_Table() {
  // Calc_CRC32 calls this on every call, so callers never need to build the table first.
  if (crc_table_built) return;
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crc_table[i] = c;
  }
  crc_table_built = true;
}

std::uint32_t Calc_CRC32(std::span<const std::uint8_t> bytes, std::uint32_t start) {
  Build_CRC32_Table();
  std::uint32_t c = start;
  for (std::uint8_t b : bytes) c = crc_table[(c ^ b) & 0xFF] ^ (c >> 8);
  return ~c;
}

std::uint32_t Image_CRC32(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> head(kCheckedBytes, 0);
  std::copy_n(image.begin(), std::min(image.size(), kCheckedBytes), head.begin());
  // Calc_CRC32 inverts the register at the end, so this start value plus that inversion give the
  // full CRC-32.
  return Calc_CRC32(head, 0xFFFFFFFFu);
}

std::uint32_t Get_Image_CRC32(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0xFFFFFFFFu;
  // When the file ends early, or is shorter than the header, the bytes that were not read stay 0,
  // just like the padding in Image_CRC32.
  std::vector<std::uint8_t> head(kCheckedBytes, 0);
  in.seekg(static_cast<std::streamoff>(Ksq_Image_Start));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  return Image_CRC32(head);
}

}  // namespace sounddesk
