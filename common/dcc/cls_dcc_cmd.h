#pragma once
// One DCC packet as the interface device takes it: up to 9 bytes (the check byte included), without
// preamble and framing bits, which the device adds. Its send text is "senddcc", a blank and two
// upper-case hex digits per byte, and a CR. Whether the XOR check byte is appended is decided once,
// at the first Get_Send_String; later calls return the same text.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/vb.h"

namespace dcc {

// A packet that no DCC packet can be: a locomotive address outside 0 to 10239, a new address
// outside 1 to 10239, a tenth byte. The caller has passed what the packet layouts cannot carry.
class Packet_Error : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What decides the check byte: the program's forcing setting and its value, and the device type
// the link identified (0 none, 1 Lodra, 2 Wenda).
struct Check_Choice {
  bool Force = false;
  bool Force_Value = false;
  Long Device_Type = 0;
  bool appends() const { return Force ? Force_Value : Device_Type != 0; }
};

class cls_dcc_cmd {
 public:
  static constexpr int kMaxBytes = 9;

  // Stores b at the end and XORs it into the check; a tenth byte throws Packet_Error.
  void Add(Byte b);
  // The send text; the first call appends the check byte when the choice asks for it.
  const std::string& Get_Send_String(const Check_Choice& choice);

  Integer Length() const { return length_; }
  Byte Check() const { return check_; }
  bool Finished() const { return finished_; }
  // The bytes in use, in sending order (the check byte too, once appended).
  std::vector<std::uint8_t> Bytes() const { return {bytes_.begin(), bytes_.begin() + length_}; }

 private:
  std::array<Byte, kMaxBytes> bytes_{};
  Integer length_ = 0;
  Byte check_ = 0;
  bool finished_ = false;
  std::string text_;
};

}  // namespace dcc
