/*
 * Creates cvdesk's command station, its log and the command-station window on first use and keeps
 * them in the context. Station() sets the log sink and the accessory hooks and then loads the
 * window. Zentrale() makes the station first when it is missing, so either entry point yields
 * both.
 */
#include "cvdesk/dcc/windows/dcc_windows.h"

#include "common/dcc/dcc_station.h"
#include "common/ui/windows/Frm_Debug_List.h"
#include "cvdesk/accessory/windows/accessory_windows.h"
#include "cvdesk/dcc/windows/frm_zentrale.h"
#include "cvdesk/shell/cvdesk_context.h"
#include "cvdesk/shell/windows/frm_main.h"

namespace cvdesk {

Debug_List& Debug_Log() {
  auto& c = ctx();
  if (!c.DCC_Log) {
    c.DCC_Log = std::make_unique<Debug_List>();
    // The main window is looked up at each call, not captured, so it follows ctx().frm_main.
    c.DCC_Log->Main_Window = [] { return static_cast<QWidget*>(ctx().frm_main); };
  }
  return *c.DCC_Log;
}

dcc::Command_Station& Station() {
  auto& c = ctx();
  if (!c.DCC_Station) {
    c.DCC_Station = std::make_unique<dcc::Command_Station>();
    c.DCC_Station->Log.Sink = [](const std::string& line) { Debug_Log().Print_List(line); };
    Attach_Accessory(*c.DCC_Station);
    // The link's serial control belongs to the command-station window: making one loads the other.
    Zentrale();
  }
  return *c.DCC_Station;
}

dcc::cls_comm& Comm() { return Station().Comm; }

frm_zentrale& Zentrale() {
  auto& c = ctx();
  if (!c.DCC_Station) Station();
  if (frm_zentrale* z = c.Frm_Zentrale.get()) return *z;
  // Form_Load runs only for an instance made here.
  frm_zentrale& z = c.Frm_Zentrale.instance(*c.DCC_Station);
  z.Form_Load();
  return z;
}

}  // namespace cvdesk

void Attach_DCC_Windows(Frm_Main& w) {
  Frm_Main::Hooks& h = w.hooks;
  h.Open_Cab = [](Integer adresse) {
    frm_zentrale& z = cvdesk::Zentrale();
    z.show();
    z.Open_Cab(adresse);
  };
  h.Set_DCC_Abort = [](bool on) {
    // Acts only when a station exists; no station is made for this.
    if (auto& st = cvdesk::ctx().DCC_Station) st->Comm.Abbruch = on;
  };
}
