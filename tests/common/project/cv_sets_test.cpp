/*
 * Tests how CV sets are built and written. cls_CV_Set spreads CV numbers over pages of 256
 * offsets, and Add_CVSets builds Set0 plus one set per loco set from the project's CVs.
 * CVSets_to_MsgPack writes the collection as a msgpack block, which is compared byte for byte or
 * read back with Python's msgpack.
 */
#include <gtest/gtest.h>

#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_wr_msgpack.h"
#include "tests/common/project/project_fixture.h"
#include "tests/common/project/py_msgpack.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

class CvSets : public ProjectTest {
 protected:
  Bytes block(const cls_Sets_Coll& sets) {
    cls_wr_msgpack w;
    w.Add_Int(99);  // the writer is emptied first
    CVSets_to_MsgPack(sets, w);
    return w.bytes();
  }
  // Offset/value pairs of the base set, as (CV, value).
  static std::vector<std::pair<Long, Byte>> cvs_of(const cls_CV_Set& set) {
    std::vector<std::pair<Long, Byte>> out;
    for (const auto& page : set)
      for (const auto& cv : *page) out.emplace_back(page->PageNr * 256 + cv->CVNr + 1, cv->CVWert);
    return out;
  }
  static cls_CV_Set& set_at(const cls_Sets_Coll& sets, Long pos) {
    Long k = 0;
    for (const auto& s : sets)
      if (++k == pos) return *s;
    throw std::out_of_range("set");
  }
};

}  // namespace

TEST_F(CvSets, BaseSetExample) {
  cls_Sets_Coll sets;
  sets.Add_CVSet("Set0", 8, 8, 0);
  // CV n lands at offset (n − 1) mod 256 of page (n − 1) / 256, so CVs 1 and 29 share page 0.
  set_at(sets, 1).Add_CV(1, 3);
  set_at(sets, 1).Add_CV(29, 6);
  EXPECT_EQ(block(sets), (Bytes{0x81, 0x92, 0x08, 0x08, 0x81, 0x92, 0x00, 0x00, 0xC4, 0x04, 0x00, 0x03, 0x1C, 0x06}));
}

TEST_F(CvSets, PagesOfASet) {
  cls_CV_Set set;
  set.Add_CV(256, 1);
  set.Add_CV(257, 2);
  set.Add_CV(1, 3);
  set.Add_CV(13 * 65536 + 2 * 256 + 5 + 1, 4);
  set.Add_CV(1, 5);
  // The five CVs fill three pages. CV 1, added twice, keeps both entries on page 0 rather than
  // replacing the first.
  ASSERT_EQ(set.Count(), 3);
  std::vector<std::tuple<Long, Integer, Byte, Byte, std::vector<std::pair<int, int>>>> pages;
  for (const auto& page : set) {
    std::vector<std::pair<int, int>> cvs;
    for (const auto& cv : *page) cvs.emplace_back(cv->CVNr, cv->CVWert);
    pages.emplace_back(page->PageNr, page->CVPage_Index, page->PageHi(), page->PageLo(), cvs);
  }
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(pages[0], std::make_tuple(Long(0), Integer(1), Byte(0), Byte(0), P{{255, 1}, {0, 3}, {0, 5}}));
  EXPECT_EQ(pages[1], std::make_tuple(Long(1), Integer(2), Byte(0), Byte(1), P{{0, 2}}));
  // Page number 3330 splits into high byte 13 and low byte 2. CVPage_Index counts pages from 1 in
  // the order they were first used.
  EXPECT_EQ(pages[2], std::make_tuple(Long(13 * 256 + 2), Integer(3), Byte(13), Byte(2), P{{5, 4}}));
  // A value of 256 is too big for a Byte, and CV 16777217 is one past the 2^24 CVs that the pages
  // can hold.
  EXPECT_THROW(set.Add_CV(2, 256), vb::OverflowError);
  EXPECT_THROW(set.Add_CV(16777217, 1), vb::OverflowError);

  cls_Sets_Coll sets;
  EXPECT_EQ(sets.Add_CVSet("A", 8, 8, 0), 1);
  EXPECT_EQ(sets.Add_CVSet("B", 265, 1, 1), 2);
  EXPECT_THROW(sets.Add_CVSet("C", 265, 0, 0), std::invalid_argument);
  EXPECT_EQ(sets.Count(), 2);
}

TEST_F(CvSets, PageKeepsTheWholeCvNumberWhenGivenOne) {
  cls_CV_Page page;
  // Add_Full_CV keeps the whole number and returns the position. 300 gives offset 299 mod 256 =
  // 43, and 1024 gives 255.
  EXPECT_EQ(page.Add_Full_CV(300, 7), 1);
  EXPECT_EQ(page.Add_Full_CV(1024, 8), 2);
  std::vector<std::tuple<int, int, int>> cvs;
  for (const auto& cv : page) cvs.emplace_back(cv->CV_Number, cv->CVNr, cv->CVWert);
  EXPECT_EQ(cvs, (std::vector<std::tuple<int, int, int>>{{300, 43, 7}, {1024, 255, 8}}));
  cls_CV_Page plain;
  plain.Add_CV(4, 1);
  EXPECT_EQ((*plain.begin())->CV_Number, 0);
}

