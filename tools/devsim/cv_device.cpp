#include "tools/devsim/cv_device.h"

#include "common/cv/mod_decodertypen.h"
#include "common/link/check_byte.h"

namespace devsim {

namespace {
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kRailAck = 0x1C;
}  // namespace

std::uint8_t CvDevice::check(const Bytes& bytes, std::size_t from, std::size_t to, int mode) const {
  return devlink::check_over(bytes, from, to, 0, static_cast<Byte>(mode));
}

int CvDevice::highest_cv() const {
  if (max_cv > 0) return max_cv;
  return Decoder_Type_Row_of(static_cast<Integer>(decoder.type_id)).Max_CV;
}

void CvDevice::receive(const Bytes& bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex());
  for (std::uint8_t b : bytes) {
    // Inside a frame of ours every byte belongs to it, letters and CR included.
    if (!rail_.empty()) {
      note_received({b});
      rail_byte(b);
    } else if (!susi_.empty()) {
      note_received({b});
      susi_byte(b);
    } else {
      UpdateDevice::receive({b});
    }
  }
}

// ---- rails ----

void CvDevice::start_read(long address) {
  ++reads[address];
  reading_ = true;
  bit_ = 0;
  silent_ = silent_reads.count(address) > 0 ||
            (address < 30000 && address + 1 > static_cast<long>(highest_cv()));
  value_ = decoder.read_address(address);
  auto it = reading_values.find(address);
  if (it != reading_values.end() && !it->second.empty()) {
    value_ = it->second.front();
    it->second.pop_front();
  }
  next_bit();
}

void CvDevice::next_bit() {
  if (!reading_) return;
  int bit = bit_++;
  if (bit_ >= 8) reading_ = false;
  if (silent_) return;
  answer("bit", {static_cast<std::uint8_t>(((value_ >> bit) & 1) ? kRailAck : 0x00)}, answer_delay_ms);
}

bool CvDevice::write_taken(long address, int value) {
  if (address + 1 > static_cast<long>(highest_cv())) return false;
  if (unacked_write_values.count({address, value})) return false;
  auto it = unacked_writes.find(address);
  if (it == unacked_writes.end() || it->second == 0) return true;
  if (it->second > 0) --it->second;
  return false;
}

void CvDevice::rail_frame() {
  Bytes f = std::move(rail_);
  rail_.clear();
  if (f[0] == 0x01) {
    start_read(f[1] * 256L + f[2]);
    return;
  }
  // Write: 02 AA hi lo v, or 06 AA hi lo C v.
  if (f[1] != 0xAA) return;
  bool crc_form = f[0] == 0x06;
  if (crc_form != (decoder.protocol_version > 0)) return;  // the other version's form
  long address = f[2] * 256L + f[3];
  std::uint8_t v = crc_form ? f[5] : f[4];
  if (crc_form) {
    Bytes data{f[2], f[3], v};
    if (check(data, 0, 2, 1) != f[4]) return;
  }
  if (!write_taken(address, v)) return;
  decoder.write_cv(static_cast<int>(address + 1), v);
  writes.emplace_back(address, v);
  answer("write", {kRailAck}, answer_delay_ms);
}

void CvDevice::rail_byte(std::uint8_t b) {
  if (!rail_.empty()) {
    rail_.push_back(b);
    std::size_t need = rail_[0] == 0x01 ? 3 : rail_[0] == 0x02 ? 5 : 6;
    if (rail_.size() >= need) rail_frame();
    return;
  }
  if (b == 0x00) {
    if (++zeros_ >= 8) {
      zeros_ = 0;
      reading_ = false;
    }
    return;
  }
  zeros_ = 0;
  switch (b) {
    case 0x01:
    case 0x02:
    case 0x06:
      rail_.push_back(b);
      return;
    case 0x04:
      start_read(30000);
      return;
    case 0x07:
      start_read(30001);
      return;
    case 0xFF:
      next_bit();
      return;
    default:
      UpdateDevice::rail_byte(b);
  }
}

// ---- SUSI ----

void CvDevice::susi_frame() {
  Bytes f = std::move(susi_);
  susi_.clear();
  susi_len_ = 0;
  std::size_t n = f.size();
  if (check(f, 5, n - 2, susi_check_mode) != f[n - 1]) {
    answer("susi_nak", {kNak}, answer_delay_ms);
    return;
  }
  switch (f[5]) {
    case 1: {
      long address = f[9] * 256L + f[10];
      ++reads[address];
      if (silent_reads.count(address) || address + 1 > static_cast<long>(highest_cv())) return;
      int v = decoder.read_cv(static_cast<int>(address + 1));
      auto it = reading_values.find(address);
      if (it != reading_values.end() && !it->second.empty()) {
        v = it->second.front();
        it->second.pop_front();
      }
      std::uint8_t value = static_cast<std::uint8_t>(v);
      answer("susi_read", {kAck, value, check({value}, 0, 0, susi_check_mode)}, answer_delay_ms);
      return;
    }
    case 2: {
      long address = f[9] * 256L + f[10];
      if (!write_taken(address, f[11])) return;
      decoder.write_cv(static_cast<int>(address + 1), f[11]);
      writes.emplace_back(address, f[11]);
      answer("susi_write", {kAck}, answer_delay_ms);
      return;
    }
    case 7:
      closes.push_back(f[8]);
      answer("susi_close", {kAck}, answer_delay_ms);
      return;
  }
}

void CvDevice::susi_byte(std::uint8_t b) {
  susi_.push_back(b);
  if (susi_.size() == 6) {
    switch (susi_[5]) {
      case 1: susi_len_ = 12; break;
      case 2: susi_len_ = 13; break;
      case 7: susi_len_ = 10; break;
      default: {
        // Not a frame of ours: the plain device takes the bytes.
        Bytes taken = std::move(susi_);
        susi_.clear();
        for (std::uint8_t t : taken) UpdateDevice::susi_byte(t);
        return;
      }
    }
  }
  if (susi_len_ && susi_.size() >= susi_len_) susi_frame();
}

}  // namespace devsim
