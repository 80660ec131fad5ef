/*
 * Runs the serial link to the DCC interface: opening the port, the connect handshake, reading
 * reply lines and pacing packet sends. Connect opens the port, then sends RESET, PING and, when a
 * packet source is set, DCC_EIN. Each command writes a word and waits until RX_Command marks a
 * reply or the wait runs out. RX_Command reads each line according to Status: in 2 it takes the
 * PING identity and version, in 4 and 6 it waits for OK. After that, senddcc lines drive the fill
 * level and sync pacing, and sendbidi lines go to the RailCom decoder. Packets are sent from the
 * timeout timer and after completed reply lines; the watch timer closes the link when the port is
 * gone or syncs stop.
 */
#include "common/dcc/cls_comm.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/link/port_messages.h"
#include "common/ui/text_table.h"

namespace dcc {

namespace {

// The pieces between the separators (an empty text gives one empty piece).
std::vector<std::string> split(const std::string& text, char sep) {
  // Starting with one empty piece means t[0] exists in RX_Command even for an empty line.
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == sep) pieces.emplace_back();
    else pieces.back() += c;
  }
  return pieces;
}

// The value of the leading digits of a version part; 0 when there are none or they do not fit.
Integer leading_number(const std::string& part) {
  long v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    // "12a" gives 12; "40000" gives 0 as soon as the running value passes 32767.
    if (v > 32767) return 0;
  }
  return static_cast<Integer>(v);
}

bool names_interface(const std::string& description) {
  // A case-insensitive substring match of the interface name within the port description.
  std::string d = description, want = kInterfaceName;
  auto lower = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  };
  lower(d);
  lower(want);
  return d.find(want) != std::string::npos;
}

}  // namespace

// The delegating constructor wires the callbacks first. Without a packet source, the object is a
// plain link: it sends no packets, has no sync watch and ignores senddcc and sendbidi lines.
cls_comm::cls_comm(cls_dcc_aussendung& aussendung, cls_Railcom& railcom, const Debug_Log* log)
    : cls_comm(log) {
  aussendung_ = &aussendung;
  railcom_ = &railcom;
}

cls_comm::cls_comm(const Debug_Log* log) : log_(log) {
  // The callbacks capture this; the destructor stops both timers and clears OnComm.
  MSComm1.OnComm = [this] { MSComm1_OnComm(); };
  rx_.on_line = [this](const std::string& line) {
    ++lines_;
    RX_Command(line);
  };
  rx_.on_overlong = [this] { LogDebug(OwnText("dcc_rx_line_too_long")); };
  Timer_DCC_Timeout.on_timeout = [this] { Timer_DCC_Timeout_Timer(); };
  Timer_Watch.on_timeout = [this] { Timer_Watch_Timer(); };
}

cls_comm::~cls_comm() {
  Timer_DCC_Timeout.stop();
  Timer_Watch.stop();
  MSComm1.OnComm = nullptr;
}

void cls_comm::LogDebug(const std::string& line) const {
  if (log_) log_->Print_List(line);
}

void cls_comm::set_active(bool on) {
  // Only a real change notifies, so the repeated set_active(false) from Close_Com_Port stays
  // silent.
  if (active_ == on) return;
  active_ = on;
  if (On_Send_DCC_Active) On_Send_DCC_Active(on);
  // A listener may remove itself (or others) while it hears the change.
  const auto listeners = active_listeners_;
  for (const auto& [id, listener] : listeners) {
    // Each listener is checked against the live list. A listener added during this pass is not in
    // the copy, so it hears only later changes.
    const bool still = std::any_of(active_listeners_.begin(), active_listeners_.end(),
                                   [id = id](const auto& l) { return l.first == id; });
    if (still && listener) listener(on);
  }
}

int cls_comm::Add_Send_DCC_Active_Listener(std::function<void(bool)> listener) {
  // Ids start at 1 and increase with each registration.
  active_listeners_.emplace_back(++next_listener_, std::move(listener));
  return next_listener_;
}

void cls_comm::Remove_Send_DCC_Active_Listener(int id) {
  std::erase_if(active_listeners_, [id](const auto& l) { return l.first == id; });
}

