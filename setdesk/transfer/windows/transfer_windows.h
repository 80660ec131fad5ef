#pragma once
// setdesk's transfer windows as the rest of the program reaches them: the port check before a
// transfer, the port-search window with setdesk's wording and rules, and the hooks of the main
// and settings windows (load a set, query the decoder, search, unload at shutdown).

#include "common/link/windows/frm_comm.h"

namespace setdesk {

// The search window's look and rules in setdesk: "Select Comm", "Please Wait!" until the first
// search ended, a search every 500 ms, ports named "Korva Interface" marked before any probe, no
// port skipped, the marks " - exists", " - Updra", " - Palo3/Lodra", the highest port when nothing
// answered.
devlink::CommWindowStyle Setdesk_Comm_Style();

// The program's search window, created on first use and kept.
frm_comm& Comm_Window();
// Shows the search window modally.
void Show_Search_Window();
// The stored port is one of the listed ports.
bool Comm_Port_Exists();
// Opens the search window unless the stored port exists.
void Check_Comm_Port();

// Sets the context's transfer and TL-export hooks.
void Install_Transfer_Hooks();

}  // namespace setdesk
