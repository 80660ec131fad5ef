#pragma once
// Reader of the MessagePack subset written by cls_wr_msgpack: a stream over a byte array, the
// item tree (each item parses itself and its children) and Parse_MsgPack for one document.
//
// Tree shape: an array's children are its elements; a map's children are the keys of its entries,
// and each key carries its value in MapValue. Reading past the end of the data yields the zero
// bytes of a declared tail (a document cut short in its file reads on as zeros), then the byte
// 0xC1, which as a type byte makes an empty item of kind 0; a type byte outside the subset makes
// an empty item of kind 0 that consumed only itself.
//
// A crafted document must not exhaust the stack or memory: the nesting depth is capped, and so is
// the number of items made from bytes past the end of the data. Beyond either cap, and for a
// uint 32 of 2^31 or more, the parse throws msgpack_error.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class msgpack_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class cls_msgpack_stream {
 public:
  // Deepest nesting of maps and arrays a document may have.
  static constexpr int MaxDepth = 32;
  // Most items that may be made from bytes past the end of the data.
  static constexpr long MaxItemsPastEnd = 65536;

  cls_msgpack_stream() = default;
  // A stream over data held by the caller (it must outlive the stream), followed by zero_tail
  // zero bytes.
  explicit cls_msgpack_stream(std::span<const std::uint8_t> data, Long zero_tail = 0)
      : view_(data), zero_tail_(zero_tail) {}

  // Takes a copy of the data and restarts at 0.
  void SetData(std::vector<std::uint8_t> data);
  // The byte at ReadPos, advancing by one; in the zero tail 0; past it 0xC1 and ReadPos stays.
  Byte GetByte();
  // Past the data (the zero tail included).
  bool AtEnd() const { return ReadPos < 0 || static_cast<std::size_t>(ReadPos) >= view_.size(); }

  Long ReadPos = 0;

  // Bookkeeping of the parse caps.
  int depth = 0;
  long items_past_end = 0;

 private:
  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> view_;
  Long zero_tail_ = 0;
};

class cls_msgpack_coll {
 public:
  enum Kind : Long { Map = 0, Array = 1, Binary = 2, UInt = 3, String = 5 };

  Long AktTyp = Map;
  std::unique_ptr<cls_msgpack_coll> MapValue;  // value of a map key; null otherwise
  Long Value = 0;
  std::string StringVal;  // UTF-8 inside the program, Windows-1252 in the document
  Long ReadBytes = 0;     // root only: bytes the whole document occupies
  Long ReadPos = 0;       // stream position right after this item

  // Parses one item with all its children from the stream.
  void Add_Stream(cls_msgpack_stream& s);
  Long Count() const { return static_cast<Long>(children_.size()); }
  // Child at a 1-based position; out of range throws std::out_of_range.
  cls_msgpack_coll& Item(Long index) const;
  std::vector<std::uint8_t> GetByteArr() const { return bytes_; }

  // Enumeration over the children.
  auto begin() const { return children_.begin(); }
  auto end() const { return children_.end(); }

 private:
  std::vector<std::unique_ptr<cls_msgpack_coll>> children_;
  std::vector<std::uint8_t> bytes_;
};

// Parses the document at data[start], the data followed by zero_tail zero bytes, and returns its
// root; ReadBytes is the document's length.
std::unique_ptr<cls_msgpack_coll> Parse_MsgPack(std::span<const std::uint8_t> data, Long start, Long zero_tail = 0);
