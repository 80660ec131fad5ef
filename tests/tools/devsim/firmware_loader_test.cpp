/*
 * Feeds a simulated firmware loader byte by byte and checks its one-byte answers: 0x1C accepts,
 * 0xFC refuses. After the line signal and the timing bytes 0xEF 0xBF, it answers its own ID and
 * takes a three-byte start sequence, then it stores numbered blocks. Each block frame is a number
 * byte, the payload and an XOR check byte. The faults field makes chosen blocks refused,
 * unanswered, stored without answer, or marks the loader due to vanish. frame, payload, feed and
 * started build the bytes and gather the answers.
 */
#include "tools/devsim/firmware_loader.h"

#include <gtest/gtest.h>

namespace {

using devsim::FirmwareLoader;
using Bytes = std::vector<std::uint8_t>;

// Only the low byte of the number is sent: block 257 goes out as 1. The check is the XOR over the
// number and the payload.
Bytes frame(long number, const Bytes& payload) {
  Bytes f{static_cast<std::uint8_t>(number % 256)};
  f.insert(f.end(), payload.begin(), payload.end());
  std::uint8_t x = 0;
  for (auto b : f) x ^= b;
  f.push_back(x);
  return f;
}

std::vector<int> feed(FirmwareLoader& l, const Bytes& bytes) {
  std::vector<int> answers;
  // take answers at most once per byte, and most bytes get no answer.
  for (auto b : bytes)
    if (auto a = l.take(b)) answers.push_back(*a);
  return answers;
}

Bytes payload(int n, int seed) {
  Bytes p(n);
  // Values wrap as bytes: seed 250 gives 250 … 255, 0, 1, ….
  for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(seed + i);
  return p;
}

// A loader past the timing bytes, its ID and the start sequence.
FirmwareLoader started(int id = 200, int bs = 32) {
  FirmwareLoader l(id, bs);
  l.line_signal(true);
  EXPECT_EQ(feed(l, {0xEF, 0xBF, 0xEF, 0xBF}), std::vector<int>{});
  EXPECT_EQ(feed(l, {static_cast<std::uint8_t>(id)}), std::vector<int>{0x1C});
  EXPECT_EQ(feed(l, {0x20, 0x55, 0xAA}), (std::vector<int>{0x1C, 0x1C, 0x1C}));
  return l;
}

TEST(FirmwareLoader, AnswersItsIdOnlyAndRecordsTheStartSequence) {
  FirmwareLoader l(200, 32);
  // Bytes 7 and 199 are not the ID 200, so nothing is answered, though both count as ID queries.
  EXPECT_EQ(feed(l, {0xEF, 0xBF, 7, 199}), std::vector<int>{});
  EXPECT_EQ(l.id_queries(), 2);
  auto s = started();
  EXPECT_EQ(s.start_bytes(), (Bytes{0x20, 0x55, 0xAA}));
  EXPECT_EQ(s.state(), FirmwareLoader::State::Blocks);
}

TEST(FirmwareLoader, StoresOnlyTheExpectedBlockWithAGoodCheckByte) {
  for (int bs : {32, 64}) {
    auto l = started(200, bs);
    const Bytes p0 = payload(bs, 1), p1 = payload(bs, 50);
    // Block 1 comes before block 0, so it is refused and not stored.
    EXPECT_EQ(feed(l, frame(1, p1)), std::vector<int>{0xFC});  // not the one expected
    Bytes bad = frame(0, p0);
    bad.back() ^= 1;
    EXPECT_EQ(feed(l, bad), std::vector<int>{0xFC});
    EXPECT_EQ(feed(l, frame(0, p0)), std::vector<int>{0x1C});
    EXPECT_EQ(feed(l, frame(1, p1)), std::vector<int>{0x1C});
    Bytes both = p0;
    both.insert(both.end(), p1.begin(), p1.end());
    // The blocks are kept in order, 2 × bs bytes in all.
    EXPECT_EQ(l.flashed(), both);
  }
}

TEST(FirmwareLoader, BlockNumbersWrapAt256) {
  auto l = started(5, 32);
  // Frame 256 carries number byte 0 again, and the loader must expect that wrapped number.
  for (long n = 0; n < 257; ++n) ASSERT_EQ(feed(l, frame(n, payload(32, n))), std::vector<int>{0x1C}) << n;
  EXPECT_EQ(l.blocks_stored(), 257);
}

TEST(FirmwareLoader, Faults) {
  {
    auto l = started();
    // Block 1 is refused while the fault lasts, and a frame of the wrong number is refused as
    // well; the next block-1 frame is accepted.
    l.faults.nack_block = 1;
    l.faults.nack_times = 2;
    feed(l, frame(0, payload(32, 0)));
    EXPECT_EQ(feed(l, frame(1, payload(32, 1))), std::vector<int>{0xFC});
    EXPECT_EQ(feed(l, frame(2, payload(32, 1))), std::vector<int>{0xFC});
    EXPECT_EQ(feed(l, frame(1, payload(32, 1))), std::vector<int>{0x1C});
  }
  {
    auto l = started();
    // The first frame of block 0 gets no answer at all; the repeat is accepted.
    l.faults.silent_block = 0;
    l.faults.silent_times = 1;
    EXPECT_EQ(feed(l, frame(0, payload(32, 0))), std::vector<int>{});
    EXPECT_EQ(feed(l, frame(0, payload(32, 0))), std::vector<int>{0x1C});
  }
  {
    auto l = started();
    // Block 0 is stored though its answer is lost. vanish_due turns true only after block 1 has
    // been stored and answered.
    l.faults.lose_answer_block = 0;
    l.faults.vanish_after_block = 1;
    EXPECT_EQ(feed(l, frame(0, payload(32, 0))), std::vector<int>{});
    EXPECT_EQ(l.blocks_stored(), 1);
    EXPECT_FALSE(l.vanish_due());
    EXPECT_EQ(feed(l, frame(1, payload(32, 0))), std::vector<int>{0x1C});
    EXPECT_TRUE(l.vanish_due());
  }
  {
    FirmwareLoader l(9, 32);
    // Refusing the ID leaves the loader Idle. With no_decoder, neither the ID nor the next byte is
    // answered.
    l.faults.id_nack = true;
    EXPECT_EQ(feed(l, {9}), std::vector<int>{0xFC});
    EXPECT_EQ(l.state(), FirmwareLoader::State::Idle);
    l.faults = {};
    l.faults.no_decoder = true;
    EXPECT_EQ(feed(l, {9, 0x55}), std::vector<int>{});
  }
}

TEST(FirmwareLoader, TheLineSignalStartsANewSession) {
  auto l = started(200, 32);
  feed(l, {1, 2, 3});  // part of a frame
  // The line signal going off and on drops the partial frame. A single timing byte before the ID
  // is then enough.
  l.line_signal(false);
  l.line_signal(true);
  EXPECT_EQ(l.state(), FirmwareLoader::State::Idle);
  EXPECT_EQ(feed(l, {0xEF, 200}), std::vector<int>{0x1C});
}

}  // namespace
