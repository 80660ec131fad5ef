/*
 * Simulates a DCC interface driven by text words. command answers PING and the track switches and
 * passes senddcc lines to senddcc. There each packet is parsed from hex, optionally checked with
 * an XOR byte, and queued with a finishing time built from track bit times. settle moves finished
 * packets into the track log and into track, whose lines go back as "sendbidi" answers. Every time
 * comes from clock_ms, scaled to microseconds.
 */
#include "tools/devsim/dcc_interface.h"

#include <algorithm>
#include <cstdio>

#include "common/platform/ticks.h"
#include "tools/devsim/device_check.h"

namespace devsim {

namespace {

// Bit durations on the track in microseconds; packet_time_us sums them.
constexpr std::int64_t kOneUs = 116;   // a 1 bit on the track
constexpr std::int64_t kZeroUs = 200;  // a 0 bit
constexpr int kPreambleBits = 14;

// Repeated spaces give no empty words; the appended space flushes the last word.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line + " ") {
    if (c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// One or two hex digits; -1 for anything else.
int hex_byte(const std::string& t) {
  // So "0a" gives 10 while "100" gives -1.
  if (t.empty() || t.size() > 2) return -1;
  int v = 0;
  for (char c : t) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

// An unknown kind keeps its own text as name and clears known_kind_. As a result no check byte is
// expected unless expect_check is set.
DccInterface::DccInterface(const std::string& kind) : UpdateDevice(DeviceKind::Lodra), clock_ms(ticks::now_ms) {
  if (kind == "lodra") name = "Lodra";
  else if (kind == "wenda") name = "Wenda";
  else {
    name = kind;
    known_kind_ = false;
  }
}

bool DccInterface::expects_check() const { return expect_check.value_or(known_kind_); }

void DccInterface::send_line(const std::string& text, const std::string& kind, int extra_ms) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  const std::string all = text + line_end;
  const int delay = answer_delay_ms + extra_ms;
  // With split_ms at 0 or more, both halves keep the same kind and the second follows split_ms
  // later.
  if (split_ms >= 0 && all.size() > 1) {
    const std::size_t half = all.size() / 2;
    answer(kind, Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(half)), delay);
    answer(kind, Bytes(all.begin() + static_cast<std::ptrdiff_t>(half), all.end()), delay + split_ms);
  } else {
    answer(kind, Bytes(all.begin(), all.end()), delay);
  }
}

void DccInterface::send_unended(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  answer("script", Bytes(text.begin(), text.end()), answer_delay_ms);
}

void DccInterface::command(const std::string& word) {
  // senddcc lines never reach the base; every other word goes to the base first and then gets this
  // interface's answer.
  if (word == "senddcc" || word.rfind("senddcc ", 0) == 0) {
    senddcc(word);
    return;
  }
  UpdateDevice::command(word);
  if (word == "PING") {
    send_line(name + " v" + version + " h" + revision, "ping");
  } else if (word == "DCC_EIN" || word == "DCC_AUS") {
    track_on_ = word == "DCC_EIN";
    if (word == "DCC_AUS") {
      send_line("OK", "ok");
    } else if (++dcc_ein_ >= ok_from_ein) {
      send_line("OK", "ok");
      if (dcc_ein_ == std::max(ok_from_ein, 1) && unended_after_ok > 0)
        send_unended(std::string(static_cast<std::size_t>(unended_after_ok), 'x'));
    }
  } else if (word == "RESET") {
    track_on_ = false;
    buffer_.clear();
  } else if (word == "SUSIV2_AUS") {
    set_mode(Mode::Idle);
    send_line("OK", "ok");
  }
}

std::int64_t DccInterface::packet_time_us(const std::vector<std::uint8_t>& p) const {
  if (packet_us >= 0) return packet_us;
  // A packet_us of 0 or more overrides this. For {0xFF, 0xFF}: 15*116 = 1740, plus 2*(200 + 8*116)
  // = 2256, gives 3996 µs.
  std::int64_t t = kPreambleBits * kOneUs + kOneUs;  // the preamble and the end bit
  for (std::uint8_t b : p) {
    t += kZeroUs;  // the start bit of each byte
    for (int k = 0; k < 8; ++k) t += ((b >> k) & 1) ? kOneUs : kZeroUs;
  }
  return t;
}

void DccInterface::settle() {
  const std::int64_t now = clock_ms() * 1000;
  // Delivers every packet whose finishing time has passed, oldest first. The log keeps only the
  // newest kTrackLogMax packets.
  while (!buffer_.empty() && buffer_.front().done_us <= now) {
    Queued q = std::move(buffer_.front());
    buffer_.pop_front();
    ++delivered_;
    track_log_.push_back(q.bytes);
    if (track_log_.size() > kTrackLogMax) track_log_.pop_front();
    for (const std::string& line : track.apply(q.bytes)) send_line(line, "sendbidi");
  }
}

std::size_t DccInterface::fill() {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  settle();
  return buffer_.size();
}

const std::deque<std::vector<std::uint8_t>>& DccInterface::track_log() {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  settle();
  return track_log_;
}

void DccInterface::senddcc(const std::string& line) {
  ++packets_;
  // Settling first makes the buffer size reflect the current time before overflow is judged.
  settle();
  std::vector<std::uint8_t> bytes;
  bool readable = true;
  const std::vector<std::string> w = words(line);
  // Word 0 is "senddcc" itself. One bad word marks the whole packet unreadable, but counting goes
  // on.
  for (std::size_t i = 1; i < w.size(); ++i) {
    const int b = hex_byte(w[i]);
    if (b < 0) readable = false;
    else bytes.push_back(static_cast<std::uint8_t>(b));
  }
  if (readable && expects_check()) {
    // The last byte must equal the XOR of all the others and is then removed, so the 2 to 9 byte
    // limit applies to the packet without it.
    readable = bytes.size() >= 2 && device_check(bytes, 0, bytes.size() - 2, 0, CheckKind::Xor) == bytes.back();
    if (readable) bytes.pop_back();
  }
  if (!readable || bytes.size() < 2 || bytes.size() > 9) {
    ++bad_packets_;
  } else if (!track_on_) {
    ++off_packets_;
  } else if (buffer_.size() >= buffer_size) {
    ++overflows_;
  } else {
    const std::int64_t now = clock_ms() * 1000;
    // Packets are laid end to end: one starts at the later of now and the end of the previous one.
    const std::int64_t done = std::max(now, track_free_us_) + packet_time_us(bytes);
    track_free_us_ = done;
    buffer_.push_back(Queued{std::move(bytes), done});
  }
  if (sync) {
    // Ready for the next packet once the buffer has room again.
    int room_ms = 0;
    if (buffer_.size() >= buffer_size && !buffer_.empty()) {
      // A wait of 1500 µs becomes a 2 ms delay on the sync answer.
      const std::int64_t wait_us = buffer_.front().done_us - clock_ms() * 1000;
      room_ms = static_cast<int>(std::max<std::int64_t>(0, (wait_us + 999) / 1000));
    }
    // From the sync_stop-th packet on, no sync answers are sent.
    if (sync_stop <= 0 || packets_ < sync_stop) send_line("senddcc sync", "senddcc", room_ms);
  } else {
    // A track without packet time has taken the packet already.
    const int level = std::max<int>(packet_us == 0 ? 0 : static_cast<int>(buffer_.size()), hold_fill);
    char text[24];
    std::snprintf(text, sizeof text, "senddcc B%02X", std::min(level, 255));
    send_line(text, "senddcc");
  }
  // With zero packet time a packet finishes at the moment it is queued, so this delivers it at
  // once.
  if (packet_us == 0) settle();
}

}  // namespace devsim
