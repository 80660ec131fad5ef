// The decoder model table, the loco-set menu model and the undo of CV changes.

#include <gtest/gtest.h>

#include <set>

#include "common/cv/Lokset_Menu.h"
#include "common/cv/cls_undo_coll.h"
#include "common/cv/mod_decodertypen.h"
#include "common/project/Module_ksq.h"
#include "tests/common/cv/cv_test_support.h"

using cvtest::CvTest;

// DecoderTypeInfo returns the type's name and, as a side effect, overwrites Max_CV,
// Decoder_Variante, Decodertyp_Flag and Decoderfamilie in the context. Ids without a name of their
// own get the generic name of their line, and -1 and 255 fall into the Q line.
TEST_F(CvTest, DecoderTypeInfoRows) {
  const std::string TR = Generic_Decoder_Name('R'), TL = Generic_Decoder_Name('L'), TQ = Generic_Decoder_Name('Q');
  struct Case {
    Integer id;
    Long max_cv;
    Integer variante;
    bool flag;
    Long familie;
    std::string generic;  // empty: a name of its own
  } cases[] = {
      {7, 1024, 2, true, 3, ""},    {40, 1024, 2, true, 3, TR},   {100, 1024, 2, false, 4, TL},
      {171, 256, 13, false, 5, ""}, {208, 1024, 1, true, 2, ""},  {255, 1024, 2, true, 2, TQ},
      {-1, 1024, 2, true, 2, TQ},   {248, 1024, 21, false, 6, ""}, {239, 1024, 2, true, 2, TQ},
  };
  auto& c = common_ctx();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    const std::string name = DecoderTypeInfo(k.id);
    EXPECT_EQ(c.Max_CV, k.max_cv);
    EXPECT_EQ(c.Decoder_Variante, k.variante);
    EXPECT_EQ(c.Decodertyp_Flag, k.flag);
    EXPECT_EQ(c.Decoderfamilie, k.familie);
    if (k.generic.empty()) {
      EXPECT_NE(name, TR);
      EXPECT_NE(name, TL);
      EXPECT_NE(name, TQ);
    } else {
      EXPECT_EQ(name, k.generic);
    }
  }
  // The fields are replaced on every call: 7 sets the flag and 171 clears it again.
  DecoderTypeInfo(7);
  DecoderTypeInfo(171);
  EXPECT_FALSE(c.Decodertyp_Flag);
}

// Across 0..254 every row carries either a name of its own or the generic name of its range: R up
// to 63, L up to 127 and Q above. 121 ids have their own names but only 97 of those names are
// distinct, so some ids share a name.
TEST(DecoderTypes, OwnNamesAndGenericRanges) {
  const std::set<std::string> generic = {Generic_Decoder_Name('R'), Generic_Decoder_Name('L'), Generic_Decoder_Name('Q')};
  std::set<std::string> own;
  int own_ids = 0;
  for (Integer id = 0; id <= 254; ++id) {
    const Decoder_Type_Row& r = Decoder_Type_Row_of(id);
    if (generic.count(r.Name)) {
      const char line = id <= 63 ? 'R' : id <= 127 ? 'L' : 'Q';
      EXPECT_EQ(std::string(r.Name), Generic_Decoder_Name(line)) << id;
    } else {
      ++own_ids;
      own.insert(r.Name);
    }
  }
  EXPECT_EQ(own_ids, 121);
  EXPECT_EQ(own.size(), 97u);
}

// With no loco sets the menu has a single "---" entry, and selecting it leaves no set current.
TEST_F(CvTest, LocoSetMenuEntries) {
  auto& c = common_ctx();
  Update_Lokset_Menu();
  ASSERT_EQ(c.mnu_Loks.size(), 1u);
  EXPECT_EQ(c.mnu_Loks[0].Caption, "---");
  Select_Lokset_Menu(0);  // no loco sets: nothing
  EXPECT_EQ(Akt(), nullptr);

  for (Integer n : {1, 7, 101, 2, 3}) P().Loksets.Get_Obj(n);
  P().Loksets.Item("7")->set_Name("Tender");
  Akt() = P().Loksets.Item("7");
  // Entries are in set-number order 1, 2, 3, 7, 101, so the renamed set 7 sits at position 3. Only
  // the current set's entry is checked, and Event_Lock is back at 0 when the update returns.
  Update_Lokset_Menu();
  ASSERT_EQ(c.mnu_Loks.size(), 5u);
  EXPECT_EQ(c.mnu_Loks[3].Caption, "Tender");
  EXPECT_EQ(c.mnu_Loks[4].Caption, "Diesel/Elok 101");
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(c.mnu_Loks[i].Checked, i == 3);
  EXPECT_EQ(c.Event_Lock, 0);

  // Only 1 and 101 remain, and the current set 7 is no longer among them.
  for (Integer n : {2, 3, 7}) P().Loksets.Remove_Setnummer(n);
  Update_Lokset_Menu();  // the current set left the collection: no entry checked
  ASSERT_EQ(c.mnu_Loks.size(), 2u);
  EXPECT_FALSE(c.mnu_Loks[0].Checked || c.mnu_Loks[1].Checked);
  Akt() = nullptr;
  Update_Lokset_Menu();
  EXPECT_FALSE(c.mnu_Loks[0].Checked || c.mnu_Loks[1].Checked);
  // An index past the last entry throws and leaves the current set unchanged.
  EXPECT_THROW(Select_Lokset_Menu(2), std::out_of_range);
  EXPECT_EQ(Akt(), nullptr);
}