// ---- waits ----

void cls_comm::Wait_Fixed(Long ms) { ticks::wait_until(nullptr, ms / 10, &Abbruch, 10); }

// The wait runs ms / 10 ticks of 10 ms, e.g. 200 ms gives 20 ticks. It ends early on a reply or on
// Abbruch.
void cls_comm::Wait_Reply(Long ms) {
  reply_ = false;
  ticks::wait_until([this] { return reply_; }, ms / 10, &Abbruch, 10);
}

// ---- port ----

bool cls_comm::Open_Com_Port() {
  if (!MSComm1.PortOpen()) {
    // Fixed settings: 38400 baud, 8N1, no handshake, DTR on, RTS off. An RThreshold of 1 raises
    // OnComm for received input.
    bool ok = MSComm1.set_Settings("38400,N,8,1") && MSComm1.set_CommPort(DCC_Comport);
    MSComm1.set_Handshaking(0);
    MSComm1.set_DTREnable(true);
    MSComm1.set_RTSEnable(false);
    MSComm1.set_InputLen(0);
    MSComm1.set_RThreshold(1);
    if (!ok || !MSComm1.set_PortOpen(true)) {
      LogDebug("Open COM Error");
      return false;
    }
    LogDebug("Open Com" + DCC_Comport);
  }
  // Status becomes 1 even when the port was already open.
  Status = 1;
  LogDebug("COM Port open");
  return true;
}

void cls_comm::Close_Com_Port() {
  Timer_DCC_Timeout.stop();
  Timer_Watch.stop();
  // The plain link always sends RESET. With a packet source, only an active link is shut down:
  // RESET when PING found a known device, SUSIV2 when Zentralentyp is still 0.
  if (!aussendung_) {
    set_active(false);
    Send_Reset();
  } else if (active_) {
    set_active(false);
    if (Zentralentyp != 0) Send_Reset();
    else Send_SUSI_EIN();
  }
  ok_ = false;
  // Status 7 means DCC_AUS was answered with OK.
  if (Status == 7 && !Abbruch) LogDebug("OK");
  if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
  Status = 0;
  if (!Abbruch) LogDebug("Close COM Port");
  if (!aussendung_) Wait_Fixed(1000);
  Timer_DCC_Timeout.stop();
}

bool cls_comm::Find_Lodra_Port_by_Name() {
  if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
  const auto ports = serial::list_ports();
  // Only the first 32 ports are examined; Abbruch is checked before each one.
  const std::size_t n = std::min<std::size_t>(ports.size(), 32);
  for (std::size_t i = 0; i < n; ++i) {
    if (Abbruch) return false;
    if (names_interface(ports[i].description.value_or(""))) {
      DCC_Comport = ports[i].path;
      LogDebug(std::string(kInterfaceName) + " found on COM" + DCC_Comport);
      return true;
    }
  }
  if (Abbruch) return false;
  LogDebug(std::string(kInterfaceName) + " not found");
  return false;
}

// ---- commands ----

void cls_comm::Send_String(const std::string& text) {
  // Sending to a closed port while active closes the link, which notifies the listeners.
  if (MSComm1.PortOpen()) MSComm1.Output(text);
  else if (active_) Close_Com_Port();
}

// The outcome comes through reply_, ok_ and Status as RX_Command sets them; the return value
// carries none of it.
bool cls_comm::command(const std::string& word, Long wait_ms) {
  LogDebug(word);
  FlushRxStr();
  Send_String(word + "\r");
  Wait_Reply(wait_ms);
  return false;
}

void cls_comm::Connect() {
  sync_lost_ = false;
  Connect_Failure.clear();
  // Connect_Failure stays empty after success and is filled only when the user did not abort.
  if (!Open_Com_Port()) {
    if (!Abbruch)
      Connect_Failure = devlink::join_lines(devlink::port_open_failure_lines(DCC_Comport, MSComm1.LastOpenError()));
    return;
  }
  Send_Reset();
  if (!Abbruch) Wait_Fixed(50);
  if (!Abbruch) Send_PING();
  if (!Abbruch) Wait_Fixed(50);
  // Another device on the port (the update device answers the rest as well) leaves it here.
  if (!Abbruch && aussendung_ && !Send_DCC_EIN() && !Abbruch)
    Connect_Failure = devlink::join_lines(devlink::port_answer_lines("dcc_no_interface", DCC_Comport));
  // An abort at any step closes the port through Close_Com_Port.
  if (Abbruch) Close_Com_Port();
}

