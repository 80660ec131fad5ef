// The function-sound page: rows in key order, the sample, volume and flag controls and their CVs,
// and a fill that writes nothing.
#include <gtest/gtest.h>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

// Fixture for page 1, the function-sound rows. el<T>(name, r) finds a control of row r by name.
class FunctionSoundsTest : public SoundPagesTest {
 protected:
  void SetUp() override {
    SoundPagesTest::SetUp();
    open_pages();
    add_kinds();
  }
  QComboBox* sample(int r) const { return el<QComboBox>("Combo_F", r); }
  QComboBox* volume(int r) const { return el<QComboBox>("Combo_L", r); }
  QCheckBox* box(const char* name, int r) const { return el<QCheckBox>(name, r); }
};

// Rows 0 to 18 hold F1 to F19, row 19 holds F0, and rows 20 to 28 hold F20 to F28. Placement goes
// by key: row 19 sits at 540 twips, row 0 (F1) at 900, and row 20 (F20) at 540 + 360 * 20.
TEST_F(FunctionSoundsTest, RowsStandInKeyOrderWithF0OnTop) {
  tab(1);
  for (int r = 0; r < 29; ++r) {
    const int key = r == 19 ? 0 : r < 19 ? r + 1 : r;
    const int place = key;  // F0 first, then F1..F28
    EXPECT_EQ(el<QLabel>("Label3", r)->text(), QString("F%1").arg(key));
    EXPECT_EQ(sample(r)->y(), twips::to_px(540 + 360 * place)) << r;
    EXPECT_EQ(volume(r)->y(), sample(r)->y()) << r;
  }
}

TEST_F(FunctionSoundsTest, EachRowWritesItsOwnKeysCvs) {
  tab(1);
  struct Case {
    int row;
    Long base;
  } cases[] = {{19, 570}, {18, 567}, {20, 673}, {0, 513}, {28, 697}};
  for (const auto& c : cases) {
    // Index 0 is the dash, so index 1 is the first sample of the list.
    sample(c.row)->setCurrentIndex(1);  // the first sample of the list
    EXPECT_EQ(cv(c.base), w->SampleList.ID[0]) << c.row;
    volume(c.row)->setCurrentIndex(3);
    EXPECT_EQ(cv(c.base + 1), 91) << c.row;
    box("chk_loop", c.row)->setChecked(true);
    EXPECT_EQ(cv(c.base + 2) & 8, 8) << c.row;
  }
}

TEST_F(FunctionSoundsTest, VolumeLinesWriteTheVolumeTable) {
  tab(1);
  // The volume line maps to a CV value (3 to 91, 9 to 11, 1 to 181, 0 to 0), while the table keeps
  // the line index itself.
  for (const auto& [line, value] : {std::pair{3, 91}, {9, 11}, {1, 181}, {0, 0}}) {
    volume(2)->setCurrentIndex(line);
    EXPECT_EQ(cv(520), value) << line;  // row 2 is F3: CVs 519 to 521
    EXPECT_EQ(Tasten_Sound_Tab()[2].Lautst, line);
  }
}

TEST_F(FunctionSoundsTest, TickingRwUnticksVwAndKeepsTheOtherBits) {
  // CV 572 is F0's flags, 570 + 2.
  put(572, 0x80 | 0x07 | 0x10);  // F0: bits 0, 1, 2, 7 and forward only
  tab(1);
  ASSERT_TRUE(box("chk_vw", 19)->isChecked());
  unmark();
  // Ticking RW swaps 0x10 for 0x20, and "short" adds and removes 0x40. 0x80 and 0x07 stay through
  // every change.
  box("chk_rw", 19)->setChecked(true);
  EXPECT_FALSE(box("chk_vw", 19)->isChecked());
  EXPECT_EQ(cv(572), 0x80 | 0x07 | 0x20);
  EXPECT_EQ(Tasten_Sound_Tab()[19].VW, 0);
  EXPECT_EQ(Tasten_Sound_Tab()[19].RW, 1);
  box("chk_short", 19)->setChecked(true);
  EXPECT_EQ(cv(572), 0x80 | 0x40 | 0x07 | 0x20);
  box("chk_short", 19)->setChecked(false);
  EXPECT_EQ(cv(572), 0x80 | 0x07 | 0x20);
}

TEST_F(FunctionSoundsTest, AMissingSampleShowsADashAndKeepsItsCvs) {
  // Sample CV 513 names no listed sample, so F1's row shows the dash and its table entry is zero,
  // yet CVs 513 and 514 are not rewritten. The list is one longer than the samples because of the
  // dash, and choosing the dash writes 0.
  put(513, 77);
  put(514, 91);
  put(516, 4);  // F2 plays sample 4
  tab(1);
  EXPECT_EQ(sample(0)->currentIndex(), 0);
  EXPECT_EQ(sample(0)->currentText(), "-");
  EXPECT_EQ(Tasten_Sound_Tab()[0].Sample, 0);
  EXPECT_EQ(Tasten_Sound_Tab()[0].Lautst, 0);
  EXPECT_EQ(cv(513), 77);
  EXPECT_EQ(cv(514), 91);
  EXPECT_EQ(sample(1)->currentText(), "Fahrt (4)");
  EXPECT_EQ(lines(sample(1)).size(), w->SampleList.Count + 1);
  sample(1)->setCurrentIndex(0);
  EXPECT_EQ(cv(516), 0);
}

TEST_F(FunctionSoundsTest, FillingThePageWritesNothing) {
  // F2's three CVs are set for loco 2. The snapshot comparison shows that filling the page writes
  // none of them back, and the lock and busy flag are down again afterwards.
  put(516, 4);
  put(517, 64);
  put(518, 0x58);
  current_loco(2);
  unmark();
  const Snapshot before = snapshot();
  tab(1);
  EXPECT_EQ(volume(1)->currentIndex(), 4);
  EXPECT_TRUE(box("chk_loop", 1)->isChecked());
  EXPECT_TRUE(box("chk_vw", 1)->isChecked());
  EXPECT_TRUE(box("chk_short", 1)->isChecked());
  w->hooks.Update_Func();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(common_ctx().Event_Lock, 0);
  EXPECT_FALSE(c().Page_Update_Busy);
}

TEST_F(FunctionSoundsTest, UpdateFuncRaisesTheLockAndTheLoadingFlag) {
  tab(1);
  long lock = -1;
  bool busy = false;
  // The fill ticks boxes while it runs; a watcher sees both flags up.
  QObject::connect(box("chk_loop", 5), &QCheckBox::toggled, [&] {
    lock = common_ctx().Event_Lock;
    busy = c().Page_Update_Busy;
  });
  put(530, 8);  // F6 (row 5) loops
  Fill_Tasten_Sound_Tab();
  w->hooks.Update_Func();
  EXPECT_GT(lock, 0);
  EXPECT_TRUE(busy);
}

TEST_F(FunctionSoundsTest, ScrollBarsMoveTheRows) {
  tab(1);
  auto* v3 = control<QScrollBar>("VScroll3");
  auto* v1 = control<QScrollBar>("VScroll1");
  QWidget* rows = control<QWidget>("pic_func");
  // The expected offsets are read in twips after each scroll bar moves.
  v3->setValue(10);
  EXPECT_EQ(rows->y(), twips::to_px(-360 - 270));
  v1->setValue(20);
  EXPECT_EQ(rows->y(), twips::to_px(-400 - 540));
}

}  // namespace
