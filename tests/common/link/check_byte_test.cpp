#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link/check_byte.h"

namespace {

struct CheckCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  Byte seed;
  Byte mode;
  Byte expected;
};

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> rail_page_of_ff() {
  std::vector<std::uint8_t> v = {0x00, 0x00};
  v.insert(v.end(), 256, 0xFF);
  return v;
}

class CheckByteTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckByteTable, RunningValueOverTheBytes) {
  const CheckCase& c = GetParam();
  Byte check = c.seed;
  Byte last = 0;
  for (std::uint8_t b : c.bytes) {
    last = UpdateCheckByte(check, b, c.mode);
    EXPECT_EQ(last, check) << "the stored and the returned value are the same";
  }
  EXPECT_EQ(check, c.expected);
  EXPECT_EQ(devlink::check_over(c.bytes, 0, c.bytes.size() - 1, c.seed, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckByteTable,
    ::testing::Values(
        CheckCase{"crc_standard_check", text("123456789"), 0, 1, 0xA1},
        CheckCase{"xor_standard_input", text("123456789"), 0, 0, 0x31},
        CheckCase{"crc_step_01", {0x01}, 0, 1, 0x5E},
        CheckCase{"crc_step_80", {0x80}, 0, 1, 0x8C},
        CheckCase{"crc_step_ff", {0xFF}, 0, 1, 0x35},
        CheckCase{"crc_step_back_to_zero", {0x5E}, 0x5E, 1, 0x00},
        CheckCase{"crc_rail_page_0_of_ff", rail_page_of_ff(), 0x55, 1, 0xED},
        CheckCase{"mode_2_is_xor", text("123456789"), 0, 2, 0x31},
        CheckCase{"xor_010203", {0x01, 0x02, 0x03}, 0, 0, 0x00},
        CheckCase{"cv_set_start", {0x09, 0x08, 0x00, 0x00}, 0xAA, 1, 0x04},
        CheckCase{"cv_set_end", {0x09, 0x0C, 0x00, 0x00}, 0xAA, 1, 0x9A},
        CheckCase{"cv_set_feature", {0x09, 0x10, 0x00, 0x00}, 0xAA, 1, 0x6B},
        CheckCase{"cv_set_cv1_3", {0x09, 0x04, 0x00, 0x03}, 0xAA, 1, 0x5D},
        CheckCase{"cv_set_cv300_7", {0x09, 0x05, 0x2B, 0x07}, 0xAA, 1, 0x75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckByte, CrcStepEqualsTheBitwiseCrc8Maxim) {
  // The eight-constant step against the textbook bit loop, for every start value and data byte.
  for (int c = 0; c < 256; ++c) {
    for (int d = 0; d < 256; ++d) {
      std::uint8_t crc = static_cast<std::uint8_t>(c ^ d);
      for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
      Byte check = static_cast<Byte>(c);
      ASSERT_EQ(UpdateCheckByte(check, static_cast<Byte>(d), 1), crc) << c << " " << d;
    }
  }
}

}  // namespace
