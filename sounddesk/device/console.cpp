/*
 * Drives a DCC interface device over its own serial link. Connect opens the port, sends "DCC_EIN"
 * up to twice and counts as connected only once Process_Line has seen "OK". While connected, the
 * interval timer and each sync reply call Send_Next_Packet, which writes the packet Next_Packet
 * builds for Send_State as one line. Next_Packet either cycles function groups, speed and MAN, or
 * counts down a selected special command and falls back to kFG1. Writes on the main wait in
 * POM_Queue as "cv,value" entries, and watch_ and link_lost end a connection whose port vanished
 * or whose syncs stopped.
 */
#include "sounddesk/device/console.h"

#include <cmath>
#include <sstream>

#include "common/ui/text_table.h"

namespace sounddesk {

namespace {

// Baud rate, parity, data bits and stop bits handed to open_port.
constexpr const char* kSettings = "38400,N,8,1";
// The console's packets always carry the XOR check byte, whatever device answers.
constexpr dcc::Check_Choice kAlwaysXor{true, true, 0};

// A whole decimal number in 0..limit; nullopt for anything else.
std::optional<long> boot_number(const std::string& t, long limit) {
  // Texts longer than six characters are refused before summing, so v cannot overflow. For
  // example, "1025" with limit 1024 gives nullopt, and "" gives nullopt.
  if (t.empty() || t.size() > 6) return std::nullopt;
  long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > limit) return std::nullopt;
  return v;
}

}  // namespace

// Splits at ';', and each item at its first ':'. An empty item in the middle, for example
// "1:3;;2:4", has no colon and fails, and CV 0 and value 256 are refused. A final ';' makes no
// extra item with getline, so nine pairs followed by ';' are still accepted.
std::optional<std::vector<Boot_Pair>> Parse_Boot_Entry(const std::string& text) {
  std::vector<Boot_Pair> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    const auto colon = item.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto cv = boot_number(item.substr(0, colon), 1024);
    const auto value = boot_number(item.substr(colon + 1), 255);
    if (!cv || !value || *cv < 1) return std::nullopt;
    out.push_back(Boot_Pair{static_cast<Long>(*cv), static_cast<Byte>(*value)});
  }
  if (out.size() != 9) return std::nullopt;
  return out;
}

Console::Console() : Link(devlink::Wording{}) {
  // Pointing the link at Abort_Wait lets Close end any wait still running by setting that flag.
  Link.set_abort_flag(&Abort_Wait);
  // With syncs the interval sends nothing while a packet waits for its sync; it only starts the
  // stream again after a state that sent nothing (no address in the box).
  Tmr_DCC_Timeout.on_timeout = [this] {
    if (pacing_.may_send()) Send_Next_Packet();
  };
  watch_.on_timeout = [this] { watch(); };
  rx_.on_line = [this](const std::string& line) { Process_Line(line); };
  rx_.on_overlong = [this] {
    log("RX line longer than " + std::to_string(dcc::Rx_Lines::kMaxLine) + " characters, rest dropped");
  };
}

// The timers and OnComm are cleared before the port closes, so no callback reaches the console
// while it is being destroyed.
Console::~Console() {
  Tmr_DCC_Timeout.stop();
  watch_.stop();
  Link.MSComm1.OnComm = nullptr;
  close_port();
}

void Console::log(const std::string& line) const {
  if (Print_List) Print_List(line);
}

// ---- link ----

