// RailCom decoding: the 4-of-8 table, the datagram walk, the receivers of each value and the
// answers that are void.
#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "common/dcc/cls_Railcom.h"
#include "common/dcc/railcom_table.h"
#include "tests/common/dcc/railcom_fakes.h"

namespace {

using dcc::RailComTable;

// RCN-217: the code word of each data value 0 to 63.
const int kStandard[64] = {0xAC, 0xAA, 0xA9, 0xA5, 0xA3, 0xA6, 0x9C, 0x9A, 0x99, 0x95, 0x93, 0x96, 0x8E,
                           0x8D, 0x8B, 0xB1, 0xB2, 0xB4, 0xB8, 0x74, 0x72, 0x6C, 0x6A, 0x69, 0x65, 0x63,
                           0x66, 0x5C, 0x5A, 0x59, 0x55, 0x53, 0x56, 0x4E, 0x4D, 0x4B, 0x47, 0x71, 0xE8,
                           0xE4, 0xE2, 0xD1, 0xC9, 0xC5, 0xD8, 0xD4, 0xD2, 0xCA, 0xC6, 0xCC, 0x78, 0x17,
                           0x1B, 0x1D, 0x1E, 0x2E, 0x36, 0x3A, 0x27, 0x2B, 0x2D, 0x35, 0x39, 0x33};

// Checks the table that InitRailComTable builds. Each of the 64 code words maps back to its value,
// and the six control words map to 224 to 229. Every byte without exactly four set bits maps to
// 255, and a second build leaves the table unchanged.
TEST(RailComTable, DecodesTheStandardsCodeWords) {
  dcc::InitRailComTable();
  std::set<int> seen;
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(RailComTable[static_cast<std::size_t>(kStandard[v])], v) << std::hex << kStandard[v];
    // Collecting the decoded values in a set catches two code words that decode to the same value,
    // because the set would then hold fewer than 64 entries.
    seen.insert(RailComTable[static_cast<std::size_t>(kStandard[v])]);
  }
  EXPECT_EQ(seen.size(), 64u);
  const int control[6] = {0x0F, 0x3C, 0x87, 0xC3, 0xE1, 0xF0};
  // The control words decode by their place in this list: 0x0F gives 224, 0x3C gives 225, and so
  // on up to 0xF0, which gives 229.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RailComTable[static_cast<std::size_t>(control[i])], 224 + i);
  int four_bit_words = 0;
  for (int b = 0; b < 256; ++b) {
    if (std::bitset<8>(static_cast<unsigned>(b)).count() == 4) ++four_bit_words;
    else EXPECT_EQ(RailComTable[static_cast<std::size_t>(b)], 255) << b;
  }
  // Exactly 70 of the 256 bytes have four set bits, which is the 64 data words plus the 6 control
  // words, so the table holds no unused four-bit word.
  EXPECT_EQ(four_bit_words, 70);
  // Building again changes nothing.
  const dcc::RailCom_Table before = RailComTable;
  dcc::InitRailComTable();
  EXPECT_EQ(RailComTable, before);
}

// Fixture with two cabs at address 3 and one at address 4. It also collects accessory CV answers
// by destination index (0 goes to turnout, 1 to configurator), re-rail pairs and debug log lines.
class Railcom : public ::testing::Test {
 protected:
  void SetUp() override {
    // cab4 is listed first and cab3 comes before cab3b, so a test can see that a value reaches
    // only the first cab with the answer's address.
    rc.Fahrpulte = [this] { return std::vector<dcc::RC_Cab*>{&cab4, &cab3, &cab3b}; };
    rc.Weichen_CV_Read_Antwort[0] = [this](Integer v) { turnout.push_back(v); };
    rc.Weichen_CV_Read_Antwort[1] = [this](Integer v) { configurator.push_back(v); };
    rc.RC_Aufgleis = [this](Integer a, Integer t) { rerail.push_back({a, t}); };
    log_sink.Sink = [this](const std::string& l) { log.push_back(l); };
  }
  // A "sendbidi" line whose channel 2 carries these symbols (then "00").
  static std::vector<std::string> answer(const std::string& head, const std::vector<int>& symbols) {
    // The line always has nine tokens: the command, the head, two channel-1 tokens and six
    // channel-2 tokens.
    std::string line = "sendbidi " + head + " 00 00";
    // Empty slots are filled with "00", which, as the empty-answer test shows, passes nothing and
    // logs nothing. Each symbol must be 0 to 63, because it indexes kStandard.
    for (std::size_t i = 0; i < 6; ++i) line += " " + (i < symbols.size() ? hex(kStandard[symbols[i]]) : "00");
    return testdcc::tokens(line);
  }
  static std::string hex(int b) {
    char t[4];
    // "%02X" gives two uppercase hex digits, the form the answer lines use, for example 0xA5 gives
    // "A5".
    std::snprintf(t, sizeof t, "%02X", b);
    return t;
  }
  // An ID and 8 data bits as two symbols.
  static std::vector<int> datagram(int id, int value) { return {(id << 2) | (value >> 6), value & 63}; }