bool cls_comm::Send_Reset() { return command("RESET", 200); }
bool cls_comm::Send_SUSI_EIN() { return command("SUSIV2", 200); }
bool cls_comm::Send_SUSI_AUS() { return command("SUSIV2_AUS", 200); }

bool cls_comm::Send_PING() {
  // PING clears the identity first, so no values from an earlier device survive an answer that
  // lacks them.
  Status = 2;
  Zentralentyp = 0;
  VersionStr.clear();
  Revision.clear();
  Version1 = Version2 = Version3 = 0;
  first_answer_ = false;
  command("PING", 200);
  // reply_ is set by any line received during Status 2.
  if (!Abbruch && reply_) {
    std::string line = Zentralenname;
    if (!Revision.empty()) line += " Rev." + Revision;
    LogDebug(line + " Version " + VersionStr + " gefunden");
  }
  return false;
}

bool cls_comm::Send_DCC_EIN() {
  Status = 4;
  ok_ = false;
  first_answer_ = false;
  // Any line ends the 1500 ms wait, but only "OK" sets ok_.
  command("DCC_EIN", 1500);
  if (Abbruch) return false;
  if (ok_) {
    LogDebug("OK");
    // The pacing state is reset before the link goes active. The timer starts at 50 ms and moves
    // to 20 ms on the first senddcc answer.
    pacing_.reset();
    set_active(true);
    Timer_DCC_Timeout.start(50);
    // The plain link sends no packets: nothing to watch.
    if (aussendung_) Timer_Watch.start(Sync_Pacing::kWatchMs);
    return true;
  }
  // On failure the port is closed directly, so neither RESET nor SUSIV2 is sent.
  if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
  Timer_DCC_Timeout.stop();
  LogDebug("Keine Antwort");
  return false;
}

bool cls_comm::Send_DCC_AUS() {
  Status = 6;
  return command("DCC_AUS", 200);
}

// ---- replies ----

void cls_comm::RX_Command(const std::string& line) {
  const std::vector<std::string> t = split(line, ' ');
  // For example, "Lodra v1.2.3 hA" gives Zentralentyp 1, VersionStr "1.2.3", versions 1, 2 and 3,
  // and Revision "A". Status then moves to 3 so later lines are not read as identity. With a
  // packet source, an empty line leaves Status at 2.
  if (Status == 2) {
    // The plain link takes any line as the answer, an empty one too.
    if (!line.empty() || !aussendung_) {
      if (t[0] == "Lodra") {
        Zentralentyp = 1;
        Zentralenname = "Lodra";
      } else if (t[0] == "Wenda") {
        Zentralentyp = 2;
        Zentralenname = "Wenda";
      }
      for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].empty()) continue;
        // substr(1) drops the token's leading tag letter.
        const std::string value = t[i].substr(1);
        if (t[i][0] == 'v') {
          VersionStr = value;
          const std::vector<std::string> parts = split(value, '.');
          Integer* versions[3] = {&Version1, &Version2, &Version3};
          for (std::size_t k = 0; k < 3 && k < parts.size(); ++k) *versions[k] = leading_number(parts[k]);
        } else if (t[i][0] == 'h') {
          Revision = value;
        }
      }
      Status = 3;
    }
  } else if (Status == 4 || Status == 6) {
    if (t[0] == "OK") {
      ok_ = true;
      // Status 5 follows an OK to DCC_EIN, Status 7 an OK to DCC_AUS.
      Status = Status == 4 ? 5 : 7;
    }
  } else if (!aussendung_) {
    // The plain link reads nothing else.
  } else if (t[0] == "senddcc") {
    // The sync line only frees the pacing. Other senddcc lines carry the fill level in hex after
    // the token's first character, e.g. "x1A" gives 26.
    if (line == kSyncReply) pacing_.synced();
    if (t.size() > 1 && t[1].size() >= 2) {
      if (line != kSyncReply) {
        DCC_Fill = static_cast<Integer>(vb::Val("&H" + t[1].substr(1, 2)));
        pacing_.level();
      }
      // The first senddcc answer after DCC_EIN switches the send timer to 20 ms.
      if (!first_answer_) {
        first_answer_ = true;
        if (DCC_Timer_Interval() != 20) Change_DCC_Timer(20);
      }
    }
  } else if (t[0] == "sendbidi") {
    if (t.size() > 1 && !t[1].empty()) {
      const char kind = t[1][0];
      // Up to four hex digits after the kind letter, e.g. "s0003" gives address 3.
      const Integer adresse = static_cast<Integer>(vb::Val("&H" + t[1].substr(1, 4)));
      if (kind == 's' || kind == 'l' || kind == 'b' || kind == 't') railcom_->Railcom_Cmd(adresse, t);
      else if (kind == 'a') railcom_->Railcom_WeichenCmd(adresse, t);
    }
  }
  // Every line, in any status, ends a running Wait_Reply.
  reply_ = true;
}

