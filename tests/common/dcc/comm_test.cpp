// The interface link against the simulated device on an in-process port, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/dcc/dcc_fixture.h"
#include "tests/common/dcc/railcom_fakes.h"

namespace {

using devsim::Fault;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Turns a string into bytes for the fault replacements below.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class Comm : public DccLinkTest {
 protected:
  void SetUp() override {
    DccLinkTest::SetUp();
    // The device answers a millisecond later, as a line of a few bytes takes on the wire.
    dev->answer_delay_ms = 1;
  }
  // Puts a device of another kind on the same port and keeps the 1 ms answer delay.
  void use_device(const std::string& kind) {
    dev = std::make_shared<devsim::DccInterface>(kind);
    dev->answer_delay_ms = 1;
    bus->add(kPort, "Korva Interface", dev);
  }
  std::vector<std::string> commands() { return dev->commands(); }
};

// Connect opens the port, then sends RESET, PING and DCC_EIN. PING identifies the device as type
// 1, Lodra, and OK brings status 5 and one "on" announcement. Output starts with the timer at 50
// ms, and the first packet on the track is {0, 65}, the same bytes as the SSP builder.
TEST_F(Comm, ConnectResetsIdentifiesAndSwitchesTheTrackOn) {
  connect();
  EXPECT_EQ(log, (Lines{"Open Com/dev/ttyDCC", "COM Port open", "RESET", "PING", "Lodra Rev.B Version 1.2.3 gefunden",
                        "DCC_EIN", "OK"}));
  EXPECT_EQ(commands(), (Lines{"RESET", "PING", "DCC_EIN"}));
  EXPECT_EQ(comm().Status, 5);
  EXPECT_EQ(comm().Zentralentyp, 1);
  EXPECT_EQ(comm().Zentralenname, "Lodra");
  EXPECT_EQ(announced, (std::vector<bool>{true}));
  EXPECT_TRUE(dev->track_on());
  EXPECT_EQ(comm().DCC_Timer_Interval(), 50);
  EXPECT_TRUE(comm().DCC_Timer_Running());
  run_for(100);
  // The first packet answer sets the pacing to 20 ms; packets carry the check byte the device expects.
  EXPECT_EQ(comm().DCC_Timer_Interval(), 20);
  EXPECT_GT(dev->packets(), 0);
  EXPECT_EQ(dev->bad_packets(), 0);
  ASSERT_FALSE(dev->track_log().empty());
  EXPECT_EQ(dev->track_log().front(), (Bytes{0, 65}));
}

// An unknown device kind gives type 0 and keeps the name already held. Its packets are accepted
// without a check byte, and closing sends SUSIV2 last.
TEST_F(Comm, AnUnidentifiedDeviceGetsPacketsWithoutCheckByteAndSusiAtTheClose) {
  use_device("Xyz");
  comm().Zentralenname = "Wenda";  // from an earlier PING: kept
  connect();
  EXPECT_EQ(log[4], "Wenda Rev.B Version 1.2.3 gefunden");
  EXPECT_EQ(comm().Zentralentyp, 0);
  run_for(100);
  EXPECT_GT(dev->packets(), 0);
  EXPECT_EQ(dev->bad_packets(), 0);
  comm().Close_Com_Port();
  EXPECT_EQ(commands().back(), "SUSIV2");
}

struct PingCase {
  const char* name;
  std::string line;
  Long type;
  std::string version;
  Integer v1, v2, v3;
  std::string revision;
  Long status;
};
class Ping : public Comm, public ::testing::WithParamInterface<PingCase> {};

// In status 2 a PING line is split at blanks into a name token, a token starting with v for the
// version and one starting with h for the revision, in either order, and status moves to 3. Each
// version part is read up to its first non-digit, so 12a.x.7 gives 12, 0 and 7. The name is
// matched with case, so "lodra" gives type 0. An empty line leaves status 2.
TEST_P(Ping, ReadsTheIdentification) {
  const PingCase& p = GetParam();
  comm().Status = 2;
  comm().RX_Command(p.line);
  EXPECT_EQ(comm().Zentralentyp, p.type);
  EXPECT_EQ(comm().VersionStr, p.version);
  EXPECT_EQ(comm().Version1, p.v1);
  EXPECT_EQ(comm().Version2, p.v2);
  EXPECT_EQ(comm().Version3, p.v3);
  EXPECT_EQ(comm().Revision, p.revision);
  EXPECT_EQ(comm().Status, p.status);
}
INSTANTIATE_TEST_SUITE_P(
    Answers, Ping,
    ::testing::Values(PingCase{"lodra", "Lodra v1.2.3 hB", 1, "1.2.3", 1, 2, 3, "B", 3},
                      PingCase{"wenda", "Wenda h7 v4.5", 2, "4.5", 4, 5, 0, "7", 3},
                      PingCase{"unknown_name", "Xyz v2.0 hC", 0, "2.0", 2, 0, 0, "C", 3},
                      PingCase{"name_case_counts", "lodra v1", 0, "1", 1, 0, 0, "", 3},
                      PingCase{"double_blank", "Lodra  v1.2.3", 1, "1.2.3", 1, 2, 3, "", 3},
                      PingCase{"leading_digits", "Lodra v12a.x.7", 1, "12a.x.7", 12, 0, 7, "", 3},
                      PingCase{"empty_line", "", 0, "", 0, 0, 0, "", 2}),
    [](const auto& i) { return std::string(i.param.name); });

// Without the OK, Connect waits out every step before giving up. It then ends in status 4 with the
// port closed, no output and no announcement.
TEST_F(Comm, NoOkWithinOneAndAHalfSeconds) {
  dev->add_fault(Fault::drop("ok"));
  const auto t0 = now();
  comm().Connect();
  EXPECT_GE(now() - t0, 1800);  // RESET 200, 50, PING, 50, DCC_EIN 1500
  EXPECT_EQ(log.back(), "Keine Antwort");
  EXPECT_EQ(comm().Status, 4);
  EXPECT_FALSE(comm().MSComm1.PortOpen());
  EXPECT_FALSE(comm().Send_DCC_Active());
  EXPECT_FALSE(comm().DCC_Timer_Running());
  EXPECT_TRUE(announced.empty());
  // A close now sends neither RESET nor SUSIV2.
  comm().Close_Com_Port();
  EXPECT_EQ(commands(), (Lines{"RESET", "PING", "DCC_EIN"}));
}

// A missing PING answer only leaves the type at 0. The OK arriving 1400 ms late still falls inside
// the 1.5 s wait.
TEST_F(Comm, APingWithoutAnswerAndALateOkStillConnect) {
  dev->add_fault(Fault::drop("ping"));
  dev->add_fault(Fault::late("ok", 1400));
  connect();
  EXPECT_EQ(log, (Lines{"Open Com/dev/ttyDCC", "COM Port open", "RESET", "PING", "DCC_EIN", "OK"}));
  EXPECT_EQ(comm().Zentralentyp, 0);
  EXPECT_EQ(comm().Status, 5);
}

// A port that cannot be opened logs a single line, keeps status 7 and sends nothing.
TEST_F(Comm, APortThatCannotBeOpenedEndsTheConnect) {
  comm().DCC_Comport = "/dev/ttyNONE";
  comm().Status = 7;
  comm().Connect();
  EXPECT_EQ(log, (Lines{"Open COM Error"}));
  EXPECT_EQ(comm().Status, 7);
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(comm().Send_DCC_Active());
}

// A packet answer arriving in place of the OK ends the wait early, with "Keine Antwort", and is
// not read as a fill level.
TEST_F(Comm, AnotherLineBeforeTheOkEndsTheWaitWithoutOutput) {
  dev->add_fault(Fault::replace("ok", text("senddcc B05\r")));
  const auto t0 = now();
  comm().Connect();
  EXPECT_LT(now() - t0, 1000);
  EXPECT_EQ(log.back(), "Keine Antwort");
  EXPECT_EQ(comm().DCC_Fill, 0);  // not read while DCC_EIN waits
  EXPECT_FALSE(comm().Send_DCC_Active());
}

// OK changes nothing in status 3 or 5, and packet answers change nothing in status 4 or 6. In
// status 0, "senddcc B1F" reads the hex after B as the fill level, 0x1F = 31, while "senddcc" with
// no second token is ignored.
TEST_F(Comm, RepliesOutOfTheirStateChangeNothing) {
  for (Long s : {3, 5}) {
    comm().Status = s;
    comm().RX_Command("OK");
    EXPECT_EQ(comm().Status, s);
  }
  for (Long s : {4, 6}) {
    comm().Status = s;
    comm().RX_Command("senddcc B1F");
    EXPECT_EQ(comm().DCC_Fill, 0);
    EXPECT_EQ(comm().Status, s);
  }
  comm().Status = 0;
  comm().RX_Command("senddcc");  // no second token
  EXPECT_EQ(comm().DCC_Fill, 0);
  comm().RX_Command("senddcc B1F");
  EXPECT_EQ(comm().DCC_Fill, 31);
  EXPECT_FALSE(comm().DCC_Timer_Running());  // the interval changes, the timer waits for the output
}

// A fill level of 31 is at or above 20, so packets follow the timer alone: 20 ms gives about 50 a
// second and 100 ms about 10.
TEST_F(Comm, ALevelAt20OrAboveLeavesThePaceToTheTimer) {
  dev->hold_fill = 0x1F;
  connect();
  run_for(60);
  EXPECT_EQ(comm().DCC_Fill, 31);
  EXPECT_EQ(comm().DCC_Timer_Interval(), 20);
  int before = dev->packets();
  run_for(1000);
  EXPECT_NEAR(dev->packets() - before, 50, 1);
  comm().Change_DCC_Timer(100);
  before = dev->packets();
  run_for(1000);
  EXPECT_NEAR(dev->packets() - before, 10, 1);
}

// With the device's buffer below 20, each packet answer fetches the next packet, so far more than
// the timer's 50 packets a second get through without overflowing the buffer.
TEST_F(Comm, ALowLevelLetsEveryAnswerFetchTheNextPacket) {
  connect();
  run_for(1000);
  // The device's buffer is kept near 20 and the track takes a packet every 6.8 ms.
  EXPECT_GT(dev->packets(), 140);
  EXPECT_EQ(dev->overflows(), 0);
  EXPECT_LE(dev->fill(), 20u);
  EXPECT_GE(comm().DCC_Fill, 18);
}

// Closing after an identified connection sends RESET, which switches the track off, announces
// "off", and stops the timer so no packets follow.
TEST_F(Comm, CloseAfterAnIdentifiedConnection) {
  connect();
  log.clear();
  comm().Close_Com_Port();
  EXPECT_EQ(log, (Lines{"RESET", "Close COM Port"}));
  EXPECT_EQ(commands().back(), "RESET");
  EXPECT_FALSE(dev->track_on());
  EXPECT_EQ(comm().Status, 0);
  EXPECT_FALSE(comm().MSComm1.PortOpen());
  EXPECT_FALSE(comm().DCC_Timer_Running());
  EXPECT_EQ(announced, (std::vector<bool>{true, false}));
  const int packets = dev->packets();
  run_for(200);
  EXPECT_EQ(dev->packets(), packets);
}

// DCC_AUS switches the track off and sets status 7; the close that follows still sends RESET and
// waits for its OK.
TEST_F(Comm, TrackOffThenClose) {
  connect();
  comm().Send_DCC_AUS();
  EXPECT_EQ(comm().Status, 7);
  EXPECT_FALSE(dev->track_on());
  comm().Close_Com_Port();
  EXPECT_EQ(Lines(log.end() - 4, log.end()), (Lines{"DCC_AUS", "RESET", "OK", "Close COM Port"}));
}

// After three more answers the device stops responding, and within 200 ms the link closes itself,
// announces "off" and logs the close.
TEST_F(Comm, TheLinkClosesItselfWhenTheDeviceIsGone) {
  connect();
  run_for(100);
  dev->vanish_after = dev->answers() + 3;
  run_for(200);
  EXPECT_FALSE(comm().Send_DCC_Active());
  EXPECT_EQ(announced, (std::vector<bool>{true, false}));
  EXPECT_EQ(comm().Status, 0);
  EXPECT_EQ(log.back(), "Close COM Port");
  EXPECT_FALSE(comm().DCC_Timer_Running());
}

// Abbruch raised at 30 ms ends the 200 ms RESET wait at once, so no PING is sent and the port
// closes quietly with status 0.
TEST_F(Comm, AbbruchDuringConnectClosesWithoutLogLines) {
  ticks::single_shot(30, [this] { comm().Abbruch = true; });
  const auto t0 = now();
  comm().Connect();
  EXPECT_LT(now() - t0, 50);  // the RESET wait ended at once
  EXPECT_EQ(log, (Lines{"Open Com/dev/ttyDCC", "COM Port open", "RESET"}));
  EXPECT_EQ(commands(), (Lines{"RESET"}));
  EXPECT_FALSE(comm().MSComm1.PortOpen());
  EXPECT_EQ(comm().Status, 0);
}

// With Abbruch already raised, the close still logs and sends RESET but skips its wait and the
// "Close COM Port" line.
TEST_F(Comm, AbbruchWhileTheOutputRunsEndsTheCloseWaitAndItsLogLines) {
  connect();
  log.clear();
  comm().Abbruch = true;
  const auto t0 = now();
  comm().Close_Com_Port();
  EXPECT_LT(now() - t0, 20);
  EXPECT_EQ(log, (Lines{"RESET"}));  // the command word; no "Close COM Port"
  EXPECT_FALSE(comm().MSComm1.PortOpen());
}

// Only the first 32 ports are searched, kPort among them, so the 33rd is never found; a failed
// search leaves DCC_Comport as it was. The description match ignores case and may be part of a
// longer text, and the earlier port, X5, wins over X7. With Abbruch raised the search fails and
// logs nothing.
TEST_F(Comm, FindsTheInterfaceAmongTheFirst32Ports) {
  bus->set_description(kPort, "USB Serial Port");
  for (int i = 1; i < 32; ++i) bus->add("/dev/ttyX" + std::to_string(i), "USB Serial Port");
  bus->add("/dev/ttyLAST", "Korva Interface");  // the 33rd port is not looked at
  EXPECT_FALSE(comm().Find_Lodra_Port_by_Name());
  EXPECT_EQ(log, (Lines{"Korva Interface not found"}));
  EXPECT_EQ(comm().DCC_Comport, kPort);
  bus->set_description("/dev/ttyX5", "KORVA interface (COM9)");
  bus->set_description("/dev/ttyX7", "Korva Interface");
  EXPECT_TRUE(comm().Find_Lodra_Port_by_Name());
  EXPECT_EQ(comm().DCC_Comport, "/dev/ttyX5");
  EXPECT_EQ(log.back(), "Korva Interface found on COM/dev/ttyX5");
  comm().Abbruch = true;
  log.clear();
  EXPECT_FALSE(comm().Find_Lodra_Port_by_Name());
  EXPECT_TRUE(log.empty());
}

// sendbidi answers are routed by the kind letter in front of the hex address. Kind l with 0003
// goes to cab 3 and kind s with 0010 (16) to cab 16, while kind a goes to the turnout read
// callback. An unknown kind and a bare sendbidi reach no one.
TEST_F(Comm, RailComAnswersGoToTheDecoderByTheirKind) {
  testdcc::FakeCab cab3(3), cab16(16);
  std::vector<Integer> turnout;
  st->Railcom.Fahrpulte = [&] { return std::vector<dcc::RC_Cab*>{&cab3, &cab16}; };
  st->Railcom.Weichen_CV_Read_Antwort[0] = [&](Integer v) { turnout.push_back(v); };
  comm().Status = 5;
  comm().RX_Command("sendbidi l0003 00 00 A5 AC 00 00 00 00");
  comm().RX_Command("sendbidi s0010 00 00 AA AC 00 00 00 00");
  comm().RX_Command("sendbidi a0010 00 00 A5 AC 00 00 00 00");
  comm().RX_Command("sendbidi x0003 00 00 A9 AC 00 00 00 00");  // a kind nobody takes
  comm().RX_Command("sendbidi");
  EXPECT_EQ(cab3.calls, (Lines{"RC_POM_CV 192"}));
  EXPECT_EQ(cab16.calls, (Lines{"RC_POM_CV 64"}));
  EXPECT_EQ(turnout, (std::vector<Integer>{192}));
}

// Lines arriving in pieces 3 ms apart are joined before they are read.
TEST_F(Comm, LinesSplitOverReads) {
  dev->split_ms = 3;
  dev->hold_fill = 0x15;
  connect();
  run_for(60);
  EXPECT_EQ(comm().DCC_Fill, 0x15);
  EXPECT_EQ(comm().Zentralentyp, 1);
}

// Reading one byte at a time still assembles whole lines.
TEST_F(Comm, EveryByteItsOwnRead) {
  bus->options(kPort).bytewise = true;
  dev->hold_fill = 0x16;
  connect();
  run_for(60);
  EXPECT_EQ(comm().DCC_Fill, 0x16);
  EXPECT_EQ(comm().Version3, 3);
}

TEST_F(Comm, SeveralLinesInOneRead) {
  // The PING answer and a packet answer arrive together: the second is read in state 3.
  dev->add_fault(Fault::replace("ping", text("Lodra v1.2.3 hB\rsenddcc B07\r")));
  connect();
  EXPECT_EQ(comm().Zentralentyp, 1);
  EXPECT_EQ(comm().DCC_Fill, 7);
}

// A line ends at '\r', so the '\n' left at the front of each following line keeps every packet
// answer from being recognised. The fill stays 0, the pacing stays 50 ms, and the trailing '\n' is
// all that waits in the buffer.
TEST_F(Comm, CrLfLinesLeaveEveryPacketAnswerUnread) {
  dev->line_end = "\r\n";
  connect();
  run_for(100);
  EXPECT_EQ(comm().Zentralentyp, 1);
  EXPECT_EQ(comm().DCC_Fill, 0);
  EXPECT_EQ(comm().DCC_Timer_Interval(), 50);
  EXPECT_EQ(comm().RxStr(), "\n");
  EXPECT_GT(dev->packets(), 20);
}

// A 5000-byte line without an end is dropped with one log line, and the next proper answer is read
// normally while the output keeps running.
TEST_F(Comm, ALineThatNeverEndsCostsOneLogLine) {
  dev->hold_fill = 0x30;
  connect();
  run_for(60);
  dev->line_end = "";
  dev->send_line(std::string(5000, 'x'));
  dev->line_end = "\r";
  dev->hold_fill = 0x31;
  run_for(100);
  EXPECT_EQ(std::count(log.begin(), log.end(), OwnText("dcc_rx_line_too_long")), 1);
  EXPECT_EQ(comm().DCC_Fill, 0x31);
  EXPECT_TRUE(comm().Send_DCC_Active());
}

// The test packet is logged with its check byte, 00 ^ 3F ^ 80 = BF, and reaches the track as the
// three packet bytes.
TEST_F(Comm, TestPacketIsLoggedAndWritten) {
  connect();
  log.clear();
  comm().Send_DCC_Command_test();
  EXPECT_EQ(log, (Lines{"senddcc 00 3F 80 BF"}));
  run_for(50);
  const auto& track = dev->track_log();
  EXPECT_NE(std::find(track.begin(), track.end(), Bytes{0, 63, 128}), track.end());
}

// Before the output runs, the locomotive queue refuses the CV write.
TEST_F(Comm, TheLocomotiveQueueTakesWritesOnlyWhileTheOutputRuns) {
  EXPECT_FALSE(st->Lok_POM_Queue.Add_CV_Write(3, 29, 6));
  connect();
  EXPECT_TRUE(st->Lok_POM_Queue.Add_CV_Write(3, 29, 6));
}

}  // namespace
