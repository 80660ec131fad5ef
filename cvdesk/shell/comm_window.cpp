/*
 * Gives the program's one port-search window, setting its port-chosen callback on every call;
 * Port_Chosen clears a loaded download window's failed-connection mark.
 */
#include "common/link/windows/frm_comm.h"
#include "common/link/windows/frm_download.h"
#include "cvdesk/shell/cvdesk_context.h"

namespace cvdesk {

frm_comm& comm_window() {
  frm_comm& f = ctx().Frm_Comm.instance();
  f.search().on_port_chosen = Port_Chosen;
  return f;
}

void Port_Chosen() {
  if (Frm_Download* d = ctx().frm_download.get()) d->Connection_Failed = false;
}

}  // namespace cvdesk