  dcc::Debug_Log log_sink;
  dcc::cls_Railcom rc{&log_sink};
  testdcc::FakeCab cab3{3}, cab3b{3}, cab4{4};
  std::vector<Integer> turnout, configurator;
  std::vector<std::pair<Integer, Integer>> rerail;
  std::vector<std::string> log;
};

TEST_F(Railcom, CvValueGoesToTheFirstCabOfTheAddress) {
  // A5 and AC are symbols 3 and 0, so ID 0 carries 3 << 6 | 0 = 192.
  rc.Railcom_Cmd(3, testdcc::tokens("sendbidi l0003 00 00 A5 AC 00 00 00 00"));
  EXPECT_EQ(cab3.calls, (std::vector<std::string>{"RC_POM_CV 192"}));
  EXPECT_TRUE(cab3b.calls.empty());
  EXPECT_TRUE(cab4.calls.empty());
  // No cab has address 5, so the value is dropped without a log line.
  rc.Railcom_Cmd(5, testdcc::tokens("sendbidi l0005 00 00 A5 AC 00 00 00 00"));  // no cab open
  EXPECT_EQ(cab3.calls.size() + cab4.calls.size(), 1u);
  EXPECT_TRUE(log.empty());
}

TEST_F(Railcom, AByteThatIsNoCodeWordVoidsTheAnswer) {
  const auto t = testdcc::tokens("sendbidi l0003 00 00 A5 AC FF 00 00 00");
  // FF has eight set bits and decodes to 255, which voids the whole answer. The position is
  // counted from the first channel-2 token, with A5 at 0.
  rc.Railcom_Cmd(3, t);
  EXPECT_TRUE(cab3.calls.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"RC Datenfehler Pos: 2", "RC Daten: sendbidi l0003 00 00 A5 AC FF 00 00 00",
                                           "RC Decode: 0 0 3 0 255 0 0 0 "}));
  // A token without hex digits reads as 0, which is no code word either; channel 1 is decoded too.
  log.clear();
  // AA and A9 decode to 1 and 2 in channel 1, while zz decodes to 255 as the first channel-2
  // symbol.
  rc.Railcom_Cmd(3, testdcc::tokens("sendbidi l0003 AA A9 zz 00 00 00 00 00"));
  EXPECT_EQ(log.front(), "RC Datenfehler Pos: 0");
  EXPECT_EQ(log.back(), "RC Decode: 1 2 255 0 0 0 0 0 ");
}

