/*
 * Constructs the CV window's transport on the tick link, with Abbruch_Anf as its abort flag, and
 * opens the serial port, logging each failure line.
 */
#include "common/link/update_transport.h"

#include "common/link/port_messages.h"

namespace devlink {

UpdateTransport::UpdateTransport() : TickLink(Wording::cv_window()) { set_abort_flag(&Abbruch_Anf); }

bool UpdateTransport::open(const std::string& comport) {
  bool ok = open_port(comport, kSettings);
  MSComm1.set_InputLen(0);
  if (!ok)
    for (const std::string& line : port_open_failure_lines(comport, MSComm1.LastOpenError())) log(line);
  return ok;
}

}  // namespace devlink
