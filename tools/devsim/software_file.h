#pragma once
// Synthetic decoder-software files for the firmware-loader role: a header in the token form
// ("DF.H." and one record per entry) or the fixed form (";" and 28-character records), then the
// bytes of each entry: its start byte, its product byte (the decoder ID) and its payload.

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

struct SoftwareEntry {
  int id = 200;
  std::string name = "DEVSIM";
  std::string major = "1", minor = "0";
  int type = 2;                     // 1: blocks of 32 bytes, 2: blocks of 64
  std::uint8_t start_byte = 0x21;
  int product = -1;                 // -1: the ID
  std::vector<std::uint8_t> payload;
};

// A payload of n bytes with a recognisable pattern.
std::vector<std::uint8_t> software_pattern(std::size_t n, std::uint8_t seed = 1);

std::string software_file(const std::vector<SoftwareEntry>& entries, bool fixed_form = false);

}  // namespace devsim
