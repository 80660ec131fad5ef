#pragma once
// The update device with the decoder's loading frames on top of the link set-up:
//
// Rails (update mode), the check mode following the decoder's protocol version (0: XOR, above 0:
// CRC-8):
//  - erase 03 55 FF FF: the flash becomes FF; status byte 0x08 after erase_delay_ms;
//  - page 03 55 hi lo + 256 data + XOR over the data (version 0), or 05 55 hi lo + data + CRC-8
//    seeded 0x55 over hi, lo and the data (above 0): stored and answered 0x08; a wrong check or the
//    other version's form is answered 0x09 and not stored;
//  - read-back 08 55 hi lo + data + check seeded 0x55 over hi, lo, data: 0x08 when the flash
//    holds the data, else 0x09;
//  - CV write 02 AA hi lo v (version 0) or 06 AA hi lo C v (above 0, C over hi, lo, v): stored
//    and answered 0x1C; the other version's form is ignored;
//  - bytes 0xFF between frames (the resynchronisation) are ignored.
// SUSI (after "SUSIV2"): frames with the 5-byte header and the CRC-8 check (seed 0) over byte 5 to
// the last but one: ping (6) answers 06 and four bytes; read (1) 06, v, check of v; write (2) 06;
// erase (4) 06 after erase_delay_ms; page (5, 24-bit byte address) 06; close (7) 06. A wrong
// check is answered 0x15.
//
// Frame kinds of the answers (for the faults of DeviceModel): "erase", "page", "verify",
// "cvwrite", "susi" (ping, read, close), besides the kinds of the link set-up.
// Faults by page number or CV address: no answer from a page on, a page rejected k times or
// always, a CV write not acknowledged (and not stored), reads of an address giving other values.

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "tools/devsim/update_device.h"

namespace devsim {

class LoadingDevice : public UpdateDevice {
 public:
  explicit LoadingDevice(DeviceKind kind = DeviceKind::Lodra) : UpdateDevice(kind) {}

  int erase_delay_ms = 0;

  // ---- faults ----
  // From the first frame of this page on the device answers no page frame any more and stores
  // none (the link died there); -1 = never.
  long no_answer_from_page = -1;
  // Pages rejected (answered 0x09 on the rails, 0x15 over SUSI): page -> times, 0 = always.
  std::map<long, int> reject_page;
  std::set<long> nack_write;        // CV addresses whose writes are neither stored nor answered
  // Reads of an address (CV number - 1, or 30000/30001 on the rails) give these values first.
  std::map<long, std::deque<int>> misread;

  // ---- what the host did ----
  int erases = 0;
  std::map<long, int> page_frames;  // page frames received per page (rails and SUSI)
  int verify_frames = 0;
  std::vector<std::pair<long, int>> cv_writes;  // stored writes: address, value
  std::vector<int> close_codes;                 // SUSI closing commands
  int susi_reads = 0;

  void receive(const Bytes& bytes) override;

 protected:
  void rail_byte(std::uint8_t b) override;
  void susi_byte(std::uint8_t b) override;

 private:
  void frame_byte(std::uint8_t b);
  void rail_frame_done();
  void susi_frame_done();
  bool page_fault(long page);
  int take_misread(long address);
  std::uint8_t device_mode() const { return decoder.protocol_version > 0 ? 1 : 0; }

  Bytes frame_;          // a frame of this class in progress
  std::size_t need_ = 0;  // its full length (0 = not known yet)
  bool susi_ = false;
  bool pages_dead_ = false;
  int base_left_ = 0;    // bytes of the link set-up's read command still to come
  long read_hi_ = 0;
};

}  // namespace devsim