// ---- packets ----

void cls_comm::Send_DCC_Command() {
  if (!active_ || !aussendung_) return;
  // A device in sync mode takes the next packet only after the sync for the one before.
  if (!pacing_.may_send()) return;
  cls_dcc_cmd p = aussendung_->Get_DCC_Command();
  Send_String(p.Get_Send_String(DCC_Check()));
  // The send time lets pacing_.overdue detect a sync that never came.
  pacing_.sent(ticks::now_ms());
}

void cls_comm::Send_DCC_Command_test() {
  // A fixed test packet: speed 0 at DCC_Testadresse. The log line leaves out the text's last
  // character.
  cls_dcc_cmd p = cls_dcc_commands{}.Cmd_Speed_128(DCC_Testadresse, 0, 0, false);
  const std::string text = p.Get_Send_String(DCC_Check());
  LogDebug(text.substr(0, text.size() - 1));
  Send_String(text);
}

void cls_comm::Change_DCC_Timer(Long ms) {
  Timer_DCC_Timeout.stop();
  Timer_DCC_Timeout.set_interval(ms);
  // The timer is restarted only while the link is active.
  if (active_) Timer_DCC_Timeout.start();
}

void cls_comm::Timer_DCC_Timeout_Timer() {
  // The plain link starts and stops the timer but has nothing to send on it.
  if (!aussendung_) return;
  Timer_DCC_Timeout.stop();
  // With syncs the device alone paces the packets: the send waits for the sync (Send_DCC_Command).
  Send_DCC_Command();
  // A close inside the send (the port was gone) leaves the timer stopped.
  if (active_) Timer_DCC_Timeout.start();
}

void cls_comm::Timer_Watch_Timer() {
  // The watch timer stops itself once the link is no longer active.
  if (!active_) {
    Timer_Watch.stop();
    return;
  }
  if (!MSComm1.PortOpen()) {
    Close_Com_Port();
  } else if (pacing_.overdue(ticks::now_ms())) {
    sync_lost_ = true;
    LogDebug(OwnText("dcc_no_sync"));
    Close_Com_Port();
  }
}

void cls_comm::MSComm1_OnComm() {
  if (MSComm1.CommEvent() != serial::comEvReceive) return;
  // lines_ is raised by on_line, so a changed count shows that at least one whole line arrived.
  // Without sync mode, a packet is fetched only while the fill level is below 20.
  const std::uint64_t before = lines_;
  while (MSComm1.PortOpen() && MSComm1.InBufferCount() > 0) rx_.feed(MSComm1.InputText());
  // Only a completed reply fetches a packet: a line arriving in pieces would otherwise send one
  // packet per piece and overrun the device's buffer. With syncs, only a sync frees the next.
  if (lines_ != before && (pacing_.sync_mode() || DCC_Fill < 20)) Send_DCC_Command();
}

}  // namespace dcc
