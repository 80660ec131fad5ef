/*
 * Carries CV reads and writes over the serial port to a decoder, on the rails or through SUSI as
 * common_ctx().SUSI_Aktiv selects, and builds the session around them: connect, identify, end.
 * Read_EE and Write_CV pick the path and then call repeats_ended, so the try notices from
 * read_repeated and write_repeated are cleared after each CV. A rail read takes a first reading,
 * then confirming readings until two agree; SUSI reads and both kinds of write retry a fixed
 * number of times. Each retry loop also stops once the port has closed. Addresses are CV numbers
 * minus one.
 */
#include "common/link/cv_transfer.h"

#include <exception>

#include "common/cv/mod_decodertypen.h"
#include "common/link/byte_spacing.h"
#include "common/link/check_byte.h"
#include "common/link/flash_frames.h"
#include "common/link/port_messages.h"
#include "common/platform/context.h"
#include "common/platform/ticks.h"
#include "common/ui/text_table.h"

namespace devlink {

namespace {

// Readings of the first pass, of one confirming pass, and confirming passes in all.
constexpr int kFirstReadings = 5;
constexpr int kConfirmReadings = 10;
constexpr int kConfirmPasses = 5;
// Tries of one SUSI read, the first included; retries report tries 2 to 6.
constexpr int kSusiReadAttempts = 6;
constexpr int kTextNotFound = 165;  // "nicht gefunden"

// Connect_Rail sets this to 1 when the decoder reports a protocol version above 0.
Byte check_mode() { return common_ctx().CRC_Mode; }

// For address 300, hi gives 1 and lo gives 44.
std::uint8_t hi(Long address) { return static_cast<std::uint8_t>((address / 256) & 0xFF); }
std::uint8_t lo(Long address) { return static_cast<std::uint8_t>(address % 256); }

}  // namespace

ByteSpacing& CvTransfer::byte_spacing() { return spacing ? *spacing : default_spacing(); }

// ---- frames ----

std::vector<std::uint8_t> CvTransfer::rail_write_frame(Long address, Integer value, Byte mode) {
  std::uint8_t v = static_cast<std::uint8_t>(value & 0xFF);
  // The check byte is computed in every mode, but only a mode 1 frame carries it, between the
  // address bytes and the value.
  Byte check = check_over({hi(address), lo(address), v}, 0, 2, 0, mode);
  if (mode == 1) return {0x06, 0xAA, hi(address), lo(address), check, v};
  return {0x02, 0xAA, hi(address), lo(address), v};
}

// ---- reads ----

Integer CvTransfer::Read_EE(Long address) {
  const Integer v = common_ctx().SUSI_Aktiv ? Read_EE_SUSI(address) : Read_EE_Schiene(address);
  repeats_ended();
  return v;
}

// Returns true with the reading in value. On a timeout it clears the rail read state and pauses
// before the caller tries again.
bool CvTransfer::rail_reading(Long address, int& value) {
  Reading r = read_rail_bits(address);
  value = r.value;
  if (!r.timed_out) return true;
  clear_rail_read();
  wait(1);
  return false;
}

Integer CvTransfer::Read_EE_Schiene(Long address) {
  clear_input();
  // The log shows the CV number, so address 7 logs as CV8.
  const std::string cv = std::to_string(address + 1);

  int value = 0;
  bool read = false;
  // No answer comes through a port that went away: its readings are not tried.
  for (int i = 0; i < kFirstReadings && !read && MSComm1.PortOpen(); ++i) {
    if (i > 0) read_repeated(address, i + 1, kFirstReadings);
    T_Start = static_cast<Long>(ticks::now_ms());
    log("Read CV" + cv);
    read = rail_reading(address, value);
  }

  // Confirming passes: a value counts once a pass agrees with the value before it. Passes are
  // bounded, and an abort request ends them between readings.
  for (int pass = 0; read && pass < kConfirmPasses; ++pass) {
    int second = 0;
    bool confirmed = false;
    for (int i = 0; i < kConfirmReadings && !confirmed && !Abbruch_Anf && MSComm1.PortOpen(); ++i) {
      if (i > 0) read_repeated(address, i + 1, kConfirmReadings);
      confirmed = rail_reading(address, second);
    }
    if (!confirmed) break;
    // A pass that gets no reading ends the loop unconfirmed. Example: the first reading is 3; pass
    // 1 reads 5, so value becomes 5; pass 2 reads 5 and 5 is returned. Five passes without two
    // equal readings in a row give kReadFailed.
    if (second == value) {
      log("CV" + cv + "=" + std::to_string(value));
      return static_cast<Integer>(value);
    }
    value = second;
  }
  log("Read CV Timeout");
  return kReadFailed;
}

Integer CvTransfer::Read_EE_SUSI(Long address) {
  clear_input();
  set_phase(Phase::SusiRead);
  const std::vector<std::uint8_t> frame = susi_read_frame(address, check_mode());

  std::uint8_t answer[3] = {0, 0, 0};
  int received = 0;
  Integer result = kReadFailed;
  int attempt = 0;
  do {
    // Before a retry, pending input is read away and events run, so late bytes of the last answer
    // do not start the new one.
    if (attempt > 0) {
      read_repeated(address, attempt + 1, kSusiReadAttempts);
      MSComm1.InputBytes();
      ticks::do_events();
    }
    received = 0;
    clear_input();
    // A failed send ends the read only when the port has closed; otherwise the answer window still
    // runs.
    if (!send(frame) && !MSComm1.PortOpen()) break;
    wait(2);
    if (attempt > 0) log("Read retry " + std::to_string(attempt));

    // Answer window: ten ticks of 100 ms.
    Ticks = 10;
    Wartezeit_Ende = false;
    auto end = ticks::wait_until(
        [&] {
          if (MSComm1.InBufferCount() > 0) {
            std::vector<std::uint8_t> bytes = MSComm1.InputBytes();
            for (std::size_t i = 0; i < bytes.size(); ++i)
              if (received + static_cast<int>(i) < 3) answer[received + i] = bytes[i];
            received += static_cast<int>(bytes.size());
          }
          return received >= 3 || !MSComm1.PortOpen();
        },
        10, &Abbruch_Anf, 100);
    // A timeout means fewer than three bytes came, so the answer check below fails for this try.
    if (end == ticks::WaitEnd::Timeout) {
      Ticks = 0;
      Timeout = true;
      Wartezeit_Ende = true;
      wait(10);
    }
    result = kReadFailed;
    // A valid answer is the SUSI acknowledge, the value, and a check byte equal to the one
    // computed over the value alone.
    if (answer[0] == kSusiAck && received == 3) {
      Byte c = 0;
      UpdateCheckByte(c, answer[1], check_mode());
      if (c == answer[2]) result = answer[1];
    }
    ++attempt;
  } while (result == kReadFailed && attempt < kSusiReadAttempts && MSComm1.PortOpen());

  std::string line = "Read CV" + std::to_string(address + 1) + " Bytes Read: " + std::to_string(received) + " Data: ";
  for (int i = 0; i < received && i < 3; ++i) line += std::to_string(answer[i]) + " ";
  log(line);
  return result;
}

// cv is the CV number; Read_EE takes it minus one. There are at most two tries, and an abort
// request skips the second. A failure leaves value unchanged.
void CvTransfer::Read_CV_Twice(Integer cv, Integer& value, bool& ok) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Integer v = Read_EE(cv - 1);
    if (v != kReadFailed) {
      value = v;
      ok = true;
      return;
    }
    if (Abbruch_Anf) break;
  }
  ok = false;
}

