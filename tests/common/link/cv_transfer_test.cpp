// Single CV reads and writes of the CV window over the rails and over SUSI.

#include <gtest/gtest.h>

#include "common/link/check_byte.h"
#include "common/platform/ticks.h"
#include "tests/common/link/cv_fixture.h"

namespace {

using devsim::Bytes;
using devsim::Fault;

// Concatenates `times` copies of `part`, so a zero or negative count gives an empty result; the
// tests use it to state frames that are sent more than once.
Bytes repeat(const Bytes& part, int times) {
  Bytes all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Takes `a` by value and appends `b`, leaving the caller's bytes untouched.
Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- rails ----

struct RailValueCase {
  int stored;
  bool foreign_answers;  // every bit answered 55 instead of 1C/00
  // The value Read_EE must return, which differs from `stored` only when every bit answer is
  // foreign.
  int expected;
};
class RailValue : public CvLinkTest, public ::testing::WithParamInterface<RailValueCase> {};

TEST_P(RailValue, BitsAssembleLeastSignificantFirst) {
  open_rail();
  // Addresses are zero-based: index 2 is logged as CV3.
  dev->decoder.cv[2] = static_cast<std::uint8_t>(GetParam().stored);
  if (GetParam().foreign_answers) dev->add_fault(Fault::replace("bit", {0x55}, 1, 0));
  EXPECT_EQ(link.Read_EE(2), GetParam().expected);
  EXPECT_TRUE(logged("CV3=" + std::to_string(GetParam().expected)));
  EXPECT_EQ(dev->reads[2], 2);  // a reading and its confirmation
}
// With every bit answered by the foreign byte, all eight bits come out zero, so a stored 255 reads
// as 0.
INSTANTIATE_TEST_SUITE_P(Values, RailValue,
                         ::testing::Values(RailValueCase{255, false, 255}, RailValueCase{0, false, 0},
                                           RailValueCase{129, false, 129}, RailValueCase{77, false, 77},
                                           RailValueCase{255, true, 0}));

struct RailCommandCase {
  long address;
  Bytes command;
  // True when the log must show a "Bit 0" line, which happens only for the three-byte commands in
  // these cases.
  bool bit0_line;
};
class RailCommand : public CvLinkTest, public ::testing::WithParamInterface<RailCommandCase> {};

TEST_P(RailCommand, SendsTheCommandThenSevenClockBytes) {
  open_rail();
  link.Read_EE(GetParam().address);
  // The frame sent per reading: the command, then seven 0xFF clock bytes. Since each value is read
  // twice, the whole frame appears twice.
  Bytes reading = cat(GetParam().command, Bytes(7, 0xFF));
  EXPECT_EQ(sent(), repeat(reading, 2));
  EXPECT_EQ(count_prefix("  Read CV Bit 0 - ") > 0, GetParam().bit0_line);
  EXPECT_EQ(count_prefix("  Read CV Bit 7 - "), 2);
  EXPECT_EQ(count_lines("Read CV" + std::to_string(GetParam().address + 1)), 1);
}
// For the three-byte commands, the last two bytes are the address split high then low: 1023 gives
// 0x03, 0xFF.
INSTANTIATE_TEST_SUITE_P(Addresses, RailCommand,
                         ::testing::Values(RailCommandCase{30000, {0x04}, false}, RailCommandCase{30001, {0x07}, false},
                                           RailCommandCase{7, {0x01, 0x00, 0x07}, true},
                                           RailCommandCase{1023, {0x01, 0x03, 0xFF}, true}));


TEST_F(CvLinkTest, DisagreeingReadingsAreConfirmedByTheNextPass) {
  open_rail();
  // The first two readings disagree (37, 38), so a third reading decides, and it agrees with the
  // second.
  dev->reading_values[7] = {37, 38, 38};
  EXPECT_EQ(link.Read_EE_Schiene(7), 38);
  EXPECT_EQ(dev->reads[7], 3);
  EXPECT_TRUE(logged("CV8=38"));
}

TEST_F(CvLinkTest, SilentDecoderCostsFiveReadingsEachClearedByEightZeros) {
  open_rail();
  dev->silent_reads.insert(7);
  std::int64_t t0 = now();
  // 256 lies outside the byte range and is the result reported when no value was settled.
  EXPECT_EQ(link.Read_EE_Schiene(7), 256);
  // After a silent reading the clock bytes become eight zeros instead of seven 0xFF, repeated for
  // all five readings.
  EXPECT_EQ(sent(), repeat(cat({0x01, 0x00, 0x07}, Bytes(8, 0x00)), 5));
  EXPECT_EQ(count_lines("Read CV8"), 5);
  EXPECT_EQ(count_prefix("Timeout Buffer="), 5);
  EXPECT_EQ(log().back(), "Read CV Timeout");
  // Each silent reading costs 500 + 10 ms of virtual time, so five cost 2550 ms.
  EXPECT_EQ(now() - t0, 5 * (500 + 10));
}

TEST_F(CvLinkTest, ConfirmingPassesAreBounded) {
  open_rail();
  dev->reading_values[7] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(link.Read_EE_Schiene(7), 256);
  // Nine values that never agree: reading stops after six, and the result is 256 rather than any
  // reading.
  EXPECT_EQ(dev->reads[7], 6);  // the first reading and five confirming passes
  EXPECT_EQ(log().back(), "Read CV Timeout");
}

TEST_F(CvLinkTest, AbortEndsTheConfirmingReadings) {
  open_rail();
  dev->add_fault(Fault::drop("bit", 9, 0));  // silent after the first reading
  // The abort is set at 700 ms of virtual time, during the third reading; the check below shows
  // the read returns well before the 1100 ms mark.
  ticks::single_shot(700, [this] { link.Abbruch_Anf = true; });
  EXPECT_EQ(link.Read_EE_Schiene(7), 256);
  EXPECT_EQ(dev->reads[7], 3);  // one answered, two timed out, then the abort
  EXPECT_LT(now(), 1100);
}

TEST_F(CvLinkTest, OlderModelsNeverAnswerCvsAbove256) {
  open_rail();
  dev->decoder.type_id = 171;
  // On this type, index 255 (CV256) is still served from the decoder's table.
  EXPECT_EQ(link.Read_EE(255), dev->decoder.cv[255]);
  EXPECT_EQ(link.Read_EE(256), 256);
  link.close_port();
  open_susi();
  // Past index 255, reading gives 256 and writing fails on both the rails and SUSI.
  EXPECT_EQ(link.Read_EE(256), 256);
  EXPECT_FALSE(link.Write_CV(256, 1));
}

// ---- SUSI ----

TEST_F(CvLinkTest, SusiReadFrameOfCv8InCrcMode) {
  // The argument 1 selects CRC mode, as the test name says.
  open_susi(1);
  EXPECT_EQ(link.Read_EE(7), 13);
  // In CRC mode the answer's third byte is the check byte built from zero over the value with
  // UpdateCheckByte, as computed here.
  EXPECT_EQ(sent(), (Bytes{0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0xB4}));
  Byte c = 0;
  UpdateCheckByte(c, 13, 1);
  EXPECT_EQ(log().back(), "Read CV8 Bytes Read: 3 Data: 6 13 " + std::to_string(c) + " ");
}

TEST_F(CvLinkTest, SusiAnswerInXorModeRepeatsTheValue) {
  open_susi(0);
  dev->decoder.cv[99] = 200;
  EXPECT_EQ(link.Read_EE(99), 200);
  // In XOR mode the answer is 6, the value, then the value again.
  EXPECT_EQ(log().back(), "Read CV100 Bytes Read: 3 Data: 6 200 200 ");
}

struct SusiRetryCase {
  const char* name;
  Bytes first_answer;
};
class SusiRetry : public CvLinkTest, public ::testing::WithParamInterface<SusiRetryCase> {};

TEST_P(SusiRetry, FirstAttemptFailsSecondSucceeds) {
  open_susi(1);
  // Only the first SUSI answer is replaced, so exactly one retry is logged and the second attempt
  // returns 13.
  dev->add_fault(Fault::replace("susi_read", GetParam().first_answer, 1, 1));
  EXPECT_EQ(link.Read_EE(7), 13);
  EXPECT_EQ(dev->reads[7], 2);
  EXPECT_TRUE(logged("Read retry 1"));
  EXPECT_FALSE(logged("Read retry 2"));
}
// The four cases are: a wrong check byte, a fourth byte, a first byte other than 6, and a short
// answer. Each is rejected once.
INSTANTIATE_TEST_SUITE_P(Answers, SusiRetry,
                         ::testing::Values(SusiRetryCase{"WrongCheck", {0x06, 13, 0x00}},
                                           SusiRetryCase{"FourBytes", {0x06, 13, 0xB8, 0x00}},
                                           SusiRetryCase{"NoAck", {0x15, 13, 0xB8}},
                                           SusiRetryCase{"TwoBytes", {0x06, 13}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CvLinkTest, SilentSusiDecoderCostsSixAttemptsOfAboutASecond) {
  open_susi(1);
  dev->silent_reads.insert(7);
  std::int64_t t0 = now();
  EXPECT_EQ(link.Read_EE(7), 256);
  EXPECT_EQ(dev->reads[7], 6);
  EXPECT_EQ(log().back(), "Read CV8 Bytes Read: 0 Data: ");
  // Six attempts at 20 + 1000 + 100 ms each make 6720 ms of virtual time.
  EXPECT_EQ(now() - t0, 6 * (20 + 1000 + 100));
}

// ---- writes ----

TEST_F(CvLinkTest, VersionAndManufacturerAreNeverWritten) {
  for (bool susi : {false, true}) {
    if (susi) open_susi();
    else open_rail();
    // Indices 6 and 7 (CV7, CV8) report success without sending a single byte on either link.
    EXPECT_TRUE(link.Write_CV(6, 1));
    EXPECT_TRUE(link.Write_CV(7, 1));
    EXPECT_TRUE(sent().empty());
    link.close_port();
  }
}

struct RailWriteCase {
  Byte mode;
  Bytes frame;
};
class RailWrite : public CvLinkTest, public ::testing::WithParamInterface<RailWriteCase> {};

TEST_P(RailWrite, PacketByCheckMode) {
  open_rail();
  common_ctx().CRC_Mode = GetParam().mode;
  dev->decoder.protocol_version = GetParam().mode;
  // In CRC mode the frame gains one byte before the value, and its leading byte differs. The
  // decoder still stores 6 in both modes.
  EXPECT_TRUE(link.Write_CV(2, 6));
  EXPECT_EQ(sent(), GetParam().frame);
  EXPECT_EQ(dev->decoder.cv[2], 6);
  EXPECT_EQ(log().front(), "Write CV3=6");
}
INSTANTIATE_TEST_SUITE_P(Modes, RailWrite,
                         ::testing::Values(RailWriteCase{0, {0x02, 0xAA, 0x00, 0x02, 0x06}},
                                           RailWriteCase{1, {0x06, 0xAA, 0x00, 0x02, 0x4C, 0x06}}));

TEST_F(CvLinkTest, RailAnswerOtherThan1CSendsAgain) {
  open_rail();
  // The first write answer is replaced by 0x00, so the write frame goes out twice and is logged
  // twice.
  dev->add_fault(Fault::replace("write", {0x00}, 1, 1));
  EXPECT_TRUE(link.Write_CV(2, 6));
  EXPECT_EQ(sent(), repeat({0x02, 0xAA, 0x00, 0x02, 0x06}, 2));
  EXPECT_EQ(count_lines("Write CV3=6"), 2);
}

TEST_F(CvLinkTest, UnacknowledgedRailWriteRepeatsUntilTheAbort) {
  open_rail();
  // -1 leaves this CV unacknowledged for the whole test, so only the abort at 2000 ms ends the
  // repeats, after four logged writes.
  dev->unacked_writes[2] = -1;
  ticks::single_shot(2000, [this] { link.Abbruch_Anf = true; });
  EXPECT_FALSE(link.Write_CV(2, 6));
  EXPECT_EQ(count_lines("Write CV3=6"), 4);
  EXPECT_EQ(now(), 2000);
}

TEST_F(CvLinkTest, SusiWriteOfCv1024) {
  open_susi();
  EXPECT_TRUE(link.Write_CV(1023, 0x5A));
  Bytes s = sent();
  // The 13-byte SUSI write frame ends with high address, low address, value and check byte.
  ASSERT_EQ(s.size(), 13u);
  EXPECT_EQ(s[9], 0x03);
  EXPECT_EQ(s[10], 0xFF);
  EXPECT_EQ(s[11], 0x5A);
  EXPECT_EQ(s[12], devlink::check_over(s, 5, 11, 0, 1));
  EXPECT_EQ(dev->decoder.cv[1023], 0x5A);
  EXPECT_EQ(link.SUSI_Fehler, 0);
}

TEST_F(CvLinkTest, SusiWriteGivesUpAfterElevenAttempts) {
  open_susi();
  dev->unacked_writes[2] = -1;
  EXPECT_FALSE(link.Write_CV(2, 6));
  // Eleven unacknowledged frames of 13 bytes are sent, each counted in SUSI_Fehler.
  EXPECT_EQ(sent().size(), 11u * 13u);
  EXPECT_EQ(link.SUSI_Fehler, 11);
}

struct SusiPauseCase {
  Long fehler;
  std::int64_t ms;
};
class SusiPause : public CvLinkTest, public ::testing::WithParamInterface<SusiPauseCase> {};

TEST_P(SusiPause, ManyFailuresSlowEveryWrite) {
  open_susi();
  link.SUSI_Fehler = GetParam().fehler;
  std::int64_t t0 = now();
  EXPECT_TRUE(link.Write_CV(2, 6));
  EXPECT_EQ(now() - t0, GetParam().ms);
}
// A counter of 10 adds no delay; at 11 every write waits an extra 20 ms.
INSTANTIATE_TEST_SUITE_P(Counts, SusiPause, ::testing::Values(SusiPauseCase{10, 0}, SusiPauseCase{11, 20}));

TEST_F(CvLinkTest, SusiEndSkipsCode2ForOldTrDecoders) {
  open_susi();
  common_ctx().Decoderfamilie = 3;
  link.Decoder_Version = 4;
  link.Decoder_Subversion = 228;
  // With family 3, version 4 and subversion 228, end code 2 sends nothing; from subversion 229 on
  // it sends the 10-byte frame.
  link.Send_SUSI_End(2);
  EXPECT_TRUE(sent().empty());
  link.Decoder_Subversion = 229;
  link.Send_SUSI_End(2);
  EXPECT_EQ(sent(), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x55, 0xAA, 0x02, 0x7D}));
  dev->clear_received();
  link.Decoder_Subversion = 0;
  link.Send_SUSI_End(0);
  EXPECT_EQ(sent().size(), 10u);
  // `closes` holds only the two end codes actually sent, 2 then 0, not the skipped one.
  EXPECT_EQ(dev->closes, (Bytes{2, 0}));
}

}  // namespace
