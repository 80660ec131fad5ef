#pragma once
// The firmware update: opens the port of the update device, switches a newer device into update
// mode, calibrates the rail-bit timing, sends the preamble, searches the decoder by the selected
// IDs, finds its entry in the software file, checks the product byte, sends the three-byte start
// sequence and then the payload in numbered blocks, each answered by one status byte (0x1C
// accepted). A failed block is retried with neighbouring block numbers; the run succeeds only once
// the decoder has accepted the last whole block.
//
// The page that shows it implements Update_View: the status list with its colour, the progress
// bar, the check boxes and text boxes the procedure reads.

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "flashdesk/module_du.h"

namespace devlink {
class ByteSpacing;
}

namespace flashdesk {

// Colours of the status list.
enum class List_Colour { Normal, Orange, Green, Red };

class Update_View {
 public:
  virtual ~Update_View() = default;
  virtual void clear_list() = 0;  // also back to the normal colour
  virtual void add_line(const std::string& line) = 0;
  virtual void remove_last_lines(int n) = 0;
  virtual void set_colour(List_Colour c) = 0;
  virtual void set_progress(int percent) = 0;
  virtual bool no_query() const = 0;  // Check1
  virtual bool blind() const = 0;     // Check2
  virtual std::string preamble_text() const = 0;       // txt_pream
  virtual std::string timing_target_text() const = 0;  // txt_timing_soll
  virtual std::string timing_text() const = 0;         // txt_timing
  virtual void set_timing_text(const std::string& t) = 0;
  virtual void set_busy(bool busy) = 0;  // Command3, cmd_beenden, cmd_zurück disabled while busy
  virtual void back_to_file_page() = 0;  // what cmd_zurück does
};

// How a run ended.
enum class Update_Result {
  Not_Started,  // no software file chosen
  Finished,
  Stopped,      // product mismatch or the user answered No
  F1_Port, F2_File, F3_No_Decoder, F4_Not_In_File, F5_Corrupt, F6_Start, F7_Nack, F8_Timeout,
  Bad_Entry,    // the entry lies outside the file, has no block size, or a read failed
  Port_Lost,    // the port went away during the run (device unplugged)
};

class Firmware_Update {
 public:
  explicit Firmware_Update(Update_View& view);

  serial::SerialControl MSComm2;

  // The spacing of the timing and preamble bytes (the calibrated busy count by default).
  devlink::ByteSpacing* spacing = nullptr;

  // The whole update procedure.
  Update_Result Command3_Click();
  bool running() const { return running_; }

  // Public operations of the page.
  void send(long value);
  void wait(long ticks);
  bool waitack();
  void bufferinbin();
  void Line_Signal_On();
  void Line_Signal_Off();
  // The receive handler (event of the serial control, or polled by the answer waits).
  void MSComm2_OnComm();

  // State kept from run to run.
  bool Answer_Received = false;
  std::vector<std::uint8_t> Rx_Bytes;
  bool Status_Bits[9] = {};
  long Current_ID = 0;
  Firmware_Entry Entry;
  long Block_Size = 0;
  long Block_Number = 0;
  long Saved_Block = 0;
  long Retry_Count = 0;
  long long File_Pos = 0;
  // Steady-clock nanoseconds of the block phase of the last run: the first frame written, the last
  // block done.
  std::int64_t Block_Phase_Start_Ns = 0;
  std::int64_t Block_Phase_End_Ns = 0;

  // The offsets of the neighbour retry, by Retry_Count modulo 9.
  static long Retry_Block(long saved_block, long retry_count);
  // Whether a status byte is accepted: bit 0 clear, bit 3 set, bit 6 clear.
  static bool Status_Accepted(std::uint8_t status);

 private:
  bool answer_wait(long ticks, int tick_ms);
  Update_Result run();
  Update_Result fail_block(Update_Result r, const std::string& line);
  // Every failure ends red: the lines that say why, then the colour.
  Update_Result fail(Update_Result r, const std::vector<std::string>& lines);
  // The port went away: no retry can reach the decoder any more. Named once, in red (with the
  // position where the transfer stopped once blocks were being sent).
  Update_Result port_lost(bool transferring);
  Update_View& v_;
  bool running_ = false;
};

}  // namespace flashdesk
