/*
 * Parses the MessagePack subset into trees of cls_msgpack_coll. Parse_MsgPack sets a stream to the
 * start position, and the root's Add_Stream reads one type byte and recurses into the children of
 * maps and arrays. Every item records the stream position right after itself. The stream's depth
 * and items_past_end counters are shared by all items of one parse and bound both the recursion
 * and the items made from bytes beyond the data.
 */
#include "common/project/cls_msgpack_coll.h"

#include "common/platform/codepage.h"

// After this call view_ looks at the stream's own copy, so the caller's vector need not outlive
// it. zero_tail_ keeps its earlier value.
void cls_msgpack_stream::SetData(std::vector<std::uint8_t> data) {
  owned_ = std::move(data);
  view_ = owned_;
  ReadPos = 0;
}

Byte cls_msgpack_stream::GetByte() {
  if (!AtEnd()) return view_[static_cast<std::size_t>(ReadPos++)];
  // Inside the declared zero tail each call gives 0 and advances. With 10 data bytes and zero_tail
  // 3, positions 10 to 12 read 0, and at 13 the result is 0xC1 with ReadPos left at 13. A negative
  // ReadPos also yields 0xC1.
  if (ReadPos >= 0 && static_cast<long long>(ReadPos) < static_cast<long long>(view_.size()) + zero_tail_) {
    ++ReadPos;
    return 0;
  }
  return 0xC1;
}

// Positions are 1-based, so Item(1) is children_[0].
cls_msgpack_coll& cls_msgpack_coll::Item(Long index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("MessagePack item position out of range");
  return *children_[static_cast<std::size_t>(index - 1)];
}

namespace {

// Reads n bytes big-endian. Bytes past the tail read as 0xC1, so a length read at the end of a
// document becomes 0xC1 or 0xC1C1.
Long read_be(cls_msgpack_stream& s, int n) {
  std::uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | s.GetByte();
  if (v > 0x7FFFFFFFu) throw msgpack_error("MessagePack number of 2^31 or more");
  return static_cast<Long>(v);
}

// Keeps the nesting depth of one container while its children parse.
struct DepthGuard {
  explicit DepthGuard(cls_msgpack_stream& s) : s_(s) {
    if (++s_.depth > cls_msgpack_stream::MaxDepth) throw msgpack_error("MessagePack document nested too deep");
  }
  ~DepthGuard() { --s_.depth; }
  cls_msgpack_stream& s_;
};

}  // namespace

void cls_msgpack_coll::Add_Stream(cls_msgpack_stream& s) {
  // Counts every item whose type byte lies at or past the end of the data, the zero tail included.
  // A cut-off map16 with an 0xC1C1 length would otherwise create tens of thousands of empty items.
  if (s.AtEnd() && ++s.items_past_end > cls_msgpack_stream::MaxItemsPastEnd)
    throw msgpack_error("MessagePack document cut short");
  const Byte b = s.GetByte();
  if (b == 0xC4 || b == 0xC5) {
    AktTyp = Binary;
    const Long n = read_be(s, b == 0xC4 ? 1 : 2);
    // The length is at most 65535 (bin 16), so the reservation is bounded.
    bytes_.reserve(static_cast<std::size_t>(n));
    for (Long k = 0; k < n; ++k) bytes_.push_back(s.GetByte());
  } else if (b == 0xCC || b == 0xCD || b == 0xCE) {
    AktTyp = UInt;
    Value = read_be(s, b == 0xCC ? 1 : (b == 0xCD ? 2 : 4));
  } else if (b <= 0x7F) {
    AktTyp = UInt;
    Value = b;
  } else if ((b >= 0x80 && b <= 0x8F) || b == 0xDE) {
    AktTyp = Map;
    // For a fixmap the entry count is the low nibble, for example 0x83 gives 3. For map16 the
    // count is the next two bytes.
    const Long n = b == 0xDE ? read_be(s, 2) : b - 0x80;
    // The guard raises the shared depth before any child parses and lowers it again when the
    // container finishes or a child throws.
    DepthGuard guard(s);
    for (Long k = 0; k < n; ++k) {
      auto key = std::make_unique<cls_msgpack_coll>();
      key->Add_Stream(s);
      auto value = std::make_unique<cls_msgpack_coll>();
      value->Add_Stream(s);
      // Each key keeps its value in MapValue, and only the key becomes a child, so Count() is the
      // number of entries.
      key->MapValue = std::move(value);
      children_.push_back(std::move(key));
    }
  } else if (b >= 0x90 && b <= 0x9F) {
    AktTyp = Array;
    DepthGuard guard(s);
    for (Long k = 0; k < b - 0x90; ++k) {
      auto item = std::make_unique<cls_msgpack_coll>();
      item->Add_Stream(s);
      children_.push_back(std::move(item));
    }
  } else if ((b >= 0xA0 && b <= 0xBF) || b == 0xD9) {
    AktTyp = String;
    // A str8 length is one byte, so it is at most 255. A fixstr length is the low five bits, for
    // example 0xA3 gives 3.
    const Long n = b == 0xD9 ? s.GetByte() : b - 0xA0;
    std::string raw;
    for (Long k = 0; k < n; ++k) raw.push_back(static_cast<char>(s.GetByte()));
    StringVal = cp1252::to_utf8(raw);
  }
  // Any other type byte leaves an empty item of kind 0.
  ReadPos = s.ReadPos;
}

std::unique_ptr<cls_msgpack_coll> Parse_MsgPack(std::span<const std::uint8_t> data, Long start, Long zero_tail) {
  cls_msgpack_stream s(data, zero_tail);
  s.ReadPos = start;
  auto root = std::make_unique<cls_msgpack_coll>();
  root->Add_Stream(s);
  // The document's length is measured from start, not from 0.
  root->ReadBytes = s.ReadPos - start;
  return root;
}
