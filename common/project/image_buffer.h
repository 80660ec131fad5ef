#pragma once
// The work buffer of the image builders: puts write at an address, appends at the write position.
// Every write checks the buffer's end; fields check that the value fits. Its bytes are reserved at
// once and used from the front (bytes not written read as zero), so the buffer never moves and
// only the pages the image needs are touched; the cut keeps the image where it was built.
//
// A measuring buffer keeps no bytes: it runs every check of a build, so a project can be tried
// against the layout without the cost of laying its samples out.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/codepage.h"
#include "common/platform/context.h"
#include "common/platform/vb.h"

// A value that does not fit its field, kept so that a message can name it (for a text: its
// length in characters).
struct Field_Overflow : vb::OverflowError {
  Field_Overflow(long long v, bool is_text, const char* what) : vb::OverflowError(what), value(v), text(is_text) {}
  long long value;
  bool text;
};

class Image_Buffer {
 public:
  // limit: the bytes the buffer may reach (the largest image, or that plus what follows it).
  explicit Image_Buffer(bool measure, long long limit = 16777216) : measure_(measure), limit_(limit) {
    if (measure_) return;
    b_.reserve(static_cast<std::size_t>(limit_));
    b_.resize(2560);
  }

  Long pos = 2560;

  void put8(long long at, long long v) {
    if (v < 0 || v > 255) throw Field_Overflow(v, false, "value does not fit a byte");
    field_(at, 1)[0] = static_cast<std::uint8_t>(v);
  }
  void put16(long long at, long long v) {
    if (v < 0 || v > 0xFFFF) throw Field_Overflow(v, false, "address does not fit 16 bits");
    std::uint8_t* d = field_(at, 2);
    d[0] = static_cast<std::uint8_t>(v >> 8);
    d[1] = static_cast<std::uint8_t>(v);
  }
  void put24be(long long at, long long v) {
    std::uint8_t* d = field_(at, 3);
    for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(vb::FloorMod(vb::FloorDiv(v, 1LL << (16 - 8 * k)), 256));
  }
  void put24le(long long at, long long v) {
    std::uint8_t* d = field_(at, 3);
    for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(vb::FloorMod(vb::FloorDiv(v, 1LL << (8 * k)), 256));
  }
  void put32(long long at, long long v) {
    std::uint8_t* d = field_(at, 4);
    for (int k = 0; k < 4; ++k) d[k] = static_cast<std::uint8_t>(vb::FloorMod(vb::FloorDiv(v, 1LL << (24 - 8 * k)), 256));
  }
  void add8(long long v) {
    put8(pos, v);
    ++pos;
  }
  void add16(long long v) {
    put16(pos, v);
    pos += 2;
  }
  void add24le(long long v) {
    put24le(pos, v);
    pos += 3;
  }
  // A counted text: one length byte, then the Windows-1252 bytes.
  void add_text(const std::string& utf8) {
    const std::string raw = cp1252::from_utf8(utf8);
    if (raw.size() > 255)
      throw Field_Overflow(static_cast<long long>(raw.size()), true, "text longer than 255 characters");
    add8(static_cast<long long>(raw.size()));
    add_bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
  }
  void add_bytes(const std::uint8_t* data, std::size_t n) {
    if (n == 0) return;
    std::uint8_t* d = reach_(pos, static_cast<long long>(n));
    if (d) std::memcpy(d, data, n);
    pos = vb::ToLong(pos + static_cast<long long>(n));
  }
  void add_bytes(const std::vector<std::uint8_t>& v) { add_bytes(v.data(), v.size()); }
  void skip(long long n) {
    reach_(pos, n);
    pos = vb::ToLong(pos + n);
  }
  void align(Long n) { pos = vb::ToLong((vb::FloorDiv(static_cast<long long>(pos) - 1, n) + 1) * n); }
  // The bytes written so far (none when measuring).
  const std::uint8_t* data() const { return b_.data(); }

  std::vector<std::uint8_t> cut() {
    reach_(0, pos);
    b_.resize(static_cast<std::size_t>(pos));
    return std::move(b_);
  }

 private:
  // The bytes at..at + n - 1, which must lie inside the limit; nothing when measuring.
  std::uint8_t* reach_(long long at, long long n) {
    if (at < 0 || n < 0 || at + n > limit_) throw std::out_of_range("image larger than its memory");
    if (measure_) return nullptr;
    if (at + n > static_cast<long long>(b_.size())) b_.resize(static_cast<std::size_t>(at + n));
    return b_.data() + at;
  }
  // A field of up to four bytes.
  std::uint8_t* field_(long long at, long long n) {
    std::uint8_t* d = reach_(at, n);
    return d ? d : scratch_;
  }
  bool measure_;
  long long limit_;
  std::uint8_t scratch_[4] = {};
  std::vector<std::uint8_t> b_;
};

// Restores the current loco set when an image build ends, however it ends.
class Lokset_Guard {
 public:
  Lokset_Guard() : saved_(common_ctx().AktLokset) {}
  ~Lokset_Guard() { common_ctx().AktLokset = saved_; }
  Lokset_Guard(const Lokset_Guard&) = delete;
  Lokset_Guard& operator=(const Lokset_Guard&) = delete;

 private:
  std::shared_ptr<cls_Lokset> saved_;
};
