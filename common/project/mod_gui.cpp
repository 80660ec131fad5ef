/*
 * Keeps the cab display description as nested shared-pointer lists: cls_GUI_coll holds types, each
 * cls_GUI_Typ holds chunks, and Add numbers each new member by its 1-based position.
 * Import_GUI_File builds a type from a Kgf file and checks it against the GUI block limits, and
 * only then replaces types of the same ID in GUI_Coll. Write_GUI_to_Project sizes the block from
 * GUILenByte and writes type records holding chunk records, with every 4 bytes packed into five
 * 6-bit values. Read_GUI_from_Project reverses the packing and follows the stored record lengths.
 * Removing a type through Remove_GUI_Typ keeps GUI_Index in step.
 */
#include "common/project/mod_gui.h"

#include "common/platform/context.h"
#include "common/platform/safe_file.h"
#include "common/ui/text_table.h"

// ---- cls_GUI_chunk ----

void cls_GUI_chunk::set_ChunkData(Integer index, Byte value) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.size()) return;
  data_[static_cast<std::size_t>(index)] = value;
}

Byte cls_GUI_chunk::ChunkData(Integer index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.size()) throw std::out_of_range("chunk data index");
  return data_[static_cast<std::size_t>(index)];
}

void cls_GUI_chunk::set_ChunkLen(Byte n) {
  len_ = n;
  // The old data is dropped, so this must come before set_ChunkData; n = 3 gives 12 zero bytes.
  data_.assign(4u * n, 0);
}

Byte cls_GUI_chunk::ChunkLen0() const { return vb::ToByte(len_ - 1); }

// 4 header bytes, 5 for the packed header group and 5 per word: ChunkLen 2 gives 19.
Byte cls_GUI_chunk::ChunkLenByte() const { return vb::ToByte(len_ * 5 + 9); }

// ---- cls_GUI_Typ ----

void cls_GUI_Typ::Add(std::shared_ptr<cls_GUI_chunk> chunk) {
  chunks_.push_back(std::move(chunk));
  // Chunk_Index is the new count, that is, the chunk's 1-based position.
  chunks_.back()->Chunk_Index = vb::ToInteger(static_cast<long long>(chunks_.size()));
}

Integer cls_GUI_Typ::GUILenByte() const {
  // 10 is the 9 header bytes of the type record plus its closing zero byte.
  long long sum = 10;
  for (const auto& c : chunks_) sum += c->ChunkLenByte();
  return vb::ToInteger(sum);
}

cls_GUI_chunk& cls_GUI_Typ::Item(Long index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("chunk position");
  return *chunks_[static_cast<std::size_t>(index - 1)];
}

// ---- cls_GUI_coll ----

void cls_GUI_coll::Add(std::shared_ptr<cls_GUI_Typ> type) {
  types_.push_back(std::move(type));
  types_.back()->GUI_Index = vb::ToInteger(static_cast<long long>(types_.size()));
}

cls_GUI_Typ& cls_GUI_coll::Item(Long index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("cab display type position");
  return *types_[static_cast<std::size_t>(index - 1)];
}

void cls_GUI_coll::Remove(Long index) {
  if (index < 1 || index > Count()) throw std::out_of_range("cab display type position");
  types_.erase(types_.begin() + (index - 1));
}

// ---- mod_GUI ----

cls_GUI_coll& GUI_Coll() {
  auto& held = common_ctx().GUI_Coll;
  if (!held) held = std::make_shared<cls_GUI_coll>();
  return *held;
}

namespace {

// Kgf reads: a byte at or past the end of the file reads as 0.
Byte Read_Kgf_Byte(const std::string& file, std::size_t& pos) {
  const Byte b = pos < file.size() ? static_cast<Byte>(file[pos]) : 0;
  ++pos;
  return b;
}

// Little-endian, and pos is taken by value so no caller position moves: bytes 0x10, 0x00 give 16.
Long Read_Kgf_Word(const std::string& file, std::size_t pos) {
  std::size_t p = pos;
  const Byte lo = Read_Kgf_Byte(file, p);
  const Byte hi = Read_Kgf_Byte(file, p);
  return lo + 256 * hi;
}

// at() throws std::out_of_range when a write would run past the block as sized.
void PutByte(std::vector<std::uint8_t>& arr, std::size_t& pos, long long value) {
  arr.at(pos++) = vb::ToByte(value);
}

// Four bytes (a, b, c, d) as five 6-bit values; the top nibble of a does not travel.
void PackChunk(std::vector<std::uint8_t>& arr, std::size_t& pos, Byte a, Byte b, Byte c, Byte d) {
  // Example: 0x05, 0xAB, 0xCD, 0xEF become 5, 42, 60, 55, 47, each below 64.
  PutByte(arr, pos, a & 15);
  PutByte(arr, pos, b / 4);
  PutByte(arr, pos, (b & 3) * 16 + c / 16);
  PutByte(arr, pos, (c & 15) * 4 + d / 64);
  PutByte(arr, pos, d & 63);
}

}  // namespace

