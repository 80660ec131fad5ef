// The CV table: numbering, group codes, and how value, changed and loco-specific flags resolve
// against the project's records and the current loco set.

#include <gtest/gtest.h>

#include "tests/common/cv/cv_test_support.h"

using cvtest::CvTest;

TEST(CvNumbering, ListTextAndPages) {
  struct Case {
    Long n;
    const char* lvw;
    Integer hi, lo;
  } cases[] = {
      {16 * 65536 + 5 * 256 + 3, "259 (16.5)", 16, 5},
      {16 * 65536 + 1, "257 (16.0)", 16, 0},
      {1025, "257 (0.4)", 0, 4},
      {1024, "1024", 0, 3},
      {13 * 65536 + 513, "257 (13.2)", 13, 2},
  };
  for (const Case& c : cases) {
    cls_CV cv;
    cv.set_Num(c.n);
    EXPECT_EQ(cv.NumStr, std::to_string(c.n));
    EXPECT_EQ(cv.NumLvwStr, c.lvw) << c.n;
    EXPECT_EQ(cv.PageHi(), c.hi) << c.n;
    EXPECT_EQ(cv.PageLo(), c.lo) << c.n;
  }
}

TEST(CvNumbering, GroupCodes) {
  std::pair<Long, Long> cases[] = {{600, 2}, {670, 0}, {671, 3}, {673, 1}, {768, 7}, {769, 0},
                                   {513, 1}, {343, 3}, {315, 4}, {767, 4}, {724, 5}, {737, 6}};
  for (auto [n, code] : cases) {
    cls_CV cv;
    cv.set_Num(n);
    EXPECT_EQ(cv.CVBereich, code) << n;
  }
}

TEST(CvNumbering, TQLokspezSet) {
  for (Long n : {269, 286, 315, 342, 513, 604, 724, 738, 768}) EXPECT_TRUE(TQ_Lokspez_Num(n)) << n;
  for (Long n : {268, 287, 343, 605, 723, 725, 769}) EXPECT_FALSE(TQ_Lokspez_Num(n)) << n;
}

TEST_F(CvTest, TextsPerLanguageAndBit) {
  auto cv = P().CVC.Add_CV(29);
  cv->SetInfo(1, "Configuration");
  cv->SetBitInfo(2, 7, "Accessoire");
  common_ctx().Sprache = 1;
  EXPECT_EQ(cv->Info(), "Configuration");
  common_ctx().Sprache = 2;
  EXPECT_EQ(cv->BitInfo(7), "Accessoire");
  EXPECT_THROW(cv->SetInfo(3, "x"), std::out_of_range);
  EXPECT_THROW(cv->GetBitInfo(0, 8), std::out_of_range);
  common_ctx().Sprache = 3;
  EXPECT_THROW(cv->Help(), std::out_of_range);
}

TEST_F(CvTest, TableLookupsAndMissingCvs) {
  auto& t = P().CVC;
  t.Add_CV(5)->set_Resetwert(7);
  t.Add_CV(3);
  EXPECT_EQ(t.Item(2)->Num(), 3);
  EXPECT_EQ(t.Item("5")->Index, 1);
  EXPECT_THROW(t.Item("05"), std::out_of_range);
  EXPECT_THROW(t.Item(3), std::out_of_range);
  EXPECT_EQ(t.ResetwertS("5"), 7);
  EXPECT_EQ(t.Resetwert(99), 0);
  EXPECT_EQ(t.Wert(99), 0);
  t.set_Wert(99, 4);  // does nothing
  t.Active(99, true);
  EXPECT_FALSE(t.CVExists("99"));
  auto cv = t.Item(1);
  t.Set_to_Next_CVObj(cv);
  EXPECT_EQ(cv->Num(), 3);
  t.Set_to_Next_CVObj(cv);
  EXPECT_EQ(cv->Num(), 3);
  auto added = t.GetCVObj(2000);
  EXPECT_EQ(added->Index, 3);
  EXPECT_EQ(added->Resetwert(), 0);
}

// The value rules, each with its own starting point.
TEST_F(CvTest, EmptyLocoSetCollectionReadsZeroAndUnchanged) {
  use_line_without_files(false, {{1, 3}, {29, 6}});
  for (auto& cv : P().CVC) {
    EXPECT_EQ(cv->Wert(), 0);
    EXPECT_FALSE(cv->Aktiv());
  }
}