// ---- writes ----

bool CvTransfer::Write_CV(Long address, Integer value) {
  // Addresses 6 and 7 (CV7 and CV8) are reported as written without anything being sent.
  if (address == 6 || address == 7) return true;
  const bool ok = common_ctx().SUSI_Aktiv ? Write_CV_SUSI(address, value) : Write_CV_Schiene(address, value);
  if (!ok) Write_CV_Failed_At = address;
  repeats_ended();
  return ok;
}

bool CvTransfer::Write_CV_Schiene(Long address, Integer value) {
  const Byte mode = check_mode();
  // Repeated until acknowledged, but no longer than a SUSI write: a silent device ends the job.
  for (int attempt = 0; attempt < kWriteTries; ++attempt) {
    if (attempt > 0) write_repeated(address, attempt + 1, kWriteTries);
    log("Write CV" + std::to_string(address + 1) + "=" + std::to_string(value));
    clear_input();
    if (!send(rail_write_frame(address, value, mode)) && !MSComm1.PortOpen()) return false;
    Wait_Answer(50);
    // The write counts as acknowledged only when its first answer byte is the rail acknowledge. An
    // abort request or a closed port ends the tries early.
    if (Empfangen && !RxBuffer.empty() && RxBuffer[0] == kRailAck) return true;
    if (Abbruch_Anf || !MSComm1.PortOpen()) return false;
  }
  return false;
}

