/*
 * Drives a decoder on the rails through the serial host frm_Soundload_cls. Connect opens the port
 * and switches the device into update mode unless the context says it already is. It calibrates
 * the byte spacing once per run, then repeats a preamble and a read of CV 8 until that read
 * returns NMRA_Manufacturer_ID, and finally reads the type id and protocol version. Waits count
 * the host's 10 ms Timer1 ticks down in TimerCallback and end early on ctx().Transfer_Abbruch. CV
 * reads and acknowledged commands try up to five times, and Send_Acked and Send_Read_Byte record
 * why they failed in command_failure_. Each CV-set command is a five-byte packet whose last byte
 * checks the first four.
 */
#include "setdesk/transfer/cls_tq_schiene_soundload.h"

#include <exception>

#include "common/link/byte_spacing.h"
#include "common/link/check_byte.h"
#include "common/link/port_messages.h"
#include "common/platform/maker.h"
#include "common/ui/text_table.h"
#include "setdesk/mod_decodertyp.h"
#include "setdesk/setdesk_context.h"
#include "setdesk/transfer/frm_soundload_cls.h"

namespace setdesk {

namespace {
// 256 lies outside every byte value, so it marks a failed read apart from any value a CV can hold.
constexpr Integer kSoundloadReadFailed = 256;
constexpr int kSoundloadAttempts = 5;
// Each wait for an answer byte lasts 50 ticks of 10 ms, about half a second.
constexpr int kSoundloadBitWait = 50;
constexpr std::uint8_t kSoundloadAck = 0x1C;
const char* truth_word(bool b) { return b ? "True" : "False"; }
}  // namespace

// host_ref_ is weak. When the host still lives and still points to this protocol, the link is
// cleared, so the host keeps no pointer to a destroyed object.
cls_TQ_Schiene_Soundload::~cls_TQ_Schiene_Soundload() {
  // The host belongs to the program; it may already be gone with it.
  if (auto h = host_ref_.lock(); h && h->ProtocollCls == this) h->ProtocollCls = nullptr;
}

void cls_TQ_Schiene_Soundload::log(const std::string& line) {
  if (host_) host_->log(line);
  else devlink::link_log().add(line);
}

// ---- waits ----

void cls_TQ_Schiene_Soundload::TimerCallback() {
  // Each tick counts down; reaching zero, or starting at zero, marks the wait as timed out and
  // done.
  if (TickCount > 0) --TickCount;
  if (TickCount == 0) {
    TimedOut = true;
    if (host_) host_->Timer1.stop();
    WaitDone = true;
  }
}

void cls_TQ_Schiene_Soundload::wait_ticks(long n) {
  if (!host_) return;
  TickCount = static_cast<Integer>(n);
  WaitDone = false;
  host_->Timer1.set_interval(10);
  // Example: wait_ticks(50) lasts about 500 ms, with the polling bound at 52 ticks; an abort by
  // the user ends it at once.
  host_->Timer1.start();
  // The timer ends the wait; the bound only guards against a timer that never fires.
  ticks::wait_until([this] { return WaitDone; }, n + 2, &ctx().Transfer_Abbruch, 10);
  host_->Timer1.stop();
}

void cls_TQ_Schiene_Soundload::wait_answer(long n) {
  if (!Connected || !host_) return;
  TickCount = static_cast<Integer>(n);
  host_->clear_RXflag();
  TimedOut = false;
  host_->Timer1.set_interval(10);
  host_->Timer1.start();
  ticks::wait_until(
      [this] {
        // Bytes that arrived before the host's receive event ran are handed to its handler here,
        // so RXflag can turn true inside this loop.
        if (!host_->RXflag() && host_->MSComm1.InBufferCount() > 0) host_->MSComm1_OnComm();
        return TimedOut || host_->RXflag();
      },
      n + 2, &ctx().Transfer_Abbruch, 10);
  host_->Timer1.stop();
}

void cls_TQ_Schiene_Soundload::RTS_ein() {
  host_->Line_Signal_On();
  (void)host_->MSComm1.RTSEnable();
}

void cls_TQ_Schiene_Soundload::RTS_aus() { host_->Line_Signal_Off(); }

// ---- connection ----

void cls_TQ_Schiene_Soundload::Timing_Kalibrieren() {
  auto& c = ctx();
  // A spacing given to this object replaces the shared default, both here and in Connect.
  devlink::ByteSpacing& sp = spacing ? *spacing : devlink::default_spacing();
  log("Timing messen. Soll=" + std::to_string(c.Timing_Soll));
  devlink::Calibration cal = devlink::calibrate(
      [this](std::uint8_t b) { host_->send_drained(b); }, sp, c.Timing_Soll, 100000, 0xEF, 0xBF,
      [] { ticks::do_events(); },
      [this](const devlink::CalibrationTry& t) {
        log("  Try=" + std::to_string(t.index) + " : Counter=" + std::to_string(t.counter) +
            " : Zeit=" + std::to_string(t.elapsed));
      });
  // Connect calibrates only while this is 0, so the value found here serves every later connection
  // of the run.
  c.Timing_Counter = cal.counter;
  log(std::string("Timing ok = ") + truth_word(cal.ok));
  log("Timing    = " + std::to_string(c.Timing_Counter));
}

void cls_TQ_Schiene_Soundload::Switch_On_Update_Mode() {
  auto& c = ctx();
  wait_ticks(50);
  log("Palo3 suchen");
  // An empty command comes first, then the update-mode command. Only an exact positive reply sets
  // Lodra_Aktiv, which lets later connections skip this step.
  host_->send_command("");
  wait_ticks(10);
  ticks::do_events();
  host_->send_command(devlink::kCmdUpdateOn);
  wait_ticks(50);
  if (devlink::reply_ok(host_->read_all_text(), devlink::ReplyRule::Exact)) {
    c.Lodra_Aktiv = true;
    log("Palo3 gefunden");
  }
  if (c.Lodra_Aktiv) wait_ticks(20);
}

bool cls_TQ_Schiene_Soundload::Connect(void*) {
  auto& c = ctx();
  // host_ serves the calls; host_ref_ lets the destructor find out whether the host still exists.
  host_ = &Soundload_Host();
  host_ref_ = c.Soundload_Host;
  host_->ProtocollCls = this;
  // The host's own waits also end when the user aborts.
  host_->set_abort_flag(&c.Transfer_Abbruch);
  Connected = true;
  CRC_Mode = 0;
  connect_failure_.clear();
  log("");
  log("");
  log("Öffne Port " + c.Comport);

  int attempt = 0;
  bool shortened = false;  // the device was switched into update mode by an earlier job
  try {
    if (!host_->MSComm1.PortOpen()) {
      // A port the host already has open, for example from an earlier job, is used as it is.
      if (!host_->open_port(c.Comport, "38400,N,8,2")) {
        log("Unerwarteter Fehler");
        const serial::OpenError& error = host_->MSComm1.LastOpenError();
        std::vector<std::string> why = devlink::port_open_failure_lines(c.Comport, error);
        log(why.empty() ? std::string("Port not open") : why.back());
        // No port, or one that is not there: the user chooses another where the port is kept.
        if (c.Comport.empty() || error.reason == serial::OpenFailure::NoPort ||
            error.reason == serial::OpenFailure::NotFound)
          why.push_back(OwnText("setdesk_port_in_settings"));
        // The reasons are joined with single spaces into one text for connect_failure_.
        for (const std::string& line : why) connect_failure_ += (connect_failure_.empty() ? "" : " ") + line;
        return false;
      }
    }
    host_->MSComm1.set_InputLen(0);

    if (!c.Lodra_Aktiv) {
      attempt = 1;
      Switch_On_Update_Mode();
    } else {
      shortened = true;
    }
    host_->set_phase(devlink::Phase::Rail);
    if (c.Timing_Counter == 0) Timing_Kalibrieren();
  } catch (const std::exception& e) {
    log("Unerwarteter Fehler");
    log(e.what());
    return false;
  }

  devlink::ByteSpacing& sp = spacing ? *spacing : devlink::default_spacing();
  // Example: with update mode already on, attempt starts at 0. Three failed tries reach 3 and
  // trigger the full switch-on; attempt then restarts at 1, and two more failures end at 3, five
  // tries in all. Without it attempt starts at 1, so two failures end the loop.
  const int tries = shortened ? 5 : 2;
  for (int tried = 1;; ++tried) {
    if (c.Transfer_Abbruch) return false;
    if (on_try) on_try(tried, tries);
    wait_ticks(1);
    RTS_ein();
    Time_Start = static_cast<Long>(ticks::now_ms());
    std::int64_t t0 = sp.clock_ms();
    sp.spin_ms(5);
    devlink::send_preamble([this](std::uint8_t b) { host_->send_drained(b); }, sp, c.Timing_Counter,
                           c.Preamble_Anzahl, {0xBF, 0xEF, 0xEF});
    std::int64_t t1 = sp.clock_ms();
    Time_End = static_cast<Long>(ticks::now_ms());
    wait_ticks(10);
    log("Preamble gesendet. Anz.=" + std::to_string(c.Preamble_Anzahl) + " Zeit=" + std::to_string(t1 - t0) + "ms");
    ticks::do_events();
    // Input left from the preamble is dropped, so the CV 8 read sees only its own answer.
    host_->clear_input();

    // A failed read (256) or any other value counts as no decoder and leads to another try.
    if (ReadCV(8) == NMRA_Manufacturer_ID) break;
    RTS_aus();
    ++attempt;
    if (attempt == 3 && shortened) {
      // A device restarted or plugged in again since that job has left update mode: switch it on
      // once more with the full sequence before giving up.
      shortened = false;
      c.Lodra_Aktiv = false;
      attempt = 1;
      try {
        host_->set_phase(devlink::Phase::Open);
        host_->clear_input();
        Switch_On_Update_Mode();
        host_->set_phase(devlink::Phase::Rail);
      } catch (const std::exception& e) {
        log("Unerwarteter Fehler");
        log(e.what());
        return false;
      }
      continue;
    }
    if (attempt == 3) {
      connect_failure_ = no_decoder_failure();
      log(connect_failure_);
      host_->close_port();
      return false;
    }
    // The pause grows by 20 ticks for each failure counted so far, for example 40 ticks at attempt
    // 2.
    wait_ticks(attempt * 20);
  }

  // ReadCV sends 30000 and 30001 unchanged, not reduced by one like ordinary CVs.
  Integer id = ReadCV(30000);
  // A type id that did not come names no model: the window shows none.
  if (id != kSoundloadReadFailed) {
    c.Dec_Startbyte = static_cast<Byte>(id);
    Lookup_Decodertyp();
  }
  Prot_Version = ReadCV(30001);
  if (Prot_Version == kSoundloadReadFailed) Prot_Version = 0;
  // A protocol version above 0 switches the check byte of later commands to mode 1.
  if (Prot_Version > 0) CRC_Mode = 1;
  return true;
}

std::string cls_TQ_Schiene_Soundload::no_decoder_failure() const {
  const std::string lost = devlink::port_lost_line(host_->MSComm1);
  // A port that vanished, such as an unplugged device, is named before anything else.
  if (!lost.empty()) return lost + " " + OwnText("setdesk_plug_in_again");
  // A device that switched into update mode is there: then only the decoder is missing. Either way
  // the port may belong to another device (the search leaves the last port when it found none).
  return devlink::link_message(ctx().Lodra_Aktiv ? "link_no_decoder" : "link_no_decoder_rails", {ctx().Comport}) +
         " " + OwnText("setdesk_port_in_settings");
}

void cls_TQ_Schiene_Soundload::Disconnect() {
  Connected = false;
  if (!host_) return;
  host_->Timer1.stop();
  RTS_aus();
  host_->close_port();
  host_ = nullptr;
  // The host is unloaded only after its port is closed and host_ is cleared.
  Unload_Soundload_Host();
}

void cls_TQ_Schiene_Soundload::GetVerSer() {
  auto& c = ctx();
  // The version flag is set right after CV 65. A failure among the serial CVs therefore leaves
  // Dec_Version_Read true but Dec_Serial_Read untouched, and a failed version read sets neither
  // flag.
  const Integer cvs[6] = {7, 65, 250, 251, 252, 253};
  for (int i = 0; i < 6; ++i) {
    Integer v = ReadCV(cvs[i]);
    if (v == kSoundloadReadFailed) {
      log("Fehler beim CV lesen");
      return;
    }
    Byte b = static_cast<Byte>(v);
    if (i < 2) c.Dec_Version[i] = b;
    else c.Dec_Serial[i - 2] = b;
    if (i == 1) c.Dec_Version_Read = true;
  }
  c.Dec_Serial_Read = true;
}

// ---- CV access ----

devlink::BitReadOptions cls_TQ_Schiene_Soundload::bit_options(const char* bit_line) {
  devlink::BitReadOptions opt;
  opt.bit_line = bit_line;
  // The answer byte is taken only when RXflag shows one arrived within the wait.
  opt.wait_bit = [this](std::uint8_t& answer) {
    wait_answer(kSoundloadBitWait);
    if (!host_->RXflag()) return false;
    answer = host_->Inbyte();
    return true;
  };
  return opt;
}

Integer cls_TQ_Schiene_Soundload::ReadCV(Integer n) {
  if (!Connected || !host_) return 0;
  auto& c = ctx();
  TimedOut = false;
  host_->clear_input();
  Time_Start = static_cast<Long>(ticks::now_ms());
  host_->T_Start = Time_Start;
  devlink::BitReadOptions opt = bit_options("  Read CV Bit ");
  // Ordinary CVs go out one lower, so CV 8 is sent as 7.
  const long address = (n == 30000 || n == 30001) ? n : n - 1;
  Integer value = kSoundloadReadFailed;
  for (int attempt = 1; attempt <= kSoundloadAttempts; ++attempt) {
    if (attempt > 1 && on_read_retry) on_read_retry(address, attempt, kSoundloadAttempts);
    log("Read CV" + std::to_string(n));
    devlink::Reading r = host_->read_rail_bits(address, opt);
    if (!r.timed_out) {
      log("CV" + std::to_string(n) + "=" + std::to_string(r.value));
      value = static_cast<Integer>(r.value);
      break;
    }
    // A partial read is cleared before the next try starts.
    host_->clear_rail_read();
    wait_ticks(1);
    // An abort or a lost port ends the retries early, and the read counts as failed.
    if (c.Transfer_Abbruch || !host_->MSComm1.PortOpen()) break;
  }
  if (value == kSoundloadReadFailed) log("Read CV Timeout");
  // on_read_end runs after every read, whether it succeeded or failed.
  if (on_read_end) on_read_end();
  return value;
}

Byte cls_TQ_Schiene_Soundload::CRC8(Byte crc, Byte b) const {
  Byte check = crc;
  return UpdateCheckByte(check, b, static_cast<Byte>(CRC_Mode == 1 ? 1 : 0));
}

Byte cls_TQ_Schiene_Soundload::CRC8_Block(const std::vector<std::uint8_t>& packet, Byte start, Integer from,
                                          Integer to) const {
  if (packet.empty()) return start;
  // to == 0 means up to the last byte; an empty packet answers start unchanged.
  std::size_t last = to == 0 ? packet.size() - 1 : static_cast<std::size_t>(to);
  return devlink::check_over(packet, static_cast<std::size_t>(from), last, start,
                             static_cast<Byte>(CRC_Mode == 1 ? 1 : 0));
}

std::vector<std::uint8_t> cls_TQ_Schiene_Soundload::CVSet_Packet(std::uint8_t command, std::uint8_t d1,
                                                                std::uint8_t d2) {
  // CV-set packets always use check mode 1, and this also leaves CRC_Mode at 1 for later checks of
  // the connection.
  CRC_Mode = 1;
  std::vector<std::uint8_t> p{0x09, command, d1, d2, 0};
  // The check starts from 0xAA, covers bytes 0 to 3, and fills the fifth byte.
  p[4] = CRC8_Block(p, 0xAA, 0, 3);
  return p;
}

bool cls_TQ_Schiene_Soundload::Send_Acked(const std::vector<std::uint8_t>& packet) {
  command_failure_ = Command_Failure::None;
  if (!Connected || !host_) return false;
  bool answered = false;
  bool silent = false;  // the last try got no answer
  for (int attempt = 1; attempt <= kSoundloadAttempts; ++attempt) {
    // A device that went away closes the port: no answer can come any more.
    if (!host_->MSComm1.PortOpen()) break;
    // on_retry runs only after a try that got no answer, not after a wrong answer.
    if (silent && on_retry) on_retry(attempt, kSoundloadAttempts);
    host_->send(packet);
    wait_answer(kSoundloadBitWait);
    silent = !host_->RXflag();
    if (!silent) {
      // Any byte other than kSoundloadAck counts as a refusal, and the packet is sent again.
      if (host_->Inbyte() == kSoundloadAck) return true;
      answered = true;
    }
    if (ctx().Transfer_Abbruch) break;
  }
  // A lost port outranks the other causes. A refusal is reported when at least one try got an
  // answer, even if later tries stayed silent.
  command_failure_ = !host_->MSComm1.PortOpen() ? Command_Failure::Port_Lost
                     : answered                 ? Command_Failure::Refused
                                                : Command_Failure::No_Answer;
  return false;
}

Integer cls_TQ_Schiene_Soundload::Send_Read_Byte(const std::vector<std::uint8_t>& packet) {
  command_failure_ = Command_Failure::None;
  if (!Connected || !host_) return 0;
  host_->send(packet);
  host_->T_Start = Time_Start;
  devlink::BitReadOptions opt = bit_options("  Read Bit ");
  devlink::Reading r = host_->read_bits(opt);
  // There is only one try; a failure answers 256 with its cause in command_failure_.
  if (!r.timed_out) return static_cast<Integer>(r.value);
  command_failure_ = host_->MSComm1.PortOpen() ? Command_Failure::No_Answer : Command_Failure::Port_Lost;
  return kSoundloadReadFailed;
}

bool cls_TQ_Schiene_Soundload::CVSetStart() { return Send_Acked(CVSet_Packet(0x08, 0, 0)); }

bool cls_TQ_Schiene_Soundload::CVSetCV(Integer cv, Integer value) {
  // The packet holds CVs 1..1024 and one value byte: anything else would reach another CV or value.
  if (cv < 1 || cv > 1024 || value < 0 || value > 255) return false;
  const Integer a = static_cast<Integer>(cv - 1);
  // Example: CV 300 gives a = 299, so the command is 0x04 + 1 = 0x05 and the low byte is 43; CV
  // 1024 gives 0x07 and 255.
  return Send_Acked(CVSet_Packet(static_cast<std::uint8_t>(0x04 + a / 256), static_cast<std::uint8_t>(a % 256),
                                 static_cast<std::uint8_t>(value & 0xFF)));
}

bool cls_TQ_Schiene_Soundload::CVSetEnd() { return Send_Acked(CVSet_Packet(0x0C, 0, 0)); }

Integer cls_TQ_Schiene_Soundload::CVSetFeature() { return Send_Read_Byte(CVSet_Packet(0x10, 0, 0)); }

}  // namespace setdesk
