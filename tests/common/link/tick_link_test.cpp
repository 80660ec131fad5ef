/*
 * Tests the update transport and the tick link against simulated devices on the in-process bus
 * under the virtual clock, so every elapsed time is exact. It covers plain and answer waits and
 * what ends them, communication events and their log lines in two wordings, how rail bytes are
 * taken whether bursted or bytewise, the line signal, bit-wise rail reads with their faults, the
 * text reply rules, the update-mode handshake and a vanishing device. Most tests start from
 * open_rail, which leaves a Lodra in update mode on an open port in the rail phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link/update_transport.h"
#include "tests/common/link/link_fixture.h"

namespace {

using devsim::DeviceKind;
using devsim::Fault;

// Each test owns one transport t on /dev/ttyUSB0; log() returns the shared link log's lines by
// reference, so it also shows lines added after the call.
class TransportTest : public LinkTest {
 protected:
  // A Lodra in update mode on an open port in the rail phase.
  std::shared_ptr<devsim::UpdateDevice> open_rail(devsim::PortOptions opt = {}) {
    // The device goes on the bus before t.open, so the open finds its port and can succeed.
    auto d = add_device(port, DeviceKind::Lodra, "Korva Lodra", opt);
    d->set_mode(devsim::UpdateDevice::Mode::Update);
    EXPECT_TRUE(t.open(port));
    t.set_phase(devlink::Phase::Rail);
    return d;
  }
  const std::vector<std::string>& log() { return devlink::link_log().lines(); }

  std::string port = "/dev/ttyUSB0";
  devlink::UpdateTransport t;
};

// n is the tick count passed to wait, ms the virtual milliseconds it must take.
struct WaitCase {
  long n;
  std::int64_t ms;
};
class PlainWait : public TransportTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(PlainWait, LastsItsTicks) {
  std::int64_t t0 = now();
  t.wait(GetParam().n);
  EXPECT_EQ(now() - t0, GetParam().ms);
  // A plain wait ends as a wait timeout, so both flags are set.
  EXPECT_TRUE(t.Wartezeit_Ende);
  EXPECT_TRUE(t.Timeout);
}
// A tick is 10 ms and a zero-tick wait still lasts one tick: 0 gives 10 ms, 1 gives 10 ms, 50
// gives 500 ms.
INSTANTIATE_TEST_SUITE_P(Ticks, PlainWait, ::testing::Values(WaitCase{0, 10}, WaitCase{1, 10}, WaitCase{50, 500}));

TEST_F(TransportTest, WaitAnswerTakesBytesAlreadyWaitingOnItsFirstPass) {
  open_rail();
  t.set_phase(devlink::Phase::Susi);  // no receive events: the bytes stay waiting
  t.send({0x04});                     // the device answers bit 0 at once
  ticks::do_events();
  ASSERT_EQ(t.MSComm1.InBufferCount(), 1);
  std::int64_t t0 = now();
  // Zero elapsed ms: the first pass finds the waiting byte before any tick is spent.
  t.Wait_Answer(50);
  EXPECT_EQ(now() - t0, 0);
  EXPECT_TRUE(t.Empfangen);
  EXPECT_FALSE(t.Timeout);
}

TEST_F(TransportTest, AnAnswerEndsTheWaitWhenItArrivesNotAtTheNextTick) {
  auto d = open_rail();
  d->answer_delay_ms = 23;
  std::int64_t t0 = now();
  t.send({0x07});
  t.Wait_Answer(50);
  // 23 ms, not 30: the wait ends when the byte arrives rather than on a 10 ms tick boundary.
  EXPECT_EQ(now() - t0, 23);
  EXPECT_TRUE(t.Empfangen);
}

TEST_F(TransportTest, AbortEndsWaitAnswerEarlyWithoutAnAnswer) {
  open_rail();
  // The abort flag is set 120 ms in; without it Wait_Answer(50) would run its full 500 ms.
  ticks::single_shot(120, [this] { t.Abbruch_Anf = true; });
  std::int64_t t0 = now();
  t.Wait_Answer(50);
  EXPECT_EQ(now() - t0, 120);
  EXPECT_FALSE(t.Empfangen);
  // The plain wait returns at once while the request stands.
  t0 = now();
  t.wait(50);
  EXPECT_EQ(now() - t0, 0);
}

TEST_F(TransportTest, OverrunIsLoggedAndTheWaitGoesOn) {
  open_rail();
  // The overrun at 100 ms only adds a log line; the wait still runs all 50 ticks, 500 ms.
  ticks::single_shot(100, [this] { bus->endpoint(port)->raise(serial::comEventOverrun); });
  std::int64_t t0 = now();
  t.Wait_Answer(50);
  EXPECT_EQ(now() - t0, 500);
  EXPECT_FALSE(t.Empfangen);
  EXPECT_TRUE(t.Timeout);
  EXPECT_EQ(log(), std::vector<std::string>{"COM-Int: Overrun"});
}

TEST_F(TransportTest, EveryCommunicationEventHasItsLineInBothWordings) {
  open_rail();
  devsim::InProcessEndpoint* ep = bus->endpoint(port);
  devlink::LogList loading_list;
  // A second link with the loading-window wording logs into its own list, not the shared link log,
  // so both wordings can be compared for the same codes.
  devlink::TickLink loading(devlink::Wording::loading_window(), &loading_list);
  bus->add("/dev/ttyUSB1", "USB Serial Port");
  ASSERT_TRUE(loading.open_port("/dev/ttyUSB1", "38400,N,8,2"));
  devsim::InProcessEndpoint* ep2 = bus->endpoint("/dev/ttyUSB1");
  for (int code : {1001, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011}) {
    ep->raise(code);
    ep2->raise(code);
  }
  // Nine codes are raised on each port but each log gets seven lines, so two of the codes log
  // nothing in either wording.
  EXPECT_EQ(log(), (std::vector<std::string>{"COM-Int: Break", "COM-Int: Framing error", "COM-Int: Overrun",
                                              "COM-Int: RxOver", "COM-Int: Parity Error", "COM-Int: TX Full",
                                              "COM-Int: Unexpected Error"}));
  // Only the overrun line differs between the wordings: Overrun in the link log, Data Lost here.
  EXPECT_EQ(loading_list.lines(), (std::vector<std::string>{"Break", "Framing error", "Data Lost", "RxOver",
                                                            "Parity Error", "TX Full", "Unexpected Error"}));
}

// Three bytes in the rail phase: the same buffer, lines and flags whether the port delivers them
// as one burst or byte by byte, and whether the receive event or the answer wait takes them.
struct BurstCase {
  bool bytewise;
  bool polled;
};
class RailBurst : public TransportTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(RailBurst, ThreeBytesGiveThreeLinesAndTheThirdInElementZero) {
  devsim::PortOptions opt;
  opt.bytewise = GetParam().bytewise;
  auto d = open_rail(opt);
  // The device answers the next bit request with the three bytes 0x1C, 0x00 and 0x2A.
  d->add_fault(Fault::replace("bit", {0x1C, 0x00, 0x2A}));
  // T_Start makes the log's time field relative: the send at 30 ms stamps every receive line with
  // 30.
  t.T_Start = static_cast<Long>(now());
  ticks::single_shot(30, [this] { t.send({0x04}); });
  if (GetParam().polled) {
    t.Wait_Answer(50);
  } else {
    // The event case lets receive events take the bytes during a plain wait; the polled case lets
    // Wait_Answer take them.
    t.wait(10);
  }
  EXPECT_TRUE(t.Empfangen);
  EXPECT_EQ(t.RxBuffer, std::vector<std::uint8_t>{0x2A});
  // 0x1C, 0x00 and 0x2A are logged as 28, 0 and 42, while RxBuffer keeps only the last byte.
  EXPECT_EQ(log(), (std::vector<std::string>{"  COM-Int Data Receive: 28 - 30", "  COM-Int Data Receive: 0 - 30",
                                              "  COM-Int Data Receive: 42 - 30"}));
  EXPECT_EQ(t.MSComm1.InBufferCount(), 0);
}
INSTANTIATE_TEST_SUITE_P(Delivery, RailBurst,
                         ::testing::Values(BurstCase{false, false}, BurstCase{true, false}, BurstCase{false, true},
                                           BurstCase{true, true}),
                         [](const auto& i) {
                           return std::string(i.param.bytewise ? "bytewise" : "burst") +
                                  (i.param.polled ? "_polled" : "_event");
                         });

TEST_F(TransportTest, OnePortionOfAllWaitingBytesTakesTheBurstOrOneByteAsItArrives) {
  // Where a reply's outcome depends on how many bytes one read delivers, both deliveries exist.
  for (bool bytewise : {false, true}) {
    std::string p = bytewise ? "/dev/ttyUSB7" : "/dev/ttyUSB6";
    devsim::PortOptions opt;
    opt.bytewise = bytewise;
    auto d = add_device(p, DeviceKind::Lodra, "Korva Lodra", opt);
    devlink::TickLink link;
    ASSERT_TRUE(link.open_port(p, "38400,N,8,2"));
    // In the SUSI read phase the bytes stay in the port, so one InputBytes read shows how many a
    // single read delivers.
    link.set_phase(devlink::Phase::SusiRead);
    d->set_mode(devsim::UpdateDevice::Mode::Update);
    d->add_fault(Fault::replace("bit", {0x06, 0x2A, 0x5D}));
    link.send({0x04});
    link.wait(2);
    // Three bytes from a burst port, only the first from a bytewise one.
    EXPECT_EQ(link.MSComm1.InputBytes().size(), bytewise ? 1u : 3u) << p;
  }
}

TEST_F(TransportTest, LineSignalReachesTheDeviceAndPulsesAnOlderDevice) {
  auto d = add_device(port, DeviceKind::Updra);
  ASSERT_TRUE(t.open(port));
  // Off, On and Off again drive RTS directly, which is why handshaking must be 0.
  t.Line_Signal_Off();
  t.Line_Signal_On();
  EXPECT_TRUE(d->rts());
  EXPECT_EQ(t.MSComm1.Handshaking(), 0);
  t.Line_Signal_Off();
  EXPECT_FALSE(d->rts());
  t.wait(1);
  ASSERT_EQ(t.MSComm1.InBufferCount(), 1);
  t.RxBuffer = t.MSComm1.InputBytes();
  // bufferinbin turns the received byte into Status_Byte and its eight flags: 0x40 leaves bit 0
  // clear and sets bit 6.
  t.bufferinbin();
  EXPECT_EQ(t.Status_Byte, 0x40);
  EXPECT_FALSE(t.Status_Bits[0]);
  EXPECT_TRUE(t.Status_Bits[6]);
}

// ---- bit-wise rail read ----

struct BitCase {
  const char* name;
  long address;
  int value;                          // what the decoder holds there
  std::vector<std::uint8_t> command;  // first bytes the device sees
};
class RailBits : public TransportTest, public ::testing::WithParamInterface<BitCase> {};

TEST_P(RailBits, ReadsTheValueBitByBit) {
  auto d = open_rail();
  const BitCase& c = GetParam();
  // Addresses 30000 and 30001 are answered from the decoder's type id and protocol version; any
  // other address reads CV address + 1, so address 28 is CV 29.
  if (c.address == 30000) d->decoder.type_id = c.value;
  else if (c.address == 30001) d->decoder.protocol_version = c.value;
  else d->decoder.write_cv(static_cast<int>(c.address + 1), static_cast<std::uint8_t>(c.value));
  d->clear_received();
  devlink::Reading r = t.read_rail_bits(c.address);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.value, c.value);
  std::vector<std::uint8_t> expect = c.command;
  // The first bit is requested with the command bytes, each of the other seven bits with one 0xFF
  // byte.
  expect.insert(expect.end(), 7, 0xFF);
  EXPECT_EQ(d->received(), expect);
}
// Address 1023 is sent as high byte 0x03 and low byte 0xFF; 30000 and 30001 each need one byte
// only.
INSTANTIATE_TEST_SUITE_P(Cases, RailBits,
                         ::testing::Values(BitCase{"all_ones", 28, 255, {0x01, 0x00, 0x1C}},
                                           BitCase{"bits_0_and_7", 7, 129, {0x01, 0x00, 0x07}},
                                           BitCase{"start_byte_alone", 30000, 0x5A, {0x04}},
                                           BitCase{"protocol_version", 30001, 1, {0x07}},
                                           BitCase{"cv_1024", 1023, 0x33, {0x01, 0x03, 0xFF}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TransportTest, RailReadLogsItsBitsWithTheTimeSinceStart) {
  auto d = open_rail();
  d->decoder.write_cv(8, 13);
  t.T_Start = static_cast<Long>(now());
  devlink::link_log().clear();
  // Address 7 reads CV 8; every bit gives a Read CV Bit line followed by its receive line, so
  // eight bits make at least 16 lines.
  t.read_rail_bits(7);
  const auto& l = log();
  ASSERT_GE(l.size(), 16u);
  EXPECT_EQ(l[0], "  Read CV Bit 0 - 0");
  EXPECT_EQ(l[1], "  COM-Int Data Receive: 28 - 0");
  EXPECT_EQ(l[2], "  Read CV Bit 1 - 0");
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("  Read CV Bit", 0) == 0; }), 8);
}

TEST_F(TransportTest, AnotherAnswerByteIsAZeroBitNotATimeout) {
  auto d = open_rail();
  d->decoder.write_cv(1, 0xFF);
  d->add_fault(Fault::replace("bit", {0x55}, 3));  // bit 2 answered by a foreign byte
  devlink::Reading r = t.read_rail_bits(0);
  EXPECT_FALSE(r.timed_out);
  // 0xFF with bit 2 taken as 0 gives 0xFB.
  EXPECT_EQ(r.value, 0xFB);
}

TEST_F(TransportTest, AMissingAnswerEndsTheReadingAndEightZerosClearIt) {
  auto d = open_rail();
  d->decoder.write_cv(1, 0xFF);
  d->add_fault(Fault::drop("bit", 4));  // no answer to bit 3
  d->clear_received();
  std::int64_t t0 = now();
  devlink::Reading r = t.read_rail_bits(0);
  EXPECT_TRUE(r.timed_out);
  // One unanswered 50-tick wait costs 500 ms.
  EXPECT_EQ(now() - t0, 500);
  EXPECT_EQ(log().back(), "Timeout Buffer=0");
  // The sent bytes stop at the request for bit 3; clear_rail_read then adds eight 0x00 bytes.
  t.clear_rail_read();
  std::vector<std::uint8_t> expect = {0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
  expect.insert(expect.end(), 8, 0x00);
  EXPECT_EQ(d->received(), expect);
  // The device dropped the unfinished read: a new one starts from bit 0.
  d->clear_faults();
  EXPECT_EQ(t.read_rail_bits(0).value, 0xFF);
}

// ---- text commands ----

struct ReplyCase {
  const char* name;
  std::string reply;
  bool contains_rule;
  bool exact_rule;
};
class Replies : public ::testing::TestWithParam<ReplyCase> {};
TEST_P(Replies, CountByTheirRule) {
  // The table shows Contains accepting OK in either case anywhere in the reply, Exact only the
  // reply OK followed by CR, and both rejecting OK without its CR.
  EXPECT_EQ(devlink::reply_ok(GetParam().reply, devlink::ReplyRule::Contains), GetParam().contains_rule);
  EXPECT_EQ(devlink::reply_ok(GetParam().reply, devlink::ReplyRule::Exact), GetParam().exact_rule);
}
INSTANTIATE_TEST_SUITE_P(Cases, Replies,
                         ::testing::Values(ReplyCase{"ok_cr", "OK\r", true, true},
                                           ReplyCase{"lower_ok_cr", "ok\r", true, false},
                                           ReplyCase{"ok_without_cr", "OK", false, false},
                                           ReplyCase{"ok_among_text", "\r\nOK\r\n", true, false},
                                           ReplyCase{"other_text", "ERROR\r", false, false},
                                           ReplyCase{"empty", "", false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TransportTest, HandshakeSwitchesTheNewerDeviceIntoUpdateModeAndTheOlderStaysSilent) {
  auto lodra = add_device(port, DeviceKind::Lodra, "Korva Lodra");
  ASSERT_TRUE(t.open(port));
  std::string reply;
  std::int64_t t0 = now();
  EXPECT_TRUE(t.update_mode_handshake(50, devlink::ReplyRule::Exact, &reply));
  // The whole handshake takes 600 ms of virtual time with a 50-tick answer wait.
  EXPECT_EQ(now() - t0, 600);
  EXPECT_EQ(reply, "OK\r");
  EXPECT_EQ(lodra->mode(), devsim::UpdateDevice::Mode::Update);
  EXPECT_EQ(lodra->commands(), (std::vector<std::string>{"", "WFXFT_ARM"}));
  // The update-off command puts the Lodra back in idle mode before its port is closed.
  t.send_command(devlink::kCmdUpdateOff);
  EXPECT_EQ(lodra->mode(), devsim::UpdateDevice::Mode::Idle);
  t.close_port();

  auto updra = add_device("/dev/ttyUSB3", DeviceKind::Updra);
  ASSERT_TRUE(t.open("/dev/ttyUSB3"));
  // The Updra gives no text reply, so even the lenient Contains rule fails and reply, which held
  // OK before, comes back empty.
  EXPECT_FALSE(t.update_mode_handshake(50, devlink::ReplyRule::Contains, &reply));
  EXPECT_EQ(reply, "");
}

TEST_F(TransportTest, AVanishedDeviceLeavesAClosedPortAndWaitsEndAsTimeOuts) {
  auto d = open_rail();
  // A vanish_after of 0 makes the device leave at its first exchange, taking its port out of the
  // bus list as well.
  d->vanish_after = 0;
  t.send({0x04});
  t.Wait_Answer(50);
  EXPECT_FALSE(t.Empfangen);
  EXPECT_FALSE(t.MSComm1.PortOpen());
  EXPECT_FALSE(t.send({0xFF}));
  EXPECT_TRUE(serial::list_ports().empty());
}

}  // namespace
