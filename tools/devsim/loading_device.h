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
//  - bytes 0xFF between frames (the resynchronisation) are ignored;
//  - CV set 09 cmd d1 d2 C, C the CRC-8 seeded 0xAA over the first four bytes: start (cmd 08),
//    one CV (cmd 04 + high part of CV - 1, d1 the low part, d2 the value), end (0C), each answered
//    0x1C, or 0x00 when the check is wrong or the frame is refused; the feature query (10) is
//    answered bit-wise with cvset_feature (or not at all). The CVs of a set are kept in cvset
//    and become the decoder's CVs when the end frame is taken.
// SUSI (after "SUSIV2"): frames with the 5-byte header and the CRC-8 check (seed 0) over byte 5 to
// the last but one: ping (6) answers 06 and four bytes; read (1) 06, v, check of v; write (2) 06;
// erase (4) 06 after erase_delay_ms; page (5, 24-bit byte address) 06; close (7) 06. A wrong
// check is answered 0x15.
//
// Decoders of the 256-CV models never answer a read or write of a CV above 256 (see max_cv).
//
// Frame kinds of the answers (for the faults of DeviceModel), besides the kinds of the link
// set-up; some answers go by two names, each counting them on its own: "erase", "page",
// "verify", "cvwrite" (rail and SUSI writes), "write" (rail writes), "susi" (SUSI ping, read and
// close), "susi_read", "susi_write", "susi_close", "susi_nak" (a wrong check).
// Faults by page number or CV address (CV number - 1): no answer from a page on, a page rejected
// k times or always, reads never answered (also those of an indexed CV) or giving other values,
// writes not acknowledged (and not stored) always, n times or for one value, the SUSI check in the
// XOR mode.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/devsim/update_device.h"

namespace devsim {

class LoadingDevice : public UpdateDevice {
 public:
  explicit LoadingDevice(DeviceKind kind = DeviceKind::Lodra) : UpdateDevice(kind) {}

  int erase_delay_ms = 0;
  // Highest CV the decoder answers; 0: as its type id's model has it (256 for the older models).
  int max_cv = 0;
  int highest_cv() const;
  // Check mode of the SUSI frames (1 the CRC-8, 0 the XOR).
  int susi_check_mode = 1;
  // False: a decoder without SUSI, which answers on the rails only (SUSI frames go unanswered).
  bool susi_port = true;

  // ---- faults ----
  // From the first frame of this page on the device answers no page frame any more and stores
  // none (the link died there); -1 = never.
  long no_answer_from_page = -1;
  // Pages rejected (answered 0x09 on the rails, 0x15 over SUSI): page -> times, 0 = always.
  std::map<long, int> reject_page;
  std::set<long> nack_write;        // CV addresses whose writes are neither stored nor answered
  // Writes of an address are not acknowledged (and not stored) this many times (-1 = always).
  std::map<long, int> unacked_writes;
  // Writes of an address with a value are never acknowledged (and not stored).
  std::set<std::pair<long, int>> unacked_write_values;
  // Reads of these addresses are never answered (rails: no bit; SUSI: no answer).
  std::set<long> silent_reads;
  // Reads of these indexed CVs (above 1024, at their window CV while CV 31 and 32 select their
  // page) are never answered.
  std::set<long> silent_indexed;
  // Reads of an address (CV number - 1, or 30000/30001 on the rails) give these values first,
  // those of misread before those of reading_values.
  std::map<long, std::deque<int>> misread;
  std::map<long, std::deque<int>> reading_values;
  // The device dies after the n-th frame of a kind (sound pages on the rails and over SUSI, CV
  // reads, CV writes, CV-set frames: start, feature query, CV and end; each frame sent counts,
  // repeats too): from the next frame of any kind on it takes and answers nothing (stop), or its
  // port closes (vanish). After 0, the first frame of the kind finds it dead already.
  enum class CutFrame { Page, CvRead, CvWrite, SetFrame };
  struct Cut {
    CutFrame frame = CutFrame::Page;
    long after = -1;  // -1 = never
    bool vanish = false;
  };
  Cut cut;
  // Frames counted towards the cut so far.
  long cut_frames() const { return cut_count_; }
  // The cut has taken effect: the device takes and answers nothing any more.
  bool cut_taken() const { return cut_dead_; }
  // A tap on the line: each piece the host sends, once the device has taken it.
  std::function<void(const Bytes&)> on_receive;
  // The frame kind of a command-line option --stop-after-KIND or --vanish-after-KIND (KIND page,
  // cv-read, cv-write or set-frame) and whether it vanishes; nullopt for any other option.
  static std::optional<CutFrame> cut_option(const std::string& option, bool* vanish);

  // ---- CV sets ----
  std::optional<int> cvset_feature = 5;  // nullopt: the feature query is never answered
  std::set<std::uint8_t> refuse_cvset_command;  // CV-set commands (08, 0C, 10, 04) answered 00
  std::set<int> refuse_cvset_cv;                // CV numbers whose set frames are answered 00
  std::vector<std::pair<int, int>> cvset;       // CVs received since the last start: CV, value
  int cvset_starts = 0;
  int cvset_ends = 0;
  int cvset_bad_checks = 0;

  // ---- what the host did ----
  int erases = 0;
  std::map<long, int> page_frames;  // page frames received per page (rails and SUSI)
  int verify_frames = 0;
  std::vector<std::pair<long, int>> cv_writes;  // stored writes: address, value
  std::vector<std::pair<long, std::uint8_t>> writes;  // the same, with byte values
  std::vector<int> close_codes;                 // SUSI closing commands
  std::vector<std::uint8_t> closes;             // the same, as bytes
  int susi_reads = 0;
  // Reads started (rails: per command; SUSI: per frame), per address.
  std::map<long, int> reads;

  void receive(const Bytes& bytes) override;

 protected:
  void rail_byte(std::uint8_t b) override;
  void susi_byte(std::uint8_t b) override;
  std::optional<int> reading(long address) override;

 private:
  void frame_byte(std::uint8_t b);
  void rail_frame_done();
  void cvset_frame_done(const Bytes& f);
  void susi_frame_done();
  bool page_fault(long page);
  // Stores an acknowledged write; false when the write goes unacknowledged.
  bool store_write(long address, std::uint8_t value);
  std::uint8_t susi_check(const Bytes& f, std::size_t from, std::size_t to) const;
  std::uint8_t device_mode() const { return decoder.protocol_version > 0 ? 1 : 0; }
  // A frame (of a counted kind, or none) is about to be taken; false when the device is dead.
  bool frame_alive(std::optional<CutFrame> kind);

  Bytes frame_;          // a frame of this class in progress
  std::size_t need_ = 0;  // its full length (0 = not known yet)
  bool susi_ = false;
  bool pages_dead_ = false;
  long cut_count_ = 0;
  bool cut_due_ = false;   // the n-th frame was taken: the next one finds the device dead
  bool cut_dead_ = false;
};

}  // namespace devsim
