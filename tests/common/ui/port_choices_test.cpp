// The serial ports as the settings dialogs list them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "common/ui/port_choices.h"
#include "tests/support/test_env.h"

namespace {

class PortChoices : public testenv::ContextTest {
 protected:
  // Two entries lack a description, one empty and one nullopt, so both forms of a missing
  // description are covered.
  std::vector<serial::PortInfo> ports{{"/dev/ttyS0", ""},
                                      {"/dev/serial/by-id/usb-Korva_Lodra-if00", "Korva Lodra"},
                                      {"/dev/rfcomm0", "USB Bluetooth link"},
                                      {"/dev/ttyACM1", "Palo3 cab"},
                                      {"/dev/ttyS1", std::nullopt}};
};

TEST_F(PortChoices, PortsByNameOrPathThenTheAbsentStoredPort) {
  // Each port is captioned by its description, or by its path when that is empty or absent; the
  // stored path not among them is added last with Present false.
  const auto list = ui::Port_Choices(ports, "/dev/ttyUSB9");
  ASSERT_EQ(list.size(), 6u);
  const char* captions[] = {"/dev/ttyS0", "Korva Lodra", "USB Bluetooth link", "Palo3 cab", "/dev/ttyS1", "/dev/ttyUSB9"};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Caption, captions[i]) << i;
    EXPECT_EQ(list[i].Present, i < 5) << i;
  }
  EXPECT_EQ(list[1].Path, "/dev/serial/by-id/usb-Korva_Lodra-if00");
  EXPECT_EQ(list[3].Description, "Palo3 cab");
  EXPECT_EQ(list[5].Path, "/dev/ttyUSB9");
  EXPECT_EQ(list[5].Description, "");
}

TEST_F(PortChoices, AStoredPortThatIsListedOrEmptyAddsNothing) {
  // A stored path already listed, or an empty one, adds no entry.
  EXPECT_EQ(ui::Port_Choices(ports, "/dev/ttyACM1").size(), 5u);
  EXPECT_EQ(ui::Port_Choices(ports, "").size(), 5u);
  EXPECT_EQ(ui::Port_Choices({}, "").size(), 0u);
}

TEST_F(PortChoices, APortIsFoundByAnyOfItsNames) {
  // The list names the device by a link; the settings still hold its plain node.
  const std::string node = tmp() + "ttyUSB0", link = tmp() + "usb-Korva_Lodra-if00";
  testenv::write_file(node, "");
  // The link points at the node, so both name one device.
  ASSERT_EQ(::symlink(node.c_str(), link.c_str()), 0);
  auto list = ui::Port_Choices({{"/dev/ttyS0", ""}, {link, "Korva Lodra"}}, node);
  ASSERT_EQ(list.size(), 2u);
  // Either name finds the link's entry at 1; an unknown or empty path gives −1.
  EXPECT_EQ(ui::Port_Choice_Index(list, node), 1);
  EXPECT_EQ(ui::Port_Choice_Index(list, link), 1);
  EXPECT_EQ(ui::Port_Choice_Index(list, "/dev/ttyS0"), 0);
  EXPECT_EQ(ui::Port_Choice_Index(list, "/dev/ttyS9"), -1);
  EXPECT_EQ(ui::Port_Choice_Index(list, ""), -1);
  // Ensure_Port_Choice adds a missing path once and returns its index, 2 both times; an empty path
  // adds nothing and gives −1, leaving three entries.
  EXPECT_EQ(ui::Ensure_Port_Choice(list, "/dev/ttyS9"), 2);
  EXPECT_EQ(ui::Ensure_Port_Choice(list, "/dev/ttyS9"), 2);
  EXPECT_EQ(ui::Ensure_Port_Choice(list, ""), -1);
  EXPECT_EQ(list.size(), 3u);
}

}  // namespace
