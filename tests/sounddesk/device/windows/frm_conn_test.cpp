// The interface window's link: port search, identification, track output and close, against the
// simulated interface on an in-process port (virtual clock) and on a pseudo-terminal through the
// real serial control (real clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "sounddesk/device/windows/frm_conn.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/extra_ports_only.h"
#include "tests/support/pty_device.h"
#include "tools/devsim/dcc_main.h"
#include "tools/devsim/inprocess.h"

namespace frm_conn_test {

enum class Transport { InProcess, Pty };

class ConnBase : public sdtest::SounddeskTest {
 protected:
  // The interface as devsim's options make it.
  void make_device(const std::vector<std::string>& options) {
    devsim::DccSetup setup;
    std::string error;
    ASSERT_TRUE(devsim::parse_dcc_options(options, &setup, &error)) << error;
    dev = setup.device;
  }
  // On in-process ports: an ordinary port, the interface, and a second port of the same name.
  void serve_in_process() {
    clock_ = std::make_unique<ticks::VirtualClock>();
    dev->answer_delay_ms = 1;
    bus = std::make_shared<devsim::InProcessBus>();
    bus->add("/dev/ttyS0", "USB Serial Port");
    bus->add("/dev/ttyDCC", "Korva Interface", dev);
    bus->add("/dev/ttyDCC2", "KORVA INTERFACE 2");
    serial::set_port_source(bus);
  }
  void serve_pty() {
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyDCC", "Korva Interface"));
    ASSERT_NE(server, nullptr);
    serial::set_port_source(std::make_shared<testenv::ExtraPortsOnly>());
  }
  void open_window() {
    w = std::make_unique<sounddesk::frm_conn>();
    w->Log.Sink = [this](const std::string& l) { log.push_back(l); };
  }
  void TearDown() override {
    w.reset();
    serial::set_port_source(nullptr);
    unsetenv("EXTRA_SERIAL_PORTS");
    server.reset();
    bus.reset();
    clock_.reset();
    SounddeskTest::TearDown();
  }
  bool track_on() {
    std::lock_guard<std::recursive_mutex> lock(dev->mutex());
    return dev->track_on();
  }

  std::shared_ptr<devsim::DccInterface> dev;
  std::shared_ptr<devsim::InProcessBus> bus;
  std::unique_ptr<devsim::PtyServer> server;
  std::unique_ptr<sounddesk::frm_conn> w;
  std::vector<std::string> log;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};

class ConnLink : public ConnBase, public ::testing::WithParamInterface<Transport> {
 protected:
  void SetUp() override {
    ConnBase::SetUp();
    make_device({"--kind", "lodra", "--version", "1.12.3", "--revision", "B"});
    if (GetParam() == Transport::InProcess) serve_in_process();
    else serve_pty();
    open_window();
  }
};

// Search, connect, output on and off, close: the states, the device's track and the trace.
TEST_P(ConnLink, ConnectsSwitchesAndCloses) {
  ASSERT_TRUE(w->Find_Lodra_Port_by_Name());
  const std::string port = c().Interface_Comport;
  ASSERT_GE(port.size(), 7u);
  EXPECT_EQ(port.substr(port.size() - 7), "/ttyDCC") << port;
  EXPECT_EQ(w->Status(), 0);
  w->Connect();
  EXPECT_EQ(w->Status(), 3);
  EXPECT_EQ(w->Zentralentyp(), 1);
  EXPECT_EQ(w->Zentralenname(), "Lodra");
  EXPECT_EQ(w->VersionStr(), "1.12.3");
  EXPECT_EQ((std::vector<int>{w->Version1(), w->Version2(), w->Version3()}), (std::vector<int>{1, 12, 3}));
  EXPECT_EQ(w->Revision(), "B");
  EXPECT_TRUE(w->MSComm1().PortOpen());
  EXPECT_EQ(w->Send_DCC_Active(), vb::False) << "Connect leaves the output off";
  EXPECT_FALSE(track_on());
  EXPECT_EQ(log, (std::vector<std::string>{"Korva Interface found on COM" + port, "Open Com" + port, "COM Port open",
                                           "RESET", "PING", "Lodra Rev.B Version 1.12.3 gefunden"}));

  log.clear();
  EXPECT_TRUE(w->Send_DCC_EIN());
  EXPECT_EQ(w->Status(), 5);
  EXPECT_EQ(w->Send_DCC_Active(), vb::True);
  EXPECT_TRUE(w->DCC_Timer_Running());
  EXPECT_EQ(w->DCC_Timer_Interval(), 50);
  EXPECT_TRUE(track_on());
  w->Send_DCC_AUS();
  EXPECT_EQ(w->Status(), 7);
  w->Close_Com_Port();
  EXPECT_EQ(w->Status(), 0);
  EXPECT_EQ(w->Send_DCC_Active(), vb::False);
  EXPECT_FALSE(w->MSComm1().PortOpen());
  EXPECT_FALSE(w->DCC_Timer_Running());
  EXPECT_FALSE(track_on());
  EXPECT_EQ(log, (std::vector<std::string>{"DCC_EIN", "OK", "DCC_AUS", "RESET", "OK", "Close COM Port"}));
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->packets(), 0) << "the window sends no packets";
}

