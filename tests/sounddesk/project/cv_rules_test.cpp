// sounddesk's CV rules over the small tables: values and flags from the current loco set and its
// sound elements, the value records, the project object and the migration of older projects.
#include <gtest/gtest.h>

#include "common/link/cv_project.h"
#include "common/link/load_project.h"
#include "common/project/cls_Sets_Coll.h"
#include "sounddesk/project/cv_rules.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

class CvRules : public sdtest::SounddeskTest {
 protected:
  // The fixture reads the table without the flag that later tests use to switch to TR, so the "on
  // TQ" expectations hold. Sample n gets slot 100 + n, so a key holding sample 3 reads back 103.
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    load_table(false);
    // The flag is cleared so that ProjectObjectReadsAndWritesBytes can see set_CV set it.
    c().Project_Modified = false;
    for (Integer n = 1; n <= 20; ++n) add_sample(n, 1, static_cast<Integer>(100 + n));
  }
  cls_CV& cv(Long n) { return *project().CVC.Item(std::to_string(n)); }
  cls_CV_Wert& rec(Long n) { return cv(n).Record(); }
};

// The CV number is both shown and classified. A number far outside the table, such as 13*65536 +
// 513, gets the text "257 (13.2)" and keeps the kind from the earlier 520.
TEST_F(CvRules, NumberSetsTextsAndKind) {
  cls_CV x;
  x.set_Num(520);
  EXPECT_EQ(x.NumStr, "520");
  EXPECT_EQ(x.NumLvwStr, "520");
  EXPECT_EQ(x.CVBereich, 1);
  x.set_Num(13 * 65536 + 513);
  EXPECT_EQ(x.NumLvwStr, "257 (13.2)");
  EXPECT_EQ(x.CVBereich, 1);  // a number outside the table keeps the kind
  struct Case { Long n; Long kind; };
  // The cases test both ends of each kind's range; for example 573 starts kind 3 right after 572
  // (kind 1), and 725, which lies between 724 and 726, is kind 0.
  for (const Case k : {Case{513, 1}, Case{572, 1}, Case{673, 2}, Case{699, 2}, Case{573, 3}, Case{604, 3},
                       Case{341, 4}, Case{392, 4}, Case{671, 4}, Case{743, 4}, Case{315, 5}, Case{767, 5},
                       Case{724, 6}, Case{726, 7}, Case{737, 7}, Case{768, 8}, Case{725, 0}, Case{300, 0}})
    EXPECT_EQ(CV_Element_Kind(k.n), k.kind) << k.n;
  EXPECT_EQ(cv(752).CVBereich, 5);
  EXPECT_EQ(cv(300).CVBereich, 0);
}

// With no loco sets, no write reaches record 300, which keeps its reset value of 10.
TEST_F(CvRules, WithoutLoksetsEveryCvReadsNothingAndWritesDoNothing) {
  for (Long n : {300L, 520L, 768L}) {
    cv(n).set_Wert(5);
    cv(n).set_Aktiv(true);
    cv(n).set_Lokspez(true);
    EXPECT_EQ(cv(n).Wert(), 0) << n;
    EXPECT_FALSE(cv(n).Aktiv()) << n;
    EXPECT_FALSE(cv(n).Lokspez()) << n;
  }
  EXPECT_FALSE(rec(300).Aktiv);
  EXPECT_EQ(rec(300).Wert, 10);
}

// A loco set exists but none is current, so even a record marked Aktiv reads as inactive, and
// set_Wert leaves the record at 10.
TEST_F(CvRules, LoksetsButNoneCurrentGiveTheNoLoksetAnswers) {
  set(1).FTasten.set_Sample(1, 2);
  rec(300).Aktiv = true;
  ASSERT_EQ(c().AktLokset, nullptr);
  EXPECT_FALSE(cv(513).Aktiv());
  EXPECT_FALSE(cv(300).Aktiv());
  EXPECT_EQ(cv(513).Wert(), 0);
  EXPECT_FALSE(cv(513).Lokspez());
  cv(300).set_Wert(50);
  EXPECT_EQ(rec(300).Wert, 10);
}