TEST_F(CvTest, ValueWritesAndChangedFlag) {
  use_line_without_files(false, {{1, 3}, {5, 0}, {8, 13}});
  make_current(1);
  auto& t = P().CVC;
  auto cv = t.Item("1");
  EXPECT_EQ(cv->Wert(), 3);
  EXPECT_FALSE(cv->Aktiv());
  cv->set_Wert(3);  // the reset value into an unchanged CV: still unchanged
  EXPECT_FALSE(cv->Aktiv());
  cv->set_Wert(4);
  EXPECT_TRUE(cv->Aktiv());
  cv->set_Wert(3);  // the reset value into a changed CV keeps it changed
  EXPECT_TRUE(cv->Aktiv());
  EXPECT_EQ(P().CVW.Wert(1), 3);
  t.set_Wert(8, 99);
  EXPECT_FALSE(t.Item("8")->Aktiv()) << "CV 8 never reads changed";
  t.Item("8")->set_Aktiv(true);
  EXPECT_FALSE(t.Item("8")->Aktiv());
}

TEST_F(CvTest, RecordHoldingMinusOneReadsResetAndUnchanged) {
  use_line_without_files(false, {{2, 7}});
  make_current(1);
  auto rec = P().CVW.Get_Obj(2);
  rec->Wert = -1;
  rec->Aktiv = true;
  auto cv = P().CVC.Item("2");
  EXPECT_EQ(cv->Wert(), 7);
  EXPECT_FALSE(cv->Aktiv());
}

TEST_F(CvTest, CvSetAsCurrentSet) {
  use_line_without_files(true, {{3, 5}, {4, 9}});
  make_current(1);
  auto cv3 = P().CVC.Item("3");
  cv3->set_Wert(20);
  cv3->set_Lokspez(true);
  auto cvset = make_current(201);
  EXPECT_FALSE(cv3->Lokspez());
  cv3->set_Lokspez(false);  // does nothing on a CV set
  EXPECT_TRUE(P().CVW.Lokspez(3));
  EXPECT_EQ(cv3->Wert(), 5) << "a CV set without an entry reads the reset value";
  cv3->set_Wert(30);
  EXPECT_EQ(cv3->Wert(), 30);
  EXPECT_TRUE(cv3->Aktiv());
  cvset->set_CVAktiv(3, false);
  EXPECT_EQ(cv3->Wert(), 5);
  EXPECT_FALSE(cv3->Aktiv());
  // Marking a CV changed on a CV set copies the project's value into the set.
  P().CVW.Get_Obj(4)->Wert = 44;
  P().CVC.Item("4")->set_Aktiv(true);
  EXPECT_EQ(cvset->CVWert(4), 44);
  EXPECT_TRUE(cvset->CVAktiv(4));
}

TEST_F(CvTest, TqTableLimitsLocoSpecificCvs) {
  use_line_without_files(false, {{100, 0}, {520, 10}});
  auto steam = make_current(1);
  auto diesel = P().Loksets.Get_Obj(101);
  auto cvset = P().Loksets.Get_Obj(201);
  auto cv100 = P().CVC.Item("100");
  P().CVW.set_Lokspez(100, true);
  EXPECT_FALSE(cv100->Lokspez());
  P().CVW.set_Lokspez(100, false);
  cv100->set_Lokspez(true);
  EXPECT_FALSE(P().CVW.Lokspez(100));

  auto cv520 = P().CVC.Item("520");
  cv520->set_Wert(77);
  cv520->set_Lokspez(true);
  EXPECT_TRUE(cv520->Lokspez());
  EXPECT_EQ(steam->CVWert(520), 77);
  EXPECT_EQ(diesel->CVWert(520), 77);
  EXPECT_FALSE(cvset->exists(520));
  // Common again: the current set's value goes into the record.
  steam->set_CVWert(520, 12);
  cv520->set_Lokspez(false);
  EXPECT_EQ(P().CVW.Wert(520), 12);
  EXPECT_TRUE(cv520->Aktiv());
  // With no value in the current set it falls back to the reset value and reads unchanged.
  cv520->set_Lokspez(true);
  Akt() = P().Loksets.Get_Obj(2);
  cv520->set_Lokspez(false);
  EXPECT_EQ(P().CVW.Wert(520), 10);
  EXPECT_FALSE(cv520->Aktiv());
}

