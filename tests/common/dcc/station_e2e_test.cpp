// End to end: the command station drives the simulated interface and the decoders on its track,
// once on an in-process port on the virtual clock and once on a pseudo-terminal through the real
// serial control and QSerialPort on the real clock (unpaced and paced at 38400 baud, 8N1).
#include <gtest/gtest.h>

#include <algorithm>

#include <QListWidget>
#include <cstdlib>
#include <memory>

#include "common/dcc/dcc_station.h"
#include "common/link/windows/frm_comm.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "tests/common/dcc/railcom_fakes.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/pty_device.h"
#include "tests/support/test_env.h"
#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/dcc_main.h"
#include "tools/devsim/inprocess.h"

namespace {

enum class Transport { InProcess, Pty, PtyPaced };

class Station : public testenv::ContextTest, public ::testing::WithParamInterface<Transport> {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    // The track as devsim's options set it up: locomotives 3 and 1258 (answering re-rail searches
    // with 5 s) and the accessory decoder 3.
    devsim::DccSetup setup;
    ASSERT_TRUE(devsim::parse_dcc_options({"--loco", "3", "--rerail", "1258:5", "--accessory", "3"}, &setup, nullptr));
    dev = setup.device;
    dev->track.loco(3)->decoder.cv[0] = 3;
    if (GetParam() == Transport::InProcess) {
      clock_ = std::make_unique<ticks::VirtualClock>();
      auto bus = std::make_shared<devsim::InProcessBus>();
      dev->answer_delay_ms = 1;
      bus->add("/dev/ttyS0", "USB Serial Port");
      bus->add("/dev/ttyDCC", "Korva Interface", dev);
      serial::set_port_source(bus);
    } else {
      server = testenv::start_pty(dev, tmp(),
                                  testenv::pty_options("ttyDCC", "Korva Interface", GetParam() == Transport::PtyPaced));
      ASSERT_NE(server, nullptr);
      serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
    }
    st = std::make_unique<dcc::Command_Station>();
    st->Log.Sink = [this](const std::string& l) { log.push_back(l); };
    st->Railcom.Fahrpulte = [this] { return std::vector<dcc::RC_Cab*>{&cab}; };
    st->Railcom.Weichen_CV_Read_Antwort[1] = [this](Integer v) { accessory_cv.push_back(v); };
    st->Railcom.RC_Aufgleis = [this](Integer a, Integer t) { rerail.push_back({a, t}); };
  }
  void TearDown() override {
    st.reset();
    serial::set_port_source(nullptr);
    unsetenv("EXTRA_SERIAL_PORTS");
    server.reset();
    clock_.reset();
    ContextTest::TearDown();
  }
  // Waits (up to 3 s) until the device state satisfies cond.
  bool until(const std::function<bool(devsim::DccInterface&)>& cond) {
    ticks::wait_until(
        [&] {
          std::lock_guard<std::recursive_mutex> lock(dev->mutex());
          return cond(*dev);
        },
        300);
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return cond(*dev);
  }

  std::shared_ptr<devsim::DccInterface> dev;
  std::unique_ptr<devsim::PtyServer> server;
  std::unique_ptr<dcc::Command_Station> st;
  std::vector<std::string> log;
  testdcc::FakeCab cab{3};
  std::vector<Integer> accessory_cv;
  std::vector<std::pair<Integer, Integer>> rerail;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

TEST_P(Station, DrivesProgramsReadsAndSearches) {
  dcc::cls_comm& comm = st->Comm;
  ASSERT_TRUE(comm.Find_Lodra_Port_by_Name());
  comm.Connect();
  ASSERT_TRUE(comm.Send_DCC_Active());
  EXPECT_EQ(comm.Zentralentyp, 1);

  // Driving: speed, direction and functions of a short and a long address.
  auto lok = st->DCC_Loklist.Add_Lok(3);
  lok->set_Fahrstufe(40);
  lok->RichtungToggle();
  lok->set_FTaste(0, 1);
  lok->set_FTaste(28, 1);
  st->DCC_Loklist.Add_Lok(1258)->set_Fahrstufe(5);
  EXPECT_TRUE(until([](devsim::DccInterface& d) {
    const devsim::DccLoco& l = *d.track.loco(3);
    return l.speed == 40 && !l.forward && l.f[0] && l.f[28] && d.track.loco(1258)->speed == 5;
  }));

  // CV writes on the main: locomotive byte, accessory byte, accessory bit.
  st->Lok_POM_Queue.Add_CV_Write(3, 29, 6);
  st->Acc_POM_Queue.Add_CV_Write(12, 4, 77);
  st->Acc_POM_Bit_Queue.Add_CV_Write(12, 3, 5, 1);
  EXPECT_TRUE(until([](devsim::DccInterface& d) {
    return d.track.loco(3)->decoder.read_cv(29) == 6 && d.track.accessory(3)->decoder.read_cv(4) == 77 &&
           d.track.accessory(3)->decoder.read_cv(3) == 32;
  }));

  // Reads on the main come back in RailCom.
  for (int i = 0; i < 5; ++i) st->DCC_Aussendung.Add_DCC_to_FIFO(st->DCC_Commands.POM_Read(3, 1, 0));
  st->Railcom.WeichenCVDest = 1;
  st->DCC_Aussendung.Add_DCC_to_FIFO(st->DCC_Commands.Acc_POM_Read(12, 4, 0));
  st->DCC_Aussendung.Add_DCC_to_FIFO(st->DCC_Commands.Cmd_Acc_Basic(13, 1, 1));
  // The decoder's state answers to the refresh packets come in between; the reads are counted.
  auto cv_answers = [this] {
    std::vector<std::string> out;
    for (const auto& c : cab.calls)
      if (c.rfind("RC_POM_CV", 0) == 0) out.push_back(c);
    return out;
  };
  ticks::wait_until([&] { return cv_answers().size() >= 5 && !accessory_cv.empty(); }, 300);
  EXPECT_EQ(cv_answers(), std::vector<std::string>(5, "RC_POM_CV 3"));
  EXPECT_NE(std::find(cab.calls.begin(), cab.calls.end(), "RC_Spannung 160"), cab.calls.end());
  EXPECT_EQ(accessory_cv, (std::vector<Integer>{77}));
  EXPECT_TRUE(until([](devsim::DccInterface& d) { return d.track.accessory(3)->outputs[3]; }));

  // Re-rail search: the configured locomotive answers within the search second.
  st->Aufgleissuche(true);
  ticks::wait_until([&] { return !rerail.empty(); }, 300);
  ASSERT_FALSE(rerail.empty());
  EXPECT_EQ(rerail.front(), (std::pair<Integer, Integer>{1258, 5}));
  ticks::wait_until([&] { return !st->Railcom.Search_active; }, 200);
  EXPECT_FALSE(st->Railcom.Search_active);
  const std::size_t answers = rerail.size();
  dev->send_line("sendbidi b0000 00 00 A3 A3 A5 C9 AC A6");
  ticks::wait_ticks(10);
  EXPECT_EQ(rerail.size(), answers);

  comm.Close_Com_Port();
  EXPECT_FALSE(comm.MSComm1.PortOpen());
  // On the paced line the RESET may still be under way when a late packet answer ends its wait.
  EXPECT_TRUE(until([](devsim::DccInterface& d) { return d.commands().back() == "RESET" && !d.track_on(); }));
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->bad_packets(), 0);
}