TEST_F(CvRules, CvEightIsNeverActive) {
  set(1);
  make_current(1);
  rec(8).Aktiv = true;
  EXPECT_FALSE(cv(8).Aktiv());
}

// CV 768 reads the current set's Soundabl063 value (40 for set 101); CV set 201 reads 0 and
// inactive.
TEST_F(CvRules, Cv768ReadsTheScheduleAndIsActiveOutsideCvSets) {
  set(101).set_Soundabl063(40);
  set(201);
  make_current(101);
  EXPECT_EQ(cv(768).Wert(), 40);
  EXPECT_TRUE(cv(768).Aktiv());
  EXPECT_TRUE(cv(768).Lokspez());
  make_current(201);
  EXPECT_EQ(cv(768).Wert(), 0);
  EXPECT_FALSE(cv(768).Aktiv());
}

// On TQ, keys F20 (673) and output 5 (726) come from loco set 1 even while set 2 is current, so
// they read 103 and 104. After load_table(true) they read set 2's own samples and become
// loco-specific.
TEST_F(CvRules, SharedKeysAndOutputsReadTheFirstLoksetOnTq) {
  set(1).FTasten.set_Sample(20, 3);
  set(1).SoundFAs.set_Sample(5, 4);
  set(2).FTasten.set_Sample(20, 5);
  set(2).SoundFAs.set_Sample(5, 6);
  make_current(2);
  EXPECT_EQ(cv(673).Wert(), 103);
  EXPECT_EQ(cv(726).Wert(), 104);
  EXPECT_FALSE(cv(673).Lokspez());
  EXPECT_FALSE(cv(726).Lokspez());
  EXPECT_TRUE(cv(520).Lokspez());
  set(1).FTasten.set_Sample(20, 0);
  EXPECT_FALSE(cv(673).Aktiv());
  set(1).FTasten.set_Sample(20, 3);

  load_table(true);
  make_current(2);
  EXPECT_EQ(cv(673).Wert(), 103);  // the switch copied F20 of the first loco set
  set(2).FTasten.set_Sample(20, 5);
  EXPECT_EQ(cv(673).Wert(), 105);
  EXPECT_EQ(cv(726).Wert(), 106);
  EXPECT_TRUE(cv(673).Lokspez());
  EXPECT_TRUE(cv(726).Lokspez());
}

// CV 577 is active if any loco set holds sequence sound 1, but reads 0 when the current set has
// none. In a CV set only that set's own sound counts.
TEST_F(CvRules, SequenceSoundActiveInAnyLoksetButOnlyItsOwnInACvSet) {
  set(1);
  set(5).AblaufSounds.set_Sample(1, 2);
  set(201);
  make_current(1);
  EXPECT_TRUE(cv(577).Aktiv());
  EXPECT_EQ(cv(577).Wert(), 0);
  make_current(201);
  EXPECT_FALSE(cv(577).Aktiv());
  set(201).AblaufSounds.set_Sample(1, 3);
  EXPECT_TRUE(cv(577).Aktiv());
  EXPECT_EQ(cv(577).Wert(), 103);
}

// Reading a record that holds -1 returns the reset value of 10 and also clears the record's Aktiv
// flag.
TEST_F(CvRules, ARecordHoldingMinusOneReadsTheResetValue) {
  set(1);
  make_current(1);
  rec(300).Wert = -1;
  rec(300).Aktiv = true;
  EXPECT_EQ(cv(300).Wert(), 10);
  EXPECT_FALSE(rec(300).Aktiv);
  EXPECT_FALSE(cv(300).Aktiv());
}

// For an element CV, both set_Lokspez(false) and set_Wert are ignored; the value comes from the
// set's volume 2, which reads as 128, and the volume stays 2.
TEST_F(CvRules, ElementCvsStayLoksetSpecificAndIgnoreValueWrites) {
  set(1).FTasten.set_Volume(3, 2);
  make_current(1);
  cv(520).set_Lokspez(false);
  EXPECT_TRUE(rec(520).Lokspez);
  cv(520).set_Wert(77);
  EXPECT_EQ(cv(520).Wert(), 128);
  EXPECT_EQ(set(1).FTasten.Volume(3), 2);
}

