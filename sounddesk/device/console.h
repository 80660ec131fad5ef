#pragma once
// The device console's link and packet stream: its own serial link to the DCC interface device
// (lines ended by CR, "DCC_EIN" answered "OK", one "senddcc" line per packet, "senddcc sync" asking
// for the next), the locomotive state it turns into one packet per call, cycling through function
// groups, speed and special modes, and its queue of writes on the main with the CV page it last sent.
//
// A device that answers "senddcc sync" gets the next packet only after the sync for the one before
// (the interval timer sends nothing then); a sync missing for a second, a port that went away and a
// failed write all end the connection, which "Ein" makes again as the first time.
//
// The console drives one address, the number in its address box. While that is not a locomotive
// address (1 to 10239) no packet for an address and no write on the main goes out; the broadcast
// states (the search packets and the emergency stop) still do.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/dcc/cls_dcc_cmd.h"
#include "common/dcc/cls_dcc_commands.h"
#include "common/dcc/rx_lines.h"
#include "common/dcc/sync_pacing.h"
#include "common/link/tick_link.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"

namespace sounddesk {

// One packet of the decoder's boot entry: a CV and its verify byte.
struct Boot_Pair {
  Long cv = 0;
  Byte value = 0;
  bool operator==(const Boot_Pair&) const = default;
};
// "cv:value;..." with exactly nine pairs, CVs 1 to 1024 and values 0 to 255; nullopt otherwise.
std::optional<std::vector<Boot_Pair>> Parse_Boot_Entry(const std::string& text);

class Console {
 public:
  // Packet states (Send_State).
  enum State : Long {
    kFG1 = 0, kFG2 = 1, kFG3 = 2, kF13 = 3, kF21 = 4, kSpeed = 5, kMAN = 6,
    kSearch253 = 10, kNewAddress = 11, kBitWrite = 12, kEStop = 13, kHardReset = 14, kReset = 15,
    kPOMWrite = 16, kPOMRead = 17, kBootEntry = 18, kSearchXF2 = 19,
  };
  static constexpr Long kMaxAdresse = dcc::kMaxLokAdresse;

  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // ---- link ----
  devlink::TickLink Link;  // its MSComm1 is the console's serial control
  std::string Port;        // device path opened by Connect
  bool Connected = false;
  bool Abort_Wait = false;  // ends every running wait_ms
  Integer Interval_ms = 50;
  ticks::Timer Tmr_DCC_Timeout;

  // The console's log lines ("Start", "Open Comm ...", POM lines).
  std::function<void(const std::string&)> Print_List;
  // The status line: connected or not.
  std::function<void(bool connected)> Status_Changed;
  // The address box follows a new address (address change, a write of CV 1).
  std::function<void(Long adresse)> Address_Changed;

  // Opens the port and switches the track output on; true when the device answered. An open port
  // is left as it is (the answer is whether it is connected).
  bool Connect();
  // "Aus": when connected, the emergency stop (unless it is on) and the two closing packets, then
  // the port is closed.
  void Disconnect();
  // The closing sequence of the window: queue flush, emergency stop packets, "SUSIV2", port closed.
  void Close();
  bool Port_Open() const { return Link.MSComm1.PortOpen(); }
  // Writes text and a CR while the port is open; dropped otherwise.
  void Send_Line(const std::string& text);
  void Process_Line(const std::string& line);
  // Waits ms milliseconds in 10-ms ticks while events run; Abort_Wait ends it.
  void wait_ms(double ms);
  // The interval box: a number above 20 is taken (and set on the timer at once); anything else
  // changes nothing.
  void Set_Interval(const std::string& text);
  // The timer interval used at connect: Interval_ms, or 100 when that is below 21 or 10000 or more.
  int Connect_Interval() const;
  // The connection ended by itself because the device sent no sync (until the next Connect or "Aus").
  bool Sync_Lost() const { return sync_lost_; }
  bool Sync_Mode() const { return pacing_.sync_mode(); }
  // A received line was longer than Rx_Lines keeps.
  const dcc::Rx_Lines& RX_Buffer() const { return rx_; }

  // ---- locomotive and packets ----
  dcc::F_Array Func_State{};
  Integer Drive_Direction = 1;  // 1 forward
  Integer Speed_Step = 0;       // 0..126
  Integer Notstop_On = 0;
  Integer MAN_On = 0;
  bool OW5 = false, OW6 = false;
  Long Send_State = kFG1;
  Integer Repeat_Count = 0;
  Integer Boot_Step = 0;
  Long Adresse = 3;         // the address box's number
  Long Neue_Adresse = 1000; // the new-address box's number
  std::vector<Boot_Pair> Boot_Entry;  // the nine packets of the boot entry

  bool Address_Valid() const { return Adresse >= 1 && Adresse <= kMaxAdresse; }
  void Reset_Functions();
  // Selects a special command: its sends and its state.
  void Select(Long state, Integer repeat);
  // The emergency stop switched on (speed 0, broadcast stop) or off (speed packet next).
  void Set_Notstop(bool on);
  // Builds the packet of the current state and advances the state; nullopt when none goes out.
  std::optional<dcc::cls_dcc_cmd> Next_Packet();
  // Sends the next packet while connected (always: also when not, for the closing packets).
  void Send_Next_Packet(bool always = false);
  // The packet as its send line, XOR check byte included, without the CR.
  static std::string Packet_Line(dcc::cls_dcc_cmd packet);

  // ---- writes on the main ----
  static constexpr Long kStdPage = 1;
  std::deque<std::string> POM_Queue;
  Long CV_Page = kStdPage;
  bool Page_Known = true;
  Long CV_Number = 266;  // the CV that "CV Read" asks for
  // Queues a write; false when nothing was queued (not connected, no address).
  bool FP_Send_CV(Long cv, Integer value);
  // Queues CV 31 = high, CV 32 = low unless that page is known to be in the decoder; the page is
  // known afterwards only when both writes were queued.
  void FP_Send_CV_Page(Integer high, Integer low);
  void FP_Reset_CV_Page() { Page_Known = false; }
  void FP_Std_CV_Page() { FP_Send_CV_Page(0, 1); }

 private:
  void log(const std::string& line) const;
  void receive();
  void close_port();
  // Looks for a port that went away and a sync that did not come, while connected.
  void watch();
  // Ends a connection that broke: not connected, port closed, the cause logged and shown.
  void link_lost(const std::string& cause, bool no_sync);
  // Waits (a second at most) for the sync of the packet under way.
  void wait_for_sync();
  std::optional<dcc::cls_dcc_cmd> pom_packet();
  std::optional<dcc::cls_dcc_cmd> counted(std::optional<dcc::cls_dcc_cmd> packet);

  dcc::cls_dcc_commands cmds_;
  dcc::Rx_Lines rx_;
  dcc::Sync_Pacing pacing_;
  ticks::Timer watch_;
  bool sync_lost_ = false;
};

}  // namespace sounddesk
