#pragma once
// cvdesk's command station, each part made on first use and kept in the context: the station
// (link, packet builders, scheduler, queues, RailCom decoder), its log and the command-station
// window. Making the station loads the window, hidden; the window's load loads the log window,
// hidden, with logging on, so the log collects from then on. Lines logged before are dropped.

class Debug_List;
class Frm_Main;
class frm_zentrale;
namespace dcc {
class Command_Station;
class cls_comm;
}  // namespace dcc

namespace cvdesk {
dcc::Command_Station& Station();
dcc::cls_comm& Comm();
// The command-station window, loaded hidden when it is not.
frm_zentrale& Zentrale();
// The log of the command station (Frm_Debug_List); its window is placed beside the main window.
Debug_List& Debug_Log();
}  // namespace cvdesk

// The main window's cab entry (show the command-station window, open a cab) and the link's abort
// flag during the shutdown.
void Attach_DCC_Windows(Frm_Main& w);
