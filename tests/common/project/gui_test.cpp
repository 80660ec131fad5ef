/*
 * Tests the cab-display GUI store. Import_GUI_File reads a Kgf file built by kgf() into the
 * 1-based GUI_Coll. Write_GUI_to_Project packs every type into one byte block,
 * Read_GUI_from_Project appends the types from such a block, and Clear_GUI empties the store.
 * Every test runs in the CabDisplay fixture, which writes its input files under tmp(). Several
 * tests reset Project_Modified to false first, so only the call under test can set it. The checks
 * cover exact block bytes, the 6-bit packing, round trips, and the rejection of damaged, oversized
 * or missing input.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/platform/context.h"
#include "common/project/mod_gui.h"
#include "common/ui/text_table.h"
#include "tests/support/test_env.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// One chunk as kgf() writes it: head, an ignored byte, id, crc, then data. The chunk header is
// four bytes and the data comes in 4-byte words.
struct KgfChunk {
  // Example: 0x1F gives 2 words (8 data bytes) and 0xF5 gives 16 words (64 bytes).
  Byte head;  // top nibble: words - 1
  Byte id;
  Byte crc;
  Bytes data;
};

// A Kgf file: first-chunk offset, type ID, collection byte, check word at 6, then chunks.
std::string kgf(Byte type_id, Byte collection, int crc16, const std::vector<KgfChunk>& chunks, int first = 10) {
  // The header is `first` zero bytes, so untouched bytes such as 5, 8 and 9 stay 0 and chunks
  // start right at offset `first`. `first` must be at least 8, because bytes 6 and 7 are written
  // in place.
  std::string f(static_cast<std::size_t>(first), '\0');
  // First-chunk offset, little-endian: the default 10 is stored as 10, 0.
  f[0] = static_cast<char>(first & 255);
  f[1] = static_cast<char>(first >> 8);
  f[2] = static_cast<char>(type_id);
  f[3] = static_cast<char>(collection);
  f[4] = 0x5A;  // not read
  // CRC16, little-endian: 0xBEEF is stored as EF, BE.
  f[6] = static_cast<char>(crc16 & 255);
  f[7] = static_cast<char>(crc16 >> 8);
  for (const auto& c : chunks) {
    f += static_cast<char>(c.head);
    f += '\x77';  // not read
    f += static_cast<char>(c.id);
    f += static_cast<char>(c.crc);
    f.append(c.data.begin(), c.data.end());
  }
  return f;
}

// file() writes the bytes to tmp() + name and returns that path. type_ids() lists the GUI_Typ of
// every stored type in collection order, which is how tests observe order after replacements.
class CabDisplay : public testenv::ContextTest {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = tmp() + name;
    testenv::write_file(path, bytes);
    return path;
  }
  static std::vector<Integer> type_ids() {
    std::vector<Integer> ids;
    for (const auto& t : GUI_Coll()) ids.push_back(t->GUI_Typ);
    return ids;
  }
};

}  // namespace

TEST_F(CabDisplay, ImportTakesTheTypeAndItsChunks) {
  Bytes words(64);
  // words[k] = k * 7 + 1, truncated to a byte: 1, 8, 15, and so on.
  for (std::size_t k = 0; k < words.size(); ++k) words[k] = static_cast<Byte>(k * 7 + 1);
  // Chunk 1 has head 0x1F, so 2 words, exactly the 8 bytes given. Chunk 2 has head 0xF5, so 16
  // words, all 64 bytes of words.
  Import_GUI_File(file("a.Kgf", kgf(7, 3, 0xBEEF, {{0x1F, 9, 0xC3, {1, 2, 3, 4, 5, 6, 7, 8}}, {0xF5, 10, 0x11, words}})));
  EXPECT_TRUE(common_ctx().Project_Modified);
  ASSERT_EQ(GUI_Count(), 1);
  const cls_GUI_Typ& t = GUI_Coll().Item(1);
  EXPECT_EQ(t.GUI_Typ, 7);
  EXPECT_EQ(t.GUI_Collection, 3);
  EXPECT_EQ(t.CRC16, 0xBEEF);
  // GUI_Index is the type's 1-based position in GUI_Coll.
  EXPECT_EQ(t.GUI_Index, 1);
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(t.Item(1).ChunkLen(), 2);
  EXPECT_EQ(t.Item(1).ChunkID, 9);
  EXPECT_EQ(t.Item(1).CRC, 0xC3);
  EXPECT_EQ(t.Item(1).GUI_Typ, 7);
  EXPECT_EQ(t.Item(1).ChunkDataArr(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(t.Item(2).ChunkLen(), 16) << "the low nibble of the first byte has no effect";
  // 89 for 16 words and 19 for 2 words both fit 9 + 5 per word. The type adds 10, so GUILenByte is
  // 118.
  EXPECT_EQ(t.Item(2).ChunkLenByte(), 89);
  EXPECT_EQ(t.Item(2).Chunk_Index, 2);
  EXPECT_EQ(t.Item(2).ChunkDataArr(), words);
  EXPECT_EQ(t.GUILenByte(), 10 + 19 + 89);
}

TEST_F(CabDisplay, ImportStopsAtIdZeroAndReadsZerosPastTheEnd) {
  // Chunk list ended by ID 0; the bytes after it are ignored.
  Import_GUI_File(file("a.Kgf", kgf(1, 0, 0, {{0x00, 4, 0, {9, 9, 9, 9}}, {0x00, 0, 0, {}}, {0x00, 5, 0, {1, 1, 1, 1}}})));
  // Only the chunk before the ID-0 terminator is kept, so the later ID-5 chunk is dropped.
  EXPECT_EQ(GUI_Coll().Item(1).Count(), 1);
  // A cut data word is completed with zeros; a cut header reads ID 0 and ends the import.
  std::string cut = kgf(2, 0, 0, {{0x10, 6, 1, {1, 2, 3, 4, 5}}});
  Import_GUI_File(file("b.Kgf", cut));
  EXPECT_EQ(GUI_Coll().Item(2).Item(1).ChunkDataArr(), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
  // Only two header bytes follow. The ID byte at header offset 2 lies past the end, reads as 0 and
  // ends the list, so this type has no chunks.
  Import_GUI_File(file("c.Kgf", kgf(3, 0, 0, {}) + std::string("\x10\x00", 2)));
  EXPECT_EQ(GUI_Coll().Item(3).Count(), 0);
}

TEST_F(CabDisplay, ReimportReplacesTheTypeAtTheEnd) {
  Import_GUI_File(file("a.Kgf", kgf(5, 0, 0, {{0x00, 1, 0, {1, 1, 1, 1}}})));
  Import_GUI_File(file("b.Kgf", kgf(6, 0, 0, {})));
  Import_GUI_File(file("c.Kgf", kgf(7, 0, 0, {})));
  common_ctx().Project_Modified = false;
  // First chunk ID 0: a type without chunks, which still replaces the old type 5.
  Import_GUI_File(file("d.Kgf", kgf(5, 0, 0, {{0x00, 0, 0, {}}})));
  // The old type 5 is removed from the front and the new one appended, so the order becomes 6, 7,
  // 5 rather than an in-place replacement.
  EXPECT_EQ(type_ids(), (std::vector<Integer>{6, 7, 5}));
  // GUI_Index is renumbered so it keeps matching each type's position.
  for (Long i = 1; i <= GUI_Coll().Count(); ++i) EXPECT_EQ(GUI_Coll().Item(i).GUI_Index, i);
  EXPECT_EQ(GUI_Coll().Item(3).Count(), 0);
  EXPECT_TRUE(common_ctx().Project_Modified);
}

// Bytes appended behind the last chunk read as further chunks; the GUI block of a package takes
// at most 255 chunks per type, so a file that would make more changes nothing.
TEST_F(CabDisplay, AFileTheBlockCannotHoldChangesNothing) {
  Import_GUI_File(file("a.Kgf", kgf(5, 0, 0, {{0x00, 1, 0, {1, 1, 1, 1}}})));
  common_ctx().Project_Modified = false;
  // Eight appended bytes of 1 make one chunk of one word with ID 1.
  const std::string one_chunk = kgf(5, 0, 0, {{0x00, 1, 0, {1, 1, 1, 1}}});
  // Each 8-byte run of 0x01 reads as head 1 (top nibble 0, one word), the ignored byte, ID 1, CRC
  // 1, then one 4-byte word. 254 runs give 255 chunks and 255 runs give 256.
  const std::string at_limit = file("b.Kgf", one_chunk + std::string(254 * 8, '\x01'));
  const std::string over = file("c.Kgf", one_chunk + std::string(255 * 8, '\x01'));
  try {
    Import_GUI_File(over);
    ADD_FAILURE() << "a type of 256 chunks was imported";
  } catch (const gui_error& e) {
    // The message is the localized text, a space, then the path.
    EXPECT_EQ(std::string(e.what()), OwnText("gui_file_too_large") + " " + over);
  }
  ASSERT_EQ(GUI_Count(), 1);
  EXPECT_EQ(GUI_Coll().Item(1).Count(), 1);
  // The rejected import leaves both the stored type and the modified flag untouched.
  EXPECT_FALSE(common_ctx().Project_Modified);

  // At exactly 255 chunks the import succeeds and replaces the one-chunk type 5.
  Import_GUI_File(at_limit);
  ASSERT_EQ(GUI_Count(), 1);
  EXPECT_EQ(GUI_Coll().Item(1).Count(), 255);
  // 9 + 10 for the type + 255 one-word chunks of 14 bytes = 3589 bytes.
  EXPECT_EQ(Write_GUI_to_Project()->size(), 9u + 10u + 255u * 14u);
}

TEST_F(CabDisplay, AMissingFileChangesNothing) {
  Import_GUI_File(file("a.Kgf", kgf(5, 0, 0, {})));
  common_ctx().Project_Modified = false;
  const std::string missing = tmp() + "missing.Kgf";
  EXPECT_THROW(Import_GUI_File(missing), gui_error);
  // The failed import must not create the missing file as a side effect.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
  EXPECT_EQ(type_ids(), (std::vector<Integer>{5}));
  EXPECT_FALSE(common_ctx().Project_Modified);
}

TEST_F(CabDisplay, OneChunkOfOneWordGivesThe33ByteBlock) {
  Import_GUI_File(file("a.Kgf", kgf(0x2C, 9, 0x1234, {{0x00, 0x3B, 0x9E, {0xA5, 0xB6, 0xC7, 0xD8}}})));
  const auto block = Write_GUI_to_Project();
  ASSERT_TRUE(block);
  // Header group (ChunkLen - 1, type, chunk ID, CRC) = (0, 0x2C, 0x3B, 0x9E) packed to 6-bit values.
  const Bytes expected{1, 1, 0x2C, 0, 0, 24, 0x12, 0x34, 0,
                       1, 1, 0x3B, 14,
                       0x00, 0x2C / 4, (0x2C & 3) * 16 + 0x3B / 16, (0x3B & 15) * 4 + 0x9E / 64, 0x9E & 63,
                       0xA5 & 15, 0xB6 / 4, (0xB6 & 3) * 16 + 0xC7 / 16, (0xC7 & 15) * 4 + 0xD8 / 64, 0xD8 & 63,
                       0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Bytes 4-5 hold 24, which is this type's GUILenByte (10 + 14) and the "type length" the
  // damaged-block cases patch. Byte 12 holds the chunk length 14. The nine trailing zeros are the
  // 9 bytes a block adds beyond its types.
  EXPECT_EQ(*block, expected);
  // These are the two packed 5-byte groups, the chunk header and the data word, and every value
  // must stay under 64.
  for (Byte b : Bytes(block->begin() + 13, block->begin() + 23)) EXPECT_LT(b, 64);

  Clear_GUI();
  EXPECT_EQ(GUI_Count(), 0);
  // An empty store writes no block at all.
  EXPECT_FALSE(Write_GUI_to_Project());
  Read_GUI_from_Project(*block);
  ASSERT_EQ(GUI_Count(), 1);
  const cls_GUI_Typ& t = GUI_Coll().Item(1);
  EXPECT_EQ(t.GUI_Typ, 0x2C);
  EXPECT_EQ(t.CRC16, 0x1234);
  EXPECT_EQ(t.GUI_Collection, 0) << "the collection byte does not travel";
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Item(1).ChunkID, 0x3B);
  EXPECT_EQ(t.Item(1).CRC, 0x9E);
  EXPECT_EQ(t.Item(1).ChunkDataArr(), (Bytes{0x05, 0xB6, 0xC7, 0xD8})) << "the top nibble of 0xA5 is dropped";
}

TEST_F(CabDisplay, ImportedTypesSurviveABlockRoundTrip) {
  Bytes words(64);
  // The first byte of each 4-byte word gets only a low nibble (no high bits when k % 4 == 0),
  // because the packing drops that byte's top nibble. The other bytes use all eight bits, so the
  // round trip can be exact.
  for (std::size_t k = 0; k < words.size(); ++k) words[k] = static_cast<Byte>((k * 37) & 0x0F) | static_cast<Byte>(k % 4 ? (k * 53) & 0xF0 : 0);
  // For the same reason, bytes 0 and 4 of the first chunk (0x01 and 0x0E) stay under 16.
  Import_GUI_File(file("a.Kgf", kgf(3, 1, 0xFFFF, {{0x10, 1, 0xFF, {0x01, 0xFF, 0x80, 0x7F, 0x0E, 0, 0x11, 0xEE}}, {0xF0, 2, 0, words}})));
  Import_GUI_File(file("b.Kgf", kgf(200, 2, 7, {{0x00, 255, 64, {0x0F, 0x10, 0x20, 0x30}}})));
  std::vector<std::tuple<Integer, Long, std::vector<std::tuple<Byte, Byte, Bytes>>>> before;
  for (const auto& t : GUI_Coll()) {
    std::vector<std::tuple<Byte, Byte, Bytes>> chunks;
    for (const auto& c : *t) chunks.emplace_back(c->ChunkID, c->CRC, c->ChunkDataArr());
    before.emplace_back(t->GUI_Typ, t->CRC16, chunks);
  }
  const auto block = Write_GUI_to_Project();
  ASSERT_TRUE(block);
  // The block is 9 bytes plus each type's GUILenByte.
  EXPECT_EQ(block->size(), 9u + GUI_Coll().Item(1).GUILenByte() + GUI_Coll().Item(2).GUILenByte());
  Clear_GUI();
  Read_GUI_from_Project(*block);
  decltype(before) after;
  for (const auto& t : GUI_Coll()) {
    std::vector<std::tuple<Byte, Byte, Bytes>> chunks;
    for (const auto& c : *t) chunks.emplace_back(c->ChunkID, c->CRC, c->ChunkDataArr());
    after.emplace_back(t->GUI_Typ, t->CRC16, chunks);
  }
  // The collection byte is left out of the snapshots because it does not survive the block.
  EXPECT_EQ(after, before);
  // Read twice without clearing: every type twice.
  Read_GUI_from_Project(*block);
  EXPECT_EQ(type_ids(), (std::vector<Integer>{3, 200, 3, 200}));
}

TEST_F(CabDisplay, ShortOrEmptyBlocksChangeNothing) {
  Import_GUI_File(file("a.Kgf", kgf(5, 0, 0, {})));
  // A 12-byte block, a block whose first byte is 0 and an empty block must each be ignored,
  // without throwing or adding a type.
  Bytes twelve(12, 1), starts_with_zero(40, 1);
  starts_with_zero[0] = 0;
  Read_GUI_from_Project(twelve);
  Read_GUI_from_Project(starts_with_zero);
  Read_GUI_from_Project({});
  EXPECT_EQ(type_ids(), (std::vector<Integer>{5}));
}

TEST_F(CabDisplay, DamagedBlocksFailInsteadOfLooping) {
  Import_GUI_File(file("a.Kgf", kgf(0x2C, 0, 0, {{0x00, 0x3B, 0, {1, 2, 3, 4}}})));
  // A valid one-type block. Each case patches one byte and must make Read_GUI_from_Project throw
  // gui_error.
  const Bytes good = *Write_GUI_to_Project();
  Clear_GUI();
  struct Case {
    const char* what;
    std::size_t at;
    Byte value;
  } cases[] = {
      {"type length 0", 5, 0},           {"type length past the end", 4, 1},
      {"chunk length 0", 12, 0},         {"chunk length past the end", 12, 200},
      {"extra header past the end", 8, 250},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    bad[c.at] = c.value;
    EXPECT_THROW(Read_GUI_from_Project(bad), gui_error) << c.what;
    // Clearing after each case keeps a partly read block from affecting the next one.
    Clear_GUI();
  }
}
