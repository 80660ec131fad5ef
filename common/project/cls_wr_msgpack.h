#pragma once
// Writer of the small MessagePack subset that the sound packages and decoder images carry:
// unsigned integers, strings of up to 255 Windows-1252 characters, maps, arrays, binary data and
// four-character identifiers. Multi-byte numbers are big-endian. The writer does not check the
// structure: after a map or array header the caller writes exactly the items it announced.
//
// Addresses of blocks that are placed later are written as 32-bit placeholders
// (`Add_uInt32_Addr`) and filled with `Set_uInt32_Addr` once the document's own position in the
// output array is fixed by `Skip_Array`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/vb.h"

class cls_wr_msgpack {
 public:
  // Shortest unsigned form: fixint, uint 8, uint 16, uint 32. Negative values are refused.
  void Add_Int(Long v);
  // 0xCC and the byte, also for values below 128.
  void Add_uInt8(Byte v);
  // 0xCE and four bytes; negative values are refused.
  void Add_uInt32(Long v);
  // 0xCE and four zero bytes; returns the handle (0, 1, ...) of the new placeholder.
  Integer Add_uInt32_Addr();
  // Writes addr minus the base position into the placeholder; the document does not grow.
  void Set_uInt32_Addr(Integer handle, Long addr);
  // uint 32 whose bytes are the last four characters of the text, zero-padded in front.
  void Add_Ident_uInt32(std::string_view text);
  // fixstr or str 8; one Windows-1252 byte per character. 256 characters or more are refused
  // (vb::OverflowError): the subset has no form for them.
  void Add_String(std::string_view utf8);
  void Add_Map(Long count);
  void Add_ItemArray(Long count);
  // Header of binary data only; the bytes follow with Add_Byte_to_Array.
  void Add_ByteArray(Long length);
  void Add_Byte_to_Array(Byte b);

  // Length as a 16-bit value: a document above 32767 bytes is an overflow error.
  Integer Get_Len() const;
  std::vector<std::uint8_t> Get_Array() const;
  // Resizes arr to pos + length, copies the document to pos and advances pos.
  void Get_Array_Add(std::vector<std::uint8_t>& arr, Long& pos) const;
  // Fixes the base position at pos and reserves the document's current length.
  void Skip_Array(Long& pos);
  // Copies the document into arr from the base position on, without resizing arr.
  void Array_Override(std::vector<std::uint8_t>& arr) const;
  // Empties document and placeholders; the base position stays.
  void Clear();

  // The document as written so far (no length limit).
  const std::vector<std::uint8_t>& bytes() const { return doc_; }
  Long base_position() const { return base_; }

 private:
  void put16(Long v);
  // Map or array header: fix_base + count for up to 15 entries, else long_code and two bytes.
  void put_count_header(Long count, std::uint8_t fix_base, std::uint8_t long_code);
  void put32(std::uint32_t v);

  std::vector<std::uint8_t> doc_;
  std::vector<std::size_t> placeholders_;
  Long base_ = 0;
};
