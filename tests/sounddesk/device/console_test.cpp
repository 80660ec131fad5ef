// The device console's packet stream and write queue, without a device: which packet each state
// builds, how special commands run out, the queue's replacement rules, the page cache and the
// address guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sounddesk/device/console.h"

namespace console_model_test {

using sounddesk::Console;

// The send lines of the next n packets ("" where none goes out).
std::vector<std::string> next_lines(Console& k, int n) {
  // Each Next_Packet call moves the console on by one step, so the vector is the exact send order.
  // A step that sends nothing still takes a slot, as an empty string, which is how the tests see a
  // silent step.
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    auto p = k.Next_Packet();
    out.push_back(p ? Console::Packet_Line(*p) : "");
  }
  return out;
}

std::vector<std::string> repeat(const std::string& line, int n) { return std::vector<std::string>(n, line); }

// a is taken by value and extended, so the caller's vector stays as it was and expected lists can
// be chained with +.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// These are the seven idle lines for the console's starting address, 3. After the seventh the
// first comes again, and several cases expect this first line once a special command has run out.
const std::vector<std::string> kCycle3 = {"senddcc 03 80 83",    "senddcc 03 B0 B3",    "senddcc 03 A0 A3",
                                          "senddcc 03 DE 00 DD", "senddcc 03 DF 00 DC", "senddcc 03 3F 80 BC",
                                          "senddcc 03 3E 00 3D"};

class ConsoleModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capturing both callbacks lets a test check the log text and every address the console moves
    // to, in order.
    k.Print_List = [this](const std::string& l) { log.push_back(l); };
    k.Address_Changed = [this](Long a) { followed.push_back(a); };
  }
  Console k;
  std::vector<std::string> log;
  std::vector<Long> followed;
};

TEST_F(ConsoleModel, CycleOfAddressThreeRepeats) {
  EXPECT_EQ(next_lines(k, 14), kCycle3 + kCycle3);
}

struct PacketCase {
  const char* what;
  std::function<void(Console&)> act;
  int count;
  std::vector<std::string> lines;
};

class ConsolePackets : public ::testing::TestWithParam<PacketCase> {};

