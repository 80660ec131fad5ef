#pragma once
// The rail transport: reaches the decoder over the rails through the maker's update device on
// the port Comport. Connect switches the device into update mode, calibrates the byte spacing once
// per run, sends the preamble and identifies the decoder; CVs are read bit by bit (one answer byte
// per bit, 0x1C a 1), and a whole CV set is written in packets 09 cmd d1 d2 check, the check a
// CRC-8 seeded 0xAA over the first four bytes. Every wait ends on Transfer_Abbruch.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setdesk/transfer/isoundload.h"

namespace devlink {
class ByteSpacing;
struct BitReadOptions;
}

namespace setdesk {

class frm_Soundload_cls;

class cls_TQ_Schiene_Soundload : public ISoundload {
 public:
  cls_TQ_Schiene_Soundload() = default;
  ~cls_TQ_Schiene_Soundload() override;

  bool Connect(void* caller) override;
  void Disconnect() override;
  void GetVerSer() override;
  Integer ReadCV(Integer cv) override;
  bool CVSetStart() override;
  bool CVSetCV(Integer cv, Integer value) override;
  bool CVSetEnd() override;
  Integer CVSetFeature() override;
  void TimerCallback() override;
  std::string Connect_Failure() const override { return connect_failure_; }
  Command_Failure Last_Command_Failure() const override { return command_failure_; }

  // One step of the check byte in the transport's CRC_Mode (1 CRC-8, else XOR).
  Byte CRC8(Byte crc, Byte b) const;
  // CRC8 from start over packet[from..to]; to 0 means the last index.
  Byte CRC8_Block(const std::vector<std::uint8_t>& packet, Byte start, Integer from, Integer to) const;
  // The five-byte CV-set packet of a command with its two data bytes (sets CRC_Mode to 1).
  std::vector<std::uint8_t> CVSet_Packet(std::uint8_t command, std::uint8_t d1, std::uint8_t d2);

  bool Connected = false;
  Integer CRC_Mode = 0;
  Integer Prot_Version = 0;
  Long Time_Start = 0;
  Long Time_End = 0;
  Integer TickCount = 0;
  bool TimedOut = false;
  bool WaitDone = false;

  // The byte spacing of calibration and preamble (the program's unless a test sets one).
  devlink::ByteSpacing* spacing = nullptr;

  // Told before each try to reach the decoder: its number from 1 and how many tries Connect has
  // (two after the update-mode switch-on; five when the device was taken to be in update mode
  // already: three tries, then the switch-on and two more).
  std::function<void(int attempt, int of)> on_try;
  // Told before each repeat of a CV-set packet whose last try got no answer at all: the try's
  // number from 2 and how many there are.
  std::function<void(int attempt, int of)> on_retry;
  // Told before each repeat of a CV read whose last try got no answer: the address read (CV number
  // - 1, or 30000 and 30001, the type and the protocol version), the try's number from 2 and how many
  // there are. on_read_end is told when the read has ended, repeated or not.
  std::function<void(long address, int attempt, int of)> on_read_retry;
  std::function<void()> on_read_end;

 private:
  void wait_ticks(long n);
  void wait_answer(long n);
  void RTS_ein();
  void RTS_aus();
  bool Send_Acked(const std::vector<std::uint8_t>& packet);
  Integer Send_Read_Byte(const std::vector<std::uint8_t>& packet);
  void Timing_Kalibrieren();
  // The carriage return and the update-mode command; sets Lodra_Aktiv when the device agrees.
  void Switch_On_Update_Mode();
  void log(const std::string& line);
  devlink::BitReadOptions bit_options(const char* bit_line);
  // What Connect tells the user when no decoder answered: the port lost, or no decoder there.
  std::string no_decoder_failure() const;

  frm_Soundload_cls* host_ = nullptr;
  std::weak_ptr<frm_Soundload_cls> host_ref_;
  std::string connect_failure_;
  Command_Failure command_failure_ = Command_Failure::None;
};

}  // namespace setdesk
