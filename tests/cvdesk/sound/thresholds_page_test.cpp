// The speed-threshold page: the set selector, rows made on need, the cascade of a moved row, the
// single fixed row, the scales and the step scroll bar.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>

#include "common/platform/twips.h"
#include "cvdesk/sound/thresholds.h"
#include "cvdesk/sound/windows/band_slider.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

// Eight steam sets and four diesel sets count as used, so the selector offsets in the tests name
// sets that exist.
class ThresholdsTest : public SoundPagesTest {
 protected:
  void SetUp() override {
    SoundPagesTest::SetUp();
    open_pages();
    Akt_Project().FlashH.Dampfsets_used_cnt = 8;
    Akt_Project().FlashH.Dieselsets_used_cnt = 4;
  }
  // Loco set 1 plays steam set s.
  void steam(int s) {
    current_loco(1);
    // Steam sets are stored as Soundablauf s + 1 and diesel sets as 101 + d, with s and d counted
    // from 0.
    Akt_Lokset().Soundablauf = static_cast<Integer>(s + 1);
  }
  // Loco set 101 plays diesel set d.
  void diesel(int d) {
    current_loco(101);
    Akt_Lokset().Soundablauf = static_cast<Integer>(101 + d);
  }
  // Only the first t.size() thresholds are overwritten; later ones keep what they held.
  static void steam_set(int s, int steps, std::vector<Integer> t) {
    auto& r = Akt_Project().DampfSet_Rec[static_cast<std::size_t>(s)];
    r.AnzStufen = static_cast<Integer>(steps);
    for (std::size_t i = 0; i < t.size(); ++i) r.Schwelle[i] = t[i];
  }
  static void diesel_set(int d, int steps, std::vector<Integer> t) {
    auto& r = Akt_Project().DieselSet_Rec[static_cast<std::size_t>(d)];
    r.AnzStufen = static_cast<Integer>(steps);
    for (std::size_t i = 0; i < t.size(); ++i) r.Schwelle[i] = t[i];
  }
  Band_Slider* slider(bool is_diesel, int i) const {
    return el<Band_Slider>(is_diesel ? "Sli_Di_Schwell" : "Sli_Da_Schwell", i);
  }
  QLineEdit* text(bool is_diesel, int i) const { return el<QLineEdit>(is_diesel ? "txt_Di_Schwell" : "txt_Da_Schwell", i); }
  // The rows shown, counted from row 0 while their sliders are not hidden.
  int shown_rows(bool is_diesel) const {
    int n = 0;
    while (n < 20) {
      auto* s = control<Band_Slider>(QString("%1(%2)").arg(is_diesel ? "Sli_Di_Schwell" : "Sli_Da_Schwell").arg(n).toUtf8().constData());
      if (!s || s->isHidden()) break;
      ++n;
    }
    return n;
  }
  QComboBox* selector() const { return control<QComboBox>("Com_Soundablauf"); }
  QGroupBox* frame(bool is_diesel) const { return control<QGroupBox>(is_diesel ? "FrameDiesel" : "FrameDampf"); }
};

TEST(ThresholdTexts, SteamRowsShowMillisecondsAndScales) {
  // Steam texts fall as the threshold rises: 0 shows 892, each step about 3 less, 254 shows 4 and
  // 255 shows 0. Diesel rows show the raw value.
  const std::pair<int, const char*> rows[] = {{0, "892"}, {1, "889"}, {2, "886"}, {254, "4"}, {255, "0"}};
  for (const auto& [t, text] : rows) EXPECT_EQ(thresholds::Row_Text(false, static_cast<Integer>(t)), text) << t;
  EXPECT_EQ(thresholds::Row_Text(true, 180), "180");
  EXPECT_EQ(thresholds::Steam_Scale(0), "890");
  EXPECT_EQ(thresholds::Steam_Scale(1), "834");
  EXPECT_EQ(thresholds::Steam_Scale(15), "55");
  EXPECT_EQ(thresholds::Steam_Scale(16), "0");
  EXPECT_EQ(thresholds::Diesel_Value_Scale(0), "1");
  EXPECT_EQ(thresholds::Diesel_Value_Scale(3), "48");
  EXPECT_EQ(thresholds::Diesel_Value_Scale(16), "255");
  EXPECT_EQ(thresholds::Diesel_Speed_Scale(3), "24");
  EXPECT_EQ(thresholds::Diesel_Speed_Scale(16), "126");
}

