/*
 * Checks the script block byte for byte. Write_Scripts builds it, Datalen and Get_Array_Add hand
 * it out, Build_Script_Block places it at an image offset, and Read_Script_Block turns bytes back
 * into a collection. The layout the cases expect is a script-count byte, then a table of two-byte
 * header positions with the high byte first, then for each script an 8-byte header followed by 8
 * bytes per state. A failed write drops the block, so Datalen and Get_Array_Add throw
 * ScriptBlockMissing until a later write succeeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/script/script_block.h"
#include "common/script/script_errors.h"
#include "tests/common/script/script_test_support.h"

namespace {

using namespace scripttest;
using Bytes = std::vector<std::uint8_t>;

class ScriptBlockTest : public ScriptTest {};

// A collection of n scripts with random states in package form (every value a byte).
void fill_random(cls_script_coll& coll, int n, Long states_each, unsigned seed) {
  // A fixed seed gives the same scripts on every run.
  std::mt19937 rng(seed);
  for (int i = 0; i < n; ++i) {
    auto s = std::make_unique<cls_script>();
    // A negative states_each picks a random count from 0 to 256 for each script.
    const Long count = states_each >= 0 ? states_each : static_cast<Long>(rng() % 257);
    for (Long j = 0; j < count; ++j) {
      cls_Scriptstate& x = s->ScriptState(j);
      x.set_Command(rng() % 256);
      // Command and all seven parameters are drawn below 256, so every value fits its byte and
      // Write_Scripts does not overflow.
      for (Long k = 0; k < 7; ++k) x.set_Parameter(k, rng() % 256);
    }
    // The count is set explicitly after the states are filled.
    s->set_State_Count(count);
    coll.Add(std::move(s));
  }
}

Bytes block_of(cls_script_coll& coll) {
  // The block must be written before Get_Array_Add, which throws ScriptBlockMissing otherwise.
  coll.Write_Scripts();
  Bytes out;
  Long pos = 0;
  coll.Get_Array_Add(out, pos);
  return out;
}

TEST_F(ScriptBlockTest, BlockBytes) {
  cls_script_coll coll;
  // An empty collection still writes one byte, the zero script count.
  EXPECT_EQ(block_of(coll), Bytes{0});
  EXPECT_EQ(coll.Datalen(), 1);

  coll.Add(script("A", {}));
  // One script with no states: count 1, header position 3, then an 8-byte header whose first two
  // bytes are its state count.
  EXPECT_EQ(block_of(coll), (Bytes{1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 7}));

  coll.Clear();
  coll.Add(script("A", {st(1, {2, 3, 4, 5, 6, 7, 8})}));
  coll.Add(script("B", {st(2), st(33, {1, 2, 3, 4, 5, 6, 7})}));
  const Bytes b = block_of(coll);
  ASSERT_EQ(b.size(), 45u);
  // Two scripts: the headers lie at 5 and 21. The first header is 1 + 2 * 2 = 5, and the second is
  // 5 + 8 + 8 = 21, after script A's header and its one state.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 5), (Bytes{2, 0, 5, 0, 21}));
  EXPECT_EQ(Bytes(b.begin() + 5, b.begin() + 21),
            (Bytes{1, 0, 0, 0, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 8}));  // p5 and p6 are written
  EXPECT_EQ(Bytes(b.begin() + 21, b.begin() + 29), (Bytes{2, 0, 0, 0, 0, 0, 0, 7}));
  EXPECT_EQ(Bytes(b.begin() + 37, b.end()), (Bytes{33, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ScriptBlockTest, FullScriptCountIsLowByteFirst) {
  cls_script_coll coll;
  fill_random(coll, 1, 256, 1);
  const Bytes b = block_of(coll);
  // The 256-state header starts at byte 3, and its count is written low byte first, so 256 gives 0
  // then 1.
  EXPECT_EQ(b[3], 0);
  EXPECT_EQ(b[4], 1);
  // 1 count byte + 2 position bytes + 8 header bytes + 8 * 256 state bytes = 2059.
  EXPECT_EQ(b.size(), 1u + 2 + 8 + 8 * 256);
}

TEST_F(ScriptBlockTest, ArrayAddResizesToTheBlockEnd) {
  cls_script_coll coll;
  coll.Add(script("A", {st(1)}));
  coll.Add(script("B", {st(2), st(3)}));
  coll.Write_Scripts();
  // 1 + 2 * 2 + (8 + 8) + (8 + 16) = 45 bytes.
  ASSERT_EQ(coll.Datalen(), 45);
  Bytes arr(100, 0xEE);
  Long pos = 40;
  // Bytes before pos are kept. The array is resized to pos + Datalen (40 + 45 = 85), so its
  // trailing 15 bytes are dropped, and pos ends at that end.
  coll.Get_Array_Add(arr, pos);
  EXPECT_EQ(arr.size(), 85u);
  EXPECT_EQ(pos, 85);
  EXPECT_EQ(arr[39], 0xEE);
  EXPECT_EQ(arr[40], 2);
}

TEST_F(ScriptBlockTest, ItemZeroIsTheFirstScript) {
  cls_script_coll coll;
  EXPECT_FALSE(coll.exists(0));
  EXPECT_THROW(coll.Item(0), ScriptIndexError);
  coll.Add(script("A", {}));
  coll.Add(script("B", {}));
  // Items are numbered from 1, and index 0 returns the same object as item 1.
  EXPECT_EQ(&coll.Item(0), &coll.Item(1));
  EXPECT_TRUE(coll.exists(2));
  EXPECT_FALSE(coll.exists(3));
  EXPECT_THROW(coll.Item(3), ScriptIndexError);
  // After Remove(1), B moves down to item 1 and the count drops to one, so Remove(2) is out of
  // range.
  coll.Remove(1);
  EXPECT_EQ(coll.Item(1).Name(), "B");
  EXPECT_THROW(coll.Remove(2), ScriptIndexError);
}

TEST_F(ScriptBlockTest, WriterThenReaderGivesTheSameScripts) {
  for (int n : {0, 1, 16}) {
    cls_script_coll coll;
    fill_random(coll, n, -1, 7 + n);
    // Item 16 gets the largest state count, 256, to push the largest script through the round
    // trip.
    if (n == 16) coll.Item(16).set_State_Count(256);
    const Bytes b = block_of(coll);
    cls_script_coll back;
    // The reader returns the number of scripts it read and names each one "Script" plus its
    // number, not the name it was written with.
    EXPECT_EQ(Read_Script_Block(b, 0, 0, back), n);
    ASSERT_EQ(back.Count(), n);
    for (Long i = 1; i <= n; ++i) {
      EXPECT_EQ(states_of(back.Item(i)), states_of(coll.Item(i))) << "script " << i;
      EXPECT_EQ(back.Item(i).Name(), "Script" + std::to_string(i));
    }
  }
}

TEST_F(ScriptBlockTest, ImagePositionsCountFromTheImage) {
  cls_script_coll coll;
  fill_random(coll, 3, 5, 3);
  const Long at = 1000;
  const Bytes blk = Build_Script_Block(coll, at);
  // Positions count from the start of the image: 3 scripts make a 1 + 2 * 3 = 7 byte table, so the
  // first header lies at 1000 + 7.
  EXPECT_EQ(blk[1] * 256 + blk[2], at + 7);
  Bytes image(at + blk.size(), 0xAA);
  std::copy(blk.begin(), blk.end(), image.begin() + at);
  cls_script_coll back;
  // The 0xAA filler before offset 1000 is not read, because every position is taken relative to
  // the image.
  Read_Script_Block(image, at, 0, back);
  ASSERT_EQ(back.Count(), 3);
  for (Long i = 1; i <= 3; ++i) EXPECT_EQ(states_of(back.Item(i)), states_of(coll.Item(i)));
  // A block whose last header would lie at 65536 or above cannot be placed there.
  EXPECT_THROW(Build_Script_Block(coll, 65536 - 10), vb::OverflowError);
}

TEST_F(ScriptBlockTest, FailedBuildKeepsNoBlock) {
  cls_script_coll coll;
  coll.Add(script("A", {st(1)}));
  coll.Write_Scripts();
  // Parameter 256 does not fit a byte, so the next write fails.
  coll.Item(1).ScriptState(0).set_Parameter(6, 256);
  EXPECT_THROW(coll.Write_Scripts(), vb::OverflowError);
  // The block from the earlier successful write is discarded when a later write fails.
  EXPECT_THROW(coll.Datalen(), ScriptBlockMissing);
  Bytes arr;
  Long pos = 0;
  EXPECT_THROW(coll.Get_Array_Add(arr, pos), ScriptBlockMissing);
  coll.Item(1).ScriptState(0).set_Parameter(6, 0);
  // A negative command also fails the write.
  coll.Item(1).ScriptState(0).set_Command(-1);
  EXPECT_THROW(coll.Write_Scripts(), vb::OverflowError);

  cls_script_coll many;
  fill_random(many, 17, 1, 5);
  // Seventeen scripts exceed the limit of 16, and this too leaves no block.
  EXPECT_THROW(many.Write_Scripts(), ScriptIndexError);
  EXPECT_THROW(many.Datalen(), ScriptBlockMissing);
}

TEST_F(ScriptBlockTest, ReaderChecksEveryPositionAndLength) {
  // Count above 256 is taken modulo 256: 300 states read as 44.
  Bytes b{1, 0, 3, 300 % 256, 1, 0, 0, 0, 0, 0, 7};
  // The header counts 300 (44 low, 1 high), but only 44 states of 8 bytes are appended, and they
  // are all that is read.
  b.resize(b.size() + 8 * 44, 9);
  cls_script_coll back;
  Read_Script_Block(b, 0, 0, back);
  EXPECT_EQ(back.Item(1).State_Count(), 44);
  EXPECT_EQ(back.Item(1).ScriptState(43).Parameter(6), 9);

  const Bytes bad[] = {
      {},                                       // no count byte
      {2, 0, 5},                                // position table cut short
      {1, 0, 200, 0},                           // header outside the data
      {1, 0, 3, 2, 0, 0, 0, 0, 0, 0, 7, 1},     // states cut short
      {17},                                     // more than 16 scripts
  };
  for (const auto& data : bad) {
    cls_script_coll c;
    EXPECT_THROW(Read_Script_Block(data, 0, 0, c), ScriptIndexError) << data.size();
  }
  cls_script_coll c;
  // High count byte 128 makes the reader throw OverflowError rather than ScriptIndexError.
  EXPECT_THROW(Read_Script_Block(Bytes{1, 0, 3, 0, 128, 0, 0, 0, 0, 0, 7}, 0, 0, c), vb::OverflowError);
  // A start offset of 1 lies past the single byte of data.
  EXPECT_THROW(Read_Script_Block(Bytes{0}, 1, 0, c), ScriptIndexError);
}

}  // namespace
