/*
 * Builds one MessagePack document in a growing byte vector, choosing the shortest header form from
 * each value or count. Placeholders for later addresses are remembered by their offset in the
 * document, and their handles are indices into that list. The document is placed in an output
 * array either by copying it at a position (Get_Array_Add) or, when addresses inside it depend on
 * its own position, by reserving its length with Skip_Array, filling the placeholders relative to
 * that base, and then copying it in with Array_Override.
 */
#include "common/project/cls_wr_msgpack.h"

#include <algorithm>
#include <stdexcept>

#include "common/platform/codepage.h"

namespace {
void check_count(Long v, const char* what) {
  if (v < 0 || v > 65535) throw vb::OverflowError(std::string("MessagePack ") + what + " out of range");
}
}  // namespace

// Writes the high byte and then the low byte. Callers keep v within 0..65535, because larger
// values would lose their upper bits.
void cls_wr_msgpack::put16(Long v) {
  doc_.push_back(static_cast<std::uint8_t>(v / 256));
  doc_.push_back(static_cast<std::uint8_t>(v % 256));
}

void cls_wr_msgpack::put32(std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) doc_.push_back(static_cast<std::uint8_t>(v >> shift));
}

// For example, 100 gives the single byte 0x64, 200 gives CC C8, 300 gives CD 01 2C, and 70000
// gives CE 00 01 11 70.
void cls_wr_msgpack::Add_Int(Long v) {
  if (v < 0) throw std::invalid_argument("MessagePack: negative number");
  if (v < 128) {
    doc_.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 256) {
    doc_.push_back(0xCC);
    doc_.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 65536) {
    doc_.push_back(0xCD);
    put16(v);
  } else {
    Add_uInt32(v);
  }
}

void cls_wr_msgpack::Add_uInt8(Byte v) {
  doc_.push_back(0xCC);
  doc_.push_back(v);
}

void cls_wr_msgpack::Add_uInt32(Long v) {
  if (v < 0) throw std::invalid_argument("MessagePack: negative number");
  doc_.push_back(0xCE);
  put32(static_cast<std::uint32_t>(v));
}

Integer cls_wr_msgpack::Add_uInt32_Addr() {
  const Integer handle = vb::ToInteger(static_cast<long long>(placeholders_.size()));
  // Records the offset of the 0xCE marker, so the handle stays valid until Clear.
  placeholders_.push_back(doc_.size());
  doc_.push_back(0xCE);
  put32(0);
  return handle;
}

void cls_wr_msgpack::Set_uInt32_Addr(Integer handle, Long addr) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= placeholders_.size())
    throw std::out_of_range("MessagePack: unknown placeholder");
  // The address is stored relative to base_, which Skip_Array fixes; called before that, base_ is
  // 0 or the earlier base. For example, base 1000 and addr 1200 give 00 00 00 C8.
  const long long rel = static_cast<long long>(addr) - base_;
  if (rel < 0 || rel > 2147483647LL) throw std::invalid_argument("MessagePack: address before the document");
  // Adds 1 to skip the 0xCE marker and reach the four value bytes.
  const std::size_t at = placeholders_[static_cast<std::size_t>(handle)] + 1;
  const auto v = static_cast<std::uint32_t>(rel);
  for (int k = 0; k < 4; ++k) doc_[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

void cls_wr_msgpack::Add_Ident_uInt32(std::string_view text) {
  const std::string b = cp1252::from_utf8(text);
  doc_.push_back(0xCE);
  for (int k = 4; k >= 1; --k) {
    // k-th character counted from the end; missing ones are zero bytes in front.
    doc_.push_back(b.size() >= static_cast<std::size_t>(k) ? static_cast<std::uint8_t>(b[b.size() - k]) : 0);
  }
}

void cls_wr_msgpack::Add_String(std::string_view utf8) {
  const std::string b = cp1252::from_utf8(utf8);
  // The limit applies to the converted bytes, one per character, not to the UTF-8 input length.
  if (b.size() > 255) throw vb::OverflowError("MessagePack: text longer than 255 characters");
  if (b.size() < 32) {
    doc_.push_back(static_cast<std::uint8_t>(0xA0 + b.size()));
  } else {
    doc_.push_back(0xD9);
    doc_.push_back(static_cast<std::uint8_t>(b.size()));
  }
  doc_.insert(doc_.end(), b.begin(), b.end());
}

void cls_wr_msgpack::put_count_header(Long count, std::uint8_t fix_base, std::uint8_t long_code) {
  check_count(count, "map or array size");
  if (count < 16) {
    // For example, a map of 3 entries is 0x83, while a map of 20 entries is DE 00 14 and an array
    // of 20 is DC 00 14.
    doc_.push_back(static_cast<std::uint8_t>(fix_base + count));
  } else {
    doc_.push_back(long_code);
    put16(count);
  }
}

void cls_wr_msgpack::Add_Map(Long count) { put_count_header(count, 0x80, 0xDE); }
void cls_wr_msgpack::Add_ItemArray(Long count) { put_count_header(count, 0x90, 0xDC); }

void cls_wr_msgpack::Add_ByteArray(Long length) {
  check_count(length, "binary length");
  // Lengths below 256 use bin 8 (C4 and one byte); longer ones use bin 16 (C5 and two bytes), up
  // to 65535.
  if (length < 256) {
    doc_.push_back(0xC4);
    doc_.push_back(static_cast<std::uint8_t>(length));
  } else {
    doc_.push_back(0xC5);
    put16(length);
  }
}

void cls_wr_msgpack::Add_Byte_to_Array(Byte b) { doc_.push_back(b); }

Integer cls_wr_msgpack::Get_Len() const { return vb::ToInteger(static_cast<long long>(doc_.size())); }

std::vector<std::uint8_t> cls_wr_msgpack::Get_Array() const {
  // Goes through Get_Len, so this copy carries the same 32767-byte limit, while bytes() does not.
  const auto n = static_cast<std::size_t>(Get_Len());
  return std::vector<std::uint8_t>(doc_.begin(), doc_.begin() + static_cast<std::ptrdiff_t>(n));
}

void cls_wr_msgpack::Get_Array_Add(std::vector<std::uint8_t>& arr, Long& pos) const {
  if (pos < 0) throw std::out_of_range("MessagePack: negative position");
  // The new position is checked before arr is touched. An arr longer than pos plus the length is
  // cut back to that size.
  const long long end = static_cast<long long>(pos) + static_cast<long long>(doc_.size());
  const Long new_pos = vb::ToLong(end);
  arr.resize(static_cast<std::size_t>(end));
  std::copy(doc_.begin(), doc_.end(), arr.begin() + pos);
  pos = new_pos;
}

void cls_wr_msgpack::Skip_Array(Long& pos) {
  // Only reserves the space; nothing is written to any array until Array_Override copies the
  // document there.
  const Long new_pos = vb::ToLong(static_cast<long long>(pos) + static_cast<long long>(doc_.size()));
  base_ = pos;
  pos = new_pos;
}

void cls_wr_msgpack::Array_Override(std::vector<std::uint8_t>& arr) const {
  // arr must already reach base_ plus the document length, for example from an earlier
  // Skip_Array-sized resize.
  if (base_ < 0 || static_cast<std::size_t>(base_) + doc_.size() > arr.size())
    throw std::out_of_range("MessagePack: document does not fit the array");
  std::copy(doc_.begin(), doc_.end(), arr.begin() + base_);
}

void cls_wr_msgpack::Clear() {
  doc_.clear();
  // base_ is kept, so a refilled document still addresses relative to the same position. The
  // handles given out before are no longer valid.
  placeholders_.clear();
}
