/*
 * Wraps one serial control for the update-device transfers. The constructor routes the control's
 * events to one of two places: to the receive handling, which stores the latest portion in
 * RxBuffer and sets Empfangen, or to the wording's line for that event. Waits count ticks, and the
 * abort flag can end them. A rail read sends its command, then waits for one answer byte per bit,
 * clocking bits 1 to 7 with FF. set_phase decides whether bytes arrive one per event or are read
 * together, and read_all_text overrides that for a moment.
 */
#include "common/link/tick_link.h"

#include <algorithm>
#include <cctype>

#include "common/platform/ticks.h"

namespace devlink {

bool reply_ok(const std::string& reply, ReplyRule rule) {
  // Exact compares the whole reply; Contains upper-cases a copy first, so "ok\r" and "xOK\r" both
  // count.
  if (rule == ReplyRule::Exact) return reply == "OK\r";
  std::string up = reply;
  std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
  return up.find("OK\r") != std::string::npos;
}

namespace {
// The communication events and their names.
const std::pair<int, const char*> kEvents[] = {
    {serial::comEventBreak, "Break"},          {serial::comEventFrame, "Framing error"},
    {serial::comEventOverrun, "Overrun"},      {serial::comEventRxOver, "RxOver"},
    {serial::comEventRxParity, "Parity Error"}, {serial::comEventTxFull, "TX Full"},
    {serial::comEventDCB, "Unexpected Error"}};
}  // namespace

Wording Wording::cv_window() {
  Wording w;
  w.receive_prefix = "  COM-Int Data Receive: ";
  w.receive_time = true;
  for (const auto& [code, name] : kEvents) w.event_lines[code] = std::string("COM-Int: ") + name;
  return w;
}

Wording Wording::loading_window() {
  Wording w;
  for (const auto& [code, name] : kEvents) w.event_lines[code] = name;
  // The loading window logs an overrun as "Data Lost" in place of "Overrun".
  w.event_lines[serial::comEventOverrun] = "Data Lost";
  return w;
}

std::vector<std::uint8_t> rail_read_command(long address) {
  if (address == 30000) return {0x04};
  if (address == 30001) return {0x07};
  // Other addresses follow 0x01 high byte first: address 300 gives 01 01 2C.
  return {0x01, static_cast<std::uint8_t>((address / 256) & 0xFF), static_cast<std::uint8_t>(address % 256)};
}

// For example 0x40 passes, while 0x41 fails on bit 0.
bool older_device_status(std::uint8_t s) { return (s & 0x01) == 0 && (s & 0x40) != 0; }
// For example 0x08 passes, while 0x48 fails on bit 6.
bool block_status_accepted(std::uint8_t s) { return (s & 0x01) == 0 && (s & 0x08) != 0 && (s & 0x40) == 0; }

TickLink::TickLink(Wording wording, LogList* log) : wording_(std::move(wording)), log_(log) {
  // Receive events go to MSComm1_OnComm; any other event code is logged only if the wording has a
  // line for it.
  MSComm1.OnComm = [this] {
    int code = MSComm1.CommEvent();
    if (code == serial::comEvReceive) MSComm1_OnComm();
    else on_event(code);
  };
}

void TickLink::log(const std::string& line) { log_list().add(line); }

LogList& TickLink::log_list() { return log_ ? *log_ : link_log(); }

Long TickLink::ms_since_start() const { return static_cast<Long>(ticks::now_ms() - T_Start); }

void TickLink::wait(long n, int tick_ms) {
  Ticks = static_cast<Integer>(n);
  Wartezeit_Ende = false;
  // Any end other than Timeout leaves Timeout unchanged and Wartezeit_Ende false.
  if (ticks::wait_ticks(n, abort_, tick_ms) == ticks::WaitEnd::Timeout) {
    Ticks = 0;
    Timeout = true;
    Wartezeit_Ende = true;
  }
}

void TickLink::Wait_Answer(long n, int tick_ms) {
  Ticks = static_cast<Integer>(n);
  Empfangen = false;
  Timeout = false;
  // The port state is taken before the wait, so only a port that closes during it counts as lost;
  // a port already closed waits out the ticks.
  const bool was_open = MSComm1.PortOpen();
  bool lost = false;
  auto end = ticks::wait_until(
      [this, was_open, &lost] {
        // Bytes already queued are handled by polling, so the wait also ends in phases with
        // receive threshold 0, which raise no receive events.
        if (!Empfangen && MSComm1.InBufferCount() > 0) MSComm1_OnComm();
        // No answer can come through a port that went away: the wait ends at once.
        lost = !Empfangen && was_open && !MSComm1.PortOpen();
        return Empfangen || lost;
      },
      n, abort_, tick_ms);
  if (end == ticks::WaitEnd::Timeout || lost) {
    Ticks = 0;
    Timeout = true;
    Wartezeit_Ende = true;
  }
}

void TickLink::MSComm1_OnComm() {
  bool any = false;
  // Every waiting portion is read, but RxBuffer keeps only the last; one receive line with its
  // first byte is logged per portion.
  while (MSComm1.InBufferCount() > 0) {
    std::vector<std::uint8_t> portion = MSComm1.InputBytes();
    // An empty read ends the loop even if the count still shows bytes, so the loop cannot spin.
    if (portion.empty()) break;
    RxBuffer = std::move(portion);
    any = true;
    if (!wording_.receive_prefix.empty()) {
      std::string line = wording_.receive_prefix + std::to_string(RxBuffer[0]);
      if (wording_.receive_time) line += " - " + std::to_string(ms_since_start());
      log(line);
    }
  }
  if (any) Empfangen = true;
}

void TickLink::on_event(int code) {
  auto it = wording_.event_lines.find(code);
  if (it != wording_.event_lines.end()) log(it->second);
}

void TickLink::Line_Signal_On() {
  MSComm1.set_RTSEnable(true);
  MSComm1.set_Handshaking(2);
  MSComm1.set_Handshaking(0);
}

void TickLink::Line_Signal_Off() {
  MSComm1.set_RTSEnable(false);
  MSComm1.set_Handshaking(2);
  MSComm1.set_Handshaking(0);
}

void TickLink::bufferinbin() {
  // An empty buffer reads as status 0 with all bits clear; status 0x48 sets bits 3 and 6.
  Status_Byte = RxBuffer.empty() ? 0 : RxBuffer[0];
  for (int k = 0; k < 8; ++k) Status_Bits[k] = (Status_Byte >> k) & 1;
}

void TickLink::set_phase(Phase p) {
  switch (p) {
    case Phase::Open:
    case Phase::Susi:
    case Phase::SusiRead:
      MSComm1.set_RThreshold(0);
      MSComm1.set_InputLen(0);
      break;
    case Phase::Rail:
    case Phase::SusiWrite:
      MSComm1.set_RThreshold(1);
      MSComm1.set_InputLen(1);
      break;
  }
}

bool TickLink::open_port(const std::string& port, const std::string& settings) {
  // An already open port keeps its settings; the new ones are not applied.
  if (MSComm1.PortOpen()) return true;
  MSComm1.set_Settings(settings);
  MSComm1.set_Handshaking(0);
  MSComm1.set_RTSEnable(false);
  set_phase(Phase::Open);
  MSComm1.set_CommPort(port);
  return MSComm1.set_PortOpen(true);
}

void TickLink::close_port() {
  if (MSComm1.PortOpen()) MSComm1.set_PortOpen(false);
}

bool TickLink::send(const std::vector<std::uint8_t>& bytes) { return MSComm1.Output(bytes); }

bool TickLink::send_drained(std::uint8_t byte) {
  bool ok = MSComm1.Output(std::vector<std::uint8_t>{byte});
  // Drain runs even after a failed write; either failure gives false.
  return MSComm1.Drain() && ok;
}

bool TickLink::send_command(const std::string& word) { return MSComm1.Output(word + "\r"); }

void TickLink::clear_input() { MSComm1.set_InBufferCount(0); }

std::string TickLink::read_all_text() {
  std::string text;
  // InputLen 0 makes each read take every waiting byte; the saved value is restored so the phase
  // keeps its setting.
  int saved = MSComm1.InputLen();
  MSComm1.set_InputLen(0);
  while (MSComm1.InBufferCount() > 0) {
    std::string part = MSComm1.InputText();
    if (part.empty()) break;
    text += part;
  }
  MSComm1.set_InputLen(saved);
  return text;
}

bool TickLink::update_mode_handshake(int answer_ticks, ReplyRule rule, std::string* reply) {
  send_command("");
  wait(10);
  ticks::do_events();
  send_command(kCmdUpdateOn);
  wait(answer_ticks);
  std::string r = read_all_text();
  if (reply) *reply = r;
  return reply_ok(r, rule);
}

Reading TickLink::read_rail_bits(long address, const BitReadOptions& opt) {
  bool named = address == 30000 || address == 30001;
  if (named && opt.log_named_reads) log(address == 30000 ? "Startbyte lesen" : "Protokoll-Version lesen");
  send(rail_read_command(address));
  // Bit 0's line is logged here, after the command; read_bits logs bits 1 to 7 itself.
  if (!named && !opt.bit_line.empty()) log(opt.bit_line + "0 - " + std::to_string(ms_since_start()));
  return read_bits(opt);
}

Reading TickLink::read_bits(const BitReadOptions& opt) {
  Reading r;
  for (int bit = 0; bit < 8; ++bit) {
    if (bit > 0) {
      if (!opt.bit_line.empty())
        log(opt.bit_line + std::to_string(bit) + " - " + std::to_string(ms_since_start()));
      send({0xFF});
    }
    std::uint8_t answer = 0;
    bool got;
    if (opt.wait_bit) {
      got = opt.wait_bit(answer);
    } else {
      Wait_Answer(opt.bit_wait_ticks);
      got = Empfangen;
      if (got && !RxBuffer.empty()) answer = RxBuffer[0];
    }
    if (!got) {
      r.timed_out = true;
      if (opt.log_timeout) log("Timeout Buffer=" + std::to_string(MSComm1.InBufferCount()));
      // A missing answer stops the reading, so value holds only the bits already read and the
      // later bits stay 0.
      break;
    }
    // Bits accumulate lowest first: acks on bits 0 and 2 give 5.
    if (answer == kRailAck) r.value += 1 << bit;
  }
  return r;
}

void TickLink::clear_rail_read() { send(std::vector<std::uint8_t>(8, 0x00)); }

}  // namespace devlink
