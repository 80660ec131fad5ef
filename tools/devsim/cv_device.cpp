/*
 * Implements the CV device, the loading device under another name. receive routes every byte
 * singly: to a rail CV-write frame already begun, to a SUSI frame already begun, or else to the
 * UpdateDevice base, which may then start one. Both frame kinds end in reading and store_write.
 * These apply the configured faults, namely silent addresses, queued read values and
 * unacknowledged writes, and a CV limit taken from max_cv or from the decoder type table. All of
 * this runs under the model's recursive mutex.
 */
#include "tools/devsim/cv_device.h"

#include "common/cv/mod_decodertypen.h"
#include "common/link/check_byte.h"

namespace devsim {

namespace {
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kRailAck = 0x1C;
}  // namespace

// The to index is inclusive, as the callers show: check over 0..2 covers three bytes and 0..0 one
// byte.
std::uint8_t CvDevice::check(const Bytes& bytes, std::size_t from, std::size_t to, int mode) const {
  return devlink::check_over(bytes, from, to, 0, static_cast<Byte>(mode));
}

int CvDevice::highest_cv() const {
  // A positive max_cv overrides the type table row for type_id.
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

std::optional<int> CvDevice::reading(long address) {
  ++reads[address];
  if (silent_reads.count(address) || (address < 30000 && address + 1 > static_cast<long>(highest_cv())))
    return std::nullopt;
  auto it = reading_values.find(address);
  if (it != reading_values.end() && !it->second.empty()) {
    int v = it->second.front();
    it->second.pop_front();
    return v;
  }
  return UpdateDevice::reading(address);
}

// A nonzero count in unacked_writes refuses the write. A positive count counts down, so 2 refuses
// two writes and stores the third; a negative count refuses forever. A refused write stores
// nothing and is not logged in writes.
bool CvDevice::store_write(long address, std::uint8_t value) {
  if (address + 1 > static_cast<long>(highest_cv())) return false;
  if (unacked_write_values.count({address, value})) return false;
  auto it = unacked_writes.find(address);
  if (it != unacked_writes.end() && it->second != 0) {
    if (it->second > 0) --it->second;
    return false;
  }
  decoder.write_cv(static_cast<int>(address + 1), value);
  writes.emplace_back(address, value);
  return true;
}

void CvDevice::rail_frame() {
  // 02 AA hi lo v, or 06 AA hi lo C v.
  Bytes f = std::move(rail_);
  // The clear leaves rail_ empty after the move, which is what ends the routing to this frame in
  // receive.
  rail_.clear();
  if (f[1] != 0xAA) return;
  bool crc_form = f[0] == 0x06;
  // Frames in the form of the other protocol version, with a bad marker or with a wrong check byte
  // are dropped with no answer at all.
  if (crc_form != (decoder.protocol_version > 0)) return;  // the other version's form
  long address = f[2] * 256L + f[3];
  std::uint8_t v = crc_form ? f[5] : f[4];
  if (crc_form && check({f[2], f[3], v}, 0, 2, 1) != f[4]) return;
  if (store_write(address, v)) answer("write", {kRailAck}, answer_delay_ms);
}

// Once begun, a frame has a fixed length set by its first byte: 5 for 0x02, 6 for 0x06. A start
// byte opens one only when the base is not inside its own rail frame.
void CvDevice::rail_byte(std::uint8_t b) {
  if (!rail_.empty()) {
    rail_.push_back(b);
    if (rail_.size() >= (rail_[0] == 0x02 ? 5u : 6u)) rail_frame();
    return;
  }
  if (!in_rail_frame() && (b == 0x02 || b == 0x06)) {
    rail_.push_back(b);
    return;
  }
  UpdateDevice::rail_byte(b);
}

// ---- SUSI ----

void CvDevice::susi_frame() {
  Bytes f = std::move(susi_);
  susi_.clear();
  susi_len_ = 0;
  std::size_t n = f.size();
  // The check covers bytes 5 through n-2 and is compared with the last byte; for a 12-byte read
  // that means bytes 5 to 10 against byte 11.
  if (check(f, 5, n - 2, susi_check_mode) != f[n - 1]) {
    answer("susi_nak", {kNak}, answer_delay_ms);
    return;
  }
  switch (f[5]) {
    case 1: {
      std::optional<int> v = reading(f[9] * 256L + f[10]);
      // A silent read gets neither value nor NAK.
      if (!v) return;
      std::uint8_t value = static_cast<std::uint8_t>(*v);
      answer("susi_read", {kAck, value, check({value}, 0, 0, susi_check_mode)}, answer_delay_ms);
      return;
    }
    case 2: {
      if (store_write(f[9] * 256L + f[10], f[11])) answer("susi_write", {kAck}, answer_delay_ms);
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
  // The length is fixed once the command byte at index 5 arrives. Until then bytes are only
  // collected.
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
