/*
 * Tests an UpdateDevice directly, with no port in between. The fixture attaches two callbacks: one
 * records every answer with its delay, the other notes a vanish. Text is fed in as raw bytes.
 * Parameterised cases check which text commands each kind acknowledges with "OK\r" and which mode
 * it ends in. The other tests cover the RTS pulse on the older kind, bit-by-bit reads in the rail
 * phase, the Decoder's CV windows and flash, fault injection keyed on answer kinds, and the stop
 * and vanish limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/devsim/update_device.h"

namespace {

using devsim::Bytes;
using devsim::DeviceKind;
using devsim::Fault;
using Mode = devsim::UpdateDevice::Mode;

// One answer exactly as the attach callback receives it; equality covers both bytes and delay, so
// whole vectors of expected answers in Faults compare with one EXPECT_EQ.
struct Device_Answer {
  Bytes bytes;
  int delay;
  bool operator==(const Device_Answer& o) const { return bytes == o.bytes && delay == o.delay; }
};

class Device : public ::testing::Test {
 protected:
  // Replaces any earlier device and clears the recorded answers; vanished is not reset here, so a
  // test that calls make twice still sees a vanish from the first device.
  void make(DeviceKind k) {
    d = std::make_unique<devsim::UpdateDevice>(k);
    answers.clear();
    d->attach([this](Bytes b, int delay) { answers.push_back({std::move(b), delay}); }, [this] { vanished = true; });
  }
  // Sends the whole string in one receive call, so several CR-ended commands in one string arrive
  // in a single buffer.
  void text(const std::string& s) { d->receive(Bytes(s.begin(), s.end())); }
  std::unique_ptr<devsim::UpdateDevice> d;
  std::vector<Device_Answer> answers;
  bool vanished = false;
};

const Bytes kOk = {'O', 'K', '\r'};

// ok_answers is how many answers must arrive, each exactly kOk; mode is the device mode after the
// whole input.
struct CommandCase {
  const char* name;
  DeviceKind kind;
  std::string input;
  int ok_answers;
  Mode mode;
};
class Commands : public Device, public ::testing::WithParamInterface<CommandCase> {};
TEST_P(Commands, AnswerAndMode) {
  make(GetParam().kind);
  text(GetParam().input);
  EXPECT_EQ(static_cast<int>(answers.size()), GetParam().ok_answers);
  for (const Device_Answer& a : answers) EXPECT_EQ(a.bytes, kOk);
  EXPECT_EQ(d->mode(), GetParam().mode);
}
// The lambda turns each case's name into the test's suffix, e.g.
// Kinds/Commands.AnswerAndMode/lodra_susi.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Commands,
    ::testing::Values(CommandCase{"lodra_lone_cr", DeviceKind::Lodra, "\r", 0, Mode::Idle},
                      CommandCase{"lodra_update_on", DeviceKind::Lodra, "\rWFXFT_ARM\r", 1, Mode::Update},
                      CommandCase{"lodra_update_off", DeviceKind::Lodra, "WFXFT_ARM\rOWNJK_LYC\r", 1, Mode::Idle},
                      CommandCase{"lodra_susi", DeviceKind::Lodra, "SUSIV2\r", 1, Mode::Susi},
                      CommandCase{"lodra_reset_ends_susi", DeviceKind::Lodra, "SUSIV2\rRESET\r", 1, Mode::Idle},
                      CommandCase{"lodra_reset_ends_update", DeviceKind::Lodra, "WFXFT_ARM\rRESET\r", 1, Mode::Idle},
                      CommandCase{"lodra_unknown_word", DeviceKind::Lodra, "HELLO\r", 0, Mode::Idle},
                      CommandCase{"palo3_update_on", DeviceKind::Palo3, "WFXFT_ARM\r", 1, Mode::Update},
                      CommandCase{"palo3_has_no_susi", DeviceKind::Palo3, "SUSIV2\r", 0, Mode::Idle},
                      CommandCase{"updra_silent_to_text", DeviceKind::Updra, "\rWFXFT_ARM\rSUSIV2\r", 0, Mode::Idle}),
    [](const auto& i) { return std::string(i.param.name); });

// The pulse is off, on, off, and the answer comes only with the final off: a single byte equal to
// status_byte.
TEST_F(Device, OlderDeviceAnswersAnOffOnOffPulseWithItsStatusByte) {
  make(DeviceKind::Updra);
  d->status_byte = 0x7E;
  d->set_rts(false);
  d->set_rts(true);
  EXPECT_TRUE(answers.empty());
  d->set_rts(false);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].bytes, Bytes{0x7E});
  // The newer kinds ignore the line.
  make(DeviceKind::Lodra);
  d->set_rts(true);
  d->set_rts(false);
  EXPECT_TRUE(answers.empty());
}

// WFXFT_ARM first puts the device into Update mode, where the bytes are taken as rail traffic. CV
// 30 gets 0b10100101, and the 0xEF/0xBF timing bytes must draw no answer. The three bytes then
// start a read. Each 0xFF clock answers 0x1C for a 1 bit or 0x00 for a 0 bit, least significant
// bit first, so the loop rebuilds 165. A ninth clock gets nothing.
TEST_F(Device, RailPhaseTakesTimingBytesSilentlyAndReadsBitByBit) {
  make(DeviceKind::Lodra);
  text("WFXFT_ARM\r");
  answers.clear();
  d->decoder.write_cv(30, 0b10100101);
  d->receive({0xEF, 0xBF, 0xEF, 0xBF, 0xBF, 0xEF, 0xEF});
  EXPECT_TRUE(answers.empty());
  d->receive({0x01, 0x00, 0x1D});
  for (int i = 0; i < 7; ++i) d->receive({0xFF});
  d->receive({0xFF});  // past bit 7: nothing
  ASSERT_EQ(answers.size(), 8u);
  int v = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(answers[i].bytes.size(), 1u);
    EXPECT_TRUE(answers[i].bytes[0] == 0x1C || answers[i].bytes[0] == 0x00);
    if (answers[i].bytes[0] == 0x1C) v |= 1 << i;
  }
  EXPECT_EQ(v, 0b10100101);
}

// type_id is set to all ones and protocol_version to zero, so reads of these two values give
// opposite first bits: 0x1C for a one, 0x00 for a zero. Eight zero bytes after 0x04 clear that
// read, and the next clock must not add an answer.
TEST_F(Device, EightZerosClearAReadAndTheAddressesOfTheDeviceAnswerTypeAndVersion) {
  make(DeviceKind::Palo3);
  text("WFXFT_ARM\r");
  d->decoder.type_id = 0xFF;
  d->decoder.protocol_version = 0;
  answers.clear();
  d->receive({0x04});
  d->receive(Bytes(8, 0x00));
  d->receive({0xFF});
  EXPECT_EQ(answers.size(), 1u) << "the clock after a cleared read gets no answer";
  d->receive({0x07});
  EXPECT_EQ(answers.back().bytes, Bytes{0x00});
  d->receive({0x04});
  EXPECT_EQ(answers.back().bytes, Bytes{0x1C});
}

// CVs 31 and 32 select the window. With CV 32 at 0 or 1, CV 300 is plain and sits at cv[299]. With
// CV 31 = 13 and CV 32 = 2, CV 257 maps to index 13*65536 + 2*256 + 1 = 13L*65536 + 513, and
// cv[256] stays untouched. set_serial stores its value high byte first from CV 250 to CV 253.
// Flash starts erased as 0xFF and is 2 MiB.
TEST_F(Device, DecoderWindowCvsArePlainOnPagesZeroAndOneAndSeparateElsewhere) {
  devsim::Decoder dec;
  EXPECT_EQ(dec.read_cv(8), 13);
  dec.write_cv(300, 7);
  dec.write_cv(32, 1);
  EXPECT_EQ(dec.read_cv(300), 7);
  EXPECT_EQ(dec.cv[299], 7);
  dec.write_cv(31, 13);
  dec.write_cv(32, 2);
  EXPECT_EQ(dec.read_cv(257), 0);
  dec.write_cv(257, 0x42);
  EXPECT_EQ(dec.read_indexed(13L * 65536 + 513), 0x42);  // the audio-filter page (13, 2)
  EXPECT_EQ(dec.cv[256], 0);
  dec.write_cv(31, 0);
  dec.write_cv(32, 0);
  EXPECT_EQ(dec.read_cv(300), 7);
  EXPECT_EQ(dec.read_address(30000), dec.type_id);
  EXPECT_EQ(dec.read_address(7), 13);
  dec.set_serial(0xA1B2C3D4);
  EXPECT_EQ(dec.read_cv(250), 0xA1);
  EXPECT_EQ(dec.read_cv(253), 0xD4);
  EXPECT_EQ(dec.read_flash(5), 0xFF);
  dec.write_flash(5, 0x12);
  EXPECT_EQ(dec.read_flash(5), 0x12);
  EXPECT_EQ(dec.flash.size(), 2u << 20);
}

struct FaultCase {
  const char* name;
  Fault fault;
  // One entry per answer that actually arrives, so a dropped answer shortens the list.
  std::vector<Device_Answer> expected;  // answers to three "WFXFT_ARM"
};
class Faults : public Device, public ::testing::WithParamInterface<FaultCase> {};
// answers("text") counts every text answer the device produced, including dropped ones, so it
// stays 3 in every case.
TEST_P(Faults, HitTheSelectedAnswers) {
  make(DeviceKind::Lodra);
  d->add_fault(GetParam().fault);
  for (int i = 0; i < 3; ++i) text("WFXFT_ARM\r");
  EXPECT_EQ(answers, GetParam().expected);
  EXPECT_EQ(d->answers("text"), 3);
}
// The corrupt fault XORs each byte with 0x5A.
const Bytes kBad = {'O' ^ 0x5A, 'K' ^ 0x5A, '\r' ^ 0x5A};
// drop("text", 2) hits only the second answer, while a trailing 0 extends it to every later one.
// late adds 250 ms to the first answer. An empty kind still hits text answers. replace with 1, 2
// covers the first two. A fault on "bit" leaves text answers alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Faults,
    ::testing::Values(FaultCase{"drop_second", Fault::drop("text", 2), {{kOk, 0}, {kOk, 0}}},
                      FaultCase{"drop_from_second_on", Fault::drop("text", 2, 0), {{kOk, 0}}},
                      FaultCase{"late_first", Fault::late("text", 250), {{kOk, 250}, {kOk, 0}, {kOk, 0}}},
                      FaultCase{"corrupt_third", Fault::corrupt("", 3), {{kOk, 0}, {kOk, 0}, {kBad, 0}}},
                      FaultCase{"replace_two", Fault::replace("text", {'N', 'O'}, 1, 2),
                                {{{'N', 'O'}, 0}, {{'N', 'O'}, 0}, {kOk, 0}}},
                      FaultCase{"other_kind_untouched", Fault::drop("bit"), {{kOk, 0}, {kOk, 0}, {kOk, 0}}}),
    [](const auto& i) { return std::string(i.param.name); });

// stop_after = 1 lets one answer through and silences the second. vanish_after = 1 answers once
// and then fires the vanish callback, and the third command gets nothing either.
TEST_F(Device, StopsAnsweringOrDisappearsAfterNAnswers) {
  make(DeviceKind::Lodra);
  d->stop_after = 1;
  text("WFXFT_ARM\rWFXFT_ARM\r");
  EXPECT_EQ(answers.size(), 1u);
  make(DeviceKind::Lodra);
  d->vanish_after = 1;
  text("WFXFT_ARM\rWFXFT_ARM\rWFXFT_ARM\r");
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(vanished);
}

}  // namespace
