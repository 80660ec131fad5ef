/*
 * Gives each link test a fresh context, a virtual clock and an in-process bus of simulated ports,
 * and makes the serial layer take its ports from that bus. add_device puts a simulated update
 * device on the bus under a path and returns it so the test can steer it. TearDown undoes SetUp in
 * reverse order, detaching the port source before the bus is released.
 */
#pragma once
// Ground of the link tests: a fresh program context, the virtual clock and a bus of simulated
// ports that replaces the machine's ports.

#include <memory>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tests/support/test_env.h"
#include "tools/devsim/inprocess.h"
#include "tools/devsim/update_device.h"

class LinkTest : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    clock_ = std::make_unique<ticks::VirtualClock>();
    bus = std::make_shared<devsim::InProcessBus>();
    serial::set_port_source(bus);
  }
  void TearDown() override {
    serial::set_port_source(nullptr);
    bus.reset();
    clock_.reset();
    ContextTest::TearDown();
  }

  std::shared_ptr<devsim::UpdateDevice> add_device(const std::string& path, devsim::DeviceKind kind,
                                                   const std::string& description = "USB Serial Port",
                                                   devsim::PortOptions opt = {}) {
    auto d = std::make_shared<devsim::UpdateDevice>(kind);
    bus->add(path, description, d, opt);
    return d;
  }

  std::int64_t now() const { return ticks::now_ms(); }

  std::shared_ptr<devsim::InProcessBus> bus;

 private:
  std::unique_ptr<ticks::VirtualClock> clock_;
};
