// Connecting the CV window to the update device: SUSI mode, or the rail handshake with
// calibration, preamble and identification.

#include <gtest/gtest.h>

#include "common/link/port_messages.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "tests/common/link/cv_fixture.h"

namespace {

using devsim::Bytes;
using devsim::Fault;

class ConnectTest : public CvLinkTest {
 protected:
  // Position of the first log line equal to line, or -1 when there is none.
  long index_of(const std::string& line) {
    auto it = std::find(log().begin(), log().end(), line);
    return it == log().end() ? -1 : static_cast<long>(it - log().begin());
  }
};

TEST_F(ConnectTest, SusiModeThenManufacturerFromCv8) {
  common_ctx().SUSI_Aktiv = true;
  common_ctx().CRC_Mode = 1;
  common_ctx().Max_CV = 256;
  common_ctx().Decoder_Variante = 0;
  link.Connect_Decoder();
  EXPECT_TRUE(link.Verbunden);
  // SUSI mode reaches the device as a reset, then SUSIV2. Reads are keyed by zero-based address,
  // so reads[7] counts the single read of CV 8. The connection raises Max_CV from 256 to 1024 and
  // sets Decoder_Variante to 2.
  EXPECT_EQ(dev->commands(), (std::vector<std::string>{"RESET", "SUSIV2"}));
  EXPECT_EQ(common_ctx().Max_CV, 1024);
  EXPECT_EQ(common_ctx().Decoder_Variante, 2);
  EXPECT_TRUE(common_ctx().Decodertyp_Flag);
  EXPECT_EQ(dev->reads[7], 1);
  EXPECT_TRUE(link.MSComm1.PortOpen());
}

struct CvSusiReplyCase {
  const char* name;
  Bytes reply;
};
class CvSusiReply : public ConnectTest, public ::testing::WithParamInterface<CvSusiReplyCase> {};

TEST_P(CvSusiReply, OnlyOkAndOneCarriageReturnConnects) {
  common_ctx().SUSI_Aktiv = true;
  common_ctx().CRC_Mode = 1;
  // Each replacement misses the exact upper-case OK with a single CR. So CV 8 is never read and
  // only the open and not-found lines are logged.
  dev->add_fault(Fault::replace("text", GetParam().reply));
  link.Connect_SUSI();
  EXPECT_FALSE(link.Verbunden);
  EXPECT_EQ(dev->reads[7], 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"Öffne Port " + port, "Lodra " + Txt(165)}));
}
INSTANTIATE_TEST_SUITE_P(Replies, CvSusiReply,
                         ::testing::Values(CvSusiReplyCase{"NoCR", {'O', 'K'}}, CvSusiReplyCase{"CRLF", {'O', 'K', '\r', '\n'}},
                                           CvSusiReplyCase{"Lower", {'o', 'k', '\r'}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ConnectTest, SusiDecoderOfAnotherMaker) {
  common_ctx().SUSI_Aktiv = true;
  common_ctx().CRC_Mode = 1;
  dev->decoder.set_manufacturer(99);
  link.Connect_SUSI();
  // A manufacturer of 99 in CV 8 is refused over SUSI as well.
  EXPECT_FALSE(link.Verbunden);
}

TEST_F(ConnectTest, RailHandshakeCalibrationPreambleAndIdentification) {
  common_ctx().SUSI_Aktiv = false;
  dev->decoder.type_id = 200;
  dev->decoder.protocol_version = 2;
  dev->decoder.set_version(4, 229);
  link.Connect_Decoder();
  ASSERT_TRUE(link.Verbunden);
  // Two empty lines open every rail log. With ModelSpacing's 1.5e-5 ms per count, the first round
  // is 40 × 100000 × 1.5e-5 = 60 ms, accepted against the target 50.
  const std::vector<std::string> head{"", "", "Öffne Port " + port, "Lodra/Palo3 suchen", "Lodra/Palo3 gefunden",
                                      "Timing messen. Soll=50", "  Try=0 : Counter=100000 : Zeit=60",
                                      "Timing ok = True", "Timing    = 100000",
                                      "Preamble gesendet. Anz.=100 Zeit=455ms", "Read CV8"};
  ASSERT_GE(log().size(), head.size());
  EXPECT_EQ(std::vector<std::string>(log().begin(), log().begin() + head.size()), head);
  EXPECT_TRUE(common_ctx().Lodra_Aktiv);
  EXPECT_EQ(link.Hersteller_ID, 13);
  EXPECT_EQ(common_ctx().Startbyte, 200);
  EXPECT_EQ(link.Protokoll_Version, 2);
  // With protocol version 2, CRC_Mode is 1. FailedProtocolVersionReadKeepsTheXorMode shows an
  // unanswered version read keeping 0.
  EXPECT_EQ(common_ctx().CRC_Mode, 1);
  EXPECT_EQ(link.Decoder_Version, 4);
  // RTS stays raised after a rail connection. The foreign-manufacturer test shows it dropped once
  // the attempts fail.
  EXPECT_TRUE(dev->rts());

  // On the line: lone CR, update mode, 20 timing pairs, 100 preamble triplets, then the reads.
  Bytes expect{'\r', 'W', 'F', 'X', 'F', 'T', '_', 'A', 'R', 'M', '\r'};
  for (int i = 0; i < 20; ++i) expect.insert(expect.end(), {0xEF, 0xBF});
  for (int i = 0; i < 100; ++i) expect.insert(expect.end(), {0xBF, 0xEF, 0xEF});
  // The log names the frame after the preamble as the CV 8 read.
  expect.insert(expect.end(), {0x01, 0x00, 0x07});
  Bytes s = sent();
  ASSERT_GE(s.size(), expect.size());
  EXPECT_EQ(Bytes(s.begin(), s.begin() + expect.size()), expect);
}

TEST_F(ConnectTest, CalibrationCorrectsTheCounter) {
  common_ctx().SUSI_Aktiv = false;
  // The first round takes 500 ms, so calibrate sets 100000 × 50 / 500 = 10000. The second round
  // then takes 40 × 10000 × this rate = 50 ms.
  spacing->ms_per_count = 500.0 / 40 / 100000;  // the first round takes 500 ms
  link.Connect_Rail();
  EXPECT_TRUE(link.Verbunden);
  EXPECT_GE(index_of("  Try=0 : Counter=100000 : Zeit=500"), 0);
  EXPECT_GE(index_of("  Try=1 : Counter=10000 : Zeit=50"), 0);
  EXPECT_GE(index_of("Timing    = 10000"), 0);
}

TEST_F(ConnectTest, CalibrationThatNeverSettlesStillConnects) {
  common_ctx().SUSI_Aktiv = false;
  // Every round measures 0 ms, so calibrate runs all 21 rounds and reports not ok, yet the
  // connection goes on.
  spacing->ms_per_count = 0;  // every round measures 0 ms
  link.Connect_Rail();
  EXPECT_TRUE(link.Verbunden);
  EXPECT_EQ(count_prefix("  Try="), 21);
  EXPECT_GE(index_of("Timing ok = False"), 0);
}

TEST_F(ConnectTest, OlderDeviceConnectsWithoutTheTwentyTickPause) {
  common_ctx().SUSI_Aktiv = false;
  std::int64_t t0 = now();
  link.Connect_Rail();
  std::int64_t newer = now() - t0;
  // Closed so the second connection opens the other device's port on its own.
  link.close_port();

  auto older = std::make_shared<devsim::CvDevice>(devsim::DeviceKind::Updra);
  bus->add("/dev/ttySIM1", "USB Serial Port", older);
  common_ctx().Comport = "/dev/ttySIM1";
  // Cleared because the first connection set it, so the check below sees only what the older
  // device does.
  common_ctx().Lodra_Aktiv = false;
  // Clearing the log lets index_of see only the second connection.
  devlink::link_log().clear();
  t0 = now();
  link.Connect_Rail();
  EXPECT_TRUE(link.Verbunden);
  EXPECT_EQ(index_of("Lodra/Palo3 gefunden"), -1);
  EXPECT_FALSE(common_ctx().Lodra_Aktiv);
  // On the virtual clock, the newer device's connection takes exactly 200 ms longer.
  EXPECT_EQ(newer - (now() - t0), 200);
}

TEST_F(ConnectTest, ForeignManufacturerCostsTwoAttemptsThenThePortCloses) {
  common_ctx().SUSI_Aktiv = false;
  dev->decoder.set_manufacturer(99);
  link.Connect_Rail();
  EXPECT_FALSE(link.Verbunden);
  EXPECT_FALSE(link.MSComm1.PortOpen());
  EXPECT_EQ(count_prefix("Preamble gesendet."), 2);
  // The attempt counter ends one past the two attempts made.
  EXPECT_EQ(link.Verbindungsversuch, 3);
  EXPECT_EQ(dev->reads[7], 4);  // each attempt reads CV 8 with its confirmation
  EXPECT_FALSE(dev->rts());
}

TEST_F(ConnectTest, ASilentDecoderOnTheRailsIsReportedAsNotFound) {
  common_ctx().SUSI_Aktiv = false;
  dev->silent_reads.insert(7);
  link.Connect_Rail();
  EXPECT_FALSE(link.Verbunden);
  // Two timeout lines come before the closing not-found line.
  EXPECT_EQ(count_lines("Read CV Timeout"), 2);
  EXPECT_EQ(log().back(), "Decoder " + Txt(165));
  EXPECT_FALSE(link.MSComm1.PortOpen());
}

TEST_F(ConnectTest, FailedProtocolVersionReadKeepsTheXorMode) {
  common_ctx().SUSI_Aktiv = false;
  common_ctx().CRC_Mode = 0;
  dev->decoder.protocol_version = 1;
  // The test name calls 30001 the protocol version read. Left unanswered, Protokoll_Version stays
  // 0 and CRC_Mode keeps its 0.
  dev->silent_reads.insert(30001);
  link.Connect_Rail();
  EXPECT_TRUE(link.Verbunden);
  EXPECT_EQ(link.Protokoll_Version, 0);
  EXPECT_EQ(common_ctx().CRC_Mode, 0);
}

struct OpenCase {
  const char* name;
  bool susi;
  serial::OpenFailure reason;  // None: the port does not exist
};
class PortThatDoesNotOpen : public ConnectTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PortThatDoesNotOpen, TheLogNamesThePortAndTheReason) {
  const OpenCase& k = GetParam();
  common_ctx().SUSI_Aktiv = k.susi;
  std::string at = "/dev/ttyNOTHERE";
  serial::OpenError expected{serial::OpenFailure::NotFound, ""};
  // None leaves the port off the bus, which is reported as NotFound. Any other reason adds a port
  // that refuses to open with that reason.
  if (k.reason != serial::OpenFailure::None) {
    at = "/dev/ttyREFUSED";
    devsim::PortOptions o;
    o.cannot_open = true;
    o.open_failure = k.reason;
    bus->add(at, "USB Serial Port", nullptr, o);
    expected.reason = k.reason;
  }
  common_ctx().Comport = at;
  link.Connect_Decoder();
  EXPECT_FALSE(link.Verbunden);
  std::vector<std::string> want = devlink::port_open_failure_lines(at, expected);
  want.insert(want.begin(), "Öffne Port " + at);
  // Only the rail path logs the two leading empty lines.
  if (!k.susi) want.insert(want.begin(), 2, "");
  EXPECT_EQ(log(), want);
}
INSTANTIATE_TEST_SUITE_P(Reasons, PortThatDoesNotOpen,
                         ::testing::Values(OpenCase{"MissingOnTheRails", false, serial::OpenFailure::None},
                                           OpenCase{"DeniedOverSusi", true, serial::OpenFailure::PermissionDenied},
                                           OpenCase{"BusyOnTheRails", false, serial::OpenFailure::Busy}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ConnectTest, AbortBeforeTheIdentificationEndsTheAttempt) {
  common_ctx().SUSI_Aktiv = false;
  ticks::single_shot(520, [this] { link.Abbruch_Anf = true; });  // during the handshake's waits
  link.Connect_Rail();
  EXPECT_FALSE(link.Verbunden);
  // The abort flag, set at 520 ms of virtual time, ends the attempt before any preamble is logged.
  EXPECT_EQ(count_prefix("Preamble gesendet."), 0);
}

}  // namespace
