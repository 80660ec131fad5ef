// The rail transport on the simulated update device: connection, identification, bit-wise reads
// and CV-set packets, under the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "setdesk/transfer/cls_tq_schiene_soundload.h"
#include "setdesk/transfer/frm_soundload_cls.h"
#include "tests/setdesk/transfer/transfer_fixture.h"

namespace {

using devsim::Fault;
using setdesk::cls_TQ_Schiene_Soundload;

// Each test gets its own transport t over TransferTest's simulated device; TearDown disconnects
// it, so the port is released even when an assertion stops a test early.
class Soundload : public sdtest::TransferTest {
 protected:
  void TearDown() override {
    t.Disconnect();
    TransferTest::TearDown();
  }
  // Connected transport with the device already in update mode.
  void connect() {
    // Lodra_Aktiv set and the device in update mode reproduce a later connection of a run;
    // clearing received bytes afterwards leaves only what the test's own calls send.
    c().Lodra_Aktiv = true;
    dev->set_mode(devsim::UpdateDevice::Mode::Update);
    ASSERT_TRUE(t.Connect(nullptr));
    dev->clear_received();
  }
  std::size_t count_lines(const std::string& prefix) {
    // rfind(prefix, 0) == 0 is a starts-with test, so indented sub-lines with other prefixes are
    // not counted.
    return static_cast<std::size_t>(std::count_if(log_lines().begin(), log_lines().end(),
                                                  [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  cls_TQ_Schiene_Soundload t;
};

TEST_F(Soundload, ConnectWithHandshakeCalibratesIdentifiesAndDisconnects) {
  dev->decoder.protocol_version = 1;
  ASSERT_TRUE(t.Connect(nullptr));
  EXPECT_TRUE(c().Lodra_Aktiv);
  // The device sees an empty command line and then the switch-on command WFXFT_ARM, in that order.
  EXPECT_EQ(dev->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
  EXPECT_TRUE(logged("Öffne Port " + port));
  EXPECT_TRUE(logged("Palo3 suchen"));
  EXPECT_TRUE(logged("Palo3 gefunden"));
  EXPECT_TRUE(logged("Timing messen. Soll=50"));
  EXPECT_TRUE(logged("Timing ok = True"));
  EXPECT_TRUE(logged("Timing    = 100000"));
  EXPECT_TRUE(logged("Preamble gesendet. Anz.=10 Zeit=50ms"));
  EXPECT_TRUE(logged("CV8=13"));
  EXPECT_EQ(c().Dec_Startbyte, 185);
  EXPECT_EQ(c().Dec_Name, "TQ 185");
  // Protocol version 1 selects CRC mode 1; the handshake test below shows version 0 giving mode 0.
  EXPECT_EQ(t.CRC_Mode, 1);
  EXPECT_NE(c().Soundload_Host, nullptr);
  EXPECT_EQ(c().Soundload_Host->ProtocollCls, &t);
  t.Disconnect();
  // Disconnect clears the host and removes the port's endpoint from the bus, yet Lodra_Aktiv stays
  // set for later connections.
  EXPECT_EQ(c().Soundload_Host, nullptr);
  EXPECT_EQ(bus->endpoint(port), nullptr);
  EXPECT_TRUE(c().Lodra_Aktiv);

  // A second connection of the run does not calibrate again.
  devlink::link_log().clear();
  cls_TQ_Schiene_Soundload again;
  ASSERT_TRUE(again.Connect(nullptr));
  EXPECT_FALSE(logged("Timing messen. Soll=50"));
  again.Disconnect();
}

TEST_F(Soundload, CalibrationCorrectsTheCounter) {
  spacing->ms_per_100000 = 0.5;  // 20 ms: raised to 25, the count doubles
  ASSERT_TRUE(t.Connect(nullptr));
  EXPECT_TRUE(logged("  Try=0 : Counter=100000 : Zeit=20"));
  EXPECT_TRUE(logged("  Try=1 : Counter=200000 : Zeit=40"));
  // Consistent with scaling the second try to the target: 200000 counts in 40 against Soll=50
  // gives 200000 × 50 / 40 = 250000.
  EXPECT_EQ(c().Timing_Counter, 250000);
}

TEST_F(Soundload, HandshakeAnswersAndVersions) {
  // "OK" without CR does not count; the decoder is reached anyway once the device takes rail bytes.
  dev->add_fault(Fault::replace("text", {'O', 'K'}));
  dev->decoder.protocol_version = 0;
  ASSERT_TRUE(t.Connect(nullptr));
  EXPECT_FALSE(c().Lodra_Aktiv);
  EXPECT_FALSE(logged("Palo3 gefunden"));
  EXPECT_EQ(t.CRC_Mode, 0);
}

TEST_F(Soundload, AlreadyActiveTriesThreeTimesThenOnceMoreWithTheFullSequence) {
  c().Lodra_Aktiv = true;
  dev->set_mode(devsim::UpdateDevice::Mode::Update);
  // A manufacturer the transport does not accept makes every identification read of CV8 fail.
  dev->decoder.set_manufacturer(99);
  std::int64_t t0 = now();
  EXPECT_FALSE(t.Connect(nullptr));
  // Three tries without the switch-on, then the switch-on and the two tries that follow it.
  EXPECT_EQ(std::count(dev->commands().begin(), dev->commands().end(), "WFXFT_ARM"), 1);
  EXPECT_EQ(count_lines("Read CV8"), 5u);
  EXPECT_EQ(bus->endpoint(port), nullptr);
  // Waits of 20 and then 40 ticks between the attempts.
  EXPECT_GE(now() - t0, 600);
  t.Disconnect();
}

TEST_F(Soundload, WithHandshakeTheDecoderIsTriedTwice) {
  dev->decoder.set_manufacturer(99);
  EXPECT_FALSE(t.Connect(nullptr));
  // Without the already-active state the sequence runs once with two identification reads and no
  // retries.
  EXPECT_EQ(count_lines("Read CV8"), 2u);
  t.Disconnect();
}

TEST_F(Soundload, APortThatDoesNotOpenIsAnUnexpectedError) {
  // A path with no endpoint, so opening the port fails.
  c().Comport = "/dev/ttyNONE";
  EXPECT_FALSE(t.Connect(nullptr));
  EXPECT_TRUE(logged("Unerwarteter Fehler"));
  t.Disconnect();
}

TEST_F(Soundload, ReadsCvBitWiseWithItsLogLines) {
  connect();
  dev->decoder.cv[28] = 13;  // bits 0, 2, 3
  devlink::link_log().clear();
  EXPECT_EQ(t.ReadCV(29), 13);
  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.front(), "Read CV29");
  EXPECT_EQ(count_lines("  Read CV Bit "), 8u);
  // One answer per bit: the three set bits of 13 come back as 28 and the five clear bits as 0.
  EXPECT_EQ(count_lines("  COM-Int Data Receive: 28"), 3u);
  EXPECT_EQ(count_lines("  COM-Int Data Receive: 0"), 5u);
  EXPECT_EQ(lines.back(), "CV29=13");
  // CV 29 is sent as address 28 = 0x00 0x1C after command 0x01; the remaining bytes are 0xFF.
  EXPECT_EQ(dev->received(), (devsim::Bytes{0x01, 0x00, 0x1C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  dev->clear_received();
  t.ReadCV(1024);
  // CV 1024 becomes address 1023 = 0x03FF, so the address bytes are 0x03 0xFF.
  EXPECT_EQ(std::vector<std::uint8_t>(dev->received().begin(), dev->received().begin() + 3),
            (devsim::Bytes{0x01, 0x03, 0xFF}));
}

TEST_F(Soundload, ASilentBitGivesFiveAttemptsThenTimeout) {
  connect();
  dev->add_fault(Fault::drop("bit", 4, 0));  // bit 3 of the first read, and every answer after
  devlink::link_log().clear();
  // 256 is outside the byte range and marks a failed read.
  EXPECT_EQ(t.ReadCV(29), 256);
  EXPECT_EQ(count_lines("Read CV29"), 5u);
  EXPECT_EQ(count_lines("Timeout Buffer="), 5u);
  EXPECT_EQ(log_lines().back(), "Read CV Timeout");
  const auto& r = dev->received();
  std::size_t clears = 0;
  // Counts runs of eight zero bytes; i += 7 with the loop's ++i skips past a run so it is counted
  // once, giving one per attempt.
  for (std::size_t i = 0; i + 8 <= r.size(); ++i)
    if (std::all_of(r.begin() + i, r.begin() + i + 8, [](std::uint8_t b) { return b == 0; })) {
      ++clears;
      i += 7;
    }
  EXPECT_EQ(clears, 5u);
}

TEST_F(Soundload, NotConnectedSendsNothing) {
  // Unconnected, ReadCV gives 0 rather than the 256 of a timeout.
  EXPECT_EQ(t.ReadCV(8), 0);
  EXPECT_FALSE(t.CVSetStart());
  EXPECT_FALSE(t.CVSetCV(1, 3));
  EXPECT_FALSE(t.CVSetEnd());
  EXPECT_EQ(t.CVSetFeature(), 0);
  EXPECT_TRUE(dev->received().empty());
}

struct PacketCase {
  std::uint8_t cmd, d1, d2, check;
};
class SoundloadPacket : public Soundload, public ::testing::WithParamInterface<PacketCase> {};
TEST_P(SoundloadPacket, CheckByteIsTheCrcSeededAA) {
  const PacketCase p = GetParam();
  // Building a packet leaves CRC_Mode at 1 even without a connection.
  EXPECT_EQ(t.CVSet_Packet(p.cmd, p.d1, p.d2), (std::vector<std::uint8_t>{0x09, p.cmd, p.d1, p.d2, p.check}));
  EXPECT_EQ(t.CRC_Mode, 1);
}
INSTANTIATE_TEST_SUITE_P(Worked, SoundloadPacket,
                         ::testing::Values(PacketCase{0x08, 0, 0, 0x04}, PacketCase{0x0C, 0, 0, 0x9A},
                                           PacketCase{0x10, 0, 0, 0x6B}, PacketCase{0x04, 0, 3, 0x5D},
                                           PacketCase{0x05, 0x2B, 7, 0x75}));

TEST_F(Soundload, Crc8IsTheMaximCrcInMode1AndXorOtherwise) {
  t.CRC_Mode = 1;
  const std::string digits = "123456789";
  // 0xA1 is the standard check value of CRC-8/MAXIM for "123456789".
  EXPECT_EQ(t.CRC8_Block(std::vector<std::uint8_t>(digits.begin(), digits.end()), 0, 0, 0), 0xA1);
  t.CRC_Mode = 0;
  // Mode 0 is a plain XOR: 0x0F ^ 0xF1 = 0xFE.
  EXPECT_EQ(t.CRC8(0x0F, 0xF1), 0xFE);
}

TEST_F(Soundload, WritesASetIntoTheDecoder) {
  connect();
  EXPECT_TRUE(t.CVSetStart());
  EXPECT_TRUE(t.CVSetCV(300, 7));
  EXPECT_EQ(std::vector<std::uint8_t>(dev->received().end() - 5, dev->received().end()),
            (devsim::Bytes{0x09, 0x05, 0x2B, 0x07, 0x75}));
  EXPECT_TRUE(t.CVSetCV(1, 3));
  EXPECT_TRUE(t.CVSetEnd());
  EXPECT_EQ(dev->cvset, (std::vector<std::pair<int, int>>{{300, 7}, {1, 3}}));
  EXPECT_EQ(dev->cvset_ends, 1);
}

TEST_F(Soundload, ACvOrValueThePacketCannotHoldIsNeverSent) {
  connect();
  // Valid CVs run 1 to 1024 and values 0 to 255; anything outside is refused before a byte is
  // sent.
  for (auto [cv, value] : std::vector<std::pair<Integer, Integer>>{{0, 5}, {1025, 5}, {-3, 5}, {1, 256}, {1, -1}}) {
    EXPECT_FALSE(t.CVSetCV(cv, value)) << cv << " = " << value;
  }
  EXPECT_TRUE(dev->received().empty());
  // Both upper limits together are still accepted and answered once.
  EXPECT_TRUE(t.CVSetCV(1024, 255));
  EXPECT_EQ(dev->answers("cvset"), 1);
}

TEST_F(Soundload, ARefusedOrWrongAnswerIsSentFiveTimesThenFalse) {
  connect();
  dev->refuse_cvset_cv.insert(5);
  EXPECT_FALSE(t.CVSetCV(5, 1));
  EXPECT_EQ(dev->answers("cvset"), 5);
  // A wrong answer byte counts like a refusal, so CVSetEnd also sends five times.
  dev->add_fault(Fault::replace("cvset", {0x1D}, 1, 0));
  EXPECT_FALSE(t.CVSetEnd());
  EXPECT_EQ(dev->answers("cvset"), 10);
}

struct FeatureCase {
  std::optional<int> device;
  Integer read;
};
class SoundloadFeature : public Soundload, public ::testing::WithParamInterface<FeatureCase> {};
TEST_P(SoundloadFeature, IsReadBitWiseWithoutRetry) {
  connect();
  // No feature code gives 256, the same failure value as a timed-out read.
  dev->cvset_feature = GetParam().device;
  EXPECT_EQ(t.CVSetFeature(), GetParam().read);
}
INSTANTIATE_TEST_SUITE_P(Codes, SoundloadFeature,
                         ::testing::Values(FeatureCase{2, 2}, FeatureCase{5, 5}, FeatureCase{std::nullopt, 256}));

TEST_F(Soundload, GetVerSerStopsAtTheFirstFailedRead) {
  connect();
  // Serial bytes prefilled with 9 show which ones the stopped read leaves untouched.
  c().Dec_Serial = {9, 9, 9, 9};
  // Simulator reads are indexed from CV number minus one.
  dev->silent_reads.insert(250);  // CV 251
  t.GetVerSer();
  EXPECT_EQ(c().Dec_Version[0], 4);
  EXPECT_EQ(c().Dec_Version[1], 7);
  EXPECT_EQ(c().Dec_Serial, (std::array<Byte, 4>{185, 9, 9, 9}));
  EXPECT_TRUE(logged("Fehler beim CV lesen"));
}

TEST_F(Soundload, AbortEndsTheWaitsAndTheReads) {
  connect();
  dev->silent_reads.insert(28);
  // The abort flag is raised at 120 ticks during the silent read; the read must end by 140 with a
  // single attempt, not retry.
  ticks::single_shot(120, [this] { c().Transfer_Abbruch = true; });
  std::int64_t t0 = now();
  EXPECT_EQ(t.ReadCV(29), 256);
  EXPECT_LE(now() - t0, 140);
  EXPECT_EQ(count_lines("Read CV29"), 1u);
}

}  // namespace
