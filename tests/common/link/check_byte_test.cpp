/*
 * Pins the check byte code to known answers. The running UpdateCheckByte, the range form
 * check_over and the simulated decoder's device_check must agree on table cases for CRC mode 1 and
 * the XOR modes 0 and 2. Frames built by rail_page_frame and susi_write_frame are compared byte
 * for byte with written-out frames. Each is then fed to a LoadingDevice, which must give its
 * accepting reply, or its refusing reply once the last byte is flipped. A SUSI read frame is
 * answered from a stored CV and decoded back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link/check_byte.h"
#include "common/link/flash_frames.h"
#include "tools/devsim/device_check.h"
#include "tools/devsim/loading_device.h"

namespace {

struct CheckCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  Byte seed;
  Byte mode;
  Byte expected;
};

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// Page 0's two page-number bytes and a page of 0xFF. With seed 0x55 the CRC is 0xED, the same byte
// the rail_page_0_crc frame ends with.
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
  // The third argument is the index of the last byte, so size() - 1 covers every byte and must
  // match the running loop.
  EXPECT_EQ(devlink::check_over(c.bytes, 0, c.bytes.size() - 1, c.seed, c.mode), c.expected);
}

// The simulated decoder has its own check byte code; it must reach the same known answers.
TEST_P(CheckByteTable, TheSimulatedDecoderReachesTheSameValue) {
  const CheckCase& c = GetParam();
  // Every mode other than 1 maps to XOR, in line with the table's mode 2 giving the XOR result.
  const auto kind = c.mode == 1 ? devsim::CheckKind::Crc8 : devsim::CheckKind::Xor;
  EXPECT_EQ(devsim::device_check(c.bytes, 0, c.bytes.size() - 1, c.seed, kind), c.expected);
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
        CheckCase{"xor_256_ff", std::vector<std::uint8_t>(256, 0xFF), 0, 0, 0x00},
        CheckCase{"susi_write_cv1_3", {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}, 0, 1, 0x98},
        CheckCase{"susi_read_answer_42", {0x2A}, 0, 1, 0x5D},
        CheckCase{"cv_set_start", {0x09, 0x08, 0x00, 0x00}, 0xAA, 1, 0x04},
        CheckCase{"cv_set_end", {0x09, 0x0C, 0x00, 0x00}, 0xAA, 1, 0x9A},
        CheckCase{"cv_set_feature", {0x09, 0x10, 0x00, 0x00}, 0xAA, 1, 0x6B},
        CheckCase{"cv_set_cv1_3", {0x09, 0x04, 0x00, 0x03}, 0xAA, 1, 0x5D},
        CheckCase{"cv_set_cv300_7", {0x09, 0x05, 0x2B, 0x07}, 0xAA, 1, 0x75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckByte, CrcStepEqualsTheBitwiseCrc8Maxim) {
  // The eight-constant step and the simulated decoder's bit loop against the textbook bit loop,
  // for every start value and data byte.
  for (int c = 0; c < 256; ++c) {
    for (int d = 0; d < 256; ++d) {
      std::uint8_t crc = static_cast<std::uint8_t>(c ^ d);
      // Reflected form: the data byte is XORed in first, then eight times shift right and XOR 0x8C
      // when the low bit was set.
      for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
      Byte check = static_cast<Byte>(c);
      ASSERT_EQ(UpdateCheckByte(check, static_cast<Byte>(d), 1), crc) << c << " " << d;
      ASSERT_EQ(devsim::device_check({static_cast<std::uint8_t>(d)}, 0, 0, static_cast<std::uint8_t>(c),
                                     devsim::CheckKind::Crc8),
                crc)
          << c << " " << d;
    }
  }
}

// Whole frames of the worked examples, byte for byte: the program builds exactly these bytes, and
// the simulated decoder takes them and refuses them with the check byte changed.
struct KnownFrame {
  const char* name;
  std::vector<std::uint8_t> built;  // the program's frame
  std::vector<std::uint8_t> bytes;  // the example as it stands
  int protocol_version;
  devsim::UpdateDevice::Mode mode;
  std::uint8_t accepted;
  std::uint8_t refused;
};

// Four header bytes, 256 bytes of 0xFF and the check byte: 261 bytes in all.
std::vector<std::uint8_t> with_ff_page(std::vector<std::uint8_t> head, std::uint8_t check) {
  head.insert(head.end(), 256, 0xFF);
  head.push_back(check);
  return head;
}

class KnownFrames : public ::testing::TestWithParam<KnownFrame> {};

TEST_P(KnownFrames, BuiltByTheProgramAndTakenByTheDecoder) {
  const KnownFrame& k = GetParam();
  EXPECT_EQ(k.built, k.bytes);
  for (bool corrupt : {false, true}) {
    devsim::LoadingDevice d;
    std::vector<std::uint8_t> out;
    d.attach([&](devsim::Bytes b, int) { out.insert(out.end(), b.begin(), b.end()); }, [] {});
    d.decoder.protocol_version = k.protocol_version;
    d.set_mode(k.mode);
    std::vector<std::uint8_t> f = k.bytes;
    // Flipping the check byte's lowest bit must make the decoder answer with the refusing byte
    // alone.
    if (corrupt) f.back() ^= 0x01;
    d.receive(f);
    EXPECT_EQ(out, std::vector<std::uint8_t>{corrupt ? k.refused : k.accepted}) << corrupt;
  }
}

using Mode = devsim::UpdateDevice::Mode;
const std::vector<std::uint8_t> kFF(256, 0xFF);

INSTANTIATE_TEST_SUITE_P(
    Frames, KnownFrames,
    ::testing::Values(
        KnownFrame{"rail_page_0_crc", devlink::rail_page_frame(0, kFF, 1), with_ff_page({0x05, 0x55, 0x00, 0x00}, 0xED),
                   1, Mode::Update, 0x08, 0x09},
        KnownFrame{"rail_page_0_xor", devlink::rail_page_frame(0, kFF, 0), with_ff_page({0x03, 0x55, 0x00, 0x00}, 0x00),
                   0, Mode::Update, 0x08, 0x09},
        KnownFrame{"rail_page_263_xor", devlink::rail_page_frame(263, kFF, 0),
                   with_ff_page({0x03, 0x55, 0x01, 0x07}, 0x00), 0, Mode::Update, 0x08, 0x09},
        KnownFrame{"susi_write_cv1_3", devlink::susi_write_frame(0, 3, 1),
                   {0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x98}, 0, Mode::Susi,
                   0x06, 0x15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KnownFrames, SusiReadAnswerOf42) {
  devsim::LoadingDevice d;
  std::vector<std::uint8_t> out;
  d.attach([&](devsim::Bytes b, int) { out.insert(out.end(), b.begin(), b.end()); }, [] {});
  d.set_mode(Mode::Susi);
  d.decoder.write_cv(1, 42);
  d.receive(devlink::susi_read_frame(0, 1));
  // The reply byte, then the value 42 (0x2A), then its CRC 0x5D, as in the susi_read_answer_42
  // table case.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x06, 0x2A, 0x5D}));
  EXPECT_EQ(devlink::susi_read_value({0x06, 0x2A, 0x5D}, 1), 42);
  // With the check byte one off, susi_read_value returns 256, a value no CV byte can hold.
  EXPECT_EQ(devlink::susi_read_value({0x06, 0x2A, 0x5C}, 1), 256);
}

}  // namespace
