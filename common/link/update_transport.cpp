#include "common/link/update_transport.h"

namespace devlink {

UpdateTransport::UpdateTransport() : TickLink(Wording::cv_window()) { set_abort_flag(&Abbruch_Anf); }

bool UpdateTransport::open(const std::string& comport) {
  bool ok = open_port(comport, kSettings);
  MSComm1.set_InputLen(0);
  return ok;
}

}  // namespace devlink
