#pragma once
// The update device with the CV frames of the CV read and write window:
//  - rails (update mode): the CV write 02 AA hi lo v (decoders of protocol version 0) or
//    06 AA hi lo C v with the CRC-8 C over hi, lo, v (version above 0), stored and answered 1C;
//    the other version's form is ignored; the bit-wise reads are the plain device's, with the
//    faults below;
//  - SUSI (after "SUSIV2"): frames of a 5-byte header (00 00 00, the count of answer bytes after
//    the acknowledgement, 1 or 0), the command in byte 5 and a check byte over byte 5 to the last
//    but one: read (1) answered 06, v and the check of v; write (2) answered 06; close (7)
//    answered 06; a wrong check is answered 15.
// Decoders of the 256-CV models never answer a read or write of a CV above 256.
//
// Frame kinds of the answers (for faults): "bit" (rail read bits), "write" (rail write
// acknowledgement), "susi_read", "susi_write", "susi_close", "susi_nak".
//
// Bytes that start no frame known here go on to the plain update device.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "tools/devsim/update_device.h"

namespace devsim {

class CvDevice : public UpdateDevice {
 public:
  explicit CvDevice(DeviceKind kind = DeviceKind::Lodra) : UpdateDevice(kind) {}

  // Highest CV the decoder answers; 0: as its type id's model has it (256 for the older models).
  int max_cv = 0;
  int highest_cv() const;
  // Check mode of the SUSI frames (1 the CRC-8, 0 the XOR).
  int susi_check_mode = 1;

  // ---- faults by CV address (CV number - 1) ----
  // Reads of these addresses are never answered (rails: no bit; SUSI: no answer).
  std::set<long> silent_reads;
  // The next readings of an address give these values instead of the stored one, in order.
  std::map<long, std::deque<int>> reading_values;
  // Writes of an address are not acknowledged (and not stored) this many times (-1 = always).
  std::map<long, int> unacked_writes;
  // Writes of an address with a value are never acknowledged (and not stored).
  std::set<std::pair<long, int>> unacked_write_values;

  // Every acknowledged write, in order: (address, value).
  std::vector<std::pair<long, std::uint8_t>> writes;
  // Every SUSI close frame's mode byte, in order.
  std::vector<std::uint8_t> closes;
  // Reads started (rails: per command; SUSI: per frame), per address.
  std::map<long, int> reads;

  void receive(const Bytes& bytes) override;

 protected:
  void rail_byte(std::uint8_t b) override;
  void susi_byte(std::uint8_t b) override;
  std::optional<int> reading(long address) override;

 private:
  // Stores an acknowledged write; false when the write goes unacknowledged.
  bool store_write(long address, std::uint8_t value);
  void rail_frame();
  void susi_frame();
  std::uint8_t check(const Bytes& bytes, std::size_t from, std::size_t to, int mode) const;

  Bytes rail_;  // the rail write frame being collected
  Bytes susi_;  // the SUSI frame being collected
  std::size_t susi_len_ = 0;
};

}  // namespace devsim
