// Loco sets: ordering, default names, number hand-out, conversions and the save/restore slot.

#include <gtest/gtest.h>

#include "tests/common/cv/cv_test_support.h"

using cvtest::CvTest;

// Sets made in the order 101, 1, 32 must come back sorted by Setnummer, and Index must follow that
// order from 1, so Item(i) by position and Index always agree after every insert or removal.
TEST_F(CvTest, LocoSetsKeepAscendingOrder) {
  auto& sets = P().Loksets;
  // Get_Obj creates the set when the number is not yet present; the three calls leave three sets.
  for (Integer n : {101, 1, 32}) sets.Get_Obj(n);
  std::vector<Integer> order;
  for (auto& s : sets) order.push_back(s->Setnummer);
  EXPECT_EQ(order, (std::vector<Integer>{1, 32, 101}));
  for (Long i = 1; i <= 3; ++i) EXPECT_EQ(sets.Item(i)->Index, i);
  // Settyp follows the number: 101 gives type 1 and 40 gives type 2, which matches the default
  // names below, where 33 already reads as a CV set.
  EXPECT_EQ(sets.Item("101")->Settyp, 1);
  EXPECT_EQ(sets.Get_Obj(40)->Settyp, 2);
  // Item with a string looks the set up by its number text; a number that is not in the collection
  // throws out_of_range rather than returning null.
  EXPECT_THROW(sets.Item("7"), std::out_of_range);
  sets.AktLokset_Set_First();
  EXPECT_EQ(Akt()->Setnummer, 1);
  // The sets are now 1, 32, 40 and 101; after removing 32 the rest are renumbered, so 101 moves
  // from Index 4 to Index 3.
  sets.Remove_Setnummer(32);
  EXPECT_EQ(sets.Item("101")->Index, 3);
  EXPECT_THROW(sets.Remove_Setnummer(32), std::out_of_range);
}

// The default name is chosen from the number: 7 gives a steam name and 101 a diesel/electric name,
// while 205, 0 and 33 all get the CV-set name with the number attached.
TEST(LocoSet, DefaultNames) {
  std::pair<Integer, const char*> cases[] = {
      {7, "Dampflok 7"}, {101, "Diesel/Elok 101"}, {205, "CV-Set 205"}, {0, "CV-Set 0"}, {33, "CV-Set 33"}};
  for (auto [n, name] : cases) {
    cls_Lokset s;
    s.Setnummer = n;
    EXPECT_EQ(s.Name(), name);
  }
  // A name set with set_Name replaces the default that the number would give.
  cls_Lokset named;
  named.Setnummer = 7;
  named.set_Name("Rangierlok");
  EXPECT_EQ(named.Name(), "Rangierlok");
}

// Get_New_Setnum(type) hands out the lowest free number of that type's range: type 2 starts at
// 201, type 0 fills the gap 3 among 1, 2 and 4, and type 1 starts at 101. It returns 0 once 1 to
// 32 are all taken, and an unknown type throws.
TEST_F(CvTest, NewSetNumbers) {
  auto& sets = P().Loksets;
  EXPECT_EQ(sets.Get_New_Setnum(2), 201);
  for (Integer n : {1, 2, 4}) sets.Get_Obj(n);
  EXPECT_EQ(sets.Get_New_Setnum(0), 3);
  EXPECT_EQ(sets.Get_New_Setnum(1), 101);
  for (Integer n = 1; n <= 32; ++n) sets.Get_Obj(n);
  EXPECT_EQ(sets.Get_New_Setnum(0), 0);
  EXPECT_THROW(sets.Get_New_Setnum(3), std::out_of_range);
}

// change_Setnummer keeps the same object with its name and CV entries and re-sorts it: moving 3 to
// 5 beside 4 puts it at Index 2.
TEST_F(CvTest, ChangeSetNumber) {
  auto& sets = P().Loksets;
  for (Integer n : {3, 4}) sets.Get_Obj(n);
  auto s3 = sets.Item("3");
  s3->set_Name("Alt");
  s3->set_CVWert(520, 9);
  sets.change_Setnummer(3, 5);
  EXPECT_EQ(sets.Item(2), s3);
  EXPECT_EQ(s3->Index, 2);
  EXPECT_EQ(s3->Name(), "Alt");
  EXPECT_EQ(s3->CVWert(520), 9);
  // A number in use is refused and the set stays where it was.
  EXPECT_THROW(sets.change_Setnummer(5, 4), std::invalid_argument);
  EXPECT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.Item("5"), s3);
  EXPECT_EQ(s3->Index, 2);
}