TEST_F(CvTest, LocoSpecificValuesFollowTheCurrentSet) {
  use_line_without_files(true, {{100, 1}});
  auto a = make_current(1);
  auto b = P().Loksets.Get_Obj(2);
  auto cv = P().CVC.Item("100");
  cv->set_Lokspez(true);  // not active: the sets get nothing
  EXPECT_FALSE(a->exists(100));
  cv->set_Wert(50);
  Akt() = b;
  EXPECT_EQ(cv->Wert(), 1) << "set 2 holds no value";
  cv->set_Wert(60);
  Akt() = a;
  EXPECT_EQ(cv->Wert(), 50);
  Akt() = b;
  EXPECT_EQ(cv->Wert(), 60);
}

TEST_F(CvTest, RefsAreRenewedAndDropped) {
  use_line_without_files(false, {{1, 3}});
  make_current(1);
  auto cv = P().CVC.Item("1");
  cv->set_Wert(9);
  P().CVW = cls_CV_Werte_coll();  // values replaced, the link is stale
  P().CVW.Get_Obj(1)->Wert = 5;
  P().CVW.Get_Obj(1)->Aktiv = true;
  P().CVC.Akt_Refs();
  EXPECT_EQ(cv->Wert(), 5);
  P().CVC.Clear_Refs();
  EXPECT_EQ(cv->CVWertObj, nullptr);
}

TEST_F(CvTest, MigrateOldProjectFlags) {
  std::initializer_list<std::pair<Long, Integer>> cvs = {
      {7, 0},   {8, 13},  {12, 0},  {17, 192}, {18, 100}, {25, 0},  {27, 0},  {28, 3},   {29, 6},
      {31, 0},  {32, 0},  {47, 0},  {59, 0},   {65, 0},   {111, 0}, {134, 106}, {153, 0}, {248, 0},
      {253, 0}, {520, 10}, {680, 0}, {769, 0},  {780, 0},   {839, 0}, {842, 0},  {392, 0}};
  for (bool tr : {false, true}) {
    SCOPED_TRACE(tr ? "TR" : "TQ");
    common_ctx().AktProject = std::make_shared<cls_project>();
    use_line_without_files(tr, cvs);
    auto set1 = make_current(1);
    for (auto& cv : P().CVC) {
      auto rec = P().CVW.Get_Obj_Res(cv->Num(), cv->Resetwert());
      rec->Wert = cv->Resetwert() + 1;
      rec->Aktiv = true;
    }
    P().CVC.Migrate_old_Project();
    for (Long n : {7, 8, 17, 18, 25, 31, 32, 65, 248, 253, 769, 780, 839, 842})
      EXPECT_FALSE(P().CVC.Item(std::to_string(n))->Aktiv()) << n;
    EXPECT_TRUE(P().CVC.Item("59")->Aktiv());
    EXPECT_EQ(P().CVC.Wert(47), 0);
    // On TR, 680 and 392 became loco-specific and the set holds the project's value; 343 and
    // 671-679 are missing and skipped.
    EXPECT_EQ(P().CVC.Item("680")->Lokspez(), tr);
    EXPECT_EQ(P().CVC.Item("392")->Lokspez(), tr);
    if (tr) {
      EXPECT_EQ(set1->CVWert(680), 1);
    }
    // On TQ, 520 becomes loco-specific: its active value goes to the set, so it counts as used.
    if (!tr) {
      EXPECT_TRUE(P().CVC.Item("520")->Lokspez());
      EXPECT_TRUE(P().CVC.Item("520")->Aktiv());
      EXPECT_EQ(set1->CVWert(520), 11);
    }
  }
}

TEST_F(CvTest, MigrateKeepsAddressCvsWhenLongAddressOn) {
  use_line_without_files(true, {{17, 192}, {18, 100}, {29, 6}});
  make_current(1);
  P().CVC.set_Wert(17, 200);
  P().CVC.set_Wert(18, 101);
  P().CVC.set_Wert(29, 38);  // bit 5: long address
  P().CVC.Migrate_old_Project();
  EXPECT_TRUE(P().CVC.Item("17")->Aktiv());
  EXPECT_TRUE(P().CVC.Item("18")->Aktiv());
}

TEST_F(CvTest, MigrateMakesUnusedLocoSpecificCvsCommon) {
  use_line_without_files(false, {{520, 10}});
  make_current(1);
  P().Loksets.Get_Obj(2)->set_CVWert(520, 10);  // a value equal to the reset value is no use
  P().CVW.set_Lokspez(520, true);
  P().CVC.Migrate_old_Project();
  EXPECT_FALSE(P().CVC.Item("520")->Lokspez());
  EXPECT_FALSE(P().CVC.Item("520")->Aktiv());
}