TEST_F(ThresholdsTest, SelectorFollowsSetSwitching) {
  steam(0);
  steam_set(0, 3, {10, 20, 30, 40});
  put(345, 0);
  tab(5);
  // With CV 345 at 0 there is no set switching: the selector is hidden and holds one line, and the
  // frame starts at 720 twips.
  EXPECT_TRUE(selector()->isHidden());
  EXPECT_TRUE(control<QLabel>("Lab_Setumschaltung")->isHidden());
  EXPECT_EQ(lines(selector()), QStringList{QString::fromStdString(Txt(456))});
  EXPECT_EQ(w->Thresholds_Top, 720);
  EXPECT_EQ(Akt_Project().SoundAblOffset, 0);
  EXPECT_EQ(frame(false)->y(), twips::to_px(720));
  // With switching on, the selector holds CV 835 + 1 lines, but never fewer than 2: 0 and 1 both
  // give 2 lines, and 4 gives 5. The top moves down 360 twips to 1080.
  for (const auto& [cv835, items] : {std::pair{0, 2}, {1, 2}, {4, 5}}) {
    put(345, 1);
    put(835, static_cast<Integer>(cv835));
    tab(5);
    EXPECT_FALSE(selector()->isHidden());
    EXPECT_EQ(selector()->count(), items) << cv835;
    EXPECT_EQ(w->Thresholds_Top, 1080);
  }
  EXPECT_EQ(selector()->itemText(4).toStdString(), Txt(457) + " + 4");
}

TEST_F(ThresholdsTest, AnOffsetShowsAFollowingSet) {
  steam(5);
  steam_set(7, 2, {1, 2, 3});
  steam_set(5, 5, {1, 2, 3, 4, 5, 6});
  put(345, 1);
  put(835, 4);
  tab(5);
  // Steam set 5 has 5 steps and shows 6 rows, one per step plus the closing row.
  EXPECT_EQ(shown_rows(false), 6);
  selector()->setCurrentIndex(2);
  // Counted from 0 across both kinds, the set in play is the loco set's own set plus the offset:
  // steam 5 + 2 = 7. Set 7 then shows its 2 steps + 1 rows.
  EXPECT_EQ(Akt_Project().AktSoundablauf(), 7);
  EXPECT_EQ(shown_rows(false), 3);
  EXPECT_EQ(w->SSTab1().tabText(5), "Dampf-Schwellen");

  // Steam 31 + 1 is diesel set 0; diesel 31 + 1 names no set: a single fixed row.
  diesel_set(0, 3, {50, 100, 150});
  steam(31);
  tab(5);
  selector()->setCurrentIndex(1);
  EXPECT_EQ(w->SSTab1().tabText(5), "Diesel-Schwellen");
  EXPECT_TRUE(frame(false)->isHidden());
  EXPECT_EQ(shown_rows(true), 3);
  diesel(31);
  tab(5);
  unmark();
  selector()->setCurrentIndex(1);
  // Diesel 31 is number 63 in this count, and plus 1 gives 64, which is no set. The single fixed
  // row is shown and nothing is written.
  EXPECT_EQ(Akt_Project().AktSoundablauf(), 64);
  EXPECT_EQ(shown_rows(true), 1);
  EXPECT_EQ(slider(true, 0)->value(), 255);
  EXPECT_FALSE(modified());
  // Refilling the selector starts from the loco set's own set again.
  tab(5);
  EXPECT_EQ(Akt_Project().SoundAblOffset, 0);
}

