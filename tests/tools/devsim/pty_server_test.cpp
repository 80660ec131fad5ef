// The simulator on a pseudo-terminal, reached through the serial control and QSerialPort.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "tests/support/test_env.h"
#include "tools/devsim/pty_server.h"
#include "tools/devsim/update_device.h"
#include "tests/support/pty_device.h"

namespace {

class Pty : public testenv::ContextTest {
 protected:
  void TearDown() override {
    port.set_PortOpen(false);
    server.reset();
    unsetenv("EXTRA_SERIAL_PORTS");
    ContextTest::TearDown();
  }
  void serve(devsim::DeviceKind kind, bool paced = false) {
    dev = std::make_shared<devsim::UpdateDevice>(kind);
    server = testenv::start_pty(dev, tmp(), testenv::pty_options("ttyDEVSIM", "Korva Test", paced));
    ASSERT_NE(server, nullptr);
    port.set_Settings("38400,N,8,2");
    port.set_CommPort(server->link_path());
    ASSERT_TRUE(port.set_PortOpen(true)) << port.LastError();
  }
  // Waits (real clock) until n bytes wait at the port; the bound is for a busy machine.
  bool await(int n, int ticks10 = 1000) {
    return ticks::wait_until([&] { return port.InBufferCount() >= n; }, ticks10) == ticks::WaitEnd::Condition;
  }
  std::shared_ptr<devsim::UpdateDevice> dev;
  std::unique_ptr<devsim::PtyServer> server;
  serial::SerialControl port;
};

TEST_F(Pty, ThePortIsListedAndAnswersTextCommands) {
  serve(devsim::DeviceKind::Lodra);
  EXPECT_EQ(server->extra_ports_entry(), server->link_path() + "=Korva Test");
  EXPECT_EQ(*port.CommName(), "Korva Test");
  EXPECT_EQ(server->pty_path().rfind("/dev/pts/", 0), 0u);
  port.Output(std::string("\rWFXFT_ARM\r"));
  ASSERT_TRUE(await(3));
  EXPECT_EQ(port.InputText(), "OK\r");
  std::lock_guard<std::recursive_mutex> lock(dev->mutex());
  EXPECT_EQ(dev->mode(), devsim::UpdateDevice::Mode::Update);
}

TEST_F(Pty, AFixedLinkStaysTheSameAcrossRestartsAndIsNeverTakenFromARunningSimulator) {
  const std::string link = tmp() + "update-lodra";
  auto start = [&](const std::string& description) {
    auto o = testenv::pty_options("", description);
    o.link = link;
    auto s = std::make_unique<devsim::PtyServer>(std::make_shared<devsim::UpdateDevice>(devsim::DeviceKind::Lodra), o);
    std::string error;
    return s->start(&error) ? std::move(s) : nullptr;
  };
  auto first = start("Korva \"Lodra\" $HOME");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->link_path(), link);
  EXPECT_EQ(first->extra_ports_line(), "EXTRA_SERIAL_PORTS=\"" + link + "=Korva \\\"Lodra\\\" \\$HOME\"");
  const std::string first_pty = first->pty_path();
  EXPECT_EQ(start("second"), nullptr);  // the running simulator keeps its link
  EXPECT_TRUE(serial::same_port(link, first_pty));

  first.reset();  // ended (a link left by a simulator that was killed is replaced as well)
  ASSERT_EQ(::symlink("/dev/pts/nothing", link.c_str()), 0);
  auto again = start("Korva Lodra");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(serial::same_port(link, again->pty_path()));
  again.reset();

  testenv::write_file(link, "mine");  // never replaced: it is no link
  EXPECT_EQ(start("Korva Lodra"), nullptr);
  EXPECT_EQ(testenv::read_file(link), "mine");
}

TEST_F(Pty, TheDefaultLinkLiesInThePrivateRuntimeFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string before = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", tmp().substr(0, tmp().size() - 1).c_str(), 1);
  const std::string link = devsim::default_link_path("update", "palo3");
  if (saved) setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(link, tmp() + "devsim/update-palo3");
  struct stat st {};
  ASSERT_EQ(::stat((tmp() + "devsim").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Pty, TheLinePulseTravelsBesideThePty) {
  serve(devsim::DeviceKind::Updra);
  port.set_RTSEnable(false);
  port.set_RTSEnable(true);
  port.set_RTSEnable(false);
  ASSERT_TRUE(await(1));
  EXPECT_EQ(port.InputBytes(), std::vector<std::uint8_t>{0x40});
}

TEST_F(Pty, AVanishedDeviceClosesThePortAndLeavesTheList) {
  serve(devsim::DeviceKind::Lodra);
  server->vanish();
  ticks::wait_until([&] { return !port.PortOpen(); }, 100);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(port.Output(std::string("RESET\r")));
  EXPECT_EQ(*serial::port_description(server->link_path()), "");
}

TEST_F(Pty, PacingHoldsBytesToTheLineRate) {
  serve(devsim::DeviceKind::Lodra, true);
  const int n = 350;  // about 100 ms at 38400 baud, 11 bits per byte
  const std::int64_t byte_ns = server->byte_ns();
  const auto t0 = std::chrono::steady_clock::now();
  auto since_ns = [&] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
  };
  server->send(devsim::Bytes(n, 0x55));
  // At every look no more bytes have arrived than the line could have carried by then; a busy
  // machine can only make them later, never earlier.
  int most_early = 0;
  ASSERT_TRUE(ticks::wait_until([&] {
    const int arrived = port.InBufferCount();
    most_early = std::max<int>(most_early, arrived - static_cast<int>(since_ns() / byte_ns));
    return arrived >= n;
  }, 1000) == ticks::WaitEnd::Condition);
  EXPECT_LE(most_early, 0);
  const double ms = since_ns() / 1e6;
  const double line_ms = n * 11 * 1000.0 / 38400;
  EXPECT_GE(ms, line_ms);
  // Late only by how long the machine keeps the threads waiting, not by a byte time more per
  // byte (the pacer catches up after a delay instead of carrying it along).
  EXPECT_LT(ms, line_ms + 2000);
}

}  // namespace
