#pragma once
// The command station's CV text protocol over a serial control: CR-ended lines with numbers as
// upper-case hex of at least two digits. "Q" reads a CV (answer "QN00" + the CV's first two hex
// digits + the value + CR LF), "L" sends a programming-on-the-main write (long form, short
// address), "RN" a write the station confirms by echoing it, "RE" ends an exchange. Waits run on
// platform ticks; an abort flag ends them between passes.

#include <string>
#include <vector>

#include "common/platform/serial_control.h"
#include "common/platform/vb.h"

namespace basa {

// Upper-case hex of at least two digits (5 -> "05", 180 -> "B4").
std::string Hex2FromLong(Long n);
// The numeric value of a decimal text as Hex2FromLong gives it.
std::string Hex2FromText(const std::string& text);

std::string Q_Line(Long cv);
// "L" + A + "34" + A + instruction (EC + high bits of cv - 1) + low byte of cv - 1 + value + CR.
std::string L_Line(Long address, Long cv, Integer value);
std::string RN_Line(Long a, Long b);
inline const char* const kReLine = "RE\r";

// The value in a reply to the read of cv: 0-255, or 256 when the reply does not begin (letter case
// ignored) with "QN00" and the CV's first two hex digits.
Integer Value_From_Reply(Long cv, const std::string& reply);
// The three CVs (high byte, low byte, value) a table row writes: (n - 1) div 256, (n - 1) mod 256, v.
std::vector<Integer> Row_Values(Long cv, Integer value);

class Link {
 public:
  Link(serial::SerialControl& port, const bool* abort) : port_(port), abort_(abort) {}

  // The value (0-255), or 256 for a failed read. received_any tells whether any byte came back.
  Integer ReadCvBasa(Long cv, bool* received_any = nullptr);
  void WriteCvBasa(Long address, Long cv, Integer value);
  // 0 when the station echoed the write, 1 when not.
  Integer WriteCvRnBasa(Long a, Long b);
  void SendReBasa();

 private:
  void send(const std::string& line, bool clear_input);
  bool aborted() const { return abort_ && *abort_; }
  serial::SerialControl& port_;
  const bool* abort_;
};

}  // namespace basa
