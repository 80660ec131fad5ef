/*
 * Checks a MessagePack writer and reader against fixed byte strings and against the Python msgpack
 * library, reached through the pymsgpack helper. The writer tests pin the shortest form chosen for
 * each value and which values are refused. They also show how four-byte placeholders are reserved
 * and later filled relative to a base position recorded by Skip_Array. The reader tests walk the
 * tree Parse_MsgPack builds, where a map's keys are its Items counted from 1 and each key holds
 * its value in MapValue, and show how short, empty or too-deep input is handled. The last two
 * tests pass documents between this code and the library in both directions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/project/cls_msgpack_coll.h"
#include "common/project/cls_wr_msgpack.h"
#include "tests/common/project/py_msgpack.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// Runs the calls on a fresh writer and returns its bytes, so each case starts from an empty
// buffer.
Bytes written(const std::function<void(cls_wr_msgpack&)>& f) {
  cls_wr_msgpack w;
  f(w);
  return w.bytes();
}

// Builds an expected string item as header bytes followed by the raw characters, e.g. {0xD9, 0x20}
// plus 32 'y' gives 34 bytes.
Bytes head_plus(Bytes head, const std::string& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

// The pairs 127/128, 255/256, 65535/65536, 31/32 characters and 15/16 entries mark where the
// writer moves to the next larger form. The ident cases pack a name into a uint32: four characters
// go in as they are, three get a leading zero byte, and of five only the last four are kept. The
// umlaut case shows a two-byte UTF-8 character written as the single byte 0xFC.
TEST(MsgPackWriter, WritesTheShortestFormOfEachItem) {
  const std::string s31(31, 'x'), s32(32, 'y'), s255(255, 'z');
  struct Case {
    const char* what;
    std::function<void(cls_wr_msgpack&)> call;
    Bytes bytes;
  } cases[] = {
      {"int 0", [](auto& w) { w.Add_Int(0); }, {0x00}},
      {"int 127", [](auto& w) { w.Add_Int(127); }, {0x7F}},
      {"int 128", [](auto& w) { w.Add_Int(128); }, {0xCC, 0x80}},
      {"int 255", [](auto& w) { w.Add_Int(255); }, {0xCC, 0xFF}},
      {"int 256", [](auto& w) { w.Add_Int(256); }, {0xCD, 0x01, 0x00}},
      {"int 65535", [](auto& w) { w.Add_Int(65535); }, {0xCD, 0xFF, 0xFF}},
      {"int 65536", [](auto& w) { w.Add_Int(65536); }, {0xCE, 0x00, 0x01, 0x00, 0x00}},
      {"uint32", [](auto& w) { w.Add_uInt32(0x12345678); }, {0xCE, 0x12, 0x34, 0x56, 0x78}},
      {"uint8 5", [](auto& w) { w.Add_uInt8(5); }, {0xCC, 0x05}},
      {"ident 4", [](auto& w) { w.Add_Ident_uInt32("main"); }, {0xCE, 'm', 'a', 'i', 'n'}},
      {"ident 3", [](auto& w) { w.Add_Ident_uInt32("dcc"); }, {0xCE, 0x00, 'd', 'c', 'c'}},
      {"ident 5", [](auto& w) { w.Add_Ident_uInt32("abcde"); }, {0xCE, 'b', 'c', 'd', 'e'}},
      {"empty string", [](auto& w) { w.Add_String(""); }, {0xA0}},
      {"31 characters", [&](auto& w) { w.Add_String(s31); }, head_plus({0xBF}, s31)},
      {"32 characters", [&](auto& w) { w.Add_String(s32); }, head_plus({0xD9, 0x20}, s32)},
      {"255 characters", [&](auto& w) { w.Add_String(s255); }, head_plus({0xD9, 0xFF}, s255)},
      {"umlaut", [](auto& w) { w.Add_String("\xC3\xBC"); }, {0xA1, 0xFC}},
      {"map 15", [](auto& w) { w.Add_Map(15); }, {0x8F}},
      {"map 16", [](auto& w) { w.Add_Map(16); }, {0xDE, 0x00, 0x10}},
      {"array 2", [](auto& w) { w.Add_ItemArray(2); }, {0x92}},
      {"array 16", [](auto& w) { w.Add_ItemArray(16); }, {0xDC, 0x00, 0x10}},
      {"bin 255", [](auto& w) { w.Add_ByteArray(255); }, {0xC4, 0xFF}},
      {"bin 256", [](auto& w) { w.Add_ByteArray(256); }, {0xC5, 0x01, 0x00}},
      {"example", [](auto& w) { w.Add_Map(1); w.Add_String("abc"); w.Add_Int(300); },
       {0x81, 0xA3, 'a', 'b', 'c', 0xCD, 0x01, 0x2C}},
  };
  // The case name goes into the failure message, so a mismatch names its row.
  for (const auto& c : cases) EXPECT_EQ(written(c.call), c.bytes) << c.what;
}

// Each refused call throws before it writes anything, so the buffer still holds only the map
// header afterwards.
TEST(MsgPackWriter, RefusesWhatTheSubsetCannotHold) {
  cls_wr_msgpack w;
  w.Add_Map(1);
  // 256 characters do not fit the one-byte length of the largest string form the writer uses, so
  // the call throws OverflowError.
  EXPECT_THROW(w.Add_String(std::string(256, 'a')), vb::OverflowError);
  EXPECT_THROW(w.Add_Int(-1), std::invalid_argument);
  EXPECT_THROW(w.Add_uInt32(-5), std::invalid_argument);
  // No placeholder has been reserved yet, so index 0 is out of range.
  EXPECT_THROW(w.Set_uInt32_Addr(0, 10), std::out_of_range);
  EXPECT_EQ(w.bytes(), Bytes{0x81}) << "a refused item leaves nothing behind";

  // 32767 bytes plus the map header make 32768 bytes. At this length Get_Len and Get_Array throw
  // OverflowError, while Get_Array_Add still copies everything and advances pos to 32768.
  for (int k = 0; k < 32767; ++k) w.Add_Byte_to_Array(0);
  EXPECT_THROW(w.Get_Len(), vb::OverflowError);
  EXPECT_THROW(w.Get_Array(), vb::OverflowError);
  Bytes out;
  Long pos = 0;
  w.Get_Array_Add(out, pos);
  EXPECT_EQ(pos, 32768);
}

// Add_uInt32_Addr reserves 0xCE plus four zero bytes and returns the placeholder's index.
// Skip_Array adds the current length to the caller's pos and keeps the pos from before the skip as
// the base. Set_uInt32_Addr then stores the value minus that base.
TEST(MsgPackWriter, PlaceholdersAreFilledRelativeToTheBasePosition) {
  cls_wr_msgpack w;
  w.Add_Map(1);
  EXPECT_EQ(w.Add_uInt32_Addr(), 0);
  EXPECT_EQ(w.Add_uInt32_Addr(), 1);
  Long pos = 1000;
  w.Skip_Array(pos);
  // 1000 plus the 11 bytes written: one map header and two five-byte placeholders.
  EXPECT_EQ(pos, 1011);
  w.Set_uInt32_Addr(0, 1200);
  w.Set_uInt32_Addr(0, 1300);  // the last value wins
  EXPECT_EQ(w.Get_Len(), 11);
  // 1300 minus the base 1000 is 300, stored big-endian as 00 00 01 2C. The second placeholder was
  // never filled and stays zero.
  EXPECT_EQ(w.bytes(), (Bytes{0x81, 0xCE, 0x00, 0x00, 0x01, 0x2C, 0xCE, 0, 0, 0, 0}));
  // 999 lies below the base 1000, and the negative difference is refused with invalid_argument.
  EXPECT_THROW(w.Set_uInt32_Addr(1, 999), std::invalid_argument);

  // Array_Override copies the buffer into the image from the base position 1000 on and leaves the
  // bytes before it alone. An image of 1005 bytes cannot hold 1000 plus 11, so that call throws.
  Bytes image(1011, 0xEE);
  w.Array_Override(image);
  EXPECT_EQ(Bytes(image.begin() + 1000, image.end()), w.bytes());
  EXPECT_EQ(image[999], 0xEE);
  Bytes small(1005);
  EXPECT_THROW(w.Array_Override(small), std::out_of_range);

  // Clear empties the buffer and the placeholders but keeps the base, so filling the new
  // placeholder with 1004 stores 4.
  w.Clear();
  EXPECT_EQ(w.Get_Len(), 0);
  EXPECT_EQ(w.Add_uInt32_Addr(), 0);
  w.Set_uInt32_Addr(0, 1004);
  EXPECT_EQ(w.bytes(), (Bytes{0xCE, 0, 0, 0, 4})) << "the base position survives Clear";

  // Get_Array_Add writes from index at, overwriting the second 9 and growing out as needed, and
  // leaves at just past the copy: 1 plus 5 gives 6.
  Bytes out{9, 9};
  Long at = 1;
  w.Get_Array_Add(out, at);
  EXPECT_EQ(out, (Bytes{9, 0xCE, 0, 0, 0, 4}));
  EXPECT_EQ(at, 6);
}

// The document is {[8, 8]: {[0, 1]: bin 05 2A}}. MapValue is empty on items that are not map keys.
// ReadBytes counts the bytes consumed, while ReadPos is the absolute position after them.
TEST(MsgPackReader, BuildsTheItemTree) {
  const Bytes doc{0x81, 0x92, 0x08, 0x08, 0x81, 0x92, 0x00, 0x01, 0xC4, 0x02, 0x05, 0x2A};
  auto root = Parse_MsgPack(doc, 0);
  EXPECT_EQ(root->AktTyp, cls_msgpack_coll::Map);
  EXPECT_EQ(root->ReadBytes, 12);
  EXPECT_EQ(root->ReadPos, 12);
  ASSERT_EQ(root->Count(), 1);
  const auto& key = root->Item(1);
  EXPECT_EQ(key.AktTyp, cls_msgpack_coll::Array);
  ASSERT_EQ(key.Count(), 2);
  EXPECT_EQ(key.Item(1).AktTyp, cls_msgpack_coll::UInt);
  EXPECT_EQ(key.Item(1).Value, 8);
  EXPECT_EQ(key.Item(2).Value, 8);
  ASSERT_TRUE(key.MapValue);
  const auto& pages = *key.MapValue;
  EXPECT_EQ(pages.AktTyp, cls_msgpack_coll::Map);
  ASSERT_EQ(pages.Count(), 1);
  EXPECT_EQ(pages.Item(1).Item(1).Value, 0);
  EXPECT_EQ(pages.Item(1).Item(2).Value, 1);
  ASSERT_TRUE(pages.Item(1).MapValue);
  EXPECT_EQ(pages.Item(1).MapValue->AktTyp, cls_msgpack_coll::Binary);
  EXPECT_EQ(pages.Item(1).MapValue->GetByteArr(), (Bytes{0x05, 0x2A}));
  EXPECT_FALSE(pages.Item(1).Item(1).MapValue);
  // A one-entry map has only Item(1); asking for a second throws.
  EXPECT_THROW(root->Item(2), std::out_of_range);

  // The same twelve bytes placed at offset 100 among filler still read 12 bytes and end at
  // position 112.
  Bytes shifted(113, 0x55);
  std::copy(doc.begin(), doc.end(), shifted.begin() + 100);
  auto again = Parse_MsgPack(shifted, 100);
  EXPECT_EQ(again->ReadBytes, 12);
  EXPECT_EQ(again->ReadPos, 112);
}

// Strings arrive as single bytes and come out as UTF-8, so E4 DF become two two-byte characters.
// Nil, array 16 and an empty document fall outside the reader's subset. Each gives a childless
// item of kind Map, after one, one and zero bytes.
TEST(MsgPackReader, ReadsSingleItems) {
  struct Case {
    Bytes doc;
    Long kind;
    Long value;
    std::string text;
    Long read_bytes;
  } cases[] = {
      {{0xCD, 0x80, 0x00}, cls_msgpack_coll::UInt, 32768, "", 3},
      {{0xCE, 0x00, 0x01, 0x80, 0x00}, cls_msgpack_coll::UInt, 98304, "", 5},
      {{0xCC, 0x07}, cls_msgpack_coll::UInt, 7, "", 2},
      {{0x2A}, cls_msgpack_coll::UInt, 42, "", 1},
      {{0xD9, 0x03, 'a', 'b', 'c'}, cls_msgpack_coll::String, 0, "abc", 5},
      {{0xA0}, cls_msgpack_coll::String, 0, "", 1},
      {{0xA2, 0xE4, 0xDF}, cls_msgpack_coll::String, 0, "\xC3\xA4\xC3\x9F", 3},  // "äß"
      {{0xC0, 0x05}, cls_msgpack_coll::Map, 0, "", 1},                          // nil: kind 0, one byte
      {{0xDC, 0x00, 0x01}, cls_msgpack_coll::Map, 0, "", 1},                    // array 16 is outside
      {{}, cls_msgpack_coll::Map, 0, "", 0},
  };
  for (const auto& c : cases) {
    auto item = Parse_MsgPack(c.doc, 0);
    EXPECT_EQ(item->AktTyp, c.kind);
    EXPECT_EQ(item->Value, c.value);
    EXPECT_EQ(item->StringVal, c.text);
    EXPECT_EQ(item->ReadBytes, c.read_bytes);
    EXPECT_EQ(item->Count(), 0);
  }
  // A uint32 with its top bit set is refused with msgpack_error.
  EXPECT_THROW(Parse_MsgPack(Bytes{0xCE, 0x80, 0x00, 0x00, 0x00}, 0), msgpack_error);
}

TEST(MsgPackReader, CutAndEmptyPartsKeepTheParseGoing) {
  // The array declares three items but holds two; the missing third becomes an empty item of kind
  // Map, and ReadPos stays at the end of the data.
  auto arr = Parse_MsgPack(Bytes{0x93, 0x01, 0x02}, 0);
  ASSERT_EQ(arr->Count(), 3);
  EXPECT_EQ(arr->Item(2).Value, 2);
  EXPECT_EQ(arr->Item(3).AktTyp, cls_msgpack_coll::Map);
  EXPECT_EQ(arr->ReadPos, 3);

  // A zero-length bin yields an empty byte array, and parsing goes on to the next element.
  auto bins = Parse_MsgPack(Bytes{0x92, 0xC4, 0x00, 0x07}, 0);
  ASSERT_EQ(bins->Count(), 2);
  EXPECT_EQ(bins->Item(1).AktTyp, cls_msgpack_coll::Binary);
  EXPECT_TRUE(bins->Item(1).GetByteArr().empty());
  EXPECT_EQ(bins->Item(2).Value, 7);

  // The bin declares 3 bytes but holds one, so it is padded with the stream's past-the-end value
  // 0xC1. ReadBytes counts only the 3 bytes really present.
  auto cut_bin = Parse_MsgPack(Bytes{0xC4, 0x03, 0x09}, 0);
  EXPECT_EQ(cut_bin->GetByteArr(), (Bytes{0x09, 0xC1, 0xC1}));
  EXPECT_EQ(cut_bin->ReadBytes, 3);

  // Reading past the data returns 0xC1 and does not move ReadPos past the data length.
  cls_msgpack_stream s;
  s.SetData({0x10});
  EXPECT_EQ(s.GetByte(), 0x10);
  EXPECT_EQ(s.GetByte(), 0xC1);
  EXPECT_EQ(s.ReadPos, 1);

  // A document cut short in its file reads on as the zeros of its declared tail, then as 0xC1.
  auto zeros = Parse_MsgPack(Bytes{0x93, 0xA3, 'a'}, 0, 3);
  // The string takes 'a' plus two tail zeros, the second item reads one tail zero as uint 0, and
  // the third finds nothing. ReadBytes 6 is the three real bytes plus three from the tail.
  ASSERT_EQ(zeros->Count(), 3);
  EXPECT_EQ(zeros->Item(1).StringVal, std::string("a\0\0", 3));
  EXPECT_EQ(zeros->Item(2).AktTyp, cls_msgpack_coll::UInt);
  EXPECT_EQ(zeros->Item(2).Value, 0);
  EXPECT_EQ(zeros->Item(3).AktTyp, cls_msgpack_coll::Map) << "past the tail";
  EXPECT_EQ(zeros->ReadBytes, 6);
}

TEST(MsgPackReader, CraftedDocumentsFailWithAnError) {
  // 100000 one-entry map headers nest far beyond MaxDepth. The four map 16 headers declare 65535
  // entries each with no data behind them. Both inputs end in msgpack_error.
  EXPECT_THROW(Parse_MsgPack(Bytes(100000, 0x81), 0), msgpack_error);
  // Nested map 16 headers that claim 65535 entries each, with nothing behind them.
  Bytes nested;
  for (int k = 0; k < 4; ++k) nested.insert(nested.end(), {0xDE, 0xFF, 0xFF});
  EXPECT_THROW(Parse_MsgPack(nested, 0), msgpack_error);
  // Just inside both caps the parse succeeds.
  Bytes deep(cls_msgpack_stream::MaxDepth, 0x91);
  deep.push_back(0x01);
  EXPECT_EQ(Parse_MsgPack(deep, 0)->ReadBytes, cls_msgpack_stream::MaxDepth + 1);
  deep.insert(deep.begin(), 0x91);
  EXPECT_THROW(Parse_MsgPack(deep, 0), msgpack_error);
}

// pymsgpack::decode returns the library's repr of the document. Strings show as bytes objects, so
// the single-byte umlauts appear as \xfc and \xe4.
TEST(MsgPackIndependent, OurDocumentsDecodeWithTheLibrary) {
  // A documentation block: two columns, umlauts in names and texts.
  cls_wr_msgpack doku;
  doku.Add_Map(2);
  doku.Add_String("Name");
  doku.Add_Map(1);
  doku.Add_Int(0);
  doku.Add_Map(2);
  doku.Add_Int(0);
  doku.Add_String("Stirnlicht vorn");
  doku.Add_Int(18);
  doku.Add_String("R\xC3\xBC" "cklicht");
  doku.Add_String("Farbe \xC3\xA4");
  doku.Add_Map(1);
  doku.Add_Int(1);
  doku.Add_Map(1);
  doku.Add_Int(7);
  doku.Add_String("gr\xC3\xBCn");
  EXPECT_EQ(pymsgpack::decode(doku.Get_Array()),
            "{b'Name': {0: {0: b'Stirnlicht vorn', 18: b'R\\xfccklicht'}}, b'Farbe \\xe4': {1: {7: b'gr\\xfcn'}}}");

  // A CV-set block: the base set, loco sets 1 and 101, and a page of 128 CVs.
  cls_wr_msgpack sets;
  sets.Add_Map(3);
  // The comma operator chains calls in one statement, which run left to right.
  sets.Add_ItemArray(2), sets.Add_Int(8), sets.Add_Int(8);
  sets.Add_Map(1);
  sets.Add_ItemArray(2), sets.Add_Int(0), sets.Add_Int(0);
  // Add_ByteArray writes only the bin header for 256 bytes; the loop then appends exactly 256
  // bytes.
  sets.Add_ByteArray(256);
  for (int k = 0; k < 128; ++k) {
    sets.Add_Byte_to_Array(static_cast<Byte>(k));
    sets.Add_Byte_to_Array(static_cast<Byte>(255 - k));
  }
  sets.Add_ItemArray(2), sets.Add_Int(265), sets.Add_Int(1);
  sets.Add_Map(0);
  sets.Add_ItemArray(2), sets.Add_Int(265), sets.Add_Int(101);
  sets.Add_Map(1);
  sets.Add_ItemArray(2), sets.Add_Int(0), sets.Add_Int(2);
  sets.Add_ByteArray(2), sets.Add_Byte_to_Array(5), sets.Add_Byte_to_Array(7);
  const std::string decoded = pymsgpack::decode(sets.bytes());
  // rfind from position 0 checks that the decoded text starts with this prefix.
  EXPECT_EQ(decoded.rfind("{(8, 8): {(0, 0): b'\\x00\\xff\\x01\\xfe\\x02\\xfd", 0), 0u) << decoded;
  EXPECT_NE(decoded.find("}, (265, 1): {}, (265, 101): {(0, 2): b'\\x05\\x07'}}"), std::string::npos) << decoded;
  // The script reads the bytes from stdin. use_list=False turns arrays into tuples so they can
  // serve as dict keys, and strict_map_key=False accepts non-string keys.
  EXPECT_EQ(pymsgpack::run("import sys, msgpack\n"
                           "o = msgpack.unpackb(sys.stdin.buffer.read(), use_list=False, strict_map_key=False)\n"
                           "print(len(o[(8, 8)][(0, 0)]), end='')\n",
                           sets.bytes()),
            "256");

  // Filled placeholders.
  cls_wr_msgpack addr;
  addr.Add_Map(2);
  addr.Add_Ident_uInt32("ext");
  // Each placeholder index is kept, so it can be filled once Skip_Array has set the base to 64.
  const Integer h_ext = addr.Add_uInt32_Addr();
  addr.Add_Ident_uInt32("main");
  const Integer h_main = addr.Add_uInt32_Addr();
  Long pos = 64;
  addr.Skip_Array(pos);
  addr.Set_uInt32_Addr(h_ext, 64 + 300);
  addr.Set_uInt32_Addr(h_main, 64 + 70000);
  // Each ident becomes the integer formed by its four bytes, 'ext' with a leading zero. The values
  // are the filled addresses minus the base 64.
  EXPECT_EQ(pymsgpack::decode(addr.bytes()), "{" + std::to_string(0x00657874) + ": 300, " + std::to_string(0x6D61696E) + ": 70000}");
}

TEST(MsgPackIndependent, LibraryDocumentsReadBackIntoTheSameTree) {
  // The parsed tree reads the S(...) items as strings and the B(...) item as binary; tuples come
  // back as arrays.
  const Bytes doc = pymsgpack::encode(
      "{(S('Set0'), 8, 300): {(0, 1): B(b'\\x05\\x2a')}, S('Gr\\u00fc\\u00dfe'): S('x' * 40), 70000: (1, S(''), {})}");
  ASSERT_FALSE(doc.empty());
  auto root = Parse_MsgPack(doc, 0);
  EXPECT_EQ(root->ReadBytes, static_cast<Long>(doc.size()));
  ASSERT_EQ(root->Count(), 3);
  const auto& k1 = root->Item(1);
  ASSERT_EQ(k1.Count(), 3);
  EXPECT_EQ(k1.Item(1).StringVal, "Set0");
  EXPECT_EQ(k1.Item(3).Value, 300);
  EXPECT_EQ(k1.MapValue->Item(1).Item(2).Value, 1);
  EXPECT_EQ(k1.MapValue->Item(1).MapValue->GetByteArr(), (Bytes{0x05, 0x2A}));
  EXPECT_EQ(root->Item(2).StringVal, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(root->Item(2).MapValue->StringVal, std::string(40, 'x'));
  EXPECT_EQ(root->Item(3).Value, 70000);
  const auto& tuple = *root->Item(3).MapValue;
  EXPECT_EQ(tuple.AktTyp, cls_msgpack_coll::Array);
  ASSERT_EQ(tuple.Count(), 3);
  // The empty string S('') is still typed String, while the empty dict is a Map with no items.
  EXPECT_EQ(tuple.Item(2).AktTyp, cls_msgpack_coll::String);
  EXPECT_EQ(tuple.Item(3).AktTyp, cls_msgpack_coll::Map);
  EXPECT_EQ(tuple.Item(3).Count(), 0);

  // Our writer gives the same bytes for the same document.
  cls_wr_msgpack w;
  // Writing the same structure by hand must reproduce the library's bytes exactly, so both sides
  // pick the same shortest forms.
  w.Add_Map(3);
  w.Add_ItemArray(3), w.Add_String("Set0"), w.Add_Int(8), w.Add_Int(300);
  w.Add_Map(1), w.Add_ItemArray(2), w.Add_Int(0), w.Add_Int(1);
  w.Add_ByteArray(2), w.Add_Byte_to_Array(5), w.Add_Byte_to_Array(0x2A);
  w.Add_String("Gr\xC3\xBC\xC3\x9F" "e"), w.Add_String(std::string(40, 'x'));
  w.Add_Int(70000), w.Add_ItemArray(3), w.Add_Int(1), w.Add_String(""), w.Add_Map(0);
  EXPECT_EQ(w.bytes(), doc);
}
