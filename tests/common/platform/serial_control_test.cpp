#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

}  // namespace
