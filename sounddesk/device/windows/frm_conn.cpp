/*
 * Keeps the program's debug trace and a small window that owns its own interface link. Debug_Trace
 * creates the shared trace on the context the first time it is used. frm_conn passes most calls
 * straight to its cls_comm link and sends that link's log lines to the trace. The port it uses is
 * kept in step with the context's Interface_Comport.
 */
#include "sounddesk/device/windows/frm_conn.h"

#include "common/ui/windows/Frm_Debug_List.h"
#include "sounddesk/shell/sounddesk_context.h"
#include "sounddesk/shell/windows/frm_main.h"

namespace sounddesk {

Debug_List& Debug_Trace() {
  auto& c = ctx();
  if (!c.DCC_Log) {
    c.DCC_Log = std::make_shared<Debug_List>();
    // The callback reads the main window when it is called, not when the trace is created.
    c.DCC_Log->Main_Window = [] { return static_cast<QWidget*>(ctx().frm_main); };
  }
  return *c.DCC_Log;
}

frm_conn::frm_conn(QWidget* parent) : QWidget(parent), link_(&Log) {
  setObjectName("frm_conn");
  setWindowTitle(QStringLiteral("Form1"));
  Log.Sink = [](const std::string& line) { Debug_Trace().Print_List(line); };
}

frm_conn::~frm_conn() = default;

bool frm_conn::Find_Lodra_Port_by_Name() {
  const bool found = link_.Find_Lodra_Port_by_Name();
  // Only a port that was found is written back to the context.
  if (found) ctx().Interface_Comport = link_.DCC_Comport;
  return found;
}

bool frm_conn::Open_Com_Port() {
  // The port is taken from the context only while it is closed, so an open port is never switched.
  if (!link_.MSComm1.PortOpen()) link_.DCC_Comport = ctx().Interface_Comport;
  return link_.Open_Com_Port();
}

void frm_conn::Connect() {
  if (!link_.MSComm1.PortOpen()) link_.DCC_Comport = ctx().Interface_Comport;
  link_.Connect();
}

void frm_conn::Close_Com_Port() { link_.Close_Com_Port(); }
void frm_conn::Send_PING() { link_.Send_PING(); }
bool frm_conn::Send_DCC_EIN() { return link_.Send_DCC_EIN(); }
void frm_conn::Send_DCC_AUS() { link_.Send_DCC_AUS(); }
void frm_conn::Send_SUSI_EIN() { link_.Send_SUSI_EIN(); }
void frm_conn::Send_SUSI_AUS() { link_.Send_SUSI_AUS(); }
void frm_conn::Send_Reset() { link_.Send_Reset(); }

}  // namespace sounddesk