TEST_P(Station, TheLinkClosesItselfWhenTheDeviceDisappears) {
  dcc::cls_comm& comm = st->Comm;
  bool announced_off = false;
  comm.On_Send_DCC_Active = [&](bool on) { announced_off = !on; };
  ASSERT_TRUE(comm.Find_Lodra_Port_by_Name());
  comm.Connect();
  ASSERT_TRUE(comm.Send_DCC_Active());
  ticks::wait_ticks(10);
  if (server) {
    server->vanish();
  } else {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    dev->vanish_after = dev->answers();
  }
  ticks::wait_until([&] { return !comm.Send_DCC_Active(); }, 300);
  EXPECT_FALSE(comm.Send_DCC_Active());
  EXPECT_TRUE(announced_off);
  EXPECT_EQ(comm.Status, 0);
  EXPECT_EQ(log.back(), "Close COM Port");
}

// Only the paced line delivers every answer byte by byte.
class PacedStation : public Station {};

TEST_P(PacedStation, TheLinkKeepsPaceWithTheDevice) {
  // On the paced line the answers, RailCom lines too, arrive byte by byte; the link sends one packet
  // per answer line (and per timer tick), not one per byte, so every read on the main is answered.
  dcc::cls_comm& comm = st->Comm;
  ASSERT_TRUE(comm.Find_Lodra_Port_by_Name());
  comm.Connect();
  ASSERT_TRUE(comm.Send_DCC_Active());
  ticks::wait_ticks(150);
  for (int i = 0; i < 30; ++i) st->DCC_Aussendung.Add_DCC_to_FIFO(st->DCC_Commands.POM_Read(3, 1, 0));
  ticks::wait_until([&] { return cab.calls.size() >= 30; }, 300);
  EXPECT_EQ(cab.calls.size(), 30u);
  EXPECT_TRUE(comm.Send_DCC_Active());
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->bad_packets(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, Station,
                         ::testing::Values(Transport::InProcess, Transport::Pty, Transport::PtyPaced),
                         [](const auto& i) {
                           return std::string(i.param == Transport::InProcess ? "InProcess"
                                              : i.param == Transport::Pty     ? "Pty"
                                                                              : "PtyPaced");
                         });
INSTANTIATE_TEST_SUITE_P(Line, PacedStation, ::testing::Values(Transport::PtyPaced));

// The update-device search's probe finds the interface as a device of the newer kind.
class DccSearch : public testenv::ContextTest {
 protected:
  void TearDown() override {
    serial::set_port_source(nullptr);
    unsetenv("EXTRA_SERIAL_PORTS");
    ContextTest::TearDown();
  }
};

TEST_F(DccSearch, TheUpdateDeviceProbeMarksTheInterfaceAsALodra) {
  Fill_Strings();
  serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
  auto d = std::make_shared<devsim::DccInterface>("lodra");
  auto s = testenv::start_pty(d, tmp(), testenv::pty_options("ttySIM", "USB Serial Port"));
  ASSERT_NE(s, nullptr);
  frm_comm w;
  w.Autoclose = true;
  w.show();
  ticks::wait_until([&] { return !w.isVisible(); }, 300);
  ASSERT_EQ(w.List1->count(), 1);
  EXPECT_EQ(w.List1->item(0)->text().toStdString(), s->link_path() + " - Lodra/Palo3");
  std::lock_guard<std::recursive_mutex> lock(d->mutex());
  EXPECT_EQ(d->mode(), devsim::UpdateDevice::Mode::Update);
}

}  // namespace