TEST_F(Railcom, NothingReceivedNothingPassedNothingLogged) {
  rc.Railcom_Cmd(3, testdcc::tokens("sendbidi l0003 00 00 00 00 00 00 00 00"));
  // A line shorter than nine tokens is ignored even though its symbols are valid.
  rc.Railcom_Cmd(3, testdcc::tokens("sendbidi l0003 00 00 A5 AC 00 00"));  // fewer than 9 tokens
  EXPECT_TRUE(cab3.calls.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(Railcom, DynamicVariablesAndSpeed) {
  auto dyn = [](int sub, int value) {
    std::vector<int> s = datagram(7, value);
    s.push_back(sub);
    return s;
  };
  // At ID 7, subindex 26 passes 70 as RC_Temp 20, and subindex 46 below passes 100 as RC_Spannung
  // 150.
  rc.Railcom_Cmd(3, answer("l0003", dyn(26, 70)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(46, 100)));
  // Subindex 1 gives a speed above 255, so 4 becomes 260, while subindex 0 passes 9 unchanged.
  rc.Railcom_Cmd(3, answer("l0003", dyn(1, 4)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(0, 9)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(7, 11)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(21, 12)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(27, 13)));
  rc.Railcom_Cmd(3, answer("l0003", dyn(5, 14)));  // a subindex without receiver
  // ID 3 carries a speed code, and 128 reads back through RC_SpeedCode as 96.
  rc.Railcom_Cmd(3, answer("l0003", datagram(3, 128)));
  EXPECT_EQ(cab3.calls, (std::vector<std::string>{"RC_Temp 20", "RC_Spannung 150", "RC_Speed 260", "RC_Speed 9",
                                                  "RC_Stat 11", "RC_Alarm 12", "RC_Richtungsbyte 13", "RC_Speed 96"}));
}

TEST(RailcomSpeedCode, HalvesToEvenThenSteps) {
  // The pairs show that 3 and 5 both give 2, 63 and 64 both give 32, and 255 gives 476. Codes
  // outside 0 to 255, here 256 and -1, give 0.
  const int codes[] = {0, 1, 3, 5, 63, 64, 127, 128, 191, 192, 255, 256, -1};
  const int speeds[] = {0, 0, 2, 2, 32, 32, 95, 96, 222, 224, 476, 0, 0};
  for (std::size_t i = 0; i < std::size(codes); ++i)
    EXPECT_EQ(dcc::cls_Railcom::RC_SpeedCode(static_cast<Integer>(codes[i])), speeds[i]) << codes[i];
}

TEST_F(Railcom, IdOneWithoutASearchEndsTheWalk) {
  std::vector<int> s = datagram(0, 5);  // passed
  for (int v : datagram(1, 0)) s.push_back(v);
  for (int v : datagram(3, 128)) s.push_back(v);  // after the ID 1: never read
  rc.Railcom_Cmd(3, answer("l0003", s));
  EXPECT_EQ(cab3.calls, (std::vector<std::string>{"RC_POM_CV 5"}));
}

TEST_F(Railcom, ADatagramPastTheLastSymbolEndsSilentlyKeepingWhatWasPassed) {
  std::vector<int> s = datagram(0, 5);
  for (int v : datagram(0, 6)) s.push_back(v);
  s.push_back(7 << 2);  // a DYN datagram at symbol 6 would need symbol 8
  s.push_back(1);
  // The ID 7 datagram needs three symbols, but only two are left in the six-symbol channel.
  rc.Railcom_Cmd(3, answer("l0003", s));
  EXPECT_EQ(cab3.calls, (std::vector<std::string>{"RC_POM_CV 5", "RC_POM_CV 6"}));
  // A byte token above 255 ends the answer before anything is passed.
  rc.Railcom_Cmd(3, testdcc::tokens("sendbidi l0003 00 00 A5 AC 1A5 00 00 00"));
  EXPECT_EQ(cab3.calls.size(), 2u);
  EXPECT_TRUE(log.empty());
}

TEST_F(Railcom, ReRailAnswersOnlyDuringASearch) {
  // The head b0000 is answered only while Search_active is set, so the same line yields nothing
  // first and then one address and time pair with one log line.
  const auto t = testdcc::tokens("sendbidi b0000 00 00 A3 A3 A5 C9 AC A6");
  rc.Railcom_Cmd(0, t);
  EXPECT_TRUE(rerail.empty());
  rc.Search_active = true;
  rc.Railcom_Cmd(0, t);
  ASSERT_EQ(rerail.size(), 1u);
  EXPECT_EQ(rerail[0], (std::pair<Integer, Integer>{1258, 5}));
  EXPECT_EQ(log, (std::vector<std::string>{"RC Aufgleissuche Adr=1258 Zeit=5s"}));
}

TEST_F(Railcom, AccessoryCvValuesGoWhereWeichenCVDestSays) {
  const auto t = testdcc::tokens("sendbidi a0010 00 00 A5 AC 00 00 00 00");
  // WeichenCVDest 0 sends the value to handler 0, and 1 sends it to handler 1. 2 matches neither
  // handler, so the third answer goes nowhere.
  rc.Railcom_WeichenCmd(16, t);
  rc.WeichenCVDest = 1;
  rc.Railcom_WeichenCmd(16, t);
  rc.WeichenCVDest = 2;
  rc.Railcom_WeichenCmd(16, t);
  EXPECT_EQ(turnout, (std::vector<Integer>{192}));
  EXPECT_EQ(configurator, (std::vector<Integer>{192}));
  // Speed and dynamic values of an accessory answer reach no cab, not even the last one found.
  rc.Railcom_Cmd(3, answer("l0003", datagram(0, 1)));
  std::vector<int> s = datagram(3, 128);
  for (int v : datagram(7, 70)) s.push_back(v);
  s.push_back(26);
  // The address 3 matches cab3, yet neither the ID 3 speed nor the DYN temperature reaches it.
  rc.Railcom_WeichenCmd(3, answer("a0003", s));
  EXPECT_EQ(cab3.calls, (std::vector<std::string>{"RC_POM_CV 1"}));
  EXPECT_TRUE(cab4.calls.empty());
}

}  // namespace
