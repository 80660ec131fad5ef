#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/serial_control.h"
#include "tests/support/test_env.h"

namespace {

struct SettingsCase {
  const char* text;
  bool valid;
  int baud;
  char parity;
  int data;
  double stop;
};
class Settings : public ::testing::TestWithParam<SettingsCase> {};
TEST_P(Settings, Parse) {
  auto s = serial::parse_settings(GetParam().text);
  ASSERT_EQ(s.has_value(), GetParam().valid);
  if (!s) return;
  EXPECT_EQ(s->baud, GetParam().baud);
  EXPECT_EQ(s->parity, GetParam().parity);
  EXPECT_EQ(s->data_bits, GetParam().data);
  EXPECT_EQ(s->stop_bits, GetParam().stop);
}
INSTANTIATE_TEST_SUITE_P(Texts, Settings,
                         ::testing::Values(SettingsCase{"38400,N,8,2", true, 38400, 'N', 8, 2},
                                           SettingsCase{"38400,N,8,1", true, 38400, 'N', 8, 1},
                                           SettingsCase{"9600,e,7,1.5", true, 9600, 'E', 7, 1.5},
                                           SettingsCase{"38400,N,8", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,X,8,1", false, 0, 0, 0, 0},
                                           SettingsCase{"fast,N,8,1", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,N,9,1", false, 0, 0, 0, 0},
                                           SettingsCase{"38400,N,8,3", false, 0, 0, 0, 0}));

TEST(ExtraPorts, EntriesArePathEqualsDescriptionSeparatedBySemicolons) {
  auto e = serial::parse_extra_ports("/tmp/a=Korva Lodra;;/tmp/b=USB = Serial;/tmp/c");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].path, "/tmp/a");
  EXPECT_EQ(*e[0].description, "Korva Lodra");
  EXPECT_EQ(*e[1].description, "USB = Serial");
  EXPECT_EQ(*e[2].description, "/tmp/c");
}

class SystemPorts : public testenv::ContextTest {
 protected:
  void TearDown() override {
    unsetenv("EXTRA_SERIAL_PORTS");
    ContextTest::TearDown();
  }
};

TEST_F(SystemPorts, ExtraPortsFollowTheMachinesPortsInTheirOrderAndOnlyWhenTheyExist) {
  std::string b = tmp() + "portB", a = tmp() + "portA", gone = tmp() + "gone";
  std::ofstream(b).put('x');
  std::ofstream(a).put('x');
  setenv("EXTRA_SERIAL_PORTS", (b + "=Second;" + gone + "=Missing;" + a + "=First").c_str(), 1);
  auto ports = serial::list_ports();
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports[ports.size() - 2].path, b);
  EXPECT_EQ(ports.back().path, a);
  EXPECT_EQ(*serial::port_description(a), "First");
  EXPECT_EQ(*serial::port_description(gone), "");
  // The machine's own ports come first, sorted by path.
  for (std::size_t i = 1; i + 2 < ports.size(); ++i) EXPECT_LT(ports[i - 1].path, ports[i].path);
}

TEST_F(SystemPorts, AClosedOrMissingPortRefusesIOWithoutCrashing) {
  serial::SerialControl c;
  EXPECT_FALSE(c.set_Settings("38400,N,8"));
  EXPECT_EQ(c.Settings(), "9600,N,8,1");
  EXPECT_TRUE(c.set_Settings("38400,N,8,2"));
  EXPECT_FALSE(c.Output(std::string("WFXFT_ARM\r")));
  EXPECT_EQ(c.InBufferCount(), 0);
  EXPECT_TRUE(c.InputBytes().empty());
  c.set_CommPort(tmp() + "nothing");
  EXPECT_EQ(*c.CommName(), "");
  EXPECT_FALSE(c.set_PortOpen(true));
  EXPECT_FALSE(c.LastError().empty());
  EXPECT_FALSE(c.PortOpen());
  EXPECT_TRUE(c.set_RTSEnable(true));  // kept for the next opening
  EXPECT_TRUE(c.RTSEnable());
}

// A port whose answer comes back while the receive handler is still busy with the one before: the
// new bytes turn up when the control asks for the count after the handler read everything, and
// their arrival notice comes while the receive event still runs.
class QuickAnswers : public serial::PortSource {
 public:
  std::vector<serial::PortInfo> list() override { return {serial::PortInfo{"/sim/quick", std::string("Quick")}}; }
  std::unique_ptr<serial::Endpoint> open(const std::string&, const serial::LineSettings&, std::string*) override {
    auto h = std::make_unique<Handle>(this);
    current = h.get();
    return h;
  }

  serial::Endpoint* current = nullptr;
  std::vector<std::uint8_t> rx;
  std::vector<std::vector<std::uint8_t>> later;

 private:
  struct Handle : serial::Endpoint {
    explicit Handle(QuickAnswers* q) : p(q) {}
    std::size_t available() override {
      if (p->rx.empty() && !p->later.empty()) {
        p->rx = p->later.front();
        p->later.erase(p->later.begin());
        if (on_data) on_data();
      }
      return p->rx.size();
    }
    std::vector<std::uint8_t> read(std::size_t) override { return std::exchange(p->rx, {}); }
    bool write(const std::vector<std::uint8_t>&) override { return true; }
    bool drain() override { return true; }
    void clear_input() override { p->rx.clear(); }
    bool set_rts(bool) override { return true; }
    bool set_dtr(bool) override { return true; }
    bool set_flow_control(bool) override { return true; }
    bool apply(const serial::LineSettings&) override { return true; }
    bool is_open() const override { return true; }
    void close() override {}
    QuickAnswers* p;
  };
};

TEST(SerialReceive, BytesArrivingWhileTheHandlerReadsRaiseTheEventAgain) {
  auto port = std::make_shared<QuickAnswers>();
  serial::set_port_source(port);
  {
    serial::SerialControl c;
    c.set_CommPort("/sim/quick");
    c.set_RThreshold(1);
    ASSERT_TRUE(c.set_PortOpen(true));
    std::vector<std::string> got;
    c.OnComm = [&] { got.push_back(c.InputText()); };
    port->rx = {'O', 'K', '\r'};
    port->later = {{'O', 'K', '\r'}, {'N', 'O', '\r'}};  // the same count as the first answer, then another
    port->current->on_data();
    EXPECT_EQ(got, (std::vector<std::string>{"OK\r", "OK\r", "NO\r"}));
    // A handler that reads nothing ends the event.
    port->rx = {'X'};
    int calls = 0;
    c.OnComm = [&] { ++calls; };
    port->current->on_data();
    EXPECT_EQ(calls, 1);
  }
  serial::set_port_source(nullptr);
}

}  // namespace
