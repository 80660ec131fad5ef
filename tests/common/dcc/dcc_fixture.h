#pragma once
// Ground of the link tests: a fresh program context, the virtual clock, the command station and a
// simulated DCC interface on a bus of in-process ports.

#include <memory>
#include <string>
#include <vector>

#include "common/dcc/dcc_station.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"
#include "tests/support/test_env.h"
#include "tools/devsim/dcc_interface.h"
#include "tools/devsim/inprocess.h"

class DccLinkTest : public testenv::ContextTest {
 protected:
  static constexpr const char* kPort = "/dev/ttyDCC";

  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
    dev = std::make_shared<devsim::DccInterface>("lodra");
    bus->add(kPort, "Korva Interface", dev);
    st = std::make_unique<dcc::Command_Station>();
    st->Log.Sink = [this](const std::string& l) { log.push_back(l); };
    st->Comm.On_Send_DCC_Active = [this](bool on) { announced.push_back(on); };
    st->Comm.DCC_Comport = kPort;
  }
  void TearDown() override {
    st.reset();
    serial::set_port_source(nullptr);
    bus.reset();
    clock_.reset();
    ContextTest::TearDown();
  }

  dcc::cls_comm& comm() { return st->Comm; }
  void run_for(std::int64_t ms) { clock_->advance(ms); }
  std::int64_t now() const { return ticks::now_ms(); }
  // Connects and checks that the output runs.
  void connect() {
    comm().Connect();
    ASSERT_TRUE(comm().Send_DCC_Active());
  }

  std::shared_ptr<devsim::InProcessBus> bus;
  std::shared_ptr<devsim::DccInterface> dev;
  std::unique_ptr<dcc::Command_Station> st;
  std::vector<std::string> log;
  std::vector<bool> announced;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};