TEST_F(CvSets, BaseSetRules) {
  add_cv(1, 3);
  add_cv(29, 6);
  add_cv(59, 0);
  add_cv(64, 77);
  add_cvs({141, 290, 297, 350, 579, 585, 589, 724});
  // CV 290 enters only while CV 579 is above 0; CV 64 always with its reset value; CV 59 with 0 never.
  p().CVC.Find(59)->set_Aktiv(true);
  cls_Sets_Coll a;
  a.Add_CVSets(p().CVC, p().Loksets);
  // With every value still at its default, only CV 64 enters Set0.
  EXPECT_EQ(cvs_of(set_at(a, 1)), (std::vector<std::pair<Long, Byte>>{{64, 77}}));

  p().set_CV(579, 1);
  p().set_CV(724, 2);
  p().set_CV(1, 4);
  p().set_CV(141, 9);
  cls_Sets_Coll b;
  b.Add_CVSets(p().CVC, p().Loksets);
  EXPECT_EQ(cvs_of(set_at(b, 1)),
            (std::vector<std::pair<Long, Byte>>{{1, 4}, {64, 77}, {141, 9}, {290, 0}, {350, 0}, {579, 1}, {724, 2}}));
  EXPECT_EQ(set_at(b, 1).Name, "Set0");
}

TEST_F(CvSets, LocoSetsContributeTheirOwnCvs) {
  add_cvs({1, 30, 513, 514});
  p().set_CV(1, 5);
  p().CVC.Find(513)->set_Lokspez(true);
  auto steam = p().Loksets.Get_Obj(2);
  auto cv_set = p().Loksets.Get_Obj(201);
  common_ctx().AktLokset = steam;
  p().set_CV(513, 11);
  common_ctx().AktLokset = cv_set;
  p().set_CV(30, 8);
  p().set_CV(514, 9);

  cls_Sets_Coll sets;
  sets.Add_CVSets(p().CVC, p().Loksets);
  EXPECT_EQ(sets.Count(), 4);
  EXPECT_EQ(common_ctx().AktLokset, cv_set) << "the last loco set stays current";
  const cls_CV_Set& set1 = set_at(sets, 2);
  EXPECT_EQ(set1.Name, "Set1");
  EXPECT_EQ(set1.ResCV, 265);
  EXPECT_EQ(set1.Nummer, 1);
  EXPECT_EQ(set1.SetID, 1);
  // A loco-specific CV that is set: loco set 1, holding no value of its own, gives the reset value.
  EXPECT_EQ(cvs_of(set1), (std::vector<std::pair<Long, Byte>>{{513, 0}}));
  // CV 513 was set while loco set 2 was current, so that set holds 11; CVs 30 and 514 were set
  // under set 201.
  EXPECT_EQ(cvs_of(set_at(sets, 3)), (std::vector<std::pair<Long, Byte>>{{513, 11}}));
  EXPECT_EQ(cvs_of(set_at(sets, 4)), (std::vector<std::pair<Long, Byte>>{{30, 8}, {514, 9}}));

  EXPECT_EQ(pymsgpack::decode(block(sets)),
            "{(8, 8): {(0, 0): b'\\x00\\x05', (0, 2): b'\\x00\\x00'}, (265, 1): {(0, 2): b'\\x00\\x00'}, "
            "(265, 2): {(0, 2): b'\\x00\\x0b'}, (265, 201): {(0, 0): b'\\x1d\\x08', (0, 2): b'\\x01\\t'}}");
}

TEST_F(CvSets, AfterLocoSets1_2And101TheLastIsCurrent) {
  p().Loksets.Get_Obj(101);
  p().Loksets.Get_Obj(2);
  cls_Sets_Coll sets;
  sets.Add_CVSets(p().CVC, p().Loksets);
  // Get_Obj made sets 101 and 2. Set 101, the highest number, stays current, and the sets come out
  // ordered by number, not by when they were made.
  EXPECT_EQ(Akt_Lokset().Setnummer, 101);
  std::vector<std::string> names;
  for (const auto& s : sets) names.push_back(s->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Set0", "Set1", "Set2", "Set101"}));
  // No CV is set: every loco set is written without pages; set 1 as 92 CD 01 09 01 80.
  EXPECT_EQ(block(sets), (Bytes{0x84, 0x92, 0x08, 0x08, 0x80, 0x92, 0xCD, 0x01, 0x09, 0x01, 0x80, 0x92, 0xCD, 0x01, 0x09,
                                0x02, 0x80, 0x92, 0xCD, 0x01, 0x09, 0x65, 0x80}));
}

TEST_F(CvSets, NoLocoSetsFailsBeforeAnythingIsAdded) {
  p().Loksets.Clear();
  cls_Sets_Coll sets;
  EXPECT_THROW(sets.Add_CVSets(p().CVC, p().Loksets), std::out_of_range);
  EXPECT_EQ(sets.Count(), 0);
}

TEST_F(CvSets, APageOf128CvsGetsABin16Header) {
  add_cv_range(1, 129);  // CV 8 never counts as set: 128 CVs
  for (Long n = 1; n <= 129; ++n) p().set_CV(n, static_cast<Byte>(n + 100));
  cls_Sets_Coll sets;
  sets.Add_CVSets(p().CVC, p().Loksets);
  const Bytes doc = block(sets);
  // 128 pairs of two bytes make a 256-byte page, longer than the 255 a bin8 length can state, so
  // the header is bin16 with length 256.
  EXPECT_EQ(Bytes(doc.begin(), doc.begin() + 11), (Bytes{0x82, 0x92, 0x08, 0x08, 0x81, 0x92, 0x00, 0x00, 0xC5, 0x01, 0x00}));
  // Because CV 8 is skipped, the last pair is CV 129 at offset 128 with value 229; the first pair
  // is CV 1 with 101.
  EXPECT_EQ(pymsgpack::run("import sys, msgpack\n"
                           "o = msgpack.unpackb(sys.stdin.buffer.read(), use_list=False, strict_map_key=False)\n"
                           "b = o[(8, 8)][(0, 0)]\n"
                           "print(len(b), b[0], b[1], b[254], b[255], end='')\n",
                           doc),
            "256 0 101 128 229");
}
