// The simulated locomotive decoder's RailCom answers, read back by the program's own RailCom
// decoding: every packet to the decoder draws its next state answer, a read draws the CV value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dcc/cls_Railcom.h"
#include "tests/common/dcc/railcom_fakes.h"
#include "tools/devsim/dcc_track.h"

namespace {

TEST(SimulatedLocoRailCom, EachPacketDrawsTheNextAnswerInTurn) {
  devsim::DccTrack track;
  devsim::DccLoco l;
  l.address = 3;
  l.decoder.cv[0] = 3;
  l.rc_stat = 11;
  l.rc_alarm = 2;
  l.rc_temp = 20;
  l.rc_voltage = 150;
  l.rc_direction_bits = 8 | 2;
  track.locos = {l};
  dcc::Debug_Log sink;
  std::vector<std::string> logged;
  sink.Sink = [&logged](const std::string& line) { logged.push_back(line); };
  dcc::cls_Railcom rc{&sink};
  testdcc::FakeCab cab{3};
  rc.Fahrpulte = [&cab] { return std::vector<dcc::RC_Cab*>{&cab}; };
  auto feed = [&](const std::vector<std::uint8_t>& p) {
    for (const std::string& line : track.apply(p)) rc.Railcom_Cmd(3, testdcc::tokens(line));
  };
  feed({3, 0x3F, 0x80 | 41});  // speed step 40, forward
  feed({3, 0x90});             // F0 on
  feed({3, 0xE4, 0, 0});       // read CV 1: the value only, the turn stays
  feed({3, 0x3F, 41});         // reverse
  feed({3, 0xB0});
  feed({3, 0x3F, 0});
  EXPECT_EQ(cab.calls, (std::vector<std::string>{"RC_Speed 40", "RC_Speed 40", "RC_Stat 11", "RC_Alarm 2",
                                                 "RC_POM_CV 3", "RC_Temp 20", "RC_Richtungsbyte 10",
                                                 "RC_Spannung 150", "RC_Speed 0", "RC_Speed 0"}));
  EXPECT_TRUE(logged.empty());
}

TEST(SimulatedLocoRailCom, SpeedCodesReadBackAsTheSpeedOrTheNextLowerStep) {
  struct Case { int speed, shown; } cases[] = {{0, 0},     {31, 31},   {32, 32},   {95, 95},  {96, 96},
                                               {97, 96},   {126, 126}, {222, 222}, {224, 224}, {227, 224},
                                               {476, 476}, {600, 476}};
  for (const auto& c : cases)
    EXPECT_EQ(dcc::cls_Railcom::RC_SpeedCode(static_cast<Integer>(devsim::railcom_speed_code(c.speed))), c.shown)
        << c.speed;
  // Above 255 the DYN speed goes as subindex 1.
  devsim::DccTrack track;
  devsim::DccLoco l;
  l.address = 300;
  l.speed = 300;
  track.locos = {l};
  dcc::Debug_Log sink;
  dcc::cls_Railcom rc{&sink};
  testdcc::FakeCab cab{300};
  rc.Fahrpulte = [&cab] { return std::vector<dcc::RC_Cab*>{&cab}; };
  for (const std::string& line : track.apply({192 + 1, 44, 0x80})) rc.Railcom_Cmd(300, testdcc::tokens(line));
  EXPECT_EQ(cab.calls, (std::vector<std::string>{"RC_Speed 300", "RC_Speed 300"}));
}

}  // namespace
