/*
 * Sets up setdesk's transfer side: the style of the serial-port search window, a check that
 * Comport is still among the system's ports, and the context hooks that start jobs and unload the
 * windows. Jobs go to the download window, which is made on first use and shown and raised before
 * the job starts.
 */
#include "setdesk/transfer/windows/transfer_windows.h"

#include "common/platform/serial_control.h"
#include "setdesk/export/cls_tl_project.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/transfer/windows/frm_download.h"

namespace setdesk {

devlink::CommWindowStyle Setdesk_Comm_Style() {
  devlink::CommWindowStyle s;
  s.caption = [] { return std::string("Select Comm"); };
  s.wait_text = [] { return std::string("Please Wait!"); };
  s.present_text = [] { return std::string(" - exists"); };
  s.first_cycle_ms = 100;
  s.cycle_ms = 500;
  s.search.name_markers = {"Korva Interface"};
  s.search.skip_bluetooth = false;
  s.search.text_present = " - exists";
  s.search.text_older = " - Updra";
  s.search.text_newer = " - Palo3/Lodra";
  s.search.fallback = devlink::SearchOptions::Fallback::LastKeepSelection;
  return s;
}

frm_comm& Comm_Window() { return ctx().Frm_Comm.instance(Setdesk_Comm_Style()); }

void Show_Search_Window() {
  frm_comm& w = Comm_Window();
  w.Autoclose = false;
  w.exec();
}

// False for an empty Comport. Otherwise the name must equal a listed port's path exactly, so an
// unplugged port sends Check_Comm_Port to the search window.
bool Comm_Port_Exists() {
  const std::string& port = ctx().Comport;
  if (port.empty()) return false;
  for (const auto& p : serial::list_ports())
    if (p.path == port) return true;
  return false;
}

void Check_Comm_Port() {
  if (!Comm_Port_Exists()) Show_Search_Window();
}

namespace {
Frm_Download& shown_download_window() {
  Frm_Download& w = Download_Window();
  w.show();
  w.raise();
  return w;
}
}  // namespace

void Install_Transfer_Hooks() {
  auto& c = ctx();
  c.Check_Comm_Port = [] { Check_Comm_Port(); };
  c.Show_Interface_Search = [] { Show_Search_Window(); };
  c.Start_Download_CVSet = [](Long set_id) { shown_download_window().Start_Download_CVSet(set_id); };
  c.Start_Get_Decoderinfo = [] { shown_download_window().Start_Get_Decoderinfo(); };
  c.Export_TL_Project = [](Integer typ, const std::string& file) { Export_TL_Project(typ, file); };
  // The context reference is cleared before the delete. The destructor then finds the window no
  // longer registered and leaves Download_Gestartet as it is, though it still disconnects a
  // transport.
  c.Unload_Transfer_Windows = [] {
    auto& cc = ctx();
    if (Frm_Download* w = cc.download_window) {
      cc.download_window = nullptr;
      delete w;
    }
    cc.Frm_Comm.reset();
    cc.Soundload_Host.reset();
  };
}

}  // namespace setdesk
