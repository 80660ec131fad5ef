// sounddesk's loco set, the collection's creation hook and the loco-set switching.
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/ui/text_table.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

// Fixture with no setup of its own, so each test builds its loco sets on demand through set() and
// Get_Obj.
class Loksets : public sdtest::SounddeskTest {};

TEST_F(Loksets, CollectionCreatesSoundLoksetsOfTheNumbersKind) {
  struct Case { Integer nr; Long typ; };
  // The cases show that only 1..32 give type 0 and only 101..132 give type 1, while 33, 201 and
  // even 0 all fall to type 2.
  for (const Case k : {Case{1, 0}, Case{32, 0}, Case{101, 1}, Case{132, 1}, Case{201, 2}, Case{33, 2}, Case{0, 2}}) {
    auto p = project().Loksets.Get_Obj(k.nr);
    EXPECT_NE(dynamic_cast<sounddesk::cls_Lokset*>(p.get()), nullptr) << k.nr;
    EXPECT_EQ(p->Settyp, k.typ) << k.nr;
  }
  // Seven sets now exist, but AnzLoks reports 4, the count of the type 0 and type 1 sets (1, 32,
  // 101, 132). AnzLoksbyTyp(2) counts 201, 33 and 0, and AnzLoksbyTyp(1) counts 101 and 132.
  EXPECT_EQ(project().Loksets.AnzLoks(), 4);
  EXPECT_EQ(project().Loksets.AnzLoksbyTyp(2), 3);
  EXPECT_EQ(project().Loksets.AnzLoksbyTyp(1), 2);
}

TEST_F(Loksets, OldSetnummer) {
  // Type 1 sets map to n - 69 (132 to 63, 101 to 32), type 0 sets to n - 1 (5 to 4), and a type 2
  // set gives 0.
  EXPECT_EQ(set(132).OldSetnummer(), 63);
  EXPECT_EQ(set(101).OldSetnummer(), 32);
  EXPECT_EQ(set(201).OldSetnummer(), 0);
  EXPECT_EQ(set(5).OldSetnummer(), 4);
}

TEST_F(Loksets, Soundabl063SetsTheScheduleByRange) {
  auto& d = set(101);
  // 40 lies in 32..63, so it becomes schedule type 2 with index 40 - 32 = 8, and the getter
  // rebuilds 40 from that pair.
  d.set_Soundabl063(40);
  EXPECT_EQ(d.Soundablauftyp(), 2);
  EXPECT_EQ(d.Soundablaufindex(), 8);
  EXPECT_EQ(d.Soundabl063(), 40);
  // 64 and -1 are outside 0..63 and are ignored, so the value stays 40.
  d.set_Soundabl063(64);
  EXPECT_EQ(d.Soundabl063(), 40);
  d.set_Soundabl063(-1);
  EXPECT_EQ(d.Soundabl063(), 40);
  // Values below 32 select type 1, and the value itself is the index, so 3 reads back as 3.
  d.set_Soundabl063(3);
  EXPECT_EQ(d.Soundablauftyp(), 1);
  EXPECT_EQ(d.Soundabl063(), 3);
  // On a type 2 set, neither setter changes anything, and both readings stay 0.
  auto& cv = set(201);
  cv.set_Soundabl063(5);
  EXPECT_EQ(cv.Soundabl063(), 0);
  cv.set_Soundablauftyp(1);
  EXPECT_EQ(cv.Soundablauftyp(), 0);
  // An index of 32 is past the 0..31 an index may take within a type, so it raises instead of
  // being ignored.
  EXPECT_THROW(d.set_Soundablaufindex(32), Element_Range_Error);
}

TEST_F(Loksets, CopyOfASteamLoksetCopiesItsSoundSetIntoTheFirstFreeOne) {
  add_sample(3, 1, 10);
  // Steam sets 0 and 1 are marked used, which makes index 2 the first free one the copy can take.
  c().DSets[0].used = -1;
  c().DSets[0].NAME = "Dampf";
  c().DSets[0].STUFEN = 4;
  c().DSets[1].used = -1;
  c().PantoAus[0] = 1;
  c().SpeedLim[0] = 2;
  auto& src = set(1);
  src.set_Name("N");
  // Value 0 ties the source to type 1, index 0, which is steam set 0.
  src.set_Soundabl063(0);
  src.set_CVWert(300, 9);
  // The source's CV 300 is inactive, but the copy's is expected to be active with the value 9.
  src.set_CVAktiv(300, false);
  src.FTasten.set_Sample(4, 3);
  src.HGSchaltwerk.set_HGSchaltwerkNr(2);
  auto& dest = set(2);
  src.Copy_Obj(dest);
  EXPECT_EQ(dest.Name(), "N_Copy");
  EXPECT_EQ(dest.Soundablauftyp(), 1);
  EXPECT_EQ(dest.Soundablaufindex(), 2);
  // The copy claims steam set 2, takes set 0's name with "_Copy" appended and its step count, and
  // moves entry 0 of PantoAus and SpeedLim to entry 2.
  EXPECT_EQ(c().DSets[2].used, -1);
  EXPECT_EQ(c().DSets[2].NAME, "Dampf_Copy");
  EXPECT_EQ(c().DSets[2].STUFEN, 4);
  EXPECT_EQ(c().PantoAus[2], 1);
  EXPECT_EQ(c().SpeedLim[2], 2);
  EXPECT_EQ(dest.CVWert(300), 9);
  EXPECT_TRUE(dest.CVAktiv(300));
  EXPECT_EQ(dest.FTasten.Sample(4), 3);
  EXPECT_EQ(dest.HGSchaltwerk.HGSchaltwerkNr(), 2);
}

