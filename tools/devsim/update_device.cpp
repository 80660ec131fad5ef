/*
 * Emulates the maker's update device. receive sends each byte either into a CR-ended text command,
 * which command turns into mode changes and OK replies, or into rail_byte. rail_byte collects read
 * frames and starts bit-wise answers that answer_bit clocks out one bit per FF. For the older
 * kind, set_rts answers an RTS pulse with the status byte.
 */
#include "tools/devsim/update_device.h"

namespace devsim {

UpdateDevice::UpdateDevice(DeviceKind kind) : kind_(kind) {}

std::string UpdateDevice::default_description(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Lodra: return "Korva Lodra";
    case DeviceKind::Palo3: return "Korva Palo3";
    case DeviceKind::Updra: return "USB Serial Port";
  }
  return {};
}

bool UpdateDevice::takes_text() const { return kind_ != DeviceKind::Updra; }

void UpdateDevice::receive(const Bytes& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  note_received(bytes);
  for (std::uint8_t b : bytes) {
    bool frame_start = frame_.empty();
    // Every byte counts as text while idle or in the middle of a word; in a mode, only an
    // uppercase letter or CR at a frame start begins a command. The older kind never takes text.
    if (takes_text() && (mode_ == Mode::Idle || in_text_ ||
                         (frame_start && ((b >= 'A' && b <= 'Z') || b == '\r')))) {
      if (b == '\r') {
        in_text_ = false;
        std::string word = text_;
        text_.clear();
        // A lone CR gives an empty word, which is recorded too.
        command(word);
      } else {
        in_text_ = true;
        text_ += static_cast<char>(b);
      }
      continue;
    }
    // Idle bytes of the text-taking kinds never reach here, since all of them count as text.
    if (mode_ == Mode::Susi) susi_byte(b);
    else if (mode_ == Mode::Update || kind_ == DeviceKind::Updra) rail_byte(b);
  }
}

void UpdateDevice::command(const std::string& word) {
  commands_.push_back(word);
  if (word == "WFXFT_ARM") {
    mode_ = Mode::Update;
    frame_.clear();
    answer("text", {'O', 'K', '\r'}, answer_delay_ms);
  } else if (word == "OWNJK_LYC" || word == "RESET") {
    mode_ = Mode::Idle;
    reading_ = false;
  } else if (word == "SUSIV2" && kind_ == DeviceKind::Lodra) {
    mode_ = Mode::Susi;
    answer("text", {'O', 'K', '\r'}, answer_delay_ms);
  }
}

void UpdateDevice::start_reading(long address) { start_bit_answer(reading(address)); }

void UpdateDevice::start_bit_answer(std::optional<int> v) {
  reading_ = true;
  // A silent read still counts its eight bits but sends nothing.
  silent_ = !v;
  read_value_ = v.value_or(0);
  next_bit_ = 0;
  answer_bit();
}

void UpdateDevice::answer_bit() {
  // Bits go out lowest first: for 5 (101) the answers are 1C, 00, 1C, then five 00; after the
  // eighth, FF bytes are ignored.
  bool one = (read_value_ >> next_bit_) & 1;
  ++next_bit_;
  if (next_bit_ >= 8) reading_ = false;
  if (silent_) return;
  answer("bit", {static_cast<std::uint8_t>(one ? 0x1C : 0x00)}, answer_delay_ms);
}

void UpdateDevice::rail_byte(std::uint8_t b) {
  if (frame_.empty()) {
    if (b == 0x00) {
      // Only zeros at a frame start count, and any other such byte resets the count.
      if (++zeros_ >= 8) {
        zeros_ = 0;
        reading_ = false;
      }
      return;
    }
    zeros_ = 0;
    switch (b) {
      case 0xEF:
      case 0xBF:
        return;  // timing and preamble bytes
      case 0x04:
      case 0x07:
        start_reading(b == 0x04 ? 30000 : 30001);
        return;
      case 0xFF:
        if (reading_) answer_bit();
        return;
      case 0x01:
        frame_.push_back(b);
        return;
      default:
        return;  // frames of other kinds are not known here
    }
  }
  frame_.push_back(b);
  if (frame_[0] == 0x01 && frame_.size() == 3) {
    // 01 00 1D reads address 29.
    long address = frame_[1] * 256L + frame_[2];
    frame_.clear();
    start_reading(address);
  }
}

void UpdateDevice::susi_byte(std::uint8_t) {}

void UpdateDevice::set_rts(bool on) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  bool was = rts();
  DeviceModel::set_rts(on);
  if (kind_ != DeviceKind::Updra) return;
  if (on && !was) rts_seen_on_ = true;
  // off to on arms the pulse and on to off answers it once; a second off without an on stays
  // silent.
  if (!on && was && rts_seen_on_) {
    rts_seen_on_ = false;
    answer("status", {status_byte}, answer_delay_ms);
  }
}

}  // namespace devsim