bool Console::Connect() {
  // An open port gets no new "DCC_EIN", and the answer is just the current Connected.
  if (Port_Open()) return Connected;
  sync_lost_ = false;
  pacing_.reset();
  try {
    if (!Link.open_port(Port, kSettings)) {
      close_port();
      return false;
    }
    Link.MSComm1.set_DTREnable(false);
    Link.MSComm1.set_InputLen(0);
    // The receive handler is hooked before RThreshold makes the port report incoming data.
    Link.MSComm1.OnComm = [this] { receive(); };
    Link.MSComm1.set_RThreshold(1);
    rx_.clear();
    log("Open Comm " + Port);
    // wait_ms runs events, so an "OK" arriving during the 100 ms wait sets Connected in
    // Process_Line and ends the loop after the first try.
    for (int attempt = 0; attempt < 2 && !Connected; ++attempt) {
      Send_Line("DCC_EIN");
      log("DCC_EIN");
      wait_ms(100);
    }
  } catch (const std::exception&) {
    close_port();
    return false;
  }
  if (!Connected) {
    if (Status_Changed) Status_Changed(false);
    close_port();
    Tmr_DCC_Timeout.stop();
    return false;
  }
  // For example, Interval_ms 50 gives a 50 ms timer, and 20 or 10000 gives 100 ms.
  Tmr_DCC_Timeout.set_interval(Connect_Interval());
  Speed_Step = 0;
  Send_State = kSpeed;
  if (Status_Changed) Status_Changed(true);
  // Send_State was just set to kSpeed, so the first packet is speed step 0.
  Send_Next_Packet();
  Tmr_DCC_Timeout.start();
  watch_.start(dcc::Sync_Pacing::kWatchMs);
  return true;
}

void Console::watch() {
  if (!Connected) {
    watch_.stop();
    return;
  }
  // The watch runs every kWatchMs and stops itself once the console is disconnected, whoever
  // disconnected it.
  if (!Port_Open()) link_lost(OwnText("dcc_port_lost"), false);
  else if (pacing_.overdue(ticks::now_ms())) link_lost(OwnText("dcc_no_sync"), true);
}

void Console::link_lost(const std::string& cause, bool no_sync) {
  Tmr_DCC_Timeout.stop();
  watch_.stop();
  Connected = false;
  sync_lost_ = no_sync;
  close_port();
  log(cause);
  // The CV page is marked unknown, so the next FP_Send_CV_Page sends CVs 31 and 32 again.
  FP_Reset_CV_Page();
  if (Status_Changed) Status_Changed(false);
}

void Console::wait_for_sync() {
  // Polls in 10 ms ticks for kSyncTimeoutMs/10 ticks, and ends early on a sync, a closed port or
  // Abort_Wait.
  ticks::wait_until([this] { return pacing_.may_send() || !Port_Open(); },
                    static_cast<long>(dcc::Sync_Pacing::kSyncTimeoutMs / 10), &Abort_Wait, 10);
}

int Console::Connect_Interval() const { return Interval_ms < 21 || Interval_ms >= 10000 ? 100 : Interval_ms; }

void Console::Disconnect() {
  if (Connected) {
    if (Notstop_On == 0) Set_Notstop(true);
    Tmr_DCC_Timeout.stop();
    // Connected is cleared before the two closing packets, so timer ticks and sync replies add
    // nothing. The packets go out with always set: first whatever Send_State holds (the stop when
    // it was just switched on), then a speed packet with the emergency stop flag.
    Connected = false;
    wait_ms(Interval_ms);
    Send_Next_Packet(true);
    Send_State = kSpeed;
    wait_ms(Interval_ms);
    Send_Next_Packet(true);
  }
  close_port();
  log("Close COMM Port");
  Tmr_DCC_Timeout.stop();
  watch_.stop();
  sync_lost_ = false;
  // Whatever page the decoder holds now is no longer ours to know.
  FP_Reset_CV_Page();
  if (Status_Changed) Status_Changed(false);
}