TEST_F(Loksets, CopyKeepsTheSoundSetWhenAllAreUsedAndCvSetsCopyNoElements) {
  // With every set of this kind in use, the copy has no free set to take and keeps the source's
  // value, 35.
  for (auto& d : c().DiSets) d.used = -1;
  auto& src = set(101);
  src.set_Soundabl063(35);
  auto& dest = set(102);
  src.Copy_Obj(dest);
  EXPECT_EQ(dest.Soundabl063(), 35);

  add_sample(3, 1, 10);
  auto& cvset = set(201);
  cvset.set_Name("C");
  cvset.FTasten.set_Sample(1, 3);
  cvset.set_CVWert(300, 4);
  auto& cvdest = set(202);
  // A type 2 copy carries the name and the CV values, but not the function key samples, so
  // Sample(1) stays 0.
  cvset.Copy_Obj(cvdest);
  EXPECT_EQ(cvdest.Name(), "C_Copy");
  EXPECT_EQ(cvdest.CVWert(300), 4);
  EXPECT_EQ(cvdest.FTasten.Sample(1), 0);
}

TEST_F(Loksets, ChangeSetnummerMovesTheLoksetToItsPlace) {
  for (Integer n : {3, 5, 10, 20}) set(n);
  // The set renumbered from 5 to 30 moves to the end of the sorted collection.
  project().Loksets.change_Setnummer(5, 30);
  std::vector<Integer> order;
  for (const auto& s : project().Loksets) order.push_back(s->Setnummer);
  EXPECT_EQ(order, (std::vector<Integer>{3, 10, 20, 30}));
  // Item is one-based, and the moved set's Index is renumbered to its new position, 4.
  EXPECT_EQ(project().Loksets.Item(4)->Index, 4);
  EXPECT_NE(dynamic_cast<sounddesk::cls_Lokset*>(project().Loksets.Item(4).get()), nullptr);
}

TEST_F(Loksets, SwitchingToACvSetHidesTheLoksetControls) {
  set(1);
  set(201);
  c().opt_alle_cvs_Value = 2;
  // Set_Akt_Lokset takes a zero-based position, so 1 selects the second set in order, set 201.
  Set_Akt_Lokset(1);
  EXPECT_EQ(c().AktLokset->Setnummer, 201);
  EXPECT_FALSE(c().chk_Lokspez_Visible);
  EXPECT_FALSE(c().opt_alle_cvs_2_Visible);
  // Switching to a type 2 set hides both controls and forces the option from 2 back to 0.
  EXPECT_EQ(c().opt_alle_cvs_Value, 0);
  Set_Akt_Lokset(0);
  EXPECT_TRUE(c().chk_Lokspez_Visible);
  EXPECT_TRUE(c().opt_alle_cvs_2_Visible);
}

TEST_F(Loksets, SetAktLoksetSetsTheScheduleFlagAndRunsItsHooks) {
  set(1).set_Soundabl063(0);
  set(201);
  int dirs = 0, stufen = 0, sets = 0, reset = 0;
  c().Hooks.akt_dirs = [&] { ++dirs; };
  c().Hooks.Akt_Anz_Stufen_Combo = [&] { ++stufen; };
  c().Hooks.refresh_sets = [&] { ++sets; };
  c().Hooks.Reset_Soundset_Listindex = [&] { ++reset; };
  // Set 1 has schedule value 0 and so gets the flag, while the type 2 set at position 1 clears it.
  Set_Akt_Lokset(0);
  EXPECT_TRUE(c().Schedule_Active);
  Set_Akt_Lokset(1);
  EXPECT_FALSE(c().Schedule_Active);
  // Each of the two switches runs all four hooks once, giving 2 x 4 = 8 calls.
  EXPECT_EQ(dirs + stufen + sets + reset, 8);
}

TEST_F(Loksets, WithoutLoksetsSwitchingDoesNothingAndTheMenuShowsDashes) {
  // With an empty collection, the switch returns without setting a current set.
  Set_Akt_Lokset(0);
  EXPECT_EQ(c().AktLokset, nullptr);
  for (Integer n : {1, 2, 3, 4, 5}) set(n);
  // The menu holds one entry per loco set and shrinks as sets are removed.
  Update_Lokset_Menu();
  EXPECT_EQ(c().mnu_Loks.size(), 5u);
  project().Loksets.Remove_Setnummer(2);
  project().Loksets.Remove_Setnummer(4);
  Update_Lokset_Menu();
  EXPECT_EQ(c().mnu_Loks.size(), 3u);
  project().Loksets.Clear();
  Update_Lokset_Menu();
  // An empty collection still leaves a single "---" entry, so the menu is never empty.
  ASSERT_EQ(c().mnu_Loks.size(), 1u);
  EXPECT_EQ(c().mnu_Loks[0].Caption, "---");
}