TEST_F(ThresholdsTest, SteamRowsWithTheirClosingRow) {
  steam(2);
  steam_set(2, 3, {0, 1, 2, 254});
  unmark();
  tab(5);
  EXPECT_EQ(shown_rows(false), 4);
  // The closing row is labelled F4. Its box is disabled and its slider takes no focus, so it
  // cannot be edited.
  EXPECT_EQ(el<QLabel>("Lab_Da_Stufe", 3)->text(), "F4");
  const char* texts[] = {"892", "889", "886", "4"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(false, i)->text(), texts[i]) << i;
  EXPECT_FALSE(text(false, 3)->isEnabled());
  EXPECT_EQ(slider(false, 3)->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(text(false, 2)->isEnabled());
  // A band runs from the row above's threshold for the difference: row 2 starts at 1 and is 2 - 1
  // = 1 long.
  EXPECT_EQ(slider(false, 2)->SelStart(), 1);
  EXPECT_EQ(slider(false, 2)->SelLength(), 1);
  EXPECT_FALSE(modified());
  // The scale lies under the last row.
  auto* scale = el<QLabel>("Lab_FS_Da", 16);
  EXPECT_EQ(scale->text(), "0");
  // The scale is placed 600 twips below the last shown row's slider.
  EXPECT_EQ(scale->y(), slider(false, 3)->y() + twips::to_px(600));
}

TEST_F(ThresholdsTest, AStepCountOfZeroShowsASingleFixedRow) {
  steam(1);
  steam_set(1, 0, {77});
  unmark();
  tab(5);
  EXPECT_EQ(shown_rows(false), 1);
  EXPECT_TRUE(text(false, 0)->isHidden());
  // With 0 steps the only row shows 255 with a band from 1 to 255. The box is hidden, and the
  // stored 77 is neither read nor written.
  EXPECT_EQ(slider(false, 0)->value(), 255);
  EXPECT_EQ(slider(false, 0)->SelStart(), 1);
  EXPECT_EQ(slider(false, 0)->SelLength(), 254);
  EXPECT_EQ(Akt_Project().DampfSet_Rec[1].Schwelle[0], 77);
  EXPECT_FALSE(modified());
}

TEST_F(ThresholdsTest, AMovedDieselRowPushesAndPullsItsNeighbours) {
  diesel(1);
  diesel_set(1, 4, {50, 100, 150, 180});
  tab(5);
  // Row 0's band starts at 1 and is as long as its threshold, 50. Row 1's band starts at 50 and is
  // 100 - 50 = 50 long.
  EXPECT_EQ(slider(true, 0)->SelStart(), 1);
  EXPECT_EQ(slider(true, 0)->SelLength(), 50);
  EXPECT_EQ(slider(true, 1)->SelStart(), 50);
  EXPECT_EQ(slider(true, 1)->SelLength(), 50);
  unmark();
  // Moving row 1 up to 200 pushes rows 2 and 3 up to 200 as well, keeping the thresholds rising.
  // Row 0, below it, is untouched.
  slider(true, 1)->setValue(200);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(slider(true, i)->value(), 200) << i;
    EXPECT_EQ(Akt_Project().DieselSet_Rec[1].Schwelle[static_cast<std::size_t>(i)], 200) << i;
    EXPECT_EQ(text(true, i)->text(), "200") << i;
  }
  EXPECT_EQ(slider(true, 0)->value(), 50);
  EXPECT_TRUE(modified());

  diesel_set(1, 4, {50, 100, 150, 180});
  tab(5);
  // Moving row 2 down to 90 pulls row 1 down with it. Row 3 at 180 is still above and stays, and
  // its band now starts at 90 and is 90 long.
  slider(true, 2)->setValue(90);
  EXPECT_EQ(slider(true, 1)->value(), 90);
  EXPECT_EQ(slider(true, 0)->value(), 50);
  EXPECT_EQ(slider(true, 3)->value(), 180);
  const auto& t = Akt_Project().DieselSet_Rec[1].Schwelle;
  EXPECT_EQ(std::vector<Integer>(t.begin(), t.begin() + 4), (std::vector<Integer>{50, 90, 90, 180}));
  EXPECT_EQ(slider(true, 2)->SelStart(), 90);
  EXPECT_EQ(slider(true, 3)->SelStart(), 90);
  EXPECT_EQ(slider(true, 3)->SelLength(), 90);
}

TEST_F(ThresholdsTest, HiddenRowsOfALongerSetStillTakePartInThePush) {
  diesel(0);
  diesel_set(0, 6, {10, 20, 30, 40, 50, 60});
  diesel_set(1, 3, {10, 20, 30});
  tab(5);
  EXPECT_EQ(shown_rows(true), 6);
  Akt_Lokset().Soundablauf = 102;
  tab(5);
  ASSERT_EQ(shown_rows(true), 3);
  // Rows 3 to 5 are hidden but still hold set 0's 40, 50 and 60. The push raises 40 and 50 to 55
  // and leaves 60. Set 1 then stores all three pushed values, while its sixth threshold keeps its
  // own 0.
  slider(true, 2)->setValue(55);
  EXPECT_TRUE(slider(true, 3)->isHidden());
  EXPECT_EQ(slider(true, 3)->value(), 55);
  EXPECT_EQ(slider(true, 4)->value(), 55);
  EXPECT_EQ(slider(true, 5)->value(), 60);
  const auto& t = Akt_Project().DieselSet_Rec[1].Schwelle;
  EXPECT_EQ(std::vector<Integer>(t.begin(), t.begin() + 6), (std::vector<Integer>{10, 20, 55, 55, 55, 0}));
}

TEST_F(ThresholdsTest, ManyStepsShowTwentyRowsAndTheScrollBarMovesTheFrame) {
  steam(0);
  steam_set(0, 25, {});
  diesel_set(2, 40, {});
  tab(5);
  // 25 steps are capped at 20 shown rows.
  EXPECT_EQ(shown_rows(false), 20);
  auto* bar = control<QScrollBar>("VScr_Stufen");
  bar->setValue(10);
  // Scroll value 10 lifts the frame by 260 twips, from 720 to 460.
  EXPECT_EQ(frame(false)->y(), twips::to_px(720 - 260));
  diesel(2);
  tab(5);
  EXPECT_EQ(shown_rows(true), 20);
  // The diesel speed scale ends at 126, the same text as Diesel_Speed_Scale(16).
  EXPECT_EQ(el<QLabel>("Lab_FS", 16)->text(), "126");
}

TEST_F(ThresholdsTest, ACvSetLeavesThePageAsItWas) {
  steam(0);
  steam_set(0, 2, {1, 2, 3});
  tab(5);
  current_loco(201);
  tab(5);
  // Loco set 201 gives an empty selector, and the rows already shown stay as they were.
  EXPECT_EQ(selector()->count(), 0);
  EXPECT_EQ(shown_rows(false), 3);
}

}  // namespace
