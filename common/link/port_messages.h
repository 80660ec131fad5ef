#pragma once
// What the link windows say when a serial port does not open: the port and the reason in the
// user's language, and for a refused permission what the user can do about it. A program whose
// language has no texts of our own (a fourth language of the flasher) gets the English ones.

#include <string>
#include <vector>

#include "common/platform/serial_control.h"

namespace devlink {

std::vector<std::string> port_open_failure_lines(const std::string& port, const serial::OpenError& error);

}  // namespace devlink