// Writing the reset value of 10 leaves the CV inactive, while 44 activates it. set_Aktiv(false)
// brings the reading back to 10.
TEST_F(CvRules, OrdinaryCvValueAndFlags) {
  set(1);
  make_current(1);
  cv(300).set_Wert(10);
  EXPECT_FALSE(cv(300).Aktiv());
  cv(300).set_Wert(44);
  EXPECT_TRUE(cv(300).Aktiv());
  EXPECT_EQ(cv(300).Wert(), 44);
  EXPECT_FALSE(cv(300).Lokspez());
  cv(300).set_Lokspez(true);  // not loco-specific on TQ
  EXPECT_FALSE(rec(300).Lokspez);
  cv(300).set_Aktiv(false);
  EXPECT_EQ(cv(300).Wert(), 10);
}

// set_Lokspez(true) copies 30 into every loco set but not into CV set 201, which reads -1. After
// that, a write reaches only the current set. Turning Lokspez off puts the current set's 30 back
// into the record and makes it active.
TEST_F(CvRules, LoksetSpecificCvsLiveInTheLoksets) {
  set(1);
  set(2);
  set(201);
  make_current(1);
  cv(270).set_Wert(30);
  cv(270).set_Lokspez(true);
  EXPECT_TRUE(cv(270).Lokspez());
  EXPECT_EQ(set(1).CVWert(270), 30);
  EXPECT_EQ(set(2).CVWert(270), 30);
  EXPECT_EQ(set(201).CVWert(270), -1);
  cv(270).set_Wert(31);
  EXPECT_EQ(set(1).CVWert(270), 31);
  make_current(2);
  EXPECT_EQ(cv(270).Wert(), 30);
  cv(270).set_Lokspez(false);
  EXPECT_FALSE(rec(270).Lokspez);
  EXPECT_EQ(rec(270).Wert, 30);
  EXPECT_TRUE(rec(270).Aktiv);
}

// A CV set keeps its own value, which is always loco-independent. Activating CV 1 copies the
// record's value into the set.
TEST_F(CvRules, CvSetsKeepTheirOwnValues) {
  set(1);
  set(201);
  make_current(201);
  EXPECT_EQ(cv(300).Wert(), 10);
  cv(300).set_Wert(60);
  EXPECT_EQ(set(201).CVWert(300), 60);
  EXPECT_TRUE(cv(300).Aktiv());
  EXPECT_FALSE(cv(300).Lokspez());
  cv(300).set_Aktiv(false);
  EXPECT_EQ(cv(300).Wert(), 10);
  cv(1).set_Aktiv(true);
  EXPECT_EQ(set(201).CVWert(1), rec(1).Wert);
  cv(300).set_Lokspez(true);
  EXPECT_FALSE(rec(300).Lokspez);
}

// Clear_CV_Values drops the records and the links to them, so reads fall back to the reset value.
// LokCV leaves the value at 10 when its fourth argument is true and stores 55 when it is false,
// without making the CV loco-specific.
TEST_F(CvRules, ClearDropsTheLinksFirstAndLokCvStoresOnlyPlainValues) {
  set(1);
  make_current(1);
  cv(300).set_Wert(44);
  Clear_CV_Values();
  EXPECT_EQ(project().CVW.Count(), 0);
  EXPECT_EQ(cv(300).CVWertObj, nullptr);
  EXPECT_EQ(cv(300).Wert(), 10);
  LokCV(1, 300, 55, true, true);
  EXPECT_EQ(cv(300).Wert(), 10);
  LokCV(1, 300, 55, false, true);
  EXPECT_EQ(cv(300).Wert(), 55);
  EXPECT_FALSE(rec(300).Lokspez);
}

