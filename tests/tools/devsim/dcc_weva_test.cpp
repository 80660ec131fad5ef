// The simulated Weva on the track: its address from CVs 1 and 9, its outputs, CV writes to its own
// output address, to the accessory broadcast and to locomotive address 0, RailCom answers only
// while CV 29 bit 3 is set, and the packets it does not take recorded.
#include <gtest/gtest.h>

#include "tools/devsim/dcc_main.h"
#include "tools/devsim/dcc_track.h"

namespace {

using WevaPacket = std::vector<std::uint8_t>;

TEST(DccWeva, TakesItsPacketsAndAnswersWhileRailComIsOn) {
  devsim::DccSetup s;
  ASSERT_TRUE(devsim::parse_dcc_options({"--device", "dcc", "--weva", "3", "--loco", "3"}, &s, nullptr));
  devsim::DccTrack& t = s.device->track;
  devsim::DccAccessory& w = t.accessories.front();
  EXPECT_EQ(w.decoder.read_cv(29), 136);
  EXPECT_EQ(w.decoder.read_cv(150), 68);
  EXPECT_EQ(t.accessory(3), &w);

  t.apply({131, 248});  // output address 12, output 0 on
  t.apply({131, 251});
  EXPECT_TRUE(w.outputs[0]);
  EXPECT_TRUE(w.outputs[3]);
  t.apply({131, 240, 236, 42, 20});  // CV 43 = 20
  EXPECT_EQ(w.decoder.read_cv(43), 20);
  EXPECT_EQ(t.apply({131, 240, 228, 42, 0}), (std::vector<std::string>{"sendbidi a000C 00 00 AC 72 00 00 00 00"}));
  t.apply({131, 240, 232, 143, 0xFF});  // bit write: CV 144 bit 7 = 1
  EXPECT_EQ(w.decoder.read_cv(144), 128);
  t.apply({131, 240, 232, 28, 0xF3});  // CV 29 bit 3 = 0: RailCom off
  EXPECT_TRUE(t.apply({131, 240, 228, 42, 0}).empty());

  // Locomotive broadcast: the Weva and the locomotive both take it.
  t.apply({0, 236, 44, 99});  // CV 45 = 99
  EXPECT_EQ(w.decoder.read_cv(45), 99);
  EXPECT_EQ(t.loco(3)->decoder.read_cv(45), 99);

  // Accessory broadcast: a new address.
  t.apply({191, 128, 236, 0, 44});
  t.apply({191, 128, 236, 8, 4});
  EXPECT_EQ(t.accessory(300), &w);
  EXPECT_EQ(t.accessory(3), nullptr);

  // Aspects and POM packets of other forms are recorded.
  t.apply({191, 5, 4});
  EXPECT_EQ(t.recorded, (std::vector<WevaPacket>{{191, 5, 4}}));
}

}  // namespace
