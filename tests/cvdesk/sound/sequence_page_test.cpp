// The sequence-sound page: rows made once at start, sorted and plain sample lists, volumes, the
// tap-changer set, the random generators' flags and time boxes with their leave checks.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QRegularExpression>

#include "common/platform/twips.h"
#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

// Each test starts on the loaded window with loco set 1 current and the five samples of add_kinds
// in the window's sample list, so the sorted lists have sounds of every kind to order and leave
// out.
class SequencePageTest : public SoundPagesTest {
 protected:
  void SetUp() override {
    SoundPagesTest::SetUp();
    open_pages();
    add_kinds();
  }
  QLineEdit* box(const char* name, int i) const { return el<QLineEdit>(name, i); }
  // The focus-out event goes straight to the box, so its leave check runs without moving real
  // focus.
  static void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w, &out);
  }
};

TEST_F(SequencePageTest, StartUpMakesTheRowsOnce) {
  for (int i = 0; i < 12; ++i) {
    auto* slider = el<QSlider>("Sli_Abl_Vol", i);
    // Only rows 5, 6, 7 and 9 keep their volume slider hidden; every other row shows it.
    EXPECT_EQ(slider->isHidden(), i == 5 || i == 6 || i == 7 || i == 9) << i;
    // Rows are 360 twips apart: row 3 sits 1080 twips below row 0.
    EXPECT_EQ(el<QComboBox>("Combo_Abl", i)->y(), el<QComboBox>("Combo_Abl", 0)->y() + twips::to_px(360 * i));
    EXPECT_EQ(el<QLabel>("Lab_Abl", i)->y(), el<QLabel>("Lab_Abl", 0)->y() + twips::to_px(360 * i));
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(el<QLabel>("lab_zuf", i)->text(), QString("Z%1").arg(i + 1));
  auto* hg = control<QComboBox>("Combo_HG_Set");
  // The tap-changer list ends with "Set 32" at index 32.
  EXPECT_EQ(hg->count(), 33);
  EXPECT_EQ(hg->itemText(32), "Set 32");
  w->hooks.FillSequenceRandomLists();  // a second call adds nothing
  EXPECT_EQ(hg->count(), 33);
  // There is one sample list per random generator, matching the eight labels Z1 to Z8.
  EXPECT_EQ(w->findChildren<QComboBox*>(QRegularExpression("^Combo_Zuf\\(")).size(), 8);
}

TEST_F(SequencePageTest, SequenceListsOfferTheirKindFirstAndNoDriveSounds) {
  put(577, 5);  // sound 130's sample
  tab(6);
  auto* list = el<QComboBox>("Combo_Abl", 1);
  // The list starts with "-", then the samples of kind 130 in list order, then the user sample;
  // kinds 254 and 255 are left out.
  EXPECT_EQ(lines(list), (QStringList{"-", "Quietschen (2)", "Quietschen2 (5)", "Pfiff (1)"}));
  EXPECT_EQ(list->currentIndex(), 2);
  list->setCurrentIndex(3);
  // Picking a line writes that sample's ID, and "-" writes 0.
  EXPECT_EQ(cv(577), 1);
  list->setCurrentIndex(0);
  EXPECT_EQ(cv(577), 0);
  // A drive sound named by the CV is not offered: "-".
  put(573, 4);
  tab(6);
  // Showing "-" for an unlisted ID must not write the CV, so 4 stays.
  EXPECT_EQ(el<QComboBox>("Combo_Abl", 0)->currentIndex(), 0);
  EXPECT_EQ(cv(573), 4);
}

TEST_F(SequencePageTest, LoadingWritesNothingWhateverTheLocoSet) {
  put(580, 0);    // the hidden slider of row 5 (sound 131) still reads its volume
  put(579, 2);
  put(724, 7);
  put(745, 91);
  put(749, 0x48);
  put(318, 30);
  current_loco(2);
  unmark();
  // Loco set 2 is current, so any write would also show up as a loco-specific flag or a loco-set
  // value in the snapshot.
  const Snapshot before = snapshot();
  tab(6);
  // A stored volume of 0 shows as slider position 255.
  EXPECT_EQ(el<QSlider>("Sli_Abl_Vol", 5)->value(), 255);
  EXPECT_EQ(control<QComboBox>("Combo_HG_Set")->currentIndex(), 7);
  // CV 745 holds 91, which shows as 90: the slider shows the volume less one.
  EXPECT_EQ(el<QSlider>("Sli_Zuf_Vol", 0)->value(), 90);
  // 0x48 sets bits 3 and 6, which tick "standstill" and "driving" for generator Z2.
  EXPECT_TRUE(el<QCheckBox>("chk_Zuf_Stand", 1)->isChecked());
  EXPECT_TRUE(el<QCheckBox>("chk_Zuf_Fahrt", 1)->isChecked());
  EXPECT_EQ(box("txt_Zuf_Min", 1)->text(), "30");
  w->hooks.LoadSequenceRandomSets();
  EXPECT_EQ(snapshot(), before);
  // The lock taken while the page loads is released again.
  EXPECT_EQ(common_ctx().Event_Lock, 0);
}

TEST_F(SequencePageTest, TapChangerSetOutOfRangeKeepsTheSelection) {
  put(724, 5);
  tab(6);
  auto* hg = control<QComboBox>("Combo_HG_Set");
  EXPECT_EQ(hg->currentIndex(), 5);
  put(724, 40);
  tab(6);
  // A stored set of 40 has no line, so the old selection stays and the CV keeps its 40.
  EXPECT_EQ(hg->currentIndex(), 5);
  EXPECT_EQ(cv(724), 40);
  hg->setCurrentIndex(12);
  EXPECT_EQ(cv(724), 12);
}

TEST_F(SequencePageTest, StandstillTickSetsBitThreeOnly) {
  put(752, 0x81);
  tab(6);
  unmark();
  el<QCheckBox>("chk_Zuf_Stand", 2)->click();
  // Standstill is bit 3 (0x08) and driving is bit 6 (0x40); each click flips only its own bit and
  // keeps 0x81.
  EXPECT_EQ(cv(752), 0x89);
  EXPECT_TRUE(modified());
  el<QCheckBox>("chk_Zuf_Fahrt", 2)->click();
  EXPECT_EQ(cv(752), 0xC9);
  el<QCheckBox>("chk_Zuf_Stand", 2)->click();
  EXPECT_EQ(cv(752), 0xC1);
}

TEST_F(SequencePageTest, VolumeSlidersMapPositionsToCvs) {
  put(745, 0);
  tab(6);
  auto* slider = el<QSlider>("Sli_Zuf_Vol", 0);
  EXPECT_EQ(slider->value(), 255);
  // A position p writes p + 1 modulo 256, so 254 gives 255 and 255 wraps to 0.
  for (const auto& [pos, value] : {std::pair{0, 1}, {254, 255}, {255, 0}, {90, 91}}) {
    slider->setValue(pos);
    EXPECT_EQ(cv(745), value) << pos;
  }
  el<QSlider>("Sli_Abl_Vol", 1)->setValue(9);
  EXPECT_EQ(cv(578), 10);
}

TEST_F(SequencePageTest, TimeBoxesClampAndDropWhatIsNoNumber) {
  tab(6);
  QLineEdit* dauer = box("txt_Zuf_Dauer", 3);
  dauer->setText("300");
  // 300 is over the limit: the box is corrected to 255, and 255 is written.
  EXPECT_EQ(dauer->text(), "255");
  EXPECT_EQ(cv(326), 255);
  dauer->clear();
  // Typed one key at a time, the 'a' is dropped as soon as it is typed, so "12" stays and is
  // written.
  QTest::keyClicks(dauer, "12a");
  EXPECT_EQ(dauer->text(), "12");
  EXPECT_EQ(cv(326), 12);
  put(326, 99);
  dauer->setText("12b");  // dropped again: nothing written
  EXPECT_EQ(dauer->text(), "12");
  EXPECT_EQ(cv(326), 99);
  dauer->setText("-5");
  // Negative numbers are corrected up to 0.
  EXPECT_EQ(dauer->text(), "0");
  EXPECT_EQ(cv(326), 0);
}

TEST_F(SequencePageTest, LeaveChecksFillEmptyBoxesAndCoupleTheInterval) {
  put(315, 120);
  put(316, 200);
  tab(6);
  QLineEdit* min = box("txt_Zuf_Min", 0);
  QLineEdit* max = box("txt_Zuf_Max", 0);
  min->clear();
  leave(min);
  // An empty minimum becomes 40 on leave; the maximum of 200 is still above it and stays.
  EXPECT_EQ(min->text(), "40");
  EXPECT_EQ(cv(315), 40);
  EXPECT_EQ(max->text(), "200");

  min->setText("120");
  max->setText("90");
  leave(max);
  // A maximum below the minimum pulls the minimum down to it, and both CVs are written.
  EXPECT_EQ(min->text(), "90");
  EXPECT_EQ(cv(315), 90);
  EXPECT_EQ(cv(316), 90);

  max->clear();
  leave(max);
  // An empty maximum becomes 80.
  EXPECT_EQ(max->text(), "80");
  EXPECT_EQ(cv(316), 80);
  min->setText("0");
  leave(min);
  // The minimum cannot be 0; it is raised to 1.
  EXPECT_EQ(min->text(), "1");
  EXPECT_EQ(cv(315), 1);
  min->setText("150");
  leave(min);
  // A minimum above the maximum raises the maximum to match.
  EXPECT_EQ(max->text(), "150");
  EXPECT_EQ(cv(316), 150);

  // Pasted text that is no number counts as empty; a leading number counts as that number.
  min->setText("abc");
  leave(min);
  EXPECT_EQ(min->text(), "40");
  QLineEdit* dauer = box("txt_Zuf_Dauer", 0);
  dauer->clear();
  leave(dauer);
  // An empty duration box becomes 0, not 40.
  EXPECT_EQ(dauer->text(), "0");
  EXPECT_EQ(cv(317), 0);
}

}  // namespace
