/*
 * Feeds the host's bytes one at a time through the loader's three states and returns at most one
 * answer byte for each. take moves from Idle to Start on the loader's ID and from Start to Blocks
 * after three bytes. In Blocks it gathers frames, checks the block number and the XOR, and appends
 * good payloads to flashed_. line_signal returns to Idle mid-session, and reset_flash clears the
 * stored firmware and the fault counters.
 */
#include "tools/devsim/firmware_loader.h"

#include "tools/devsim/device_check.h"

namespace devsim {

namespace {
constexpr std::uint8_t kAck = 0x1C;
constexpr std::uint8_t kNack = 0xFC;
}  // namespace

void FirmwareLoader::reset_flash() {
  flashed_.clear();
  frames_seen_.clear();
  first_frame_.clear();
  start_.clear();
  expected_ = 0;
  // Clearing the counters lets each one-shot or k-times fault act again in the next run.
  nack_count_ = silent_count_ = 0;
  lost_done_ = vanish_due_ = false;
}

void FirmwareLoader::line_signal(bool on) {
  if (!on) return;
  state_ = State::Idle;
  frame_.clear();
}

std::optional<std::uint8_t> FirmwareLoader::take(std::uint8_t b) {
  if (faults.no_decoder) return std::nullopt;
  switch (state_) {
    case State::Idle:
      // These bytes are skipped without counting as an ID query.
      if (b == 0xEF || b == 0xBF) return std::nullopt;
      ++id_queries_;
      if (b != id_) return std::nullopt;
      if (faults.id_nack) return kNack;
      state_ = State::Start;
      start_.clear();
      return kAck;
    case State::Start:
      start_.push_back(b);
      // The third start byte clears the previous payload, so each start sequence begins a fresh
      // flash from block 0.
      if (start_.size() == 3) {
        state_ = State::Blocks;
        frame_.clear();
        flashed_.clear();
        frames_seen_.clear();
        first_frame_.clear();
        expected_ = 0;
      }
      return kAck;
    case State::Blocks: {
      frame_.push_back(b);
      // With block size 64 a frame is complete at 66 bytes: number, 64 payload bytes, check byte.
      if (static_cast<int>(frame_.size()) < block_size_ + 2) return std::nullopt;
      Bytes f;
      f.swap(frame_);
      if (frames_seen_.empty()) first_frame_ = f;
      frames_seen_.push_back(f[0]);
      // Faults act on every frame that arrives while block n is the one expected.
      if (expected_ == faults.silent_block && silent_count_ < faults.silent_times) {
        // The silence fault is tested before the NACK fault, so when both name the same block all
        // silences are used up first.
        ++silent_count_;
        return std::nullopt;
      }
      if (expected_ == faults.nack_block && nack_count_ < faults.nack_times) {
        ++nack_count_;
        ++nacks_;
        return kNack;
      }
      // The XOR runs over the number and the payload and must equal the last byte; e.g. number
      // 0x01 with an all-zero payload needs check byte 0x01.
      const std::uint8_t x = device_check(f, 0, static_cast<std::size_t>(block_size_), 0, CheckKind::Xor);
      // Block numbers wrap, so block 256 is expected with number 0.
      const bool good = f[0] == static_cast<std::uint8_t>(expected_ % 256) && x == f[block_size_ + 1];
      if (!good) {
        ++nacks_;
        return kNack;
      }
      flashed_.insert(flashed_.end(), f.begin() + 1, f.begin() + 1 + block_size_);
      const long stored = expected_++;
      // Only a flag is set here; this class does not close any port itself.
      if (stored == faults.vanish_after_block) vanish_due_ = true;
      // The block stays stored and expected_ has advanced, so the host's resend of it is refused
      // as out of order.
      if (stored == faults.lose_answer_block && !lost_done_) {
        lost_done_ = true;
        return std::nullopt;
      }
      return kAck;
    }
  }
  return std::nullopt;
}

}  // namespace devsim