bool CvTransfer::Write_CV_SUSI(Long address, Integer value) {
  set_phase(Phase::SusiWrite);
  clear_input();
  // After more than ten unacknowledged SUSI tries, each write starts with a short pause.
  // End_SUSI_Session resets the count.
  if (SUSI_Fehler > 10) wait(2);
  const std::vector<std::uint8_t> frame = susi_write_frame(address, static_cast<Byte>(value & 0xFF), check_mode());
  for (int attempt = 0; attempt < kWriteTries; ++attempt) {
    if (attempt > 0) write_repeated(address, attempt + 1, kWriteTries);
    if (!send(frame) && !MSComm1.PortOpen()) break;
    Wait_Answer(50);
    if (Empfangen && !RxBuffer.empty() && RxBuffer[0] == kSusiAck) {
      ticks::do_events();
      return true;
    }
    ++SUSI_Fehler;
    if (!MSComm1.PortOpen()) break;
  }
  return false;
}

// ---- connection ----

std::string CvTransfer::open_failure() {
  return join_lines(port_open_failure_lines(common_ctx().Comport, MSComm1.LastOpenError()));
}

void CvTransfer::Connect_Decoder() {
  // Cleared first, so after a return it holds only this attempt's failure text.
  Connect_Failure.clear();
  if (common_ctx().SUSI_Aktiv) Connect_SUSI();
  else Connect_Rail();
}

void CvTransfer::Connect_SUSI() {
  CommonContext& c = common_ctx();
  // The log says which port was tried and what failed there, as the loading window's does.
  log("Öffne Port " + c.Comport);
  Verbunden = false;
  try {
    if (!open(c.Comport)) {
      Connect_Failure = open_failure();
      return;
    }
    wait(10);
    // The reset's reply is read and dropped, so only the reply to the SUSI command is checked.
    send_command(kCmdReset);
    wait(10);
    read_all_text();
    send_command(kCmdSusi);
    wait(50);
    std::string reply = read_all_text();
    set_phase(Phase::Susi);
    if (!reply_ok(reply, ReplyRule::Exact)) {
      log("Lodra " + Txt(kTextNotFound));
      Connect_Failure = join_lines(port_answer_lines("link_no_device", c.Comport));
      return;
    }
    wait(50);
    Integer id = 0;
    bool ok = false;
    // Connected only when CV8 reads NMRA_Manufacturer_ID. A read failure and a different id both
    // give the no-decoder text.
    Read_CV_Twice(8, id, ok);
    if (!ok) log("Decoder " + Txt(kTextNotFound));
    if (!ok || id != NMRA_Manufacturer_ID)
      Connect_Failure = join_lines(port_answer_lines("link_no_decoder", c.Comport));
    if (ok && id == NMRA_Manufacturer_ID) {
      Verbunden = true;
      // A SUSI connection fixes variant 2 and a 1024-CV limit without asking the decoder for its
      // type.
      c.Decoder_Variante = 2;
      c.Decodertyp_Flag = true;
      c.Max_CV = 1024;
    }
  } catch (const std::exception&) {
    Verbunden = false;
  }
}