// Choosing the CV set 201 puts CVListMode back to 0 before the list is redrawn, hides the
// loco-specific controls and leaves the menu checks alone. The two redraws are one from the option
// click and one from the selection.
TEST_F(CvTest, SelectingACvSetLeavesTheLocoSpecificView) {
  auto& c = common_ctx();
  for (Integer n : {1, 201}) P().Loksets.Get_Obj(n);
  int redraws = 0;
  Long mode_seen = -1;
  c.CV_List_Redraw_Listeners.push_back([&] {
    ++redraws;
    mode_seen = c.CVListMode;
  });
  Akt() = P().Loksets.Item(1);
  Update_Lokset_Menu();
  opt_alle_cvs_Click(2);
  EXPECT_EQ(c.CVListMode, 2);
  Select_Lokset_Menu(1);
  EXPECT_EQ(Akt()->Setnummer, 201);
  EXPECT_EQ(c.CVListMode, 0);
  EXPECT_EQ(mode_seen, 0);
  EXPECT_EQ(redraws, 2);
  EXPECT_FALSE(c.chk_Lokspez_Visible);
  EXPECT_FALSE(c.opt_alle_cvs_2_Visible);
  EXPECT_FALSE(c.mnu_Loks[0].Checked || c.mnu_Loks[1].Checked) << "checked again only by Update_Lokset_Menu";
  Update_Lokset_Menu();
  EXPECT_TRUE(c.mnu_Loks[1].Checked);
  // Choosing loco set 1 again shows both controls, while the list mode stays 0.
  Select_Lokset_Menu(0);
  EXPECT_TRUE(c.chk_Lokspez_Visible);
  EXPECT_TRUE(c.opt_alle_cvs_2_Visible);
  EXPECT_EQ(c.CVListMode, 0);
  // While Event_Lock is raised the option handler changes no mode.
  ++c.Event_Lock;
  opt_alle_cvs_Click(1);
  EXPECT_EQ(c.CVListMode, 0);
  --c.Event_Lock;
}

// Gives each test a table with CV 5 (reset 0), CV 8 (13) and CV 3 (2), makes set 1 current and
// records the number of every CV the change listener reports.
class UndoTest : public CvTest {
 protected:
  void SetUp() override {
    CvTest::SetUp();
    use_line_without_files(false, {{5, 0}, {8, 13}, {3, 2}});
    make_current(1);
    common_ctx().CV_Changed_Listeners.push_back([this](cls_CV& cv) { changed.push_back(cv.Num()); });
  }
  std::vector<Long> changed;
};

// The writes 1, 12 and 123 merge into one record that keeps the first old value 0 and the latest
// value 123. Each write still notifies, and 5 after 123 opens a second record, which makes four
// notifications and two records.
TEST_F(UndoTest, TypingDigitsIsOneStep) {
  for (Integer v : {1, 12, 123}) SetCVWithUndo(5, v, false);
  auto& u = Undo_Coll();
  ASSERT_EQ(u.Count(), 1);
  EXPECT_EQ(u.Item(1)->CV_Change_Wert(), 0);
  EXPECT_EQ(u.Item(1)->CV_Wert_New(), 123);
  SetCVWithUndo(5, 5, false);
  EXPECT_EQ(u.Count(), 2);
  EXPECT_EQ(changed, (std::vector<Long>{5, 5, 5, 5}));
  EXPECT_TRUE(common_ctx().Project_Modified);
  // Undo takes the newest record first: 5 goes back to 123, then 123 goes back to 0. On an empty
  // collection it does nothing.
  u.Undo();
  EXPECT_EQ(P().CVC.Wert(5), 123);
  u.Undo();
  EXPECT_EQ(P().CVC.Wert(5), 0);
  EXPECT_EQ(u.Count(), 0);
  u.Undo();  // empty: nothing
  EXPECT_EQ(P().CVC.Wert(5), 0);
}

// None of these records an undo step, notifies or marks the project: 20 asked for CV 8 leaves it
// at 13, 0 is already in CV 5, and CV 99 is not in the table.
TEST_F(UndoTest, NoOpsRecordNothing) {
  struct Case {
    Long n;
    Integer v;
  } cases[] = {{8, 20}, {5, 0}, {99, 1}};
  for (const Case& c : cases) SetCVWithUndo(c.n, c.v, false);
  EXPECT_EQ(Undo_Coll().Count(), 0);
  EXPECT_TRUE(changed.empty());
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_EQ(P().CVC.Wert(8), 13);
}

// The two writes make two records, 2 to 5 and 5 to 7. The direct set_Wert notifies nobody, so the
// listener still holds two entries.
TEST_F(UndoTest, UndoOfAValueAlreadyBackOnlyDropsTheRecord) {
  SetCVWithUndo(3, 5, false);
  SetCVWithUndo(3, 7, false);
  P().CVC.set_Wert(3, 5);
  auto& u = Undo_Coll();
  // Because CV 3 already holds the record's old value, this undo only drops the record and sends
  // no notification; the next undo restores 2.
  u.Undo();  // CV 3 already holds 5
  EXPECT_EQ(u.Count(), 1);
  EXPECT_EQ(changed.size(), 2u);
  u.Undo();
  EXPECT_EQ(P().CVC.Wert(3), 2);
  EXPECT_EQ(u.Count(), 0);
}

// Set_Modified calls the caption hook only when the flag actually changes: true to true gives no
// call, true to false gives one, and false to false gives none.
TEST_F(CvTest, SetModifiedRefreshesCaptionOnlyOnChange) {
  int captions = 0;
  Set_Modified(true);  // no hook yet: nothing to call
  common_ctx().Update_Caption_Hook = [&] { ++captions; };
  Set_Modified(true);
  EXPECT_EQ(captions, 0);
  Set_Modified(false);
  Set_Modified(false);
  EXPECT_EQ(captions, 1);
  EXPECT_FALSE(common_ctx().Project_Modified);
}
