#pragma once
// The link to the maker's DCC interface device (Lodra; Wenda speaks the same protocol) on a serial
// port, at "38400,N,8,1". Commands and replies are text lines ended by a CR. The link opens the
// port, resets and identifies the device ("PING"), switches its track output on ("DCC_EIN"), then
// hands it one packet at a time from the scheduler ("senddcc" lines), paced by a timer (50 ms after
// "OK", 20 ms after the first packet answer, or as set) and by every reply that leaves the reported
// buffer level below 20. A device that answers "senddcc sync" instead of its level gets one packet
// per sync, none from the timer, and a sync missing for a second stops the link (Sync_Pacing).
// "sendbidi" replies go to the RailCom decoder. Every step writes a line to the log.
//
// Status: 0 closed, 1 port open, 2 PING sent, 3 PING answered, 4 DCC_EIN sent (stays 4 without
// "OK"), 5 track output on, 6 DCC_AUS sent, 7 track output off. Send_DCC_Active runs from the "OK"
// to DCC_EIN until Close_Com_Port, which also runs by itself when the port is found closed while
// the output runs; each change of it is announced. Abbruch (the program's shutdown) ends every
// wait at once and makes Connect close the port.
//
// Waits count 10-ms ticks on the platform clock while events keep running, so replies, timer
// events and user actions are handled inside them; a reply ends Wait_Reply at once.
//
// The interface window of sounddesk (frm_conn) runs the plain link: no packets and no RailCom
// ("senddcc" and "sendbidi" replies are not read), Connect leaves the output off, any reply line
// answers a PING, and Close_Com_Port always sends "RESET" and then waits a second.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/dcc/cls_Railcom.h"
#include "common/dcc/cls_dcc_aussendung.h"
#include "common/dcc/cls_dcc_cmd.h"
#include "common/dcc/dcc_log.h"
#include "common/dcc/rx_lines.h"
#include "common/dcc/sync_pacing.h"
#include "common/platform/serial_control.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"

namespace dcc {

// The descriptive name that marks the interface device's port (any letter case).
inline constexpr const char* kInterfaceName = "Korva Interface";

class cls_comm {
 public:
  cls_comm(cls_dcc_aussendung& aussendung, cls_Railcom& railcom, const Debug_Log* log = nullptr);
  // The plain link (no packets, no RailCom).
  explicit cls_comm(const Debug_Log* log);
  ~cls_comm();
  cls_comm(const cls_comm&) = delete;
  cls_comm& operator=(const cls_comm&) = delete;

  // The serial control of the link; its receive event is MSComm1_OnComm.
  serial::SerialControl MSComm1;

  Integer DCC_Fill = 0;       // buffer level of the last "senddcc" answer (kept across a close)
  Long Status = 0;
  Long Zentralentyp = 0;      // 0 none identified, 1 Lodra, 2 Wenda
  std::string Zentralenname;  // "Lodra" or "Wenda"; kept when a PING names no known device
  std::string VersionStr;
  Integer Version1 = 0, Version2 = 0, Version3 = 0;
  std::string Revision;
  bool Abbruch = false;       // never cleared by the link

  // Device path that Open_Com_Port opens; Find_Lodra_Port_by_Name writes the port it finds.
  std::string DCC_Comport;
  // Address of the test packet.
  Integer DCC_Testadresse = 0;
  // The program's check-byte setting: while ForceDCCXOR is on, ForceDCCXOR_Wert alone decides;
  // otherwise packets get the check byte when a device type was identified.
  bool ForceDCCXOR = false;
  bool ForceDCCXOR_Wert = false;
  Check_Choice DCC_Check() const { return Check_Choice{ForceDCCXOR, ForceDCCXOR_Wert, Zentralentyp}; }

  bool Send_DCC_Active() const { return active_; }
  // Hears every change of Send_DCC_Active (connect, close, a close of its own).
  std::function<void(bool active)> On_Send_DCC_Active;
  // Further listeners (cabs and other windows), heard after On_Send_DCC_Active in the order they
  // came. The number returned removes the listener again.
  int Add_Send_DCC_Active_Listener(std::function<void(bool active)> listener);
  void Remove_Send_DCC_Active_Listener(int id);

  void Connect();
  // Why the last Connect left the output off, in the user's language, naming the port: it did
  // not open, or no DCC interface answered "DCC_EIN" there ("" = it connected, or was aborted).
  std::string Connect_Failure;
  bool Open_Com_Port();
  void Close_Com_Port();
  // Looks through the first 32 ports for the interface's name; the port is left closed.
  bool Find_Lodra_Port_by_Name();

  bool Send_PING();    // always false
  bool Send_DCC_EIN();  // true when the device answered "OK"
  bool Send_DCC_AUS();  // always false
  bool Send_Reset();    // always false
  bool Send_SUSI_EIN();  // always false
  bool Send_SUSI_AUS();  // always false

  // One reply line, without its CR.
  void RX_Command(const std::string& line);
  // Writes the text when the port is open; with the port gone while the output runs, closes the
  // link instead; otherwise drops it.
  void Send_String(const std::string& text);
  // Writes the scheduler's next packet while the output runs.
  void Send_DCC_Command();
  // A 128-step speed packet, speed 0 forward, for DCC_Testadresse: logged and written.
  void Send_DCC_Command_test();
  // Sets the pacing interval; the timer runs again only while the output runs.
  void Change_DCC_Timer(Long ms);
  Long DCC_Timer_Interval() const { return Timer_DCC_Timeout.interval(); }
  bool DCC_Timer_Running() const { return Timer_DCC_Timeout.is_active(); }
  // The device answers "senddcc sync" (rather than its buffer level).
  bool Sync_Mode() const { return pacing_.sync_mode(); }
  // The link stopped by itself because a sync did not come (until the next Connect).
  bool Sync_Lost() const { return sync_lost_; }

  // The receive event: assembles reply lines, hands each to RX_Command, then, when it completed
  // a line, writes the next packet at once if the reported level is below 20.
  void MSComm1_OnComm();
  // Forgets a partly received reply line.
  void FlushRxStr() { rx_.clear(); }
  const std::string& RxStr() const { return rx_.RxStr(); }

 private:
  void Timer_DCC_Timeout_Timer();
  // Ends a running output whose port went away or whose device stopped sending syncs.
  void Timer_Watch_Timer();
  bool command(const std::string& word, Long wait_ms);
  void LogDebug(const std::string& line) const;
  void Wait_Fixed(Long ms);
  void Wait_Reply(Long ms);
  void set_active(bool on);

  cls_dcc_aussendung* aussendung_ = nullptr;  // both null in the plain link
  cls_Railcom* railcom_ = nullptr;
  const Debug_Log* log_;
  Rx_Lines rx_;
  ticks::Timer Timer_DCC_Timeout;
  ticks::Timer Timer_Watch;
  Sync_Pacing pacing_;
  bool sync_lost_ = false;
  bool active_ = false;
  std::vector<std::pair<int, std::function<void(bool)>>> active_listeners_;
  int next_listener_ = 0;
  bool ok_ = false;            // an "OK" came for DCC_EIN or DCC_AUS
  bool first_answer_ = false;  // a "senddcc" answer came since the last PING or DCC_EIN
  bool reply_ = false;         // RX_Command processed a line
  std::uint64_t lines_ = 0;    // reply lines received
};

}  // namespace dcc
