/*
 * Runs one firmware update of a decoder over a serial port and reports on an Update_View.
 * Command3_Click refuses a second run, calls run(), and always drops the line signal and closes
 * the port afterwards. run() opens the port, calibrates byte timing, sends a preamble and searches
 * the selected decoder IDs. It then finds the decoder's entry in the software file, sends a start
 * sequence and sends the entry's blocks, retrying failures around the failed block. Replies arrive
 * through MSComm2_OnComm, which sets Answer_Received and keeps the bytes in Rx_Bytes.
 */
#include "flashdesk/firmware_update.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "common/link/byte_spacing.h"
#include "common/link/port_messages.h"
#include "common/platform/ticks.h"
#include "common/platform/vb.h"
#include "common/platform/dialogs.h"
#include "common/ui/text_table.h"
#include "flashdesk/flashdesk_context.h"
#include "flashdesk/mod_config.h"

namespace flashdesk {
namespace {

constexpr std::uint8_t kTimingA = 0xEF;
constexpr std::uint8_t kTimingB = 0xBF;

std::string num(long long v) { return std::to_string(v); }

long leading_number(const std::string& text) {
  const double v = vb::Val(text);
  // Clamping to ±2e9 keeps the cast in range even where long has 32 bits.
  if (v > 2.0e9) return 2000000000L;
  if (v < -2.0e9) return -2000000000L;
  return static_cast<long>(v);
}

}  // namespace

Firmware_Update::Firmware_Update(Update_View& view) : v_(view) {
  // The port's comm event runs MSComm2_OnComm.
  MSComm2.OnComm = [this] { MSComm2_OnComm(); };
}

bool Firmware_Update::Status_Accepted(std::uint8_t s) {
  // Accepted with bit 0 clear, bit 3 set and bit 6 clear: 0x1C, logged as Ack, passes, and 0xFC,
  // logged as Nack, fails on bit 6.
  return (s & 0x01) == 0 && (s & 0x08) != 0 && (s & 0x40) == 0;
}

long Firmware_Update::Retry_Block(long saved_block, long retry_count) {
  static const long offsets[9] = {-3, +1, 0, +1, 0, -1, +2, -2, +3};
  // Retry_Count is raised before the call, so the first retry uses +1. Saved block 7 gives 8, 7,
  // 8, 7, 6, 9, 5, 10, then 4 for retry 9.
  const long b = saved_block + offsets[retry_count % 9];
  // Near the start the result is clamped: saved block 1 at retry 9 gives 0.
  return b < 0 ? 0 : b;
}

void Firmware_Update::send(long value) {
  // Cleared before the byte goes out, so a later wait sees only a reply to this byte.
  Answer_Received = false;
  if (value < 0 || value > 255) throw vb::OverflowError();
  MSComm2.Output(std::vector<std::uint8_t>{static_cast<std::uint8_t>(value)});
}

void Firmware_Update::wait(long n) {
  ticks::wait_ticks(n, &ctx().Program_Ending);
}

bool Firmware_Update::answer_wait(long n, int tick_ms) {
  ticks::wait_until(
      [this] {
        if (Answer_Received) return true;
        // Reads waiting bytes itself in case the comm event has not run yet.
        if (MSComm2.PortOpen() && MSComm2.InBufferCount() > 0) MSComm2_OnComm();
        return Answer_Received;
      },
      n, nullptr, tick_ms);
  return Answer_Received;
}

bool Firmware_Update::waitack() {
  // A blind run counts every byte as acknowledged without waiting.
  if (v_.blind()) return true;
  return answer_wait(10, 10);
}

void Firmware_Update::bufferinbin() {
  const std::uint8_t b = Rx_Bytes.empty() ? 0 : Rx_Bytes[0];
  // Status_Bits[k] holds bit k of the first received byte; with nothing received all eight are 0.
  for (int k = 0; k < 8; ++k) Status_Bits[k] = (b >> k) & 1;
}

void Firmware_Update::Line_Signal_On() {
  MSComm2.set_RTSEnable(true);
  MSComm2.set_Handshaking(2);
  MSComm2.set_Handshaking(0);
}

void Firmware_Update::Line_Signal_Off() {
  MSComm2.set_RTSEnable(false);
  MSComm2.set_Handshaking(2);
  MSComm2.set_Handshaking(0);
}

void Firmware_Update::MSComm2_OnComm() {
  const int ev = MSComm2.CommEvent();
  if (ev == serial::comEventFrame) {
    // A framing error is only logged; any bytes stay buffered for a later event or poll.
    Log("COM-Int: Framing error");
    return;
  }
  if (!MSComm2.PortOpen()) return;
  bool any = false;
  while (MSComm2.InBufferCount() > 0) {
    auto bytes = MSComm2.InputBytes();
    if (bytes.empty()) break;
    any = true;
    // Each read replaces Rx_Bytes, so the first byte of the last chunk read is the status the
    // callers check.
    Rx_Bytes = std::move(bytes);
    const std::uint8_t b = Rx_Bytes[0];
    if (b == 0x1C) Log("COM-Int Data Receive: Ack");
    else if (b == 0xFC) Log("COM-Int Data Receive: Nack");
    else Log("COM-Int Data Receive: " + num(b));
  }
  // Set only when bytes were read, so an event without data is no answer.
  if (any) Answer_Received = true;
}

Update_Result Firmware_Update::Command3_Click() {
  if (running_) return Update_Result::Not_Started;
  Log("");
  Log("--- Update Start ---");
  if (ctx().Software_File.empty()) {
    // Without a software file nothing is opened and the view goes back to the file page.
    v_.back_to_file_page();
    return Update_Result::Not_Started;
  }
  running_ = true;
  v_.set_busy(true);
  // Nothing of the run before stays: a failure would show red beside its full bar.
  v_.clear_list();
  v_.set_progress(0);
  Update_Result r = Update_Result::F1_Port;
  try {
    r = run();
  } catch (const std::exception& e) {
    // A failure the steps did not expect ends the run as a failure; nothing more is sent.
    Log(e.what());
    r = fail(Update_Result::Bad_Entry, {Texts(32)});
  }
  // The end of every run: the line signal off, the port closed, the page usable again.
  try {
    // Texts(33) is listed only when an open port was closed; an error here is swallowed so the
    // page is always released.
    if (MSComm2.PortOpen()) {
      Line_Signal_Off();
      MSComm2.set_PortOpen(false);
      v_.add_line(Texts(33));
    }
  } catch (const std::exception&) {
  }
  running_ = false;
  v_.set_busy(false);
  return r;
}

Update_Result Firmware_Update::fail(Update_Result r, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) v_.add_line(line);
  v_.set_colour(List_Colour::Red);
  return r;
}

