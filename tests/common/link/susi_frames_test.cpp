// The SUSI read, write and closing frames that the CV transfer and the loading window send: every
// check mode, every value and the addresses both pass (up to the start byte's 30001).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/link/check_byte.h"
#include "common/link/flash_frames.h"

namespace {

using SusiBytes = std::vector<std::uint8_t>;

const Byte kSusiModes[] = {0, 1, 2};  // XOR, CRC-8, and any other value (XOR again)
const long kSusiAddresses[] = {0, 255, 256, 1023, 1024, 30000, 30001};

SusiBytes susi_expected(SusiBytes head, Byte mode) {
  head.push_back(devlink::check_over(head, 5, head.size() - 1, 0, mode));
  return head;
}

std::uint8_t susi_hi(long a) { return static_cast<std::uint8_t>(a >> 8); }
std::uint8_t susi_lo(long a) { return static_cast<std::uint8_t>(a & 0xFF); }

// Every frame of the table in one stream, each checked against its layout on the way.
SusiBytes susi_all_frames() {
  SusiBytes all;
  auto add = [&](const SusiBytes& f, const SusiBytes& expected) {
    EXPECT_EQ(f, expected);
    all.insert(all.end(), f.begin(), f.end());
  };
  for (Byte mode : kSusiModes) {
    for (long a : kSusiAddresses) {
      add(devlink::susi_read_frame(a, mode), susi_expected({0, 0, 0, 2, 1, 1, 0, 0, 0, susi_hi(a), susi_lo(a)}, mode));
      for (int v = 0; v <= 255; ++v)
        add(devlink::susi_write_frame(a, static_cast<Byte>(v), mode),
            susi_expected({0, 0, 0, 0, 1, 2, 0, 0, 0, susi_hi(a), susi_lo(a), static_cast<std::uint8_t>(v)}, mode));
    }
    for (int code = 0; code <= 255; ++code)
      add(devlink::susi_end_frame(code, mode), susi_expected({0, 0, 0, 0, 0, 7, 0x55, 0xAA, static_cast<std::uint8_t>(code)}, mode));
  }
  return all;
}

// FNV-1a over the stream: pins the check bytes as well, independent of check_over.
std::uint64_t susi_digest(const SusiBytes& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

constexpr std::uint64_t kSusiFramesDigest = 0x9647aac39e24e62bull;

TEST(SusiFrames, BytesAreAsPinned) {
  const SusiBytes all = susi_all_frames();
  EXPECT_EQ(all.size(), 3u * (7 * (12 + 256 * 13) + 256 * 10));
  EXPECT_EQ(susi_digest(all), kSusiFramesDigest);
}

}  // namespace