// Record 1 is created with 99 before Akt_Refs runs and keeps that value. Every other CV gets a new
// record holding its reset value, so there are as many records as CVs.
TEST_F(CvRules, AktRefsLinksEveryCvToARecordWithItsResetValue) {
  set(1);
  make_current(1);
  rec(300).Wert = 44;
  Clear_CV_Values();
  project().CVW.Get_Obj_Res(1, 99);
  project().CVC.Akt_Refs();
  for (const auto& x : project().CVC) {
    ASSERT_NE(x->CVWertObj, nullptr) << x->Num();
    EXPECT_EQ(x->CVWertObj, project().CVW.Get_Obj(x->Num()));
  }
  EXPECT_EQ(rec(300).Wert, 10);
  EXPECT_EQ(rec(1).Wert, 99);  // an existing record stays as it is
  EXPECT_EQ(project().CVW.Count(), project().CVC.Count());
}

// set_CV with an unchanged value doesn't mark the project modified. Key info 30 and group name 17
// store nothing, so they read back empty. Recalc_Size gives the same size when nothing has
// changed.
TEST_F(CvRules, ProjectObjectReadsAndWritesBytes) {
  set(1);
  make_current(1);
  cls_project& p = project();
  EXPECT_EQ(p.CV(300), 10);
  p.set_CV(300, 10);
  EXPECT_FALSE(c().Project_Modified);
  p.set_CV(300, 11);
  EXPECT_TRUE(c().Project_Modified);
  EXPECT_EQ(p.CV(300), 11);
  p.set_CV(300, 10);
  EXPECT_TRUE(cv(300).Aktiv());
  p.CV_Inaktiv_wenn_Std(300);
  EXPECT_FALSE(cv(300).Aktiv());
  p.set_TastenInfo(29, "MAN");
  p.set_TastenInfo(30, "x");
  EXPECT_EQ(p.TastenInfo(29), "MAN");
  EXPECT_EQ(p.TastenInfo(30), "");
  p.set_SM_Gruppen_Namen(17, "x");
  EXPECT_EQ(p.SM_Gruppen_Namen(17), "");
  EXPECT_EQ(&p.CDecoder, &Akt_Project().CDecoder);
  const Long size = p.Project_Size();
  p.Recalc_Size();
  EXPECT_EQ(p.Project_Size(), size);
}

// Walk visits every CV, starting at CV 1. The loader reports flash type 1, and its walk gives CV
// 513 as 102, which is sample 2 in slot 102.
TEST_F(CvRules, LinkInterfacesWalkTheTable) {
  set(1).FTasten.set_Sample(1, 2);
  make_current(1);
  devlink::Project_CV_Table table(project());
  EXPECT_TRUE(table.Definitions_Complete());
  EXPECT_EQ(table.CV(513), 102);
  table.set_CV(300, 33);
  EXPECT_EQ(project().CVC.Wert(300), 33);
  std::vector<Long> walked;
  table.Walk([&](devlink::CvProject::Entry& e) {
    walked.push_back(e.Num());
    return true;
  });
  EXPECT_EQ(walked.size(), static_cast<std::size_t>(project().CVC.Count()));
  EXPECT_EQ(walked.front(), 1);
  devlink::AktProject_Load load;
  EXPECT_EQ(load.Flashtyp(), 1);
  Integer v513 = -1;
  load.Walk_CVs([&](const devlink::ProjectCv& e) {
    if (e.Num == 513) v513 = e.Wert;
    return true;
  });
  EXPECT_EQ(v513, 102);
}

