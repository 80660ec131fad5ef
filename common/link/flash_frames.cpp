/*
 * Builds the frames the loader sends and reads the answers it gets back. Each frame is a byte
 * vector filled by position, and its check byte comes from check_over or UpdateCheckByte with the
 * run's mode. Page data is cut or padded with 0xFF to kPageSize, so a short last page still sends
 * 256 data bytes.
 */
#include "common/link/flash_frames.h"

#include <algorithm>

#include "common/link/check_byte.h"
#include "common/link/tick_link.h"

namespace devlink {

namespace {

// The high byte goes first. Only bits 8 to 15 are kept, so 0x1234 splits into 0x12 and 0x34.
std::uint8_t frame_hi(long v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t frame_lo(long v) { return static_cast<std::uint8_t>(v & 0xFF); }

// A SUSI frame: the header with the count of answer bytes, the command and its bytes, and the
// check byte over command and bytes.
Frame susi_frame(std::uint8_t answer_bytes, std::uint8_t header_4, SusiCommand cmd,
                 const std::vector<std::uint8_t>& body, Byte mode) {
  // Zero-filled, so header bytes 0 to 2 stay 0. The ping with an empty body gives 7 bytes, and the
  // read with its 5 body bytes gives 12.
  Frame f(6 + body.size() + 1, 0x00);
  f[3] = answer_bytes;
  f[4] = header_4;
  f[5] = cmd;
  std::copy(body.begin(), body.end(), f.begin() + 6);
  // The check runs from the command at index 5 to the byte before the check, leaving the header
  // out.
  f.back() = check_over(f, 5, f.size() - 2, 0, mode);
  return f;
}

std::vector<std::uint8_t> data_or_ff(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> d(kPageSize, 0xFF);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), kPageSize), d.begin());
  return d;
}

Frame rail_page_like(std::uint8_t first, long page, const std::vector<std::uint8_t>& data,
                     bool address_in_check, Byte mode) {
  // Four leading bytes, 256 data bytes and the check byte, all starting as 0xFF, so missing data
  // reads as 0xFF.
  Frame f(4 + kPageSize + 1, 0xFF);
  f[0] = first;
  f[1] = 0x55;
  f[2] = frame_hi(page);
  f[3] = frame_lo(page);
  std::copy_n(data.begin(), std::min<std::size_t>(data.size(), kPageSize), f.begin() + 4);
  // With the address in the check, the check starts at index 2 with seed 0x55; otherwise it starts
  // at the data, index 4, with seed 0.
  f.back() = address_in_check ? check_over(f, 2, f.size() - 2, 0x55, mode) : check_over(f, 4, f.size() - 2, 0, mode);
  return f;
}

}  // namespace

// Example: image_len 300 and page 1 copy image bytes 256 to 299, 44 bytes, and leave the other 212
// as 0xFF.
std::vector<std::uint8_t> image_page(const std::vector<std::uint8_t>& file, long image_offset,
                                     long image_len, long page) {
  std::vector<std::uint8_t> d(kPageSize, 0xFF);
  long start = page * kPageSize;
  for (long i = 0; i < kPageSize; ++i) {
    long in_image = start + i;
    if (in_image >= image_len) break;
    long pos = image_offset + in_image;
    // A negative offset stops at once, leaving the page all 0xFF.
    if (pos < 0 || pos >= static_cast<long>(file.size())) break;
    d[i] = file[pos];
  }
  return d;
}

Frame rail_erase_frame() { return {0x03, 0x55, 0xFF, 0xFF}; }

Frame rail_page_frame(long page, const std::vector<std::uint8_t>& data, Byte mode) {
  return rail_page_like(mode == 1 ? 0x05 : 0x03, page, data, mode == 1, mode);
}

Frame rail_verify_frame(long page, const std::vector<std::uint8_t>& data, Byte mode) {
  return rail_page_like(0x08, page, data, true, mode);
}

Frame resync_frame() { return Frame(16, 0xFF); }

Frame rail_write_frame(long address, Byte value, Byte mode) {
  if (mode != 1) return {0x02, 0xAA, frame_hi(address), frame_lo(address), value};
  // The check is computed over hi, lo and the value before the frame is put together, because it
  // stands ahead of the value.
  Frame covered{frame_hi(address), frame_lo(address), value};
  Byte c = check_over(covered, 0, 2, 0, mode);
  return {0x06, 0xAA, frame_hi(address), frame_lo(address), c, value};
}

Frame susi_erase_frame(Byte mode) { return susi_frame(0, 1, kSusiErase, {0x55, 0xAA}, mode); }

Frame susi_page_frame(long page, const std::vector<std::uint8_t>& data, Byte mode) {
  // The page number takes three bytes, so page 0x012345 is sent as 01 23 45. With the 256 data
  // bytes, the frame has 5 + 256 + 7 = 268 bytes.
  std::vector<std::uint8_t> body{0xFF, static_cast<std::uint8_t>((page >> 16) & 0xFF), frame_hi(page), frame_lo(page),
                                 0x00};
  std::vector<std::uint8_t> d = data_or_ff(data);
  body.insert(body.end(), d.begin(), d.end());
  return susi_frame(0, 1, kSusiPage, body, mode);
}

Frame susi_read_frame(long address, Byte mode) {
  return susi_frame(2, 1, kSusiRead, {0x00, 0x00, 0x00, frame_hi(address), frame_lo(address)}, mode);
}

Frame susi_write_frame(long address, Byte value, Byte mode) {
  return susi_frame(0, 1, kSusiWrite, {0x00, 0x00, 0x00, frame_hi(address), frame_lo(address), value}, mode);
}

Frame susi_ping_frame(Byte mode) { return susi_frame(4, 1, kSusiPing, {}, mode); }

Frame susi_end_frame(long code, Byte mode) {
  return susi_frame(0, 0, kSusiClose, {0x55, 0xAA, static_cast<std::uint8_t>(code & 0xFF)}, mode);
}

int susi_read_value(const std::vector<std::uint8_t>& answer, Byte mode) {
  // A wrong length or first byte, and below a mismatching check, give 256, the same value as a
  // missing answer.
  if (answer.size() != 3 || answer[0] != kSusiAck) return 256;
  Byte c = 0;
  Byte v = answer[1];
  UpdateCheckByte(c, v, mode);
  return c == answer[2] ? answer[1] : 256;
}

bool susi_ping_ok(const std::vector<std::uint8_t>& answer) {
  return answer.size() == 5 && answer[0] == kSusiAck;
}

// Answers beyond eight are ignored, and missing ones leave their bits 0. For example, answers 1C
// 00 1C give 1 + 4 = 5.
int rail_bits_value(const std::vector<std::uint8_t>& answers) {
  int v = 0;
  for (std::size_t bit = 0; bit < answers.size() && bit < 8; ++bit)
    if (answers[bit] == kRailAck) v += 1 << bit;
  return v;
}

}  // namespace devlink