void Console::Close() {
  try {
    // A pending write gets up to ten sends. These go out only while Connected, because
    // Send_Next_Packet is called without always.
    if (!POM_Queue.empty()) {
      for (int i = 0; i < 10; ++i) {
        Send_Next_Packet();
        wait_ms(Interval_ms);
      }
    }
    // Reset_Functions clears Notstop_On, and Set_Notstop(true) then sets kEStop. kEStop never
    // advances, so the ten sends below are all emergency stops.
    Reset_Functions();
    Set_Notstop(true);
    Tmr_DCC_Timeout.stop();
    wait_ms(Interval_ms);
    for (int i = 0; i < 10; ++i) {
      Send_Next_Packet();
      wait_ms(Interval_ms);
    }
    if (Port_Open()) Send_Line(devlink::kCmdSusi);
    wait_ms(Interval_ms);
  } catch (const std::exception&) {
    // Closing is never refused.
  }
  close_port();
  ticks::do_events();
  // Abort_Wait is set after the port is closed, so waits still running in other handlers end, and
  // the event passes around it let them run out.
  Abort_Wait = true;
  ticks::do_events();
  Tmr_DCC_Timeout.stop();
  watch_.stop();
}

void Console::close_port() {
  if (!Port_Open()) return;
  // Receive events are turned off before closing, and rx_ is cleared so a partial line is not
  // joined to the next connection's first line.
  Link.MSComm1.set_RThreshold(0);
  Link.close_port();
  rx_.clear();
}

void Console::Send_Line(const std::string& text) {
  // A port that went away, or a write that fails, ends the connection; otherwise the line is
  // dropped while the port is closed.
  const bool sent = Port_Open() && Link.send_command(text);
  if (!sent && Connected) link_lost(OwnText("dcc_port_lost"), false);
}

void Console::receive() {
  const int event = Link.MSComm1.CommEvent();
  // Either error event ends a live connection. Only receive events read, and the loop drains the
  // buffer into rx_, which calls Process_Line for each finished line.
  if (event == serial::comEventDCB || event == serial::comEventTxFull) {
    // The port reported a read or write error.
    if (Connected) link_lost(OwnText("dcc_port_lost"), false);
    return;
  }
  if (event != serial::comEvReceive) return;
  while (Port_Open() && Link.MSComm1.InBufferCount() > 0) rx_.feed(Link.MSComm1.InputText());
}

void Console::Process_Line(const std::string& line) {
  if (line == dcc::kSyncReply) {
    pacing_.synced();
    // The timer is restarted after the next packet, so the interval counts from that packet and
    // does not send a second one before its sync.
    Tmr_DCC_Timeout.stop();
    if (Connected) {
      Send_Next_Packet();
      Tmr_DCC_Timeout.start();
    }
  } else if (line == "OK") {
    Connected = true;
  } else if (line.rfind("senddcc B", 0) == 0) {
    // The device's other answer form, its buffer level: the interval timer paces the packets.
    pacing_.level();
  }
}

void Console::wait_ms(double ms) {
  // Milliseconds are turned into 10 ms ticks, for example 57 ms gives CInt(5.7) = 6 ticks, and a
  // negative count becomes 0.
  const long n = vb::CInt(ms / 10.0);
  Link.wait(n < 0 ? 0 : n);
}

void Console::Set_Interval(const std::string& text) {
  try {
    const double v = vb::Val(text);
    // For example, "35" sets 35 ms, while "20" or an empty text changes nothing. The upper bound
    // keeps CInt within its 16-bit range.
    if (v > 20 && v < 32767.5) {
      Interval_ms = vb::CInt(v);
      Tmr_DCC_Timeout.set_interval(Interval_ms);
    }
  } catch (const std::exception&) {
    // Errors are passed over.
  }
}

// ---- packets ----

void Console::Reset_Functions() {
  Func_State.fill(0);
  Speed_Step = 0;
  Notstop_On = 0;
  Drive_Direction = 1;
}

void Console::Select(Long state, Integer repeat) {
  Repeat_Count = repeat;
  // Selecting the boot entry restarts it at its first pair.
  if (state == kBootEntry) Boot_Step = 0;
  Send_State = state;
}

void Console::Set_Notstop(bool on) {
  Notstop_On = on ? 1 : 0;
  if (on) {
    Speed_Step = 0;
    Send_State = kEStop;
  } else {
    Send_State = kSpeed;
  }
}

