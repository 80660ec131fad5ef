// The command station against both answer forms of the DCC interface: its buffer level after each
// packet line, or "senddcc sync" when it is ready for the next. A scripted run loses no packet line
// in either form, and a device that stops sending syncs ends the link, which can be switched on again.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cvdesk/dcc/zentrale_fixture.h"

namespace {

using Packet = std::vector<std::uint8_t>;

class StationAnswerForms : public ZentraleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ZentraleTest::SetUp();
    dev->sync = GetParam();
    dev->track.locos.push_back(devsim::DccLoco{});
    devsim::DccAccessory acc;
    acc.address = 3;  // outputs 12 to 15
    dev->track.accessories.push_back(acc);
  }
  // Packet lines the device had to drop: wrong, sent into a full buffer or while the track was off.
  int dropped() {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return dev->overflows() + dev->bad_packets() + dev->off_packets();
  }
};

TEST_P(StationAnswerForms, AScriptedRunLosesNoPacketLine) {
  // A busy line holds back two of the answers for longer than the pacing interval.
  dev->add_fault(devsim::Fault::late("senddcc", 80, 50));
  dev->add_fault(devsim::Fault::late("senddcc", 80, 120));
  power_on();
  run_for(200);
  auto lok = st().DCC_Loklist.Add_Lok(3);
  lok->set_Fahrstufe(40);
  lok->set_FTaste(0, 1);
  lok->set_FTaste(5, 1);
  lok->set_FTaste(28, 1);
  st().Lok_POM_Queue.Add_CV_Write(3, 29, 6);
  st().Lok_POM_Queue.Add_CV_Write(3, 3, 12);
  // A turnout and an aspect go out once each.
  st().DCC_Aussendung.Add_DCC_to_FIFO(st().DCC_Commands.Cmd_Acc_Basic(13, 1, 1));
  st().DCC_Aussendung.Add_DCC_to_FIFO(st().DCC_Commands.Cmd_Acc_Ext(20, 5));
  run_for(2000);
  lok->set_Fahrstufe(0);
  run_for(500);

  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(st().Comm.Sync_Mode(), GetParam());
  EXPECT_EQ(dropped(), 0);
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_GT(dev->packets(), 200);
  const devsim::DccLoco& l = *dev->track.loco(3);
  EXPECT_EQ(l.speed, 0);
  EXPECT_TRUE(l.f[0] && l.f[5] && l.f[28]);
  EXPECT_EQ(l.decoder.read_cv(29), 6);
  EXPECT_EQ(l.decoder.read_cv(3), 12);
  EXPECT_TRUE(dev->track.accessory(3)->outputs[3]);
  EXPECT_EQ(std::count(dev->track.recorded.begin(), dev->track.recorded.end(), st().DCC_Commands.Cmd_Acc_Ext(20, 5).Bytes()),
            1);
}

INSTANTIATE_TEST_SUITE_P(Forms, StationAnswerForms, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "Sync" : "Level"); });

class StationSync : public ZentraleTest {};

TEST_F(StationSync, NoSyncForASecondStopsTheLinkAndPowerOnConnectsAgain) {
  dev->sync = true;
  dev->sync_stop = 20;  // the 20th packet line gets no sync
  power_on();
  run_for(900);
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  run_for(1000);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_FALSE(st().Comm.MSComm1.PortOpen());
  {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    // Nothing went out after the packet whose sync did not come.
    EXPECT_EQ(dev->packets(), 20);
  }
  EXPECT_TRUE(logged(OwnText("dcc_no_sync")));
  EXPECT_EQ(status(), "Status: " + OwnText("dcc_status_no_sync"));
  EXPECT_FALSE(z().chk_Spg->isChecked());

  dev->sync_stop = 0;
  z().chk_Spg->click();
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(status(), "Status: " + Txt(321));
  run_for(500);
  EXPECT_TRUE(st().Comm.Send_DCC_Active());
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_GT(dev->packets(), 40);
  EXPECT_EQ(dev->overflows(), 0);
}

TEST_F(StationSync, AVanishedDeviceShowsNotConnected) {
  dev->sync = true;
  power_on();
  run_for(100);
  dev->vanish_after = dev->answers() + 3;
  run_for(300);
  EXPECT_FALSE(st().Comm.Send_DCC_Active());
  EXPECT_EQ(status(), "Status: " + Txt(320));
  EXPECT_FALSE(z().chk_Spg->isChecked());
}

}  // namespace
