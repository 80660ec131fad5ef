/*
 * Tests Read_CVSet_Block and the loading of TL packages. add_set writes set entries with
 * cls_wr_msgpack, tl_image lays out an index map, a contents map and the block as an export does,
 * and tl_package wraps the image for load_bytes. The (8, 8) entry feeds the project's own CV
 * values, while other keys create or fill the loco set named by their second number. Odd page keys
 * are skipped, and damaged or cut blocks end reading without an error.
 */
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/project/cls_wr_msgpack.h"
#include "common/project/cvset_block.h"
#include "tests/common/project/image_composer.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes one set entry: key [res, num], then its pages of (offset, value) pairs.
struct Page {
  // The page key is written as an array of ints, and the reader only takes two-element keys.
  std::vector<Long> key;
  // Flat offset and value byte pairs, where CV number = page × 256 + offset + 1.
  Bytes pairs;
};
// Writes one map entry only, so the caller's Add_Map count must equal the number of add_set calls.
void add_set(cls_wr_msgpack& w, std::vector<Long> key, const std::vector<Page>& pages) {
  w.Add_ItemArray(static_cast<Long>(key.size()));
  for (Long k : key) w.Add_Int(k);
  w.Add_Map(static_cast<Long>(pages.size()));
  for (const Page& pg : pages) {
    w.Add_ItemArray(static_cast<Long>(pg.key.size()));
    for (Long k : pg.key) w.Add_Int(k);
    w.Add_ByteArray(static_cast<Long>(pg.pairs.size()));
    for (auto b : pg.pairs) w.Add_Byte_to_Array(b);
  }
}

class CvSetBlock : public PackageTest {};

TEST_F(CvSetBlock, DecodersOwnSetGoesToTheProjectValues) {
  cls_wr_msgpack w;
  w.Add_Map(1);
  add_set(w, {8, 8}, {{{0, 0}, {0, 3, 28, 6}}});
  const Long sets = p().Loksets.Count();
  // Offsets 0 and 28 of page 0 become CVs 1 and 29. No loco set is added, and none becomes
  // current.
  Read_CVSet_Block(p(), w.Get_Array(), 0);
  EXPECT_EQ(p().CVW.Wert(1), 3);
  EXPECT_EQ(p().CVW.Wert(29), 6);
  EXPECT_TRUE(p().CVW.Get_Obj(29)->Aktiv);
  EXPECT_EQ(p().Loksets.Count(), sets);
  EXPECT_FALSE(common_ctx().AktLokset);
}

TEST_F(CvSetBlock, LocoSetEntriesCreateSetsAndCarryTheirSequence) {
  cls_wr_msgpack w;
  w.Add_Map(1);
  add_set(w, {265, 101}, {{{0, 2}, {5, 7, 255, 33}}});
  Read_CVSet_Block(p(), w.Get_Array(), 0);
  ASSERT_TRUE(p().Loksets.Exists_Lokset(101));
  auto set = p().Loksets.Item("101");
  // Offset 5 of page (0, 2) is CV 518, now marked loco-specific. The pair at offset 255, CV 768,
  // is what Soundabl063 returns.
  EXPECT_EQ(set->CVWert(518), 7);
  EXPECT_TRUE(p().CVW.Lokspez(518));
  EXPECT_EQ(set->Soundabl063(), 33);
  EXPECT_EQ(common_ctx().AktLokset, set);
}

TEST_F(CvSetBlock, EmptyKeyStopsAndOddPageKeysAreSkipped) {
  cls_wr_msgpack w;
  w.Add_Map(3);
  add_set(w, {265, 1}, {{{0, 0, 0}, {1, 11}}, {{0, 0}, {2, 22}}});
  add_set(w, {}, {});
  add_set(w, {265, 2}, {{{0, 0}, {2, 33}}});
  Read_CVSet_Block(p(), w.Get_Array(), 0);
  // The three-element page key is skipped, leaving CV 2 unset (-1). The empty key ends reading, so
  // set 2 is never created.
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(2), -1);
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(3), 22);
  EXPECT_FALSE(p().Loksets.Exists_Lokset(2));
}