std::string Console::Packet_Line(dcc::cls_dcc_cmd packet) {
  std::string text = packet.Get_Send_String(kAlwaysXor);
  // The trailing CR is removed because Send_Line adds its own.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

void Console::Send_Next_Packet(bool always) {
  if (!Connected && !always) return;
  if (!pacing_.may_send()) {
    // While connected, the sync of the packet under way sends the next one.
    if (Connected) return;
    // The closing packets wait for it; they go out even when it does not come.
    wait_for_sync();
  }
  if (auto p = Next_Packet()) {
    Send_Line(Packet_Line(*p));
    // The send time is recorded for pacing_, which watch later checks for an overdue sync. A state
    // that builds no packet sends nothing and records nothing.
    pacing_.sent(ticks::now_ms());
  }
}

// A special command's send: counted down whether or not a packet could be built, back to the
// cycle when the sends are used up.
std::optional<dcc::cls_dcc_cmd> Console::counted(std::optional<dcc::cls_dcc_cmd> packet) {
  // For example, Select(kSearch253, 3) gives three search packets and then kFG1. The new address
  // is taken into Adresse only if the last send built a packet.
  --Repeat_Count;
  if (Repeat_Count < 1) {
    const bool follow = Send_State == kNewAddress && packet;
    Send_State = kFG1;
    if (follow) {
      Adresse = Neue_Adresse;
      if (Address_Changed) Address_Changed(Adresse);
    }
  }
  return packet;
}

std::optional<dcc::cls_dcc_cmd> Console::Next_Packet() {
  // Without a valid address, lok returns nullopt, yet the cycle states still advance below. The
  // broadcast cases call cmds_ directly, so they need no address.
  const bool addr = Address_Valid();
  const auto a = static_cast<Integer>(addr ? Adresse : 0);
  auto lok = [&](auto build) -> std::optional<dcc::cls_dcc_cmd> {
    if (!addr) return std::nullopt;
    return build();
  };
  std::optional<dcc::cls_dcc_cmd> p;
  switch (Send_State) {
    case kFG1: p = lok([&] { return cmds_.Cmd_FG1(a, Func_State); }); break;
    case kFG2: p = lok([&] { return cmds_.Cmd_FG2(a, Func_State); }); break;
    case kFG3: p = lok([&] { return cmds_.Cmd_FG3(a, Func_State); }); break;
    case kF13: p = lok([&] { return cmds_.Cmd_FG4(a, Func_State); }); break;
    case kF21: p = lok([&] { return cmds_.Cmd_FG5(a, Func_State); }); break;
    case kSpeed:
      p = lok([&] { return cmds_.Cmd_Speed_128(a, Speed_Step, Drive_Direction == 1 ? 0 : 1, Notstop_On == 1); });
      break;
    case kMAN: p = lok([&] { return cmds_.cmd_MAN(a, MAN_On == 1, OW5, OW6); }); break;
    case kSearch253: return counted(cmds_.Aufgleis_253());
    case kNewAddress: {
      const bool target = Neue_Adresse >= 1 && Neue_Adresse <= kMaxAdresse;
      if (!target) return counted(std::nullopt);
      return counted(lok([&] { return cmds_.Short_Adr(a, static_cast<Integer>(Neue_Adresse)); }));
    }
    case kBitWrite: return counted(lok([&] { return cmds_.Bit_Prog(a, 1, 4, 7, 1); }));
    // kEStop leaves Send_State unchanged, so the stop repeats until Set_Notstop(false) or Select
    // changes the state.
    case kEStop: return cmds_.SSP();
    case kHardReset: return counted(lok([&] { return cmds_.Reset(a); }));
    case kReset: return counted(lok([&] { return cmds_.Ruecksetz(a); }));
    case kPOMWrite: return pom_packet();
    case kPOMRead: {
      // A CV number of 0 is read as CV 1.
      const Long cv = CV_Number == 0 ? 1 : CV_Number;
      if (addr) log("Send POM Read CV " + std::to_string(cv));
      return counted(lok([&] { return cmds_.POM_Read(a, cv, 0); }));
    }
    case kBootEntry: {
      // The entry ends on whichever comes first: Repeat_Count reaching 0 in counted, or the pairs
      // running out here, including an empty Boot_Entry.
      if (Boot_Step < 0 || Boot_Step >= static_cast<Integer>(Boot_Entry.size())) {
        Repeat_Count = 0;
        Send_State = kFG1;
        return std::nullopt;
      }
      const Boot_Pair pair = Boot_Entry[static_cast<std::size_t>(Boot_Step)];
      ++Boot_Step;
      return counted(lok([&] { return cmds_.POM_Read(a, pair.cv, pair.value); }));
    }
    case kSearchXF2: return counted(cmds_.Aufgleis_XF2());
    default: Send_State = kFG1; return std::nullopt;
  }
  // Only the cycle states reach this line. They step kFG1 to kMAN and wrap, for example kSpeed
  // goes to kMAN and kMAN goes to kFG1.
  Send_State = Send_State >= kMAN ? kFG1 : Send_State + 1;
  return p;
}

// The front entry is sent until Repeat_Count reaches 0 and is then dropped, for example "29,6"
// with Repeat_Count 2 goes out twice. Every entry after it starts again at 2. A write to CV 1
// changes Adresse only after its last send.
std::optional<dcc::cls_dcc_cmd> Console::pom_packet() {
  if (POM_Queue.empty()) {
    Send_State = kFG1;
    return std::nullopt;
  }
  // Writes wait while the box holds no address.
  if (!Address_Valid()) return std::nullopt;
  const std::string entry = POM_Queue.front();
  const auto comma = entry.find(',');
  const Long cv = std::stol(entry.substr(0, comma));
  const auto value = static_cast<Integer>(std::stol(entry.substr(comma + 1)));
  auto p = cmds_.POM_Prog(static_cast<Integer>(Adresse), cv, static_cast<Byte>(value));
  log("Send POM Write CV " + std::to_string(cv) + " = " + std::to_string(value) + " Rep=" +
      std::to_string(Repeat_Count));
  --Repeat_Count;
  if (Repeat_Count < 1) {
    if (cv == 1) {
      Adresse = value;
      if (Address_Changed) Address_Changed(Adresse);
    }
    POM_Queue.pop_front();
    if (!POM_Queue.empty()) Repeat_Count = 2;
    else Send_State = kFG1;
  }
  return p;
}

// ---- writes on the main ----

bool Console::FP_Send_CV(Long cv, Integer value) {
  if (!Connected || !Address_Valid()) return false;
  auto cv_of = [](const std::string& entry) { return std::stol(entry.substr(0, entry.find(','))); };
  // A new write replaces a queued write to the same CV that has not been sent yet. The front is
  // dropped while Repeat_Count is not 1, and when the front is on its last send the second entry
  // is dropped instead.
  if (!POM_Queue.empty() && Repeat_Count != 1 && cv_of(POM_Queue.front()) == cv) POM_Queue.pop_front();
  if (POM_Queue.size() >= 2 && Repeat_Count == 1 && cv_of(POM_Queue[1]) == cv)
    POM_Queue.erase(POM_Queue.begin() + 1);
  POM_Queue.push_back(std::to_string(cv) + "," + std::to_string(value));
  // A write on an empty queue starts with two sends.
  if (POM_Queue.size() == 1) Repeat_Count = 2;
  // Switching to kPOMWrite replaces any special command still counting down.
  Send_State = kPOMWrite;
  return true;
}

void Console::FP_Send_CV_Page(Integer high, Integer low) {
  // For example, high 0 and low 1 give page 1, which is kStdPage.
  const Long page = Long(high) * 256 + low;
  if (Page_Known && page == CV_Page) return;
  // && stops at a failed CV 31, so CV 32 is then not queued. CV_Page is stored either way, and
  // Page_Known stays false, so the next call sends the page again.
  const bool queued = FP_Send_CV(31, high) && FP_Send_CV(32, low);
  CV_Page = page;
  Page_Known = queued;
}

}  // namespace sounddesk