void Check_GUI_Typ_Fits(const cls_GUI_Typ& type) {
  if (type.Count() > 255) throw vb::OverflowError("More than 255 chunks in a cab display type");
  type.GUILenByte();  // a record above 32767 bytes overflows
}

void Import_GUI_File(const std::string& path) {
  const std::optional<std::string> read = safe_file::read_all(path);
  if (!read) throw gui_error(OwnText("gui_file_unreadable") + " " + path);
  const std::string& file = *read;

  // The first word is the offset of the first chunk record; byte 2 holds the type ID, byte 3 the
  // collection and the word at 6 the CRC16.
  const Long first = Read_Kgf_Word(file, 0);
  std::size_t p = 2;
  auto type = std::make_shared<cls_GUI_Typ>();
  const Byte type_id = Read_Kgf_Byte(file, p);
  type->GUI_Typ = type_id;
  type->GUI_Collection = Read_Kgf_Byte(file, p);
  type->CRC16 = Read_Kgf_Word(file, 6);

  // The type is read whole before the collection changes: a file that the GUI block of a package
  // could not hold (bytes behind the last chunk read as further chunks) changes nothing.
  p = static_cast<std::size_t>(first);
  while (p < file.size()) {
    // A chunk record holds a head byte whose upper nibble is the word count less one, an unused
    // byte, the ID and the CRC, followed by 4 bytes per word: head 0x20 means 3 words and 12 data
    // bytes. An ID of 0 ends the list.
    const Byte head = Read_Kgf_Byte(file, p);
    Read_Kgf_Byte(file, p);
    const Byte id = Read_Kgf_Byte(file, p);
    const Byte crc = Read_Kgf_Byte(file, p);
    if (id == 0) break;
    auto chunk = std::make_shared<cls_GUI_chunk>();
    chunk->GUI_Typ = type_id;
    chunk->ChunkID = id;
    chunk->CRC = crc;
    chunk->set_ChunkLen(static_cast<Byte>(head / 16 + 1));
    for (Integer k = 0; k < 4 * chunk->ChunkLen(); ++k) chunk->set_ChunkData(k, Read_Kgf_Byte(file, p));
    type->Add(std::move(chunk));
    // Stopping at 256 chunks is enough for Check_GUI_Typ_Fits to reject the type.
    if (type->Count() > 255) break;  // already more than a block takes
  }
  // Types of the same ID are left out of the count because they will be replaced, so the limit is
  // checked against the collection as it will be.
  Long kept = 0;
  for (const auto& t : GUI_Coll())
    if (t->GUI_Typ != type_id) ++kept;
  try {
    Check_GUI_Typ_Fits(*type);
    if (kept + 1 > 255) throw vb::OverflowError("More than 255 cab display types");
  } catch (const vb::OverflowError&) {
    throw gui_error(OwnText("gui_file_too_large") + " " + path);
  }

  // Counting down keeps the positions still to be visited from shifting when a type is removed.
  for (Long i = GUI_Coll().Count(); i >= 1; --i)
    if (GUI_Coll().Item(i).GUI_Typ == type_id) Remove_GUI_Typ(vb::ToInteger(i));
  GUI_Coll().Add(std::move(type));
  common_ctx().Project_Modified = true;
}

void Clear_GUI() {
  while (GUI_Coll().Count() > 0) GUI_Coll().Remove(1);
}

Integer GUI_Count() { return vb::ToInteger(GUI_Coll().Count()); }

Integer New_GUI_Typ(Byte type_id, Byte collection, Long crc16) {
  auto type = std::make_shared<cls_GUI_Typ>();
  type->GUI_Typ = type_id;
  type->GUI_Collection = collection;
  type->CRC16 = crc16;
  GUI_Coll().Add(type);
  return type->GUI_Index;
}

void Remove_GUI_Typ(Integer position) {
  GUI_Coll().Remove(position);
  for (Long i = 1; i <= GUI_Coll().Count(); ++i) GUI_Coll().Item(i).GUI_Index = vb::ToInteger(i);
}