TEST_F(CvSetBlock, DamagedBlockKeepsWhatWasReadBefore) {
  cls_wr_msgpack w;
  w.Add_Map(2);
  add_set(w, {265, 1}, {{{0, 0}, {2, 22}}});
  add_set(w, {265, 2}, {{{0, 0}, {2, 33, 4}}});  // odd pair bytes: the last pair runs past the page
  Bytes block = w.Get_Array();
  Read_CVSet_Block(p(), block, 0);
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(3), 22);
  // The odd trailing byte does not undo the pair before it.
  EXPECT_EQ(p().Loksets.Item("2")->CVWert(3), 33);
  block.resize(block.size() - 6);
  // Six bytes are cut from the end, and the reader stops without throwing.
  Read_CVSet_Block(p(), block, 0);  // cut short: no error reaches the caller
}

// The TL image as setdesk's export lays it out: index map ("main", "ext"), contents map ("dcc"),
// CV-set block. Every address counts from the image's first byte; the writer's placeholders
// count from their own document's start, so the contents map gets its base added back.
Bytes tl_image(const std::function<void(cls_wr_msgpack&)>& sets, Long set_count) {
  cls_wr_msgpack index, contents, dcc;
  dcc.Add_Map(set_count);
  sets(dcc);
  index.Add_Map(2);
  index.Add_Ident_uInt32("main");
  const Integer h_main = index.Add_uInt32_Addr();
  index.Add_Ident_uInt32("ext");
  const Integer h_ext = index.Add_uInt32_Addr();
  contents.Add_Map(1);
  contents.Add_Ident_uInt32("dcc");
  const Integer h_dcc = contents.Add_uInt32_Addr();
  Long pos = 0;
  Bytes image;
  // pos walks the layout. The index map comes first, so main points at the contents map right
  // behind it.
  index.Skip_Array(pos);
  index.Set_uInt32_Addr(h_main, pos);
  contents.Skip_Array(pos);
  contents.Set_uInt32_Addr(h_dcc, pos + contents.base_position());
  // The dcc block follows the contents map, and pos ends at the image length.
  dcc.Get_Array_Add(image, pos);
  image.resize(static_cast<std::size_t>(pos));
  // ext is the image length rounded up to a multiple of 4096: ((100 − 1) / 4096 + 1) × 4096 =
  // 4096, and 4097 gives 8192.
  index.Set_uInt32_Addr(h_ext, ((pos - 1) / 4096 + 1) * 4096);
  // The two maps go into the front of the image only now, when all three addresses are filled in.
  index.Array_Override(image);
  contents.Array_Override(image);
  return image;
}

Bytes tl_package(const Bytes& image) {
  composer::Package pkg;
  pkg.kennung = "TL";
  pkg.image = image;
  Bytes f = composer::compose_package(pkg);
  if (f.size() < 1024) f.resize(1024, 0);  // a package is at least 1024 bytes long
  return f;
}

TEST_F(CvSetBlock, TlImageLayoutMatchesTheExportsWorkedExample) {
  const Bytes image = tl_image([](cls_wr_msgpack& w) { add_set(w, {8, 10}, {{{0, 0}, {2, 5, 3, 7}}}); }, 1);
  const Bytes want{0x82, 0xCE, 0x6D, 0x61, 0x69, 0x6E, 0xCE, 0x00, 0x00, 0x00, 0x15, 0xCE, 0x00, 0x65, 0x78, 0x74,
                   0xCE, 0x00, 0x00, 0x10, 0x00, 0x81, 0xCE, 0x00, 0x64, 0x63, 0x63, 0xCE, 0x00, 0x00, 0x00, 0x20,
                   0x81, 0x92, 0x08, 0x0A, 0x81, 0x92, 0x00, 0x00, 0xC4, 0x04, 0x02, 0x05, 0x03, 0x07};
  EXPECT_EQ(image, want);
  ASSERT_TRUE(load_bytes(tl_package(image)));
  // Pair (3, 7) on page (0, 0) of entry (8, 10) is CV 4 of loco set 10.
  EXPECT_EQ(p().Loksets.Item("10")->CVWert(4), 7);
}

