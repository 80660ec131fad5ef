#pragma once
// The decoders on the track of the simulated DCC interface and how they take the packets, decoded
// here with the simulator's own reading of the NMRA packet layouts:
//  - locomotive decoders at a short (1 to 127) or long address: 128 speed steps, direction,
//    F0 to F28, the special-operation byte (MAN, OW5, OW6), CV writes on the main (byte and bit)
//    into their CVs 1 to 1024 and the pages of CV 31/32, CV reads on the main answered in RailCom
//    (an ID 0 datagram), the consist address (CV 19), the short-form write of the long address
//    (CV 17/18, CV 29 bit 5; the decoder takes the new address), decoder reset and hard reset;
//  - basic accessory decoders (decoder address 0 to 511): their outputs, and CV writes and reads
//    on the main addressed to the whole decoder; a Weva takes its address from its CVs 1 and 9,
//    takes CV writes to the accessory broadcast address 511 and to locomotive address 0 too, and
//    answers reads only while CV 29 bit 3 (RailCom) is set;
//  - extended accessory packets (aspects) and POM packets in other forms are recorded;
//  - broadcasts: stop and emergency stop; the re-rail searches (253, 15 and 0, 221, 2) answered
//    by the decoders configured for it with an ID 1 datagram of their address and a time.
// Every other packet to a locomotive decoder draws the next of its four channel-2 answers in turn:
// the speed (ID 3 and DYN 0 or 1), statistics and alarm, temperature and direction byte, voltage.
// RailCom answers are "sendbidi" lines: a kind letter (s short, l long, a accessory, b broadcast)
// with four hex digits of the address, two channel-1 tokens and six channel-2 tokens of 4-of-8
// code words (RCN-217), "00" for a byte not sent.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devsim/decoder.h"

namespace devsim {

struct DccLoco {
  int address = 3;
  Decoder decoder;
  int speed = 0;  // speed step 0 to 126
  bool forward = true;
  bool estop = false;
  std::array<bool, 29> f{};
  bool man = false, ow5 = false, ow6 = false;
  int rerail_seconds = -1;  // time reported to a re-rail search; -1 answers none
  // What the decoder reports in RailCom besides CV values: the statistics (DYN 7), the alarm
  // (DYN 21), the temperature in degrees (DYN 26), the track voltage in tenths of a volt (DYN 46,
  // 5.0 V to 30.5 V) and the bits of the direction byte (DYN 27) besides bit 0, which is set
  // while driving forward.
  int rc_stat = 0, rc_alarm = 0, rc_temp = 25, rc_voltage = 160, rc_direction_bits = 0;
  int rc_turn = 0;  // which of the answers below goes out next
};

struct DccAccessory {
  int address = 0;  // decoder address; its outputs are address x 4 + pair
  Decoder decoder;
  std::array<bool, 8> outputs{};  // pair x 2 + output: switched on
  bool weva = false;  // the maker's Weva: address from CV 1 and CV 9
  int decoder_address() const;
};

// A Weva at that decoder address with its default CVs.
DccAccessory make_weva(int address);

// The ID 3 speed code that reports a speed (0 to 476; rounded down where the code is coarser).
int railcom_speed_code(int speed);
// The 4-of-8 code word of a 6-bit value.
std::uint8_t railcom_code(int value);
// A "sendbidi" line for up to six channel-2 symbols.
std::string railcom_line(char kind, int address, const std::vector<int>& symbols);

class DccTrack {
 public:
  std::vector<DccLoco> locos;
  std::vector<DccAccessory> accessories;
  // Packets no decoder takes here: extended accessory packets and POM packets in other forms.
  std::vector<std::vector<std::uint8_t>> recorded;

  DccLoco* loco(int address);
  DccAccessory* accessory(int address);

  // One packet (without its check byte) reaches the track; returns the RailCom lines it draws.
  std::vector<std::string> apply(const std::vector<std::uint8_t>& packet);

 private:
  void loco_packet(DccLoco& l, char kind, const std::vector<std::uint8_t>& p, std::size_t i,
                   std::vector<std::string>& out);
  void accessory_packet(const std::vector<std::uint8_t>& p, std::vector<std::string>& out);
  void rerail(std::vector<std::string>& out);
  static std::string loco_state_answer(DccLoco& l, char kind);
};

}  // namespace devsim
