/*
 * Checks the byte frames the loader puts on the line against fixed bytes, and the small parsers
 * that turn device answers into values. A parameter table compares whole frames from each builder.
 * Separate tests pin single fields: where the check byte stands and what it covers, the page
 * address, FF padding of a last partial page, and how the mode argument (0 or 1) changes the lead
 * byte and the check. Answer parsers are fed good and malformed replies; every malformed reply in
 * these tables gives 256.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link/check_byte.h"
#include "common/link/flash_frames.h"
#include "common/link/flash_loader.h"

namespace {

using devlink::Frame;
using Bytes = std::vector<std::uint8_t>;

// All-FF buffer of n bytes, used for the resync frame and for blank pages.
Bytes ff(std::size_t n) { return Bytes(n, 0xFF); }

// One table row: a case name, the frame a builder produced, and the exact bytes expected on the
// line.
struct FrameCase {
  const char* name;
  Frame frame;
  Frame expected;
};

class FrameTable : public ::testing::TestWithParam<FrameCase> {};

// Frame equality compares length and every byte, so an extra or missing byte fails as well as a
// wrong one.
TEST_P(FrameTable, BytesOnTheLine) { EXPECT_EQ(GetParam().frame, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Loading, FrameTable,
    ::testing::Values(
        FrameCase{"SusiWrite3ToCv1", devlink::susi_write_frame(0, 3, 1),
                  {0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x98}},
        FrameCase{"RailWrite5ToCv29Xor", devlink::rail_write_frame(28, 5, 0), {0x02, 0xAA, 0x00, 0x1C, 0x05}},
        // CRC form: the check byte over hi, lo, value stands before the value.
        FrameCase{"RailWriteCrcForm", devlink::rail_write_frame(0, 3, 1), {0x06, 0xAA, 0x00, 0x00, 0xE2, 0x03}},
        FrameCase{"RailErase", devlink::rail_erase_frame(), {0x03, 0x55, 0xFF, 0xFF}},
        FrameCase{"SusiErase", devlink::susi_erase_frame(1),
                  {0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x55, 0xAA, 0xC7}},
        FrameCase{"SusiPing", devlink::susi_ping_frame(1),
                  {0x00, 0x00, 0x00, 0x04, 0x01, 0x06, 0xDD}},
        FrameCase{"SusiRead", devlink::susi_read_frame(0x0107, 1),
                  {0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x07, 0x70}},
        FrameCase{"SusiEnd2", devlink::susi_end_frame(2, 1),
                  {0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x55, 0xAA, 0x02, 0x7D}},
        FrameCase{"Resync", devlink::resync_frame(), ff(16)}),
    [](const auto& info) { return std::string(info.param.name); });

// The check byte is computed over address high, address low and value (0x01, 0x23, 0x45), with
// seed 0 in mode 1. It sits at index 4, ahead of the value at index 5.
TEST(FlashFrames, RailWriteCrcCheckCoversAddressAndValue) {
  Frame f = devlink::rail_write_frame(0x0123, 0x45, 1);
  EXPECT_EQ(f[4], devlink::check_over({0x01, 0x23, 0x45}, 0, 2, 0, 1));
  EXPECT_EQ(f[5], 0x45);
}

// Page 300 travels as byte address 300 x 256 = 76800 = 0x012C00, written as 00 01 2C 00 after the
// 7-byte head. That gives 7 + 4 + 256 data + 1 check = 268 bytes, with the check over indices 5 to
// 266.
TEST(FlashFrames, SusiPage300CarriesItsByteAddress) {
  Frame f = devlink::susi_page_frame(300, Bytes(256, 0x11), 1);
  ASSERT_EQ(f.size(), 268u);
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 7), (Bytes{0, 0, 0, 0, 1, 5, 0xFF}));
  EXPECT_EQ(Bytes(f.begin() + 7, f.begin() + 11), (Bytes{0x00, 0x01, 0x2C, 0x00}));
  EXPECT_EQ(f[267], devlink::check_over(f, 5, 266, 0, 1));
}

// Rail page layout: lead byte, page number big-endian at indices 2 and 3, 256 data bytes, and the
// check at index 260, 261 bytes in all. The lead byte is 0x03 in XOR mode and 0x05 in CRC mode.
TEST(FlashFrames, RailPageFormsByMode) {
  Bytes data = ff(256);
  // XOR: seed 0 over the data only, so an all-FF page has check 00 whatever its number.
  for (long page : {0L, 1L, 0x1234L}) {
    Frame f = devlink::rail_page_frame(page, data, 0);
    ASSERT_EQ(f.size(), 261u);
    EXPECT_EQ(f[0], 0x03);
    EXPECT_EQ(f[2], (page >> 8) & 0xFF);
    EXPECT_EQ(f[3], page & 0xFF);
    EXPECT_EQ(f[260], 0x00) << page;
  }
  // CRC-8: seed 0x55 over the page number and the data.
  Frame crc0 = devlink::rail_page_frame(0, data, 1);
  EXPECT_EQ(crc0[0], 0x05);
  EXPECT_EQ(crc0[260], 0xED);
  // The same data as page 1 must give another CRC than as page 0, which proves the page number is
  // inside the CRC.
  EXPECT_NE(devlink::rail_page_frame(1, data, 1)[260], 0xED);
}

// Read-back frames lead with 0x08 in both modes. Their check covers indices 2 to 259, address
// included, seeded with 0x55.
TEST(FlashFrames, ReadBackSeedsWithTheAddressInEitherMode) {
  Bytes data(256, 0x21);
  for (Byte mode : {Byte(0), Byte(1)}) {
    Frame f = devlink::rail_verify_frame(7, data, mode);
    EXPECT_EQ(f[0], 0x08);
    EXPECT_EQ(f[260], devlink::check_over(f, 2, 259, 0x55, mode));
  }
}

// A 128-byte header plus a 456-byte image. Page 1 takes image bytes 256 to 455 (200 bytes), and
// the other 56 bytes of the page must be FF.
TEST(FlashFrames, LastPartialPageIsPaddedWithFFAndItsCheckCoversThem) {
  Bytes file(128, 0);
  for (int i = 0; i < 456; ++i) file.push_back(static_cast<std::uint8_t>(i));  // image of 456 bytes
  Bytes last = devlink::image_page(file, 128, 456, 1);                         // its second page: 200 bytes
  ASSERT_EQ(last.size(), 256u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(last[i], static_cast<std::uint8_t>(256 + i)) << i;
  EXPECT_EQ(Bytes(last.begin() + 200, last.end()), ff(56));
  Frame f = devlink::rail_page_frame(1, last, 1);
  EXPECT_EQ(f[260], devlink::check_over(f, 2, 259, 0x55, 1));
  // Indices 2 to 203: the two page-number bytes and the 200 real data bytes, without the FF
  // filling. The CRC over this must differ from the frame's, so the filling is part of the check.
  Bytes without_filling(f.begin() + 2, f.begin() + 204);
  EXPECT_NE(f[260], devlink::check_over(without_filling, 0, without_filling.size() - 1, 0x55, 1));
}

// A SUSI read answer and the value the parser must return: the data byte, or 256 when the answer
// is rejected.
struct ReadCase {
  const char* name;
  Bytes answer;
  int value;
};

class SusiReadAnswers : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SusiReadAnswers, ValueOr256) {
  EXPECT_EQ(devlink::susi_read_value(GetParam().answer, 1), GetParam().value);
}

// Only a three-byte answer that starts with 0x06 (ASCII ACK) and carries the right check yields
// the value. A wrong check, a fourth byte, a 0x15 (NAK) start or a two-byte answer all yield 256.
INSTANTIATE_TEST_SUITE_P(Loading, SusiReadAnswers,
                         ::testing::Values(ReadCase{"Good", {0x06, 0x2A, 0x5D}, 42},
                                           ReadCase{"WrongCheck", {0x06, 0x2A, 0x5E}, 256},
                                           ReadCase{"FourBytes", {0x06, 0x2A, 0x5D, 0x00}, 256},
                                           ReadCase{"NoAck", {0x15, 0x2A, 0x5D}, 256},
                                           ReadCase{"Short", {0x06, 0x2A}, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

// One answer byte per bit, index k for bit k: 0x1C at indices 0 and 2 gives 1 + 4 = 5. In the
// second case 0x1D, 0xFF and 0x1B count as clear, so only indices 0, 2 and 7 are set: 5 + 128 =
// 133.
TEST(FlashFrames, RailBitAnswers) {
  EXPECT_EQ(devlink::rail_bits_value({0x1C, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00}), 5);
  EXPECT_EQ(devlink::rail_bits_value({0x1C, 0x1D, 0x1C, 0xFF, 0x1B, 0x00, 0x00, 0x1C}), 5 + 128);
}

// A ping answer passes only as exactly five bytes led by 0x06. Four bytes, six bytes or a 0x15
// lead fail.
TEST(FlashFrames, PingAnswer) {
  EXPECT_TRUE(devlink::susi_ping_ok({0x06, 1, 2, 3, 4}));
  EXPECT_FALSE(devlink::susi_ping_ok({0x06, 1, 2, 3}));
  EXPECT_FALSE(devlink::susi_ping_ok({0x06, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(devlink::susi_ping_ok({0x15, 1, 2, 3, 4}));
}

}  // namespace