TEST_F(CvSetBlock, TlPackageOfTheExportLayoutLoadsItsSets) {
  const Bytes image = tl_image(
      [](cls_wr_msgpack& w) {
        add_set(w, {8, 10}, {{{0, 0}, {2, 5, 3, 7}}});
        add_set(w, {265, 1}, {{{0, 2}, {0, 9, 255, 0}}});
        add_set(w, {8, 8}, {{{0, 0}, {28, 6}}});
      },
      3);
  ASSERT_TRUE(load_bytes(tl_package(image)));
  EXPECT_EQ(p().CDecoder.Flashtyp(), 4);
  EXPECT_EQ(p().Loksets.Item("10")->CVWert(3), 5);
  EXPECT_EQ(p().Loksets.Item("10")->CVWert(4), 7);
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(513), 9);
  EXPECT_EQ(p().Loksets.Item("1")->Soundabl063(), 0);
  EXPECT_EQ(p().CVW.Wert(29), 6);
  ASSERT_TRUE(common_ctx().AktLokset);
  EXPECT_EQ(common_ctx().AktLokset->Setnummer, 1);  // the first loco set is current

  // Saved by cvdesk it becomes a sound package that opens again with the same sets.
  ASSERT_TRUE(ksq.Save_ksq_file(path("from_tl.ksq"))) << (ksq.Save_Error ? ksq.Save_Error->Text : "");
  const Bytes saved = bytes_of(path("from_tl.ksq"));
  EXPECT_EQ(saved[0], 'S');
  EXPECT_EQ(saved[1], 'P');
  ASSERT_TRUE(ksq.load_ksq_file(path("from_tl.ksq")));
  EXPECT_EQ(p().Loksets.Item("10")->CVWert(4), 7);
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(513), 9);
}

TEST_F(CvSetBlock, DccValueIsAnImageAddress) {
  // A top-level map of 12 bytes, the contents map behind it, the block at 40 (the decoder's own
  // set, 12 bytes); another block at 52 (12 + 40) would create loco set 2.
  Bytes image{0x82, 0xCE, 0x6D, 0x61, 0x69, 0x6E, 0xCD, 0x00, 0x01, 0x05, 0xCC, 0x07};
  const Bytes contents{0x81, 0xCE, 0x00, 0x64, 0x63, 0x63, 0xCC, 40};
  image.insert(image.end(), contents.begin(), contents.end());
  image.resize(40, 0);
  cls_wr_msgpack a, b;
  a.Add_Map(1);
  add_set(a, {8, 8}, {{{0, 0}, {2, 55}}});
  b.Add_Map(1);
  add_set(b, {265, 2}, {{{0, 0}, {2, 66}}});
  const Bytes block_a = a.Get_Array(), block_b = b.Get_Array();
  // The block is exactly 12 bytes, so the second block starts right after it, at 52.
  ASSERT_EQ(block_a.size(), 12u);
  image.insert(image.end(), block_a.begin(), block_a.end());
  image.resize(52, 0);
  image.insert(image.end(), block_b.begin(), block_b.end());
  ASSERT_TRUE(load_bytes(tl_package(image)));
  EXPECT_EQ(p().CVW.Wert(3), 55);
  // Only the block at the address in dcc is read, and the one behind it is ignored.
  EXPECT_FALSE(p().Loksets.Exists_Lokset(2));
}

TEST_F(CvSetBlock, TlImagesWithoutMainOrDccFail) {
  // A failed load must leave the current project as it was.
  const auto before = common_ctx().AktProject;
  cls_wr_msgpack no_main;
  no_main.Add_Map(1);
  // This index map has ext but no main. The second image has main, but its contents map has no
  // dcc.
  no_main.Add_Ident_uInt32("ext");
  no_main.Add_uInt32(4096);
  cls_wr_msgpack no_dcc;
  no_dcc.Add_Map(1);
  no_dcc.Add_Ident_uInt32("main");
  no_dcc.Add_uInt32(1);
  no_dcc.Add_Map(1);
  no_dcc.Add_Ident_uInt32("scr");
  no_dcc.Add_uInt32(20);
  for (const Bytes& image : {no_main.Get_Array(), no_dcc.Get_Array()}) {
    EXPECT_FALSE(load_bytes(tl_package(image)));
    EXPECT_EQ(common_ctx().AktProject, before);
  }
}

}  // namespace
