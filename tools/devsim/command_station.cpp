/*
 * Simulates the command station side of the CV reader. receive gathers bytes into CR-ended lines,
 * records each one, and passes it to handle. handle recognises three line forms: it reads or
 * writes the embedded Decoder and builds answers through reply. reply applies the lower-case and
 * split switches and emits frames with answer, so the model's faults act on them.
 */
#include "tools/devsim/command_station.h"

#include <cctype>
#include <cstdio>

namespace devsim {
namespace {

// Two upper-case hex digits of the low byte only; 0x1A3 becomes "A3".
std::string hex2(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// The value of the hex digits at [pos, pos + n), or -1.
int hex_at(const std::string& s, std::size_t pos, std::size_t n) {
  // Also -1 for any non-hex character; n = 0 yields 0.
  if (pos + n > s.size()) return -1;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    const int c = std::toupper(static_cast<unsigned char>(s[i]));
    if (c >= '0' && c <= '9') v = v * 16 + (c - '0');
    else if (c >= 'A' && c <= 'F') v = v * 16 + (c - 'A' + 10);
    else return -1;
  }
  return v;
}

}  // namespace

// CV 1 is stored at cv[0], so the station starts with short address 3.
CommandStation::CommandStation() { decoder.cv[0] = 3; }

// LF is dropped and CR ends a line, even an empty one. Bytes after the last CR stay in pending_
// until a later call completes the line.
void CommandStation::receive(const Bytes& bytes) {
  note_received(bytes);
  for (std::uint8_t b : bytes) {
    if (b == '\r') {
      lines_.push_back(pending_);
      handle(pending_);
      pending_.clear();
    } else if (b != '\n') {
      pending_.push_back(static_cast<char>(b));
    }
  }
}

// With in_pieces, "QN00080D\r\n" (10 chars) leaves as two 5-byte frames. The second is kind
// "Q-rest" and goes out 30 ms later, so a fault aimed at "Q" does not hit it.
void CommandStation::reply(const std::string& kind, std::string text) {
  if (lower_case)
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  text += "\r\n";
  if (!in_pieces) {
    answer(kind, Bytes(text.begin(), text.end()), answer_delay_ms);
    return;
  }
  const std::size_t half = text.size() / 2;
  answer(kind, Bytes(text.begin(), text.begin() + static_cast<long>(half)), answer_delay_ms);
  answer(kind + "-rest", Bytes(text.begin() + static_cast<long>(half), text.end()), answer_delay_ms + 30);
}

void CommandStation::handle(const std::string& line) {
  // Every character after Q is parsed as one hex number, so "Q08" asks for CV 8. With CV 8 at 13
  // the answer is "QN00080D". The CV number shrinks to its low byte in the answer.
  if (line.size() >= 3 && line[0] == 'Q') {
    const int cv = hex_at(line, 1, line.size() - 1);
    if (cv < 1 || cv > 1024) return;
    const int named = other_cv_digits ? cv + 1 : cv;
    reply("Q", "QN00" + hex2(named) + hex2(decoder.read_cv(cv)));
  } else if (line.size() == 13 && line[0] == 'L' && line.substr(3, 2) == "34") {
    const int a = hex_at(line, 1, 2), a2 = hex_at(line, 5, 2), i = hex_at(line, 7, 2);
    const int c = hex_at(line, 9, 2), d = hex_at(line, 11, 2);
    if (a < 0 || a != a2 || a != decoder.cv[0] || i < 0xEC || i > 0xEF || c < 0 || d < 0) return;
    decoder.write_cv((i - 0xEC) * 256 + c + 1, static_cast<std::uint8_t>(d));
  } else if (line.size() == 6 && line.rfind("RN", 0) == 0) {
    const int a = hex_at(line, 2, 2), b = hex_at(line, 4, 2);
    if (a < 0 || b < 0) return;
    // wrong_rn_echo adds one before truncating, so an echo of FF becomes 00.
    reply("RN", "QN00" + hex2(wrong_rn_echo ? a + 1 : a) + hex2(b));
  }
}

}  // namespace devsim