TEST_F(Loksets, NoCurrentLoksetChecksNoMenuEntry) {
  set(1);
  set(2);
  int shown = 0;
  c().Hooks.Lokset_Menu_Changed = [&] { ++shown; };
  Update_Lokset_Menu();
  // The change hook runs once for each menu update.
  EXPECT_EQ(shown, 1);
  for (const auto& e : c().mnu_Loks) EXPECT_FALSE(e.Checked);
  // Entries follow set order, so making set 2 current checks the second entry only.
  make_current(2);
  Update_Lokset_Menu();
  EXPECT_FALSE(c().mnu_Loks[0].Checked);
  EXPECT_TRUE(c().mnu_Loks[1].Checked);
}

TEST_F(Loksets, GetAktSetIndex) {
  // With no current set, the index is 0.
  EXPECT_EQ(Get_Akt_Set_Index(), 0);
  set(101);
  make_current(101);
  c().Soundset_Listindex = 4;
  // For type 1 set 101, the list index 4 is offset by 32, giving 36.
  EXPECT_EQ(Get_Akt_Set_Index(), 36);
  c().Soundset_Listindex = -1;
  // A list index of -1 (nothing selected) gives 0 instead of 31.
  EXPECT_EQ(Get_Akt_Set_Index(), 0);
  set(1);
  make_current(1);
  c().Soundset_Listindex = 4;
  // For type 0 set 1, the list index is used unchanged.
  EXPECT_EQ(Get_Akt_Set_Index(), 4);
  c().AktLokset.reset();
  EXPECT_EQ(Get_Akt_Set_Index(), 0);
}

TEST_F(Loksets, LoksetsFromTheSetsInUse) {
  c().DSets[0].used = -1;
  c().DSets[0].NAME = "A";
  c().DSets[3].used = -1;
  c().DSets[3].NAME = "B";
  c().DiSets[1].used = -1;
  c().DiSets[1].NAME = "D";
  // The type dialog fails the test if it is called, because sets in use must decide the types
  // alone.
  c().Ask_Settyp = [] () -> Integer { ADD_FAILURE() << "no type dialog expected"; return 0; };
  Create_Loksets_From_Sets();
  std::vector<Integer> order;
  for (const auto& s : project().Loksets) order.push_back(s->Setnummer);
  // Steam set index i gives loco set i + 1 (0 to 1, 3 to 4), and diesel set index i gives 101 + i
  // (1 to 102).
  EXPECT_EQ(order, (std::vector<Integer>{1, 4, 102}));
  EXPECT_EQ(set(4).Name(), "B");
  // Steam set 3 becomes schedule value 3 (type 1, index 3), and diesel set 1 becomes 32 + 1 = 33.
  EXPECT_EQ(set(4).Soundabl063(), 3);
  EXPECT_EQ(set(102).Name(), "D");
  EXPECT_EQ(set(102).Soundabl063(), 33);
}

TEST_F(Loksets, WithoutSetsInUseTheTypeDialogDecides) {
  for (Integer t : {0, 1, 2}) {
    // Each round starts empty and resets the used flags, because the round before marked a set
    // used.
    project().Loksets.Clear();
    c().DSets[0].used = 0;
    c().DiSets[0].used = 0;
    int asked = 0;
    c().Ask_Settyp = [&] { ++asked; return t; };
    Create_Loksets_From_Sets();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(project().Loksets.Count(), 1);
    // The dialog answer picks the first number of its type: 1, 101 or 201.
    const Integer nr = t == 0 ? 1 : t == 1 ? 101 : 201;
    auto& s = set(nr);
    EXPECT_EQ(s.Name(), Txt(375 + t) + " " + std::to_string(nr));
    // Types 0 and 1 map to schedule types 1 and 2, and a type 2 set gets schedule type 0. Only the
    // matching steam or diesel set 0 is marked used.
    EXPECT_EQ(s.Soundablauftyp(), t == 2 ? 0 : t + 1);
    EXPECT_EQ(s.Soundablaufindex(), 0);
    EXPECT_EQ(c().DSets[0].used, t == 0 ? -1 : 0);
    EXPECT_EQ(c().DiSets[0].used, t == 1 ? -1 : 0);
  }
}

TEST_F(Loksets, DefaultNamesInTheCurrentLanguage) {
  c().Sprache = 1;
  EXPECT_EQ(Default_Lokset_Name(1, 101), Txt(376) + " 101");
  // In this language, type 2 gives the literal "CV set" text, and an unknown type 3 gives an empty
  // name.
  EXPECT_EQ(Default_Lokset_Name(2, 201), "CV set 201");
  EXPECT_EQ(Default_Lokset_Name(3, 5), "");
}

}  // namespace
