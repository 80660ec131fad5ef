#pragma once
// The firmware-loader role of the simulated decoder: how a decoder answers a firmware update on
// the rails.
//
//  - Idle: the timing and preamble bytes EF and BF are taken silently; any other byte asks for a
//    decoder ID: the loader's own ID is answered with the status 0x1C (or the configured wrong
//    answer), any other ID with silence.
//  - Start: the three bytes of the start sequence (start byte - 1, 0x55, 0xAA) are each answered
//    with 0x1C and recorded.
//  - Blocks: frames of block size + 2 bytes (block number modulo 256, the payload, the XOR of all
//    bytes before it). Only the block expected next with a correct check byte is stored and
//    answered 0x1C; any other frame gets 0xFC.
// The line signal switched on starts a new session (back to Idle, the flashed payload kept).
//
// Faults on demand: NACK block n k times, no answer to block n k times, accept block n but lose
// its answer, answer the ID with 0xFC, no decoder at all, the port gone after block n.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devsim {

class FirmwareLoader {
 public:
  using Bytes = std::vector<std::uint8_t>;

  struct Faults {
    // While block n is the one expected, the next k frames (whatever block they carry) are
    // answered 0xFC, or get no answer; nothing is stored.
    long nack_block = -1;
    int nack_times = 0;
    long silent_block = -1;
    int silent_times = 0;
    long lose_answer_block = -1;  // stored, but its answer is lost (once)
    bool id_nack = false;      // the ID is answered 0xFC
    bool no_decoder = false;   // nothing answers at all
    long vanish_after_block = -1;  // the port disappears once this block was stored
  };

  explicit FirmwareLoader(int id = 200, int block_size = 64) : id_(id), block_size_(block_size) {}

  int id() const { return id_; }
  int block_size() const { return block_size_; }
  void set_id(int id) { id_ = id; }
  void set_block_size(int n) { block_size_ = n; }
  Faults faults;

  // One byte from the host; returns the answer byte, if any.
  std::optional<std::uint8_t> take(std::uint8_t b);
  // The line signal: switched on starts a new session.
  void line_signal(bool on);
  // True once the block after which the port disappears was stored.
  bool vanish_due() const { return vanish_due_; }

  enum class State { Idle, Start, Blocks };
  State state() const { return state_; }
  const Bytes& flashed() const { return flashed_; }   // the stored payload, block after block
  const Bytes& start_bytes() const { return start_; }  // the start sequence as received
  long blocks_stored() const { return expected_; }
  int id_queries() const { return id_queries_; }
  int nacks() const { return nacks_; }
  void reset_flash();

 private:
  int id_;
  int block_size_;
  State state_ = State::Idle;
  Bytes frame_;
  Bytes start_;
  Bytes flashed_;
  long expected_ = 0;
  int id_queries_ = 0;
  int nacks_ = 0;
  int nack_count_ = 0;
  int silent_count_ = 0;
  bool lost_done_ = false;
  bool vanish_due_ = false;
};

}  // namespace devsim
