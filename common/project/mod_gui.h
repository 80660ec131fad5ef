#pragma once
// The cab display description of the current project: types (one per imported Kgf file), each a
// list of chunks of raw 4-byte data words. It is imported from Kgf files, kept in GUI_Coll and
// carried in the decoder image as the GUI block, where every data byte and chunk header travels
// packed to 6-bit values.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/platform/vb.h"

class cls_GUI_chunk {
 public:
  Integer Chunk_Index = 0;  // 1-based position in its type
  Byte GUI_Typ = 0;
  Byte ChunkID = 0;
  Byte CRC = 0;  // carried unchanged

  // Writes outside the data are ignored; reads outside it throw std::out_of_range.
  void set_ChunkData(Integer index, Byte value);
  Byte ChunkData(Integer index) const;
  std::vector<std::uint8_t> ChunkDataArr() const { return data_; }
  // Sets the word count and replaces the data by 4 x n zero bytes.
  void set_ChunkLen(Byte n);
  Byte ChunkLen() const { return len_; }
  Byte ChunkLen0() const;
  // Length of the chunk's record in the GUI block: 5 x ChunkLen + 9.
  Byte ChunkLenByte() const;

 private:
  Byte len_ = 0;
  std::vector<std::uint8_t> data_;
};

class cls_GUI_Typ {
 public:
  Integer GUI_Typ = 0;
  Integer GUI_Collection = 0;
  Integer GUI_Index = 0;  // 1-based position in GUI_Coll
  Long CRC16 = 0;         // carried unchanged

  void Add(std::shared_ptr<cls_GUI_chunk> chunk);
  // Length of the type's record in the GUI block: 10 + the chunk record lengths.
  Integer GUILenByte() const;
  Long Count() const { return static_cast<Long>(chunks_.size()); }
  cls_GUI_chunk& Item(Long index) const;
  auto begin() const { return chunks_.begin(); }
  auto end() const { return chunks_.end(); }

 private:
  std::vector<std::shared_ptr<cls_GUI_chunk>> chunks_;
};

class cls_GUI_coll {
 public:
  void Add(std::shared_ptr<cls_GUI_Typ> type);
  Long Count() const { return static_cast<Long>(types_.size()); }
  cls_GUI_Typ& Item(Long index) const;
  void Remove(Long index);
  auto begin() const { return types_.begin(); }
  auto end() const { return types_.end(); }

 private:
  std::vector<std::shared_ptr<cls_GUI_Typ>> types_;
};

// A Kgf file that cannot be read, or a GUI block whose lengths lead outside it.
class gui_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program's one description (common_ctx().GUI_Coll), created empty on first use.
cls_GUI_coll& GUI_Coll();

// Imports a Kgf file as a new type (replacing one of the same type ID) and marks the project
// modified. A file that cannot be read, or one that the GUI block of a package cannot hold (more
// than 255 chunks, a type record above 32767 bytes, a 256th type), throws gui_error and changes
// nothing.
void Import_GUI_File(const std::string& path);
// Throws vb::OverflowError when the GUI block cannot hold the type: more than 255 chunks, or a
// record of more than 32767 bytes.
void Check_GUI_Typ_Fits(const cls_GUI_Typ& type);
void Clear_GUI();
Integer GUI_Count();
Integer New_GUI_Typ(Byte type_id, Byte collection, Long crc16);
void Remove_GUI_Typ(Integer position);
// The GUI block of the whole description; nothing when it is empty.
std::optional<std::vector<std::uint8_t>> Write_GUI_to_Project();
// Adds the types of a GUI block. A block of 12 bytes or fewer, or with a first byte of 0, adds
// nothing; a record length that does not lead forward inside the block throws gui_error (the
// types and chunks read before stay).
void Read_GUI_from_Project(const std::vector<std::uint8_t>& block);
