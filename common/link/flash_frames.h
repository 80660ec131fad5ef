#pragma once
// Frames of the loading window: the flash erase, the 256-byte pages and their read-back, the CV
// writes and reads, the SUSI wake-up ping and the SUSI closing command, on the rails and over
// SUSI, and the parsing of their answers.
//
// Every check byte comes from UpdateCheckByte with the mode passed in (the process-wide CRC_Mode
// of the run): the XOR of the bytes, or the Dallas/Maxim CRC-8 in mode 1.
//
// SUSI frames share a 5-byte header: bytes 0 to 2 zero, byte 3 the number of answer bytes that
// follow the acknowledge, byte 4 = 1 (0 for the closing command); byte 5 is the command and the
// last byte the check byte over byte 5 to the one before it, seed 0. The device acknowledges with
// 0x06. Rail frames have no common header.

#include <cstdint>
#include <vector>

#include "common/platform/vb.h"

namespace devlink {

using Frame = std::vector<std::uint8_t>;

inline constexpr int kPageSize = 256;
inline constexpr std::uint8_t kSusiAck = 0x06;

// SUSI commands (byte 5).
enum SusiCommand : std::uint8_t {
  kSusiRead = 1,
  kSusiWrite = 2,
  kSusiErase = 4,
  kSusiPage = 5,
  kSusiPing = 6,
  kSusiClose = 7,
};

// The 256 data bytes of page p of an image lying at image_offset (0-based) in file with image_len
// bytes: positions past the image's end, or past the file's end, give 0xFF.
std::vector<std::uint8_t> image_page(const std::vector<std::uint8_t>& file, long image_offset,
                                     long image_len, long page);

// ---- rails ----
// Erase of the whole flash: 03 55 FF FF, no check byte.
Frame rail_erase_frame();
// Page: 05 (mode 1) or 03, 55, page hi, page lo, 256 data, check. Mode 1: seed 0x55 over hi, lo
// and the data; otherwise seed 0 over the data only.
Frame rail_page_frame(long page, const std::vector<std::uint8_t>& data, Byte mode);
// Read-back of a page: 08 55 hi lo, data, check with seed 0x55 over hi, lo and the data (the step
// itself follows the mode).
Frame rail_verify_frame(long page, const std::vector<std::uint8_t>& data, Byte mode);
// Resynchronisation after lost pages: 16 bytes 0xFF.
Frame resync_frame();
// CV write (address = CV number - 1): mode 1: 06 AA hi lo C v, C over hi, lo, v from seed 0
// (standing before the value it covers); otherwise 02 AA hi lo v without check.
Frame rail_write_frame(long address, Byte value, Byte mode);

// ---- SUSI ----
Frame susi_erase_frame(Byte mode);                         // 00 00 00 00 01 04 55 AA C
Frame susi_page_frame(long page, const std::vector<std::uint8_t>& data, Byte mode);  // 268 bytes
Frame susi_read_frame(long address, Byte mode);            // 12 bytes, two answer bytes
Frame susi_write_frame(long address, Byte value, Byte mode);  // 13 bytes
Frame susi_ping_frame(Byte mode);                          // 00 00 00 04 01 06 C
Frame susi_end_frame(long code, Byte mode);                // 00 00 00 00 00 07 55 AA code C

// The value of a SUSI read answer: exactly three bytes 06, v, check over v (seed 0); anything
// else gives 256.
int susi_read_value(const std::vector<std::uint8_t>& answer, Byte mode);
// A SUSI ping answer: exactly five bytes, the first 06.
bool susi_ping_ok(const std::vector<std::uint8_t>& answer);

// The value of eight rail bit answers (bit 0 first): 0x1C is a 1, any other byte a 0.
int rail_bits_value(const std::vector<std::uint8_t>& answers);

}  // namespace devlink