// Each case builds a fresh Console, so no state carries from one parameter to the next.
TEST_P(ConsolePackets, SendsTheLines) {
  Console k;
  const PacketCase& c = GetParam();
  c.act(k);
  EXPECT_EQ(next_lines(k, c.count), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsolePackets,
    ::testing::Values(
        PacketCase{"long address", [](Console& k) { k.Adresse = 1000; }, 1, {"senddcc C3 E8 80 AB"}},
        PacketCase{"F13 pressed",
                   [](Console& k) {
                     k.Func_State[13] = 1;
                     // Setting Send_State jumps straight to the F13 step. The two lines after it
                     // equal kCycle3's fifth and sixth lines, so the cycle goes on from there
                     // instead of starting over.
                     k.Send_State = Console::kF13;
                   },
                   3,
                   {"senddcc 03 DE 01 DC", "senddcc 03 DF 00 DC", "senddcc 03 3F 80 BC"}},
        PacketCase{"emergency stop", [](Console& k) { k.Set_Notstop(true); }, 4, repeat("senddcc 00 41 41", 4)},
        PacketCase{"stop released by the slider",
                   [](Console& k) {
                     k.Set_Notstop(true);
                     // Releasing the stop and then setting a speed step makes the first packet a
                     // speed line in the slot of kCycle3's sixth line, with a different value. It
                     // is not the stop line again.
                     k.Set_Notstop(false);
                     k.Speed_Step = 10;
                   },
                   1,
                   {"senddcc 03 3F 8B B7"}},
        PacketCase{"hard reset", [](Console& k) { k.Select(Console::kHardReset, 2); }, 3,
                   repeat("senddcc 03 01 02", 2) + std::vector<std::string>{"senddcc 03 80 83"}},
        PacketCase{"decoder reset", [](Console& k) { k.Select(Console::kReset, 2); }, 2,
                   repeat("senddcc 03 00 03", 2)},
        PacketCase{"bit write", [](Console& k) { k.Select(Console::kBitWrite, 2); }, 2,
                   repeat("senddcc 03 E8 03 FF 17", 2)},
        PacketCase{"Adr 253", [](Console& k) { k.Select(Console::kSearch253, 20); }, 21,
                   repeat("senddcc FD 0F F2", 20) + std::vector<std::string>{"senddcc 03 80 83"}},
        PacketCase{"XF2", [](Console& k) { k.Select(Console::kSearchXF2, 20); }, 20, repeat("senddcc 00 DD 02 DF", 20)},
        PacketCase{"POM read of CV 0 asks CV 1",
                   [](Console& k) {
                     k.CV_Number = 0;
                     // The case relies on a read of CV 0 being asked as CV 1; the test sees this
                     // only through the exact line, sent ten times before the cycle resumes.
                     k.Select(Console::kPOMRead, 10);
                   },
                   11, repeat("senddcc 03 E4 00 00 E7", 10) + std::vector<std::string>{"senddcc 03 80 83"}},
        PacketCase{"backward, MAN and OW6",
                   [](Console& k) {
                     k.Drive_Direction = 0;
                     k.MAN_On = 1;
                     k.OW6 = true;
                     // With Send_State at kSpeed, the two lines stand where kCycle3's sixth and
                     // seventh lines stand. Direction, MAN_On and OW6 show only in how these two
                     // lines differ from the defaults.
                     k.Send_State = Console::kSpeed;
                   },
                   2, {"senddcc 03 3F 00 3C", "senddcc 03 3E C0 FD"}},
        PacketCase{"no address: the cycle sends nothing",
                   [](Console& k) { k.Adresse = 0; }, 7, repeat("", 7)},
        PacketCase{"no address: the broadcast stop still goes",
                   [](Console& k) {
                     k.Adresse = 0;
                     // Address 0 silences the addressed packets, yet the broadcast stop line goes
                     // at every step.
                     k.Set_Notstop(true);
                   },
                   2, repeat("senddcc 00 41 41", 2)},
        PacketCase{"address beyond 10239: nothing addressed, the searches still go",
                   [](Console& k) {
                     k.Adresse = 10240;
                     // The two search packets still go at 10240. The step after them, which would
                     // start the addressed cycle, sends nothing.
                     k.Select(Console::kSearch253, 2);
                   },
                   3, repeat("senddcc FD 0F F2", 2) + std::vector<std::string>{""}}));

TEST_F(ConsoleModel, AddressChangeGoesOutTwiceThenTheConsoleFollows) {
  k.Neue_Adresse = 1000;
  k.Select(Console::kNewAddress, 2);
  // The third line equals the "long address" case's line for 1000, so the console takes the new
  // address only after both change packets went out.
  EXPECT_EQ(next_lines(k, 3), (std::vector<std::string>{"senddcc 03 F4 C3 E8 DC", "senddcc 03 F4 C3 E8 DC",
                                                         "senddcc C3 E8 80 AB"}));
  EXPECT_EQ(followed, (std::vector<Long>{1000}));
}

TEST_F(ConsoleModel, NewAddressOutsideTheRangeSendsNothingAndIsNotFollowed) {
  k.Neue_Adresse = 0;
  k.Select(Console::kNewAddress, 2);
  // A new address of 0 is refused. The command's two slots pass with nothing sent, the cycle goes
  // on at the old address 3, and Address_Changed never fires.
  EXPECT_EQ(next_lines(k, 3), (std::vector<std::string>{"", "", "senddcc 03 80 83"}));
  EXPECT_TRUE(followed.empty());
  EXPECT_EQ(k.Adresse, 3);
}

TEST_F(ConsoleModel, BootEntrySendsItsNinePairs) {
  // CV numbers 9 and 10 come back several times and the text still parses; each pair becomes one
  // packet, in the order given.
  const auto pairs = sounddesk::Parse_Boot_Entry("8:1;9:2;10:3;9:4;10:0;9:0;10:0;9:0;10:0");
  ASSERT_TRUE(pairs);
  k.Boot_Entry = *pairs;
  k.Select(Console::kBootEntry, 9);
  const auto lines = next_lines(k, 10);
  // Only the first, fourth and ninth packets are checked; the tenth shows that the cycle resumes
  // after the nine sends.
  EXPECT_EQ(lines[0], "senddcc 03 E4 07 01 E1");
  EXPECT_EQ(lines[3], "senddcc 03 E4 08 04 EB");
  EXPECT_EQ(lines[8], "senddcc 03 E4 09 00 EE");
  EXPECT_EQ(lines[9], "senddcc 03 80 83");
}

TEST(ConsoleBootEntry, ParsesOnlyNineValidPairs) {
  EXPECT_TRUE(sounddesk::Parse_Boot_Entry("1:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;1024:255"));
  // Refused in turn: empty text, one pair only, a value of 256, a CV number of 0, a CV that is not
  // a number, and ten pairs. The accepted text above shows that CV 1024 and value 255 are allowed.
  for (const char* bad : {"", "1:1", "1:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;9:256", "0:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;9:9",
                          "1:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;x:9", "1:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;9:9;10:10"})
    EXPECT_FALSE(sounddesk::Parse_Boot_Entry(bad)) << bad;
}

// ---- writes on the main ----

TEST_F(ConsoleModel, WritesAreQueuedOnlyWhileConnectedWithAnAddress) {
  // Refused while not connected, even with the default address set. The next refusal shows that
  // address 0 blocks writes even while connected.
  EXPECT_FALSE(k.FP_Send_CV(29, 6));
  k.Connected = true;
  k.Adresse = 0;
  EXPECT_FALSE(k.FP_Send_CV(29, 6));
  EXPECT_TRUE(k.POM_Queue.empty());
  k.Adresse = 3;
  EXPECT_TRUE(k.FP_Send_CV(29, 6));
  // The queue holds each write as "cv,value" text.
  EXPECT_EQ(k.POM_Queue, (std::deque<std::string>{"29,6"}));
}

TEST_F(ConsoleModel, TwoWritesOfOneCvBeforeSendingLeaveTheLastTwice) {
  k.Connected = true;
  k.FP_Send_CV(266, 40);
  // The second write of the same CV replaces the queued value before any send, so both sends carry
  // 50. The Rep count in the log goes down from 2 to 1.
  k.FP_Send_CV(266, 50);
  EXPECT_EQ(next_lines(k, 3), (std::vector<std::string>{"senddcc 03 ED 09 32 D5", "senddcc 03 ED 09 32 D5",
                                                         "senddcc 03 80 83"}));
  EXPECT_EQ(log, (std::vector<std::string>{"Send POM Write CV 266 = 50 Rep=2", "Send POM Write CV 266 = 50 Rep=1"}));
}

TEST_F(ConsoleModel, AWriteBetweenTheTwoSendsIsAppended) {
  k.Connected = true;
  k.FP_Send_CV(266, 40);
  next_lines(k, 1);
  k.FP_Send_CV(266, 50);
  // The half-sent entry goes out once more. The new entry, whose lines match the previous test's
  // lines for 50, follows twice instead of replacing it.
  EXPECT_EQ(next_lines(k, 3), (std::vector<std::string>{"senddcc 03 ED 09 28 CF", "senddcc 03 ED 09 32 D5",
                                                         "senddcc 03 ED 09 32 D5"}));
}

TEST_F(ConsoleModel, ThreeCvsGoOutTwiceEachInOrder) {
  k.Connected = true;
  k.FP_Send_CV(29, 6);
  k.FP_Send_CV(300, 7);
  k.FP_Send_CV(3, 8);
  // Entries go out in queue order, each sent twice before the next begins, and the idle cycle
  // resumes once the queue is empty.
  EXPECT_EQ(next_lines(k, 7),
            (std::vector<std::string>{"senddcc 03 EC 1C 06 F5", "senddcc 03 EC 1C 06 F5", "senddcc 03 ED 2B 07 C2",
                                      "senddcc 03 ED 2B 07 C2", "senddcc 03 EC 02 08 E5", "senddcc 03 EC 02 08 E5",
                                      "senddcc 03 80 83"}));
}

TEST_F(ConsoleModel, WritingCvOneMakesTheConsoleFollow) {
  k.Connected = true;
  k.FP_Send_CV(1, 5);
  next_lines(k, 2);
  EXPECT_EQ(followed, (std::vector<Long>{5}));
  // This line has the shape of kCycle3's first line with 05 where 03 stood: the console now runs
  // its cycle at the written address.
  EXPECT_EQ(next_lines(k, 1), (std::vector<std::string>{"senddcc 05 80 85"}));
}

TEST_F(ConsoleModel, AnInterruptedQueueResumesWithTheSharedCounter) {
  k.Connected = true;
  k.FP_Send_CV(29, 6);
  next_lines(k, 1);
  k.Send_State = Console::kSpeed;  // the slider moved
  next_lines(k, 1);
  // The shared send count still shows one send left for CV 29. So the first entry ends with one
  // send, not with a fresh two, and only the new entry gets two.
  k.FP_Send_CV(30, 1);
  // The first entry has one send left; the second follows twice.
  EXPECT_EQ(next_lines(k, 3), (std::vector<std::string>{"senddcc 03 EC 1C 06 F5", "senddcc 03 EC 1D 01 F3",
                                                         "senddcc 03 EC 1D 01 F3"}));
}

TEST_F(ConsoleModel, PageIsCachedOnlyWhenBothWritesWereQueued) {
  // Not connected: nothing queued, and the page is not taken as sent.
  k.FP_Send_CV_Page(13, 2);
  // Page_Known is set only when both page writes were queued, so a page that could not be queued
  // is sent at the next call.
  EXPECT_FALSE(k.Page_Known);
  k.Connected = true;
  k.FP_Send_CV_Page(13, 2);
  EXPECT_EQ(k.POM_Queue, (std::deque<std::string>{"31,13", "32,2"}));
  k.FP_Send_CV_Page(13, 2);
  // The same page again queues nothing because it is cached.
  EXPECT_EQ(k.POM_Queue.size(), 2u);
  // The standard page after loading is known; forgotten, it is sent again.
  k.POM_Queue.clear();
  k.FP_Std_CV_Page();
  k.FP_Std_CV_Page();
  // Page writes go out as CV 31 and CV 32. The second call adds nothing because the first left the
  // standard page known.
  EXPECT_EQ(k.POM_Queue, (std::deque<std::string>{"31,0", "32,1"}));
}

TEST_F(ConsoleModel, PageTwoFiftyFiveIsSentAfterTheCacheWasForgotten) {
  k.Connected = true;
  k.CV_Page = 65535;
  k.FP_Reset_CV_Page();
  k.FP_Send_CV_Page(255, 255);
  EXPECT_EQ(k.POM_Queue, (std::deque<std::string>{"31,255", "32,255"}));
  // After FP_Reset_CV_Page, page 255:255 is queued whatever CV_Page held before, and is then taken
  // as known.
  EXPECT_TRUE(k.Page_Known);
}

TEST_F(ConsoleModel, IntervalBoxRules) {
  struct Case {
    const char* text;
    Integer interval;
    int at_connect;
  };
  // Per row: the box text, the interval kept, and the interval used at connect. "20" and "abc"
  // fall back to 50, while "21" and "9999" stay. "15000" is kept, but the connect uses 100.
  for (const Case& c : {Case{"20", 50, 50}, Case{"21", 21, 21}, Case{"abc", 50, 50}, Case{"15000", 15000, 100},
                        Case{"9999", 9999, 9999}}) {
    // A fresh Console per case, so one case's interval never carries into the next.
    Console m;
    m.Set_Interval(c.text);
    EXPECT_EQ(m.Interval_ms, c.interval) << c.text;
    EXPECT_EQ(m.Connect_Interval(), c.at_connect) << c.text;
  }
}

}  // namespace console_model_test