std::optional<std::vector<std::uint8_t>> Write_GUI_to_Project() {
  const cls_GUI_coll& coll = GUI_Coll();
  if (coll.Count() == 0) return std::nullopt;
  if (coll.Count() > 255) throw vb::OverflowError("More than 255 cab display types");
  // 9 is the closing record; the vector is zero-filled, so that record needs no writes.
  long long total = 9;
  for (const auto& type : coll) {
    Check_GUI_Typ_Fits(*type);
    total += type->GUILenByte();
  }
  std::vector<std::uint8_t> block(static_cast<std::size_t>(total), 0);
  std::size_t p = 0;
  const Long n = coll.Count();
  Long k = 0;
  for (const auto& type : coll) {
    ++k;
    const Integer len = type->GUILenByte();
    // A record starts with the number of records left, itself included, and its 1-based position:
    // with 3 types, the second writes 2 and 2. Lengths and the CRC16 are then big-endian, unlike
    // Kgf words.
    PutByte(block, p, n - k + 1);
    PutByte(block, p, k);
    PutByte(block, p, type->GUI_Typ);
    PutByte(block, p, 0);
    PutByte(block, p, len / 256);
    PutByte(block, p, len % 256);
    PutByte(block, p, type->CRC16 / 256);
    PutByte(block, p, type->CRC16 % 256);
    // The reader skips this many extra header bytes after the nine.
    PutByte(block, p, 0);
    const Long m = type->Count();
    Long j = 0;
    for (const auto& chunk : *type) {
      ++j;
      PutByte(block, p, m - j + 1);
      PutByte(block, p, j);
      PutByte(block, p, chunk->ChunkID);
      PutByte(block, p, chunk->ChunkLenByte());
      // The first packed group carries the header values: word count less one, type ID, chunk ID
      // and CRC.
      PackChunk(block, p, chunk->ChunkLen0(), vb::ToByte(type->GUI_Typ), chunk->ChunkID, chunk->CRC);
      for (Integer w = 0; w < chunk->ChunkLen(); ++w)
        PackChunk(block, p, chunk->ChunkData(4 * w), chunk->ChunkData(4 * w + 1), chunk->ChunkData(4 * w + 2),
                  chunk->ChunkData(4 * w + 3));
    }
    PutByte(block, p, 0);
  }
  // The closing record of nine zero bytes is already in place.
  return block;
}

void Read_GUI_from_Project(const std::vector<std::uint8_t>& block) {
  // A first byte of 0 would be the closing record, so there are no types.
  if (block.size() <= 12 || block[0] < 1) return;
  auto at = [&](std::size_t i) -> Byte {
    if (i >= block.size()) throw gui_error(OwnText("gui_block_damaged"));
    return block[i];
  };
  // Every record must lead forward and stay inside the block; a length of 0 would loop forever.
  auto forward = [&](std::size_t from, std::size_t to) {
    if (to <= from || to >= block.size()) throw gui_error(OwnText("gui_block_damaged"));
    return to;
  };
  std::size_t p = 0;
  while (at(p) > 0) {
    const Byte type_id = at(p + 2);
    const Byte collection = at(p + 3);
    // The stored length is measured from the record start; forward keeps it inside the block and
    // moving ahead.
    const std::size_t next = forward(p, p + at(p + 4) * 256u + at(p + 5));
    const Long crc16 = at(p + 6) * 256 + at(p + 7);
    // Types are appended at once, so those read before a gui_error stay in GUI_Coll.
    cls_GUI_Typ& type = GUI_Coll().Item(New_GUI_Typ(type_id, collection, crc16));
    p = p + 9 + at(p + 8);
    while (at(p) > 0) {
      const Byte id = at(p + 2);
      const std::size_t next_chunk = forward(p, p + at(p + 3));
      p += 4;
      auto chunk = std::make_shared<cls_GUI_chunk>();
      chunk->GUI_Typ = type_id;
      chunk->ChunkID = id;
      // The CRC is rebuilt from the low 2 bits of the fourth packed value (times 64) plus the
      // fifth value, reversing PackChunk.
      chunk->CRC = vb::ToByte((at(p + 3) & 3) * 64 + at(p + 4));
      // The first packed value is ChunkLen0.
      chunk->set_ChunkLen(vb::ToByte(at(p) + 1));
      p += 5;
      for (Integer w = 0; w < chunk->ChunkLen(); ++w) {
        const Byte p1 = at(p), p2 = at(p + 1), p3 = at(p + 2), p4 = at(p + 3), p5 = at(p + 4);
        // This restores only the low nibble of the word's first byte, since PackChunk keeps only
        // that nibble.
        chunk->set_ChunkData(4 * w, p1);
        chunk->set_ChunkData(4 * w + 1, vb::ToByte(p2 * 4 + p3 / 16));
        chunk->set_ChunkData(4 * w + 2, vb::ToByte((p3 & 15) * 16 + p4 / 4));
        chunk->set_ChunkData(4 * w + 3, vb::ToByte((p4 & 3) * 64 + p5));
        p += 5;
      }
      type.Add(std::move(chunk));
      // The read goes on at the stored chunk length, not where decoding stopped.
      p = next_chunk;
    }
    p = next;
  }
}