Update_Result Firmware_Update::port_lost(bool transferring) {
  const std::string line = devlink::port_lost_line(MSComm2);
  Log(line);
  // During start or block sending the failure also names the file position.
  return transferring ? fail_block(Update_Result::Port_Lost, line) : fail(Update_Result::Port_Lost, {line});
}

Update_Result Firmware_Update::fail_block(Update_Result r, const std::string& line) {
  if (!line.empty()) v_.add_line(line);
  v_.set_colour(List_Colour::Red);
  // File_Pos is the last file byte put into a frame.
  v_.add_line(Texts(28) + " " + num(File_Pos));
  if (r == Update_Result::F7_Nack || r == Update_Result::F8_Timeout) {
    // The retried neighbour named above may differ from the block the decoder is missing.
    const std::string text = OwnText("update_block_not_acknowledged") + " " + num(Saved_Block);
    v_.add_line(text);
    Log(text);
  }
  return r;
}

Update_Result Firmware_Update::run() {
  auto& c = ctx();
  // Open the port.
  Log("Öffne Port " + c.Selected_Port);
  // 38400 baud, no parity, 8 data bits, 2 stop bits; each && stops at the first setting refused.
  bool opened = MSComm2.set_Settings("38400,N,8,2") && MSComm2.set_Handshaking(0);
  MSComm2.set_RThreshold(0);
  MSComm2.set_InputLen(0);
  opened = opened && MSComm2.set_RTSEnable(false) && MSComm2.set_CommPort(c.Selected_Port) &&
           MSComm2.set_PortOpen(true);
  if (!opened) {
    // The port and the reason (with what to do about a refused permission) on screen: a user who
    // sees only "cannot open" has nothing to go on.
    std::vector<std::string> lines{Texts(29)};
    const serial::OpenError& error = MSComm2.LastOpenError();
    if (error.reason != serial::OpenFailure::None)
      for (const std::string& line : devlink::port_open_failure_lines(c.Selected_Port, error)) lines.push_back(line);
    Log("Error open Port " + c.Selected_Port + ": " + MSComm2.LastError());
    return fail(Update_Result::F1_Port, lines);
  }
  Log("Port " + c.Selected_Port + " geöffnet");

  if (c.Lodra_Aktiv) {
    wait(50);
    MSComm2.Output(std::string("WFXFT_ARM\r"));
    wait(50);
  }
  // Earlier input is dropped; RThreshold 1 then raises a comm event for each byte received.
  MSComm2.set_InBufferCount(0);
  MSComm2.set_RThreshold(1);
  v_.add_line(Texts(22));

  const bool blind = v_.blind();
  const long preamble = blind ? 100 : leading_number(v_.preamble_text());
  long counter = leading_number(v_.timing_text());
  // A counter of 0 is raised to 1.
  if (counter == 0) counter = 1;

  // Timing calibration.
  devlink::ByteSpacing& sp = spacing ? *spacing : devlink::default_spacing();
  auto send_byte = [this](std::uint8_t b) {
    MSComm2.Output(std::vector<std::uint8_t>{b});
    // Each byte is drained before the next, so the calibration times bytes actually sent.
    MSComm2.Drain();
  };
  Log("Timing messen. Soll=" + v_.timing_target_text());
  const int target = static_cast<int>(leading_number(v_.timing_target_text()));
  const auto cal = devlink::calibrate(
      send_byte, sp, target, counter, kTimingA, kTimingB, [] { ticks::do_events(); },
      [&](const devlink::CalibrationTry& t) {
        Log("Try=" + num(t.index) + " : Counter=" + num(t.counter) + " : Zeit=" + num(t.elapsed));
      });
  // The calibrated counter is used and shown even when cal.ok is false, which is only logged.
  counter = cal.counter;
  v_.set_timing_text(num(counter));
  Log(std::string("Timing ok = ") + (cal.ok ? "True" : "False"));
  Log("Timing    = " + num(counter));

  Line_Signal_On();
  wait(2);
  sp.spin_ms(5);
  const auto elapsed = devlink::send_preamble(send_byte, sp, counter, static_cast<int>(preamble), {kTimingA, kTimingB});
  // The check avoids dividing by zero for an empty preamble.
  if (preamble > 0)
    Log("Preamble gesendet. Anz.=" + num(preamble) + " Zeit=" + num(elapsed * 20 / preamble) + "ms");

  // Decoder search: each selected ID once, in list order.
  if (!blind) v_.add_line(Texts(23));
  bool found = false;
  for (const std::string& id_text : c.Decoder_IDs) {
    Current_ID = leading_number(id_text);
    MSComm2.set_InBufferCount(0);
    Answer_Received = false;
    Log("Suche Decoder ID: " + num(Current_ID));
    send(Current_ID);
    // Blind: the first ID is taken without waiting for a reply.
    if (blind) {
      found = true;
      break;
    }
    if (answer_wait(5, 5)) {
      Log("Antwort von ID " + num(Current_ID));
      bufferinbin();
      if (!Rx_Bytes.empty() && Status_Accepted(Rx_Bytes[0])) {
        found = true;
        break;
      }
      // A reply with a refused status lists Texts(31), and the next ID is tried.
      v_.add_line(Texts(31));
    } else {
      Log("Keine Antwort von ID:" + num(Current_ID));
      // Silence with the port gone ends the run; with the port still open the next ID is tried.
      if (!MSComm2.PortOpen()) return port_lost(false);
    }
  }
  // The port tried and the two causes: no update device there, or no decoder on its track.
  if (!found)
    return fail(Update_Result::F3_No_Decoder,
                {Texts(26), devlink::link_message("link_no_decoder_rails", {c.Selected_Port})});

  // The entry of the decoder in the software file.
  auto file = Software_Reader::open(c.Software_File);
  if (!file) {
    Log("File open error");
    return fail(Update_Result::F2_File, {Texts(27)});
  }
  Entry = {};
  switch (Find_Entry(*file, Current_ID, Entry)) {  // a header cut off throws Read_Error
    case Entry_Search::Found:
      break;
    case Entry_Search::Not_In_File:
      return fail(Update_Result::F4_Not_In_File, {"Verbindungsaufbau erfolgreich", "Unbekannter Dekoder gefunden",
                                                  "Softwarefile enthält keine Software", "für dieses Produkt"});
    case Entry_Search::Corrupt:
      return fail(Update_Result::F5_Corrupt, {Texts(32)});
  }
  if (!blind) {
    v_.add_line(Entry.name + " " + Texts(6));
    Log(Entry.name + " gefunden");
  } else {
    v_.add_line(Entry.name + " " + Texts(24));
  }

  // An entry that does not lie inside the file, or has no block size, is not sent at all.
  if (!Entry.inside(file->size()) || (Entry.type != 1 && Entry.type != 2)) {
    Log("Entry outside the file or of unknown type");
    return fail(Update_Result::Bad_Entry, {Texts(32)});
  }

  // Product check.
  if (file->byte_at(Entry.start + 1) != Current_ID) {
    // The byte after the entry's start must equal the ID that answered; otherwise the run stops
    // without marking the list red.
    v_.add_line("Geladene Software ist nicht für dieses Produkt");
    v_.add_line("Update wird nicht durchgeführt");
    return Update_Result::Stopped;
  }
  if (!v_.no_query() && !blind) {
    const auto answer = common_ctx().dialogs().message(Entry.name + " " + Texts(34), Texts(35),
                                                        ui::MsgIcon::Question, ui::MsgButtons::YesNo);
    if (answer != ui::MsgResult::Yes) return Update_Result::Stopped;
  }
  if (!blind) v_.add_line(Texts(25));
  v_.set_colour(List_Colour::Orange);

  // Start sequence: the start byte minus 1, 0x55, 0xAA, each acknowledged.
  const std::uint8_t start_byte = file->byte_at(Entry.start);
  // The first start byte sent is start_byte - 1, so a start byte of 0 ends the run.
  if (start_byte == 0) {
    Log("Start byte 0 cannot be sent");
    return fail_block(Update_Result::F6_Start, "");
  }
  for (long b : {static_cast<long>(start_byte) - 1, 0x55L, 0xAAL}) {
    wait(5);
    send(b);
    const bool acknowledged = waitack();
    // The port is checked before the acknowledgement, so a lost port is reported as such.
    if (!MSComm2.PortOpen()) return port_lost(true);
    if (!acknowledged) return fail_block(Update_Result::F6_Start, "");
  }
  wait(5);

  // Blocks. Only whole blocks are sent; the decoder takes them in order only, so an accepted block
  // stands for every block before it. The run succeeds only once the last block was accepted.
  Block_Number = 0;
  Block_Size = Entry.type == 1 ? 32 : 64;
  // Length 1026 of type 2 gives (1026 - 2) / 64 = 16 blocks; a remainder is not sent.
  const long blocks = static_cast<long>((Entry.length - 2) / Block_Size);
  std::vector<std::uint8_t> frame(Block_Size + 2);
  long lines_added = 0;
  Retry_Count = 0;
  auto steady_ns = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  Block_Phase_Start_Ns = steady_ns();
  while (Block_Number < blocks) {
    // Only the low 8 bits go out, so block 256 is sent as 0.
    frame[0] = static_cast<std::uint8_t>(Block_Number % 256);
    std::uint8_t check = frame[0];
    Log("Block=" + num(Block_Number));
    // Block n's data start at Entry.start + 2 + n × size. After the loop File_Pos is the last of
    // them: start + 33 for block 0 of a 32-byte entry.
    File_Pos = Entry.start + 1 + static_cast<long long>(Block_Number) * Block_Size;
    Log("Filepos = " + num(File_Pos));
    for (long i = 1; i <= Block_Size; ++i) {
      frame[i] = file->byte_at(++File_Pos);
      // The check byte is the XOR of the number byte and every data byte.
      check ^= frame[i];
    }
    frame[Block_Size + 1] = check;
    Answer_Received = false;
    MSComm2.Output(frame);
    v_.set_progress(static_cast<int>((File_Pos - Entry.start) * 100 / Entry.length));
    const bool answered = answer_wait(5, 10);
    // A port that went away answers no retry: stop at once and say so instead of listing them.
    if (!answered && !MSComm2.PortOpen()) {
      // This block's retry lines are taken back before the port loss is listed.
      v_.remove_last_lines(static_cast<int>(lines_added));
      return port_lost(true);
    }
    bool accepted = blind;
    if (!blind && answered) {
      bufferinbin();
      accepted = !Rx_Bytes.empty() && Status_Accepted(Rx_Bytes[0]);
    }
    if (accepted) {
      // The run continues after the block just accepted, which may be a neighbour of the one that
      // failed.
      v_.remove_last_lines(static_cast<int>(lines_added));
      lines_added = 0;
      ++Block_Number;
      Retry_Count = 0;
      continue;
    }
    const std::string attempt = num(Block_Number) + " Retry " + num(Retry_Count + 1);
    if (answered) {
      // Refusals fail the run once 31 retries were made; Retry_Count counts refusals and silences
      // together.
      if (Retry_Count > 30) {
        Log("Nack Block " + num(Block_Number));
        return fail_block(Update_Result::F7_Nack, "CRC-Fehler Block " + num(Block_Number));
      }
      Log("Nack Block " + attempt);
      v_.add_line("CRC-Fehler Block " + attempt);
    } else {
      // Silence allows fewer: the run fails once 9 retries were made.
      if (Retry_Count > 8) {
        Log("Ack Timeout Block " + num(Block_Number));
        return fail_block(Update_Result::F8_Timeout, "Timeout Block " + num(Block_Number));
      }
      Log("Ack Timeout Block " + attempt);
      v_.add_line("Timeout Block " + attempt);
    }
    ++lines_added;
    // Saved_Block is the block that failed first, and all retries circle around it until a block
    // is accepted.
    if (Retry_Count == 0) Saved_Block = Block_Number;
    ++Retry_Count;
    // A neighbour past the last block does not exist: the last block itself is tried instead.
    Block_Number = std::min(Retry_Block(Saved_Block, Retry_Count), blocks - 1);
  }

  Block_Phase_End_Ns = steady_ns();
  wait(50);
  v_.add_line(Texts(37));
  v_.set_colour(List_Colour::Green);
  v_.set_progress(100);
  return Update_Result::Finished;
}

}  // namespace flashdesk
