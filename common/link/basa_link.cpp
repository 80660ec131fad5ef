/*
 * Builds the station's CV text lines, parses their replies, and sends them through Link over the
 * serial control. Each exchange except RE first drops unread input, then waits on platform ticks
 * for the reply; the waits end early when the abort flag is set.
 */
#include "common/link/basa_link.h"

#include <cctype>
#include <cstdio>

#include "common/platform/ticks.h"

namespace basa {

std::string Hex2FromLong(Long n) {
  char buf[16];
  // Gives at least two digits and never cuts: 300 gives "12C".
  std::snprintf(buf, sizeof buf, "%02lX", static_cast<unsigned long>(n));
  return buf;
}

std::string Hex2FromText(const std::string& text) { return Hex2FromLong(static_cast<Long>(vb::Val(text))); }

std::string Q_Line(Long cv) { return "Q" + Hex2FromLong(cv) + "\r"; }

std::string L_Line(Long address, Long cv, Integer value) {
  const Long index = cv - 1;
  const std::string a = Hex2FromLong(address);
  // cv counts from 1: address 3 and CV 300 give index 299 (0x12B), instruction 0xEC + 1 = ED and
  // low byte 2B, so the line is "L033403ED2B" plus the value and CR.
  return "L" + a + "34" + a + Hex2FromLong(0xEC + ((index >> 8) & 3)) + Hex2FromLong(index & 0xFF) +
         Hex2FromLong(value) + "\r";
}

std::string RN_Line(Long a, Long b) { return "RN" + Hex2FromLong(a) + Hex2FromLong(b) + "\r"; }

Integer Value_From_Reply(Long cv, const std::string& reply) {
  // Only the CV's first two hex digits are matched: CV 300 expects "QN0012", and the value comes
  // from characters 7 and 8.
  const std::string digits = Hex2FromLong(cv).substr(0, 2);
  if (reply.size() < 8) return 256;
  std::string head = reply.substr(0, 6);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head != "QN00" + digits) return 256;
  int value = 0;
  for (std::size_t i = 6; i < 8; ++i) {
    const int c = std::toupper(static_cast<unsigned char>(reply[i]));
    if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
    else if (c >= 'A' && c <= 'F') value = value * 16 + (c - 'A' + 10);
    else return 256;
  }
  return static_cast<Integer>(value);
}

std::vector<Integer> Row_Values(Long cv, Integer value) {
  // For CV 300, lo = 299 mod 256 = 43 and hi = 1.
  const Long lo = (cv - 1) % 256;
  const Long hi = (cv - 1 - lo) / 256;
  return {static_cast<Integer>(hi), static_cast<Integer>(lo), value};
}

void Link::send(const std::string& line, bool clear_input) {
  // Dropping unread input keeps an earlier reply from being taken as this one's.
  if (clear_input) port_.set_InBufferCount(0);
  port_.Output(line);
}

Integer Link::ReadCvBasa(Long cv, bool* received_any) {
  if (received_any) *received_any = false;
  send(Q_Line(cv), true);
  ticks::wait_ticks(10, abort_);
  std::string reply;
  // Up to 20 passes of 100 ms; a line feed ends the reply at once.
  for (int pass = 0; pass < 20 && !aborted(); ++pass) {
    const auto got_line = [&] {
      if (port_.PortOpen() && port_.InBufferCount() > 0) reply += port_.InputText();
      return reply.find('\n') != std::string::npos;
    };
    ticks::wait_until(got_line, 10, abort_);
    // A closed port ends the passes at once instead of waiting them out.
    if (reply.find('\n') != std::string::npos || !port_.PortOpen()) break;
  }
  if (received_any) *received_any = !reply.empty();
  return Value_From_Reply(cv, reply);
}

void Link::WriteCvBasa(Long address, Long cv, Integer value) {
  send(L_Line(address, cv, value), true);
  ticks::wait_ticks(25, abort_);
  if (port_.PortOpen()) port_.InputText();  // the station's reply to a write on the main is not used
}

Integer Link::WriteCvRnBasa(Long a, Long b) {
  send(RN_Line(a, b), true);
  ticks::wait_ticks(50, abort_);
  const std::string reply = port_.PortOpen() ? port_.InputText() : std::string();
  const std::string want = "QN00" + Hex2FromLong(a) + Hex2FromLong(b);
  // Passes only when the reply starts with the echo: a 1 and b 42 want "QN00012A".
  return reply.compare(0, want.size(), want) == 0 && reply.size() >= want.size() ? 0 : 1;
}

void Link::SendReBasa() { send(kReLine, false); }

}  // namespace basa