// The current line's table has CV 29 with reset value 6. A set entry that does not exist reads -1,
// and switching an absent entry off creates none.
TEST_F(CvTest, SetEntries) {
  use_line_without_files(true, {{29, 6}});
  cls_Lokset s;
  EXPECT_EQ(s.CVWert(29), -1);
  s.set_CVAktiv(29, false);
  EXPECT_FALSE(s.exists(29));
  s.set_CVAktiv(29, true);  // created with the table's reset value
  EXPECT_EQ(s.CVWert(29), 6);
  s.set_CVWert(29, 7);
  // Switching an entry off keeps its value, so 7 is still read back, and Item still finds the
  // entry by its CV number text.
  s.set_CVAktiv(29, false);
  EXPECT_EQ(s.CVWert(29), 7);
  EXPECT_FALSE(s.CVAktiv(29));
  EXPECT_EQ(s.Item("29")->Wert, 7);
  EXPECT_THROW(s.Item("30"), std::out_of_range);
}

// With Settyp 0 the stored Soundablauf is the index itself and the 0-based index is one less; with
// Settyp 1, 105 gives index 5, 0-based 4 and 4 + 32 = 36 in the 0..63 form. Settyp 2 and the value
// 0 give 0 throughout, and Settyp 0 does not reduce 105.
TEST(LocoSet, SoundSequenceConversions) {
  struct Case {
    Long settyp;
    Integer soundablauf, index, index0, abl063;
  } cases[] = {{0, 5, 5, 4, 4}, {1, 105, 5, 4, 36}, {0, 0, 0, 0, 0}, {2, 5, 0, 0, 0}, {0, 105, 105, 104, 104}};
  for (const Case& c : cases) {
    cls_Lokset s;
    s.Settyp = c.settyp;
    s.Soundablauf = c.soundablauf;
    EXPECT_EQ(s.SoundablIndex(), c.index);
    EXPECT_EQ(s.SoundablIndex0(), c.index0);
    EXPECT_EQ(s.Soundabl063(), c.abl063);
  }
  // set_Soundabl063 takes 0..31 as v + 1 and 32..63 as v - 32 + 101 (40 gives 109, 32 gives 101);
  // 64 and -1 leave the old 50 untouched.
  std::pair<Integer, Integer> writes[] = {{40, 109}, {0, 1}, {31, 32}, {32, 101}, {64, 50}, {-1, 50}};
  for (auto [v, expected] : writes) {
    cls_Lokset s;
    s.Soundablauf = 50;
    s.set_Soundabl063(v);
    EXPECT_EQ(s.Soundablauf, expected) << v;
  }
  // OldSetnummer maps 1..32 to 0..31 and 101..132 to 32..63; a CV set such as 201 gives 0.
  std::pair<Integer, Integer> old_numbers[] = {{1, 0}, {32, 31}, {101, 32}, {132, 63}, {201, 0}};
  for (auto [n, old] : old_numbers) {
    cls_Lokset s;
    s.Setnummer = n;
    EXPECT_EQ(s.OldSetnummer(), old);
  }
}

// The save slot holds one set; restoring with nothing saved changes nothing.
TEST_F(CvTest, SaveAndRestoreCurrentSet) {
  auto& sets = P().Loksets;
  auto a = sets.Get_Obj(1);
  auto b = sets.Get_Obj(2);
  Akt() = b;
  sets.AktLokset_Restore();  // nothing saved: unchanged
  EXPECT_EQ(Akt(), b);
  sets.AktLokset_Save();
  Akt() = nullptr;
  sets.AktLokset_Save();  // none current: the earlier one stays remembered
  Akt() = a;
  // Restore brings back the saved b even though a is current now.
  sets.AktLokset_Restore();
  EXPECT_EQ(Akt(), b);
  EXPECT_EQ(sets.AnzLoks(), 2);
  // AnzLoks stays 2 after Get_Obj(201), so the CV set 201 is not counted.
  sets.Get_Obj(201);
  EXPECT_EQ(sets.AnzLoks(), 2);
}
