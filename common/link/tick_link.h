#pragma once
// The update-device link that every transfer window shares: a serial control, waits counted in
// timer ticks while the event loop runs, the receive handling with its answer buffer, the RTS line
// signal, port phases, text commands with their reply rules and the bit-wise rail read. The
// windows differ only in wording and parameters (log lines, tick counts, which flag aborts).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/platform/maker.h"
#include "common/link/log_list.h"
#include "common/platform/serial_control.h"
#include "common/platform/vb.h"

namespace devlink {

// Text commands of the update device (each sent followed by one carriage return).
inline constexpr const char* kCmdUpdateOn = "WFXFT_ARM";
inline constexpr const char* kCmdUpdateOff = "OWNJK_LYC";
inline constexpr const char* kCmdSusi = "SUSIV2";
inline constexpr const char* kCmdReset = "RESET";

// The rail answer byte of an acknowledged bit or command.
inline constexpr std::uint8_t kRailAck = 0x1C;

// How a reply counts as "OK": exactly "OK" + CR, or containing "OK" + CR in any letter case.
enum class ReplyRule { Exact, Contains };
bool reply_ok(const std::string& reply, ReplyRule rule);

// Settings of the serial control in the phases of a transfer.
enum class Phase {
  Open,       // text replies, no receive events, all waiting bytes per read
  Rail,       // bytes, a receive event per arrival, one byte per read
  Susi,       // bytes, no receive events, all waiting bytes per read
  SusiRead,   // as Susi
  SusiWrite,  // as Rail
};

// Wording of the link's log lines.
struct Wording {
  // Prefix of the line logged per received portion ("" = no receive lines).
  std::string receive_prefix;
  // Whether the receive line ends in " - " and the milliseconds since T_Start.
  bool receive_time = true;
  // Line per communication event code.
  std::map<int, std::string> event_lines;

  // The CV window's wording ("  COM-Int Data Receive: ", "COM-Int: Overrun", ...).
  static Wording cv_window();
  // The loading window's wording (no receive lines, "Data Lost", ...).
  static Wording loading_window();
};

// The command that starts a bit-wise rail read of an address (30000 the start byte, 30001 the
// protocol version, otherwise a CV address = CV number - 1).
std::vector<std::uint8_t> rail_read_command(long address);

// The older device's status byte: bit 0 clear and bit 6 set.
bool older_device_status(std::uint8_t status);
// Status byte of an accepted page or block: bit 0 clear, bit 3 set, bit 6 clear.
bool block_status_accepted(std::uint8_t status);

struct BitReadOptions {
  int bit_wait_ticks = 50;   // answer wait per bit
  // Log line of each bit, followed by the bit number, " - " and the ms since T_Start; "" = none.
  std::string bit_line = "  Read CV Bit ";
  bool log_timeout = true;   // "Timeout Buffer=" and the count of waiting bytes
  bool log_named_reads = true;  // "Startbyte lesen" / "Protokoll-Version lesen"
  // The wait for one bit's answer byte (a transport with its own waits); false when none came.
  // Unset: Wait_Answer(bit_wait_ticks) and the first byte of RxBuffer.
  std::function<bool(std::uint8_t& answer)> wait_bit;
};

struct Reading {
  int value = 0;
  bool timed_out = false;
};

class TickLink {
 public:
  // log: the list of this link's lines; nullptr = the program's log list (link_log()).
  explicit TickLink(Wording wording = Wording::cv_window(), LogList* log = nullptr);
  virtual ~TickLink() = default;
  TickLink(const TickLink&) = delete;
  TickLink& operator=(const TickLink&) = delete;

  serial::SerialControl MSComm1;

  // Answer state.
  std::vector<std::uint8_t> RxBuffer;  // the latest portion; element 0 is the answer byte
  bool Empfangen = false;              // the receive handling has emptied the input
  bool Timeout = false;                // a wait's ticks ran out
  bool Wartezeit_Ende = false;         // set with Timeout; the plain wait ends on it
  Integer Ticks = 0;
  Long T_Start = 0;
  Long T_Ende = 0;
  Integer Status_Byte = 0;
  bool Status_Bits[9] = {};            // bit k of Status_Byte (0..7)

  // The flag that aborts every wait (the window's abort request).
  void set_abort_flag(const bool* flag) { abort_ = flag; }
  bool aborted() const { return abort_ && *abort_; }

  // Waits n ticks of tick_ms (10 ms unless given); ends early on the abort flag.
  void wait(long n, int tick_ms = 0);
  // Waits up to n ticks for an answer; bytes already waiting end it on its first pass.
  void Wait_Answer(long n, int tick_ms = 0);
  // The receive handling (receive event, or called by Wait_Answer for waiting bytes).
  void MSComm1_OnComm();
  // RTS on (off), then handshaking to RTS and at once back to none.
  void Line_Signal_On();
  void Line_Signal_Off();
  // Splits RxBuffer(0) into Status_Byte and Status_Bits.
  void bufferinbin();

  // Port settings of a phase.
  void set_phase(Phase p);
  // Opens the port at settings (a no-op when open); false when it cannot be opened.
  bool open_port(const std::string& port, const std::string& settings);
  void close_port();

  // Output; every failure is only reported by the result.
  bool send(const std::vector<std::uint8_t>& bytes);
  // One byte, written and drained (timing and preamble bytes).
  bool send_drained(std::uint8_t byte);
  // A text command: the word followed by one carriage return.
  bool send_command(const std::string& word);
  // Empties the serial input.
  void clear_input();
  // Reads every waiting byte as text, again as long as bytes wait.
  std::string read_all_text();

  // The update-mode handshake of the newer device: a lone CR, wait 10, pump, "WFXFT_ARM" + CR,
  // wait answer_ticks, read the reply; true when the reply counts by the rule.
  bool update_mode_handshake(int answer_ticks, ReplyRule rule, std::string* reply = nullptr);

  // One bit-wise rail reading of an address: the command, then for bits 1..7 one clock byte FF
  // each; every bit waits for one answer byte, 0x1C meaning 1 and any other byte 0. A missing
  // answer ends the reading (timed_out).
  Reading read_rail_bits(long address, const BitReadOptions& opt = {});
  // The eight bits of an answer whose command was just sent (bit 0 first, FF before bits 1..7).
  Reading read_bits(const BitReadOptions& opt);
  // Clears a failed reading: eight bytes 00 in one output.
  void clear_rail_read();

  void log(const std::string& line);
  // Milliseconds since T_Start on the tick clock.
  Long ms_since_start() const;
  // The list the lines go to (the program's log list unless the link was given its own).
  LogList& log_list();

 private:
  void on_event(int code);

  Wording wording_;
  LogList* log_;
  const bool* abort_ = nullptr;
};

}  // namespace devlink