void CvTransfer::Connect_Rail() {
  CommonContext& c = common_ctx();
  log("");
  log("");
  log("Öffne Port " + c.Comport);
  Verbunden = false;
  try {
    if (!open(c.Comport)) {
      Connect_Failure = open_failure();
      return;
    }
    wait(50);
    Verbindungsversuch = 1;

    log("Lodra/Palo3 suchen");
    if (update_mode_handshake(50, ReplyRule::Exact)) {
      c.Lodra_Aktiv = true;
      log("Lodra/Palo3 gefunden");
    }
    // Rail phase: bytes with a receive event per arrival, one byte per portion.
    MSComm1.set_RThreshold(1);
    if (c.Lodra_Aktiv) wait(20);
    MSComm1.set_InputLen(1);

    ByteSpacing& sp = byte_spacing();
    auto send_byte = [this](std::uint8_t b) { send_drained(b); };
    log("Timing messen. Soll=" + std::to_string(c.Pausenzeit));
    // The measured counter spaces the preamble bytes below, and it is used even when cal.ok is
    // false.
    Calibration cal = calibrate(send_byte, sp, c.Pausenzeit, 100000, 0xEF, 0xBF, [] { ticks::do_events(); },
                                [this](const CalibrationTry& t) {
                                  log("  Try=" + std::to_string(t.index) + " : Counter=" + std::to_string(t.counter) +
                                      " : Zeit=" + std::to_string(t.elapsed));
                                });
    log(std::string("Timing ok = ") + (cal.ok ? "True" : "False"));
    log("Timing    = " + std::to_string(cal.counter));

    // Two tries. Verbindungsversuch starts at 1; the first failure raises it to 2 and waits before
    // a retry, and the second raises it to 3 and ends the connect. An abort request returns with
    // Verbunden false and no failure text.
    for (;;) {
      if (Abbruch_Anf) return;
      wait(1);
      Line_Signal_On();
      T_Start = static_cast<Long>(ticks::now_ms());
      std::int64_t t0 = sp.clock_ms();
      sp.spin_ms(5);
      send_preamble(send_byte, sp, cal.counter, c.Preamble_Bits, {0xBF, 0xEF, 0xEF});
      std::int64_t t1 = sp.clock_ms();
      T_Ende = static_cast<Long>(ticks::now_ms());
      wait(10);
      log("Preamble gesendet. Anz.=" + std::to_string(c.Preamble_Bits) + " Zeit=" + std::to_string(t1 - t0) + "ms");
      ticks::do_events();
      clear_input();

      Hersteller_ID = Read_EE(7);
      if (Hersteller_ID == NMRA_Manufacturer_ID) {
        // A type that did not come is not taken over; the identification after this asks again.
        if (const Integer type = Read_EE(30000); type != kReadFailed) {
          c.Startbyte = type;
          c.Decoder_Variante = 0;
          c.Decodertyp_Flag = false;
          DecoderTypeInfo(c.Startbyte);
        }
        // A missing protocol version counts as 0 and leaves the check mode as it was.
        Protokoll_Version = Read_EE(30001);
        if (Protokoll_Version == kReadFailed) Protokoll_Version = 0;
        if (Protokoll_Version > 0) c.CRC_Mode = 1;
        Decoder_Version = Read_EE(6);
        Verbunden = true;
        return;
      }
      Line_Signal_Off();
      ++Verbindungsversuch;
      if (Verbindungsversuch == 3) {
        if (Hersteller_ID == kReadFailed) log("Decoder " + Txt(kTextNotFound));
        Connect_Failure =
            join_lines(port_answer_lines(c.Lodra_Aktiv ? "link_no_decoder" : "link_no_decoder_rails", c.Comport));
        // Only this failure path closes the port; an abort return or an exception leaves it open.
        close_port();
        return;
      }
      wait(Verbindungsversuch * 20);
    }
  } catch (const std::exception& e) {
    log("Unerwarteter Fehler");
    log(e.what());
    Verbunden = false;
  }
}

// ---- end of a session ----

void CvTransfer::Send_Reset() {
  Line_Signal_Off();
  send_command(kCmdReset);
  wait(10);
  read_all_text();
  close_port();
}

void CvTransfer::End_SUSI_Session(Integer mode) {
  // The failure count restarts at every session end, also on the rail path, where no end frame
  // goes out.
  SUSI_Fehler = 0;
  if (common_ctx().SUSI_Aktiv) Send_SUSI_End(mode);
}

void CvTransfer::Send_SUSI_End(Integer mode) {
  // For mode 2 on decoder family 3, versions before 4.229 get no end frame. For example, version 4
  // with subversion 228 returns here, while 4.229 or 5.0 send it.
  if (mode == 2 && common_ctx().Decoderfamilie == 3 &&
      (Decoder_Version < 4 || (Decoder_Version == 4 && Decoder_Subversion < 229)))
    return;
  send(susi_end_frame(mode, check_mode()));
  Wait_Answer(50);
}

}  // namespace devlink
