#pragma once
// frm_conn: a window (caption "Form1") that holds a link of its own to the maker's USB interface
// (Lodra, or Wenda): it finds the port by its descriptive name, opens it, resets and identifies
// the device ("PING") and switches its track output and SUSI mode on and off. It is the common
// interface link in its plain form (no packets, no RailCom); its trace lines go to the program's
// debug trace. Nothing in the program opens it; its operations are its whole interface.

#include <QWidget>
#include <string>

#include "common/dcc/cls_comm.h"
#include "common/dcc/dcc_log.h"
#include "common/platform/vb.h"

class Debug_List;

namespace sounddesk {

// The program's debug trace (Frm_Debug_List), made on first use and placed beside the main
// window: frm_conn's and the device console's trace lines, shown by the console's log button.
Debug_List& Debug_Trace();

class frm_conn : public QWidget {
  Q_OBJECT
 public:
  explicit frm_conn(QWidget* parent = nullptr);
  ~frm_conn() override;

  // Trace lines: to the program's debug trace unless a listener replaces the sink.
  dcc::Debug_Log Log;

  Integer Send_DCC_Active() const { return vb::Bool(link_.Send_DCC_Active()); }
  Integer DCC_Fill() const { return link_.DCC_Fill; }
  Long Status() const { return link_.Status; }
  Long Zentralentyp() const { return link_.Zentralentyp; }
  const std::string& Zentralenname() const { return link_.Zentralenname; }
  const std::string& VersionStr() const { return link_.VersionStr; }
  Integer Version1() const { return link_.Version1; }
  Integer Version2() const { return link_.Version2; }
  Integer Version3() const { return link_.Version3; }
  const std::string& Revision() const { return link_.Revision; }
  Integer Abbruch() const { return vb::Bool(link_.Abbruch); }
  void set_Abbruch(Integer on) { link_.Abbruch = vb::IsTrue(on); }
  serial::SerialControl& MSComm1() { return link_.MSComm1; }

  // Looks through the first 32 ports for "Korva Interface"; the one found becomes the program's
  // Interface_Comport (kept when none is found). An open port is closed first.
  bool Find_Lodra_Port_by_Name();
  // Opens Interface_Comport at "38400,N,8,1".
  bool Open_Com_Port();
  // Opens, resets and identifies the device; the track output stays off.
  void Connect();
  // Resets the device, closes the port and waits a second.
  void Close_Com_Port();
  void Send_PING();
  bool Send_DCC_EIN();
  void Send_DCC_AUS();
  void Send_SUSI_EIN();
  void Send_SUSI_AUS();
  void Send_Reset();
  void Change_DCC_Timer(Long ms) { link_.Change_DCC_Timer(ms); }
  Long DCC_Timer_Interval() const { return link_.DCC_Timer_Interval(); }
  bool DCC_Timer_Running() const { return link_.DCC_Timer_Running(); }
  void RX_Command(const std::string& line) { link_.RX_Command(line); }
  void FlushRxStr() { link_.FlushRxStr(); }
  void Send_Line(const std::string& text) { link_.Send_String(text); }
  void LogDebug(const std::string& line) const { Log.Print_List(line); }

 private:
  dcc::cls_comm link_;
};

}  // namespace sounddesk