// After migration, CV 300 becomes a plain CV carrying set 1's 44. CV 270, whose loco value equals
// its reset value, becomes inactive. CV 29 holds 32 + 6, and with bit 5 set the long address in
// CVs 17/18 stays active. CVs 59, 64 and 124 become active, and CV 7 loses its flag.
TEST_F(CvRules, TqMigration) {
  set(1);
  make_current(1);
  rec(300).Lokspez = true;
  rec(300).Aktiv = true;
  set(1).set_CVWert(300, 44);
  rec(1).Wert = 3;
  rec(1).Lokspez = true;
  rec(270).Lokspez = true;
  rec(270).Aktiv = true;
  set(1).set_CVWert(270, 5);  // its reset value: no loco set changes it
  rec(29).Wert = 32 + 6;
  rec(29).Aktiv = true;
  rec(17).Wert = 200;
  rec(18).Wert = 4;
  rec(7).Aktiv = true;
  rec(520).Lokspez = false;
  Migrate_old_Project();
  EXPECT_FALSE(rec(300).Lokspez);
  EXPECT_TRUE(rec(300).Aktiv);
  EXPECT_EQ(rec(300).Wert, 44);
  EXPECT_FALSE(rec(1).Lokspez);
  EXPECT_FALSE(rec(1).Aktiv);
  EXPECT_FALSE(rec(270).Lokspez);
  EXPECT_FALSE(rec(270).Aktiv);
  for (Long n : {59L, 64L, 124L}) EXPECT_TRUE(cv(n).Aktiv()) << n;
  EXPECT_TRUE(rec(17).Aktiv);
  EXPECT_TRUE(rec(18).Aktiv);
  EXPECT_FALSE(rec(7).Aktiv);
  EXPECT_FALSE(rec(520).Lokspez);  // element CVs are left alone
}

// Without bit 5 in CV 29, CVs 17/18 are made inactive and CV 47 reads 0.
TEST_F(CvRules, MigrationClearsTheLongAddressWithoutBitFive) {
  set(1);
  make_current(1);
  rec(17).Wert = 200;
  rec(18).Wert = 4;
  Migrate_old_Project();
  EXPECT_FALSE(rec(17).Aktiv);
  EXPECT_FALSE(rec(18).Aktiv);
  EXPECT_EQ(cv(47).Wert(), 0);
}

// When a CV set is current, migration moves the changed values into it and clears the records'
// Aktiv flags; CV 1 is not stored in the set.
TEST_F(CvRules, MigrationIntoACvSetTakesTheChangedValues) {
  set(201);
  make_current(201);
  rec(300).Wert = 44;
  rec(300).Aktiv = true;
  rec(1).Wert = 3;
  Migrate_old_Project();
  EXPECT_EQ(set(201).CVWert(300), 44);
  EXPECT_FALSE(set(201).exists(1));
  EXPECT_FALSE(rec(300).Aktiv);
}

// Three sets are built; only the entries for set 1 and set 201 are checked.
TEST_F(CvRules, CvSetsOfTheProjectOnTr) {
  load_table(true);
  set(1).FTasten.set_Sample(1, 5);
  add_sample(5, 1, 5);
  set(1).set_Soundabl063(0);
  set(201);
  make_current(1);
  cls_Sets_Coll sets;
  sets.Add_CVSets(project().CVC, project().Loksets);
  ASSERT_EQ(sets.Count(), 3);
  // The CV number is PageNr*256 + CVNr + 1, so page 2, entry 0 gives 513.
  auto holds = [](const cls_CV_Set& s, Long n) -> std::optional<Integer> {
    for (const auto& page : s)
      for (const auto& e : *page)
        if (page->PageNr * 256 + e->CVNr + 1 == n) return e->CVWert;
    return std::nullopt;
  };
  std::vector<std::shared_ptr<cls_CV_Set>> all(sets.begin(), sets.end());
  const cls_CV_Set& set1 = *all[1];
  const cls_CV_Set& set201 = *all[2];
  EXPECT_EQ(set1.Name, "Set1");
  EXPECT_EQ(holds(set1, 513), 5);
  EXPECT_TRUE(holds(set1, 768).has_value());
  EXPECT_EQ(set201.Name, "Set201");
  // Set 201 holds none of the element CVs, meaning none whose kind is nonzero.
  for (const auto& x : project().CVC)
    if (x->CVBereich != 0) { EXPECT_FALSE(holds(set201, x->Num()).has_value()) << x->Num(); }
}

}  // namespace
