// What the link windows say about a serial port that does not open.
#include <gtest/gtest.h>

#include "common/link/port_messages.h"
#include "tests/support/test_env.h"

namespace {

using serial::OpenFailure;

class PortMessages : public testenv::ContextTest {};

TEST_F(PortMessages, ThePortAndTheReasonInTheUsersLanguage) {
  struct Case {
    int lang;
    OpenFailure reason;
    std::vector<std::string> lines;
  };
  const std::string p = "/dev/ttyS0";
  const Case cases[] = {
      {0, OpenFailure::NotFound, {"Die Schnittstelle /dev/ttyS0 kann nicht geöffnet werden: Gerät nicht vorhanden."}},
      {0, OpenFailure::Busy,
       {"Die Schnittstelle /dev/ttyS0 kann nicht geöffnet werden: belegt, ein anderes Programm benutzt die Schnittstelle."}},
      {1, OpenFailure::PermissionDenied,
       {"The port /dev/ttyS0 cannot be opened: permission denied.",
        "The user must be a member of the group \"dialout\" (sudo usermod -aG dialout $USER, then log in again)."}},
      {2, OpenFailure::PermissionDenied,
       {"Le port /dev/ttyS0 ne peut pas être ouvert : accès refusé.",
        "L'utilisateur doit être membre du groupe « dialout » (sudo usermod -aG dialout $USER, puis se reconnecter)."}},
      {1, OpenFailure::Other, {"The port /dev/ttyS0 cannot be opened: Input/output error."}},
      {2, OpenFailure::NoPort, {"Aucun port choisi."}},
      // A fourth language of the flasher has no texts of our own: English.
      {3, OpenFailure::NotFound, {"The port /dev/ttyS0 cannot be opened: no such device."}},
  };
  for (const Case& k : cases) {
    common_ctx().Sprache = static_cast<Integer>(k.lang);
    EXPECT_EQ(devlink::port_open_failure_lines(p, serial::OpenError{k.reason, "Input/output error"}), k.lines)
        << k.lang << " " << static_cast<int>(k.reason);
  }
  common_ctx().Sprache = 0;
  EXPECT_EQ(devlink::port_open_failure_lines("", serial::OpenError{OpenFailure::Other, "x"}),
            std::vector<std::string>{"Keine Schnittstelle gewählt."});
}

// In a program that names where its port is chosen, no port or one that is not there also says
// where to choose another; a busy or refused port keeps its own hint.
TEST_F(PortMessages, NoPortOrAMissingOneNamesWhereToChooseAnother) {
  common_ctx().Sprache = 0;
  common_ctx().Port_Choice_Place = [] { return std::string("Einstellungen → Optionen"); };
  const std::string choose = devlink::link_message("link_port_choice", {"Einstellungen → Optionen"});
  ASSERT_NE(choose.find("Einstellungen → Optionen"), std::string::npos);
  const std::string p = "/dev/ttyUSB7";
  EXPECT_EQ(devlink::port_open_failure_lines(p, {OpenFailure::NotFound, ""}),
            (std::vector<std::string>{"Die Schnittstelle /dev/ttyUSB7 kann nicht geöffnet werden: Gerät nicht vorhanden.",
                                      choose}));
  EXPECT_EQ(devlink::port_open_failure_lines("", {OpenFailure::NoPort, ""}),
            (std::vector<std::string>{"Keine Schnittstelle gewählt.", choose}));
  EXPECT_EQ(devlink::port_open_failure_lines(p, {OpenFailure::Busy, ""}).size(), 1u);
  EXPECT_EQ(devlink::port_open_failure_lines(p, {OpenFailure::PermissionDenied, ""}).size(), 2u);
}

}  // namespace