// No "OK" to "DCC_EIN": the port is closed and the trace says so.
TEST_P(ConnLink, UnansweredDccEinClosesThePort) {
  dev->add_fault(devsim::Fault::drop("ok"));
  ASSERT_TRUE(w->Find_Lodra_Port_by_Name());
  w->Connect();
  log.clear();
  EXPECT_FALSE(w->Send_DCC_EIN());
  EXPECT_FALSE(w->MSComm1().PortOpen());
  EXPECT_FALSE(w->DCC_Timer_Running());
  EXPECT_EQ(w->Send_DCC_Active(), vb::False);
  EXPECT_EQ(w->Status(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"DCC_EIN", "Keine Antwort"}));
}

INSTANTIATE_TEST_SUITE_P(Transports, ConnLink, ::testing::Values(Transport::InProcess, Transport::Pty),
                         [](const auto& i) { return i.param == Transport::Pty ? std::string("Pty") : "InProcess"; });

// PING answers: the device's name and version as the window reads them.
struct PingCase {
  const char* name;
  const char* kind;
  const char* version;
  Long typ;
  const char* shown_name;
  std::vector<int> parts;
};

class ConnPing : public ConnBase, public ::testing::WithParamInterface<PingCase> {};

TEST_P(ConnPing, ReadsTheAnswer) {
  const PingCase& p = GetParam();
  make_device({"--kind", p.kind, "--version", p.version});
  serve_in_process();
  open_window();
  c().Interface_Comport = "/dev/ttyDCC";
  w->Connect();
  EXPECT_EQ(w->Status(), 3);
  EXPECT_EQ(w->Zentralentyp(), p.typ);
  EXPECT_EQ(w->Zentralenname(), p.shown_name);
  EXPECT_EQ(w->VersionStr(), p.version);
  EXPECT_EQ((std::vector<int>{w->Version1(), w->Version2(), w->Version3()}), p.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConnPing,
    ::testing::Values(PingCase{"lodra_two_parts", "lodra", "1.2", 1, "Lodra", {1, 2, 0}},
                      PingCase{"wenda", "wenda", "2.0.17", 2, "Wenda", {2, 0, 17}},
                      PingCase{"other_name", "Blue", "3.4.5", 0, "", {3, 4, 5}},
                      // A part that does not fit 16 bits or is no number gives 0, not an error.
                      PingCase{"beyond_16_bits", "lodra", "70000.32768.32767", 1, "Lodra", {0, 0, 32767}},
                      PingCase{"letters", "lodra", "x.1.beta", 1, "Lodra", {0, 1, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

class ConnLines : public ConnBase {
 protected:
  void SetUp() override {
    ConnBase::SetUp();
    make_device({"--kind", "lodra"});
    serve_in_process();
    open_window();
  }
};

// "OK" while a PING waits is an unknown device's answer; elsewhere it changes nothing.
TEST_F(ConnLines, OkAnswersAPingAsAnUnknownDevice) {
  w->Send_PING();  // the port is closed: the command goes nowhere
  EXPECT_EQ(w->Status(), 2);
  w->RX_Command("OK");
  EXPECT_EQ(w->Status(), 3);
  EXPECT_EQ(w->Zentralentyp(), 0);
  w->RX_Command("OK");
  EXPECT_EQ(w->Status(), 3);
}

// The device's packet and RailCom replies are not read.
TEST_F(ConnLines, PacketRepliesAreIgnored) {
  c().Interface_Comport = "/dev/ttyDCC";
  w->Connect();
  w->RX_Command("senddcc B1F");
  EXPECT_EQ(w->DCC_Fill(), 0);
  EXPECT_EQ(w->Status(), 3);
}

// No port of the interface's name: the trace says so and the chosen port stays.
TEST_F(ConnLines, SearchWithoutTheInterface) {
  bus = std::make_shared<devsim::InProcessBus>();
  bus->add("/dev/ttyS0", "USB Serial Port");
  serial::set_port_source(bus);
  c().Interface_Comport = "/dev/ttyOLD";
  EXPECT_FALSE(w->Find_Lodra_Port_by_Name());
  EXPECT_EQ(c().Interface_Comport, "/dev/ttyOLD");
  EXPECT_EQ(log, std::vector<std::string>{"Korva Interface not found"});
  log.clear();
  w->set_Abbruch(vb::True);
  EXPECT_FALSE(w->Find_Lodra_Port_by_Name());
  EXPECT_TRUE(log.empty());
}

// A port that cannot be opened: Connect sends nothing.
TEST_F(ConnLines, UnopenablePortStopsConnect) {
  c().Interface_Comport = "/dev/ttyNONE";
  w->Connect();
  EXPECT_EQ(w->Status(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"Open COM Error"});
}

// Abbruch during Connect closes the port again without trace lines of the close.
TEST_F(ConnLines, AbortedConnectCloses) {
  c().Interface_Comport = "/dev/ttyDCC";
  w->set_Abbruch(vb::True);
  w->Connect();
  EXPECT_EQ(w->Status(), 0);
  EXPECT_FALSE(w->MSComm1().PortOpen());
  EXPECT_EQ(std::count(log.begin(), log.end(), "Close COM Port"), 0);
}

}  // namespace frm_conn_test
