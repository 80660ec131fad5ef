// The function-key page: rows F0..F28 of sample, volume and play flags over the loco set's
// function-key element, refreshed by Update_Func.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <utility>

#include "common/platform/twips.h"
#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include <QGroupBox>
#include "tests/sounddesk/editing/sound_pages_fixture.h"

namespace sound_pages_test {
namespace {

// Tests the function-key page against the current set's FTasten element. Each test fills samples
// or key values through the fixture, calls Update_Func to rebuild the rows from them, then drives
// one row's combo boxes and check boxes and reads back what the handlers stored in the element and
// in Project_Modified. Rows are found by name and key index through el, so F0..F28 are indices
// 0..28.
class FuncSoundPage : public SoundPagesTest {
 protected:
  // Returns a reference, so the set_ calls in a test write straight into the element that
  // Update_Func and the handlers read.
  sounddesk::cls_FTaste& keys(Integer set_nr = 1) { return set(set_nr).FTasten; }
};

TEST_F(FuncSoundPage, WithoutSamplesEveryKeyIsClearedButTheVolumeListKeepsItsStep) {
  auto& e = keys();
  // The sample, volume, four flags and loop count are set on all 29 keys so the test can show
  // which of them Update_Func resets when no sample is available.
  for (Integer k = 0; k <= 28; ++k) {
    e.set_Sample(k, 5);  // a record that is free
    e.set_Volume(k, 3);
    e.set_LoopFlag(k, 1);
    e.set_ShortFlag(k, 1);
    e.set_RiVwFlag(k, 1);
    e.set_FahrFlag(k, 1);
    e.set_LoopCnt(k, 4);
  }
  w->Update_Func();
  for (Integer k = 0; k <= 28; ++k) {
    EXPECT_EQ(e.Sample(k), 0);
    EXPECT_EQ(e.Volume(k), 0);
    EXPECT_EQ(e.LoopFlag(k) + e.ShortFlag(k) + e.RiVwFlag(k) + e.RiRwFlag(k) + e.FahrFlag(k), 0);
    // The loop count is the one value left as it was: the sample, the volume and all five flags
    // are cleared.
    EXPECT_EQ(e.LoopCnt(k), 4);
  }
  // With no samples the sample list holds only its "-" entry.
  EXPECT_EQ(el<QComboBox>("Combo_F", 4)->count(), 1);
  EXPECT_EQ(el<QComboBox>("Combo_F", 4)->currentText(), "-");
  // The volume was stored as 3 and cleared to 0 in the element, yet the list still shows step 3.
  EXPECT_EQ(el<QComboBox>("Combo_L", 4)->currentIndex(), 3) << "the old step stays in view";
  EXPECT_FALSE(el<QCheckBox>("chk_loop", 4)->isChecked());
}

TEST_F(FuncSoundPage, ListsHoldTheirEntriesOnceAfterTheStartAndInEveryLanguage) {
  // The volume lists of pages 1 to 3 share one list of steps; the pages fill some lists before the
  // start-up's texts do.
  for (int language : {-1, 1, 2, 0}) {
    // -1 stands for the start-up state: the counts are checked once before any language change,
    // then after switching to languages 1, 2 and 0.
    if (language >= 0) {
      c().Sprache = static_cast<Integer>(language);
      w->Apply_Language();
    }
    EXPECT_EQ(el<QComboBox>("Combo_Servo", 2)->count(), 67);
    EXPECT_EQ(el<QComboBox>("Combo_Panto", 1)->count(), 31);
    EXPECT_EQ(el<QComboBox>("Combo_CV310")->count(), 30);
    // These volume lists on different pages must each hold the ten shared steps exactly once; a
    // second fill would push the count past 10.
    for (const auto& [name, i] : {std::pair{"Combo_L", 28}, {"Combo_Abl_V", 3}, {"Combo_Zuf_V", 7}, {"Combo_Reed_V", 0}}) {
      auto* list = el<QComboBox>(name, i);
      ASSERT_EQ(list->count(), 10) << name;
      EXPECT_EQ(list->itemText(9), "-27 dB") << name;
    }
    EXPECT_EQ(el<QComboBox>("Combo_HG_V")->count(), 10);
  }
}

TEST_F(FuncSoundPage, ListsOfferGeneralSamplesByNumberWithTheirNames) {
  sample(1, 5, "pfiff.wav");
  sample(2, 255);  // a set sample
  // Sample 2 is a set sample and sample 3 loses its name; the list then holds "-", sample 1 and
  // sample 3, leaving sample 2 out.
  sample(3, 128);
  c().Samples[3].NAME.clear();
  w->Update_Func();
  auto* list = el<QComboBox>("Combo_F", 0);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(1), "pfiff.wav");
  EXPECT_EQ(list->itemText(2), "???");
  EXPECT_EQ(list->itemData(2, Qt::UserRole).toInt(), 3);
}

TEST_F(FuncSoundPage, LoopDefaultSampleTicksLoopClearsFahrtAndStoresItsCount) {
  sample(1, 5, "glocke.wav");
  c().Samples[1].LOOP = 1;
  c().Samples[1].LOOPCNT = 3;
  keys().set_Sample(2, 0);
  w->Update_Func();
  // Fahrt is ticked while the key has no sample yet, so it is accepted and stored.
  el<QCheckBox>("chk_fs", 2)->setChecked(true);
  EXPECT_EQ(keys().FahrFlag(2), 1);
  // Cleared here so the assertion below shows that picking the sample itself marks the project.
  Set_Modified(false);
  // Index 1 is sample 1, whose LOOP and LOOPCNT defaults go into the key: loop ticked, count 3,
  // and Fahrt cleared in both the element and its box.
  el<QComboBox>("Combo_F", 2)->setCurrentIndex(1);
  EXPECT_EQ(keys().Sample(2), 1);
  EXPECT_EQ(keys().LoopFlag(2), 1);
  EXPECT_EQ(keys().LoopCnt(2), 3);
  EXPECT_EQ(keys().FahrFlag(2), 0);
  EXPECT_TRUE(el<QCheckBox>("chk_loop", 2)->isChecked());
  EXPECT_FALSE(el<QCheckBox>("chk_fs", 2)->isChecked());
  EXPECT_TRUE(c().Project_Modified);
  // "Fahrt" is refused while the key loops.
  el<QCheckBox>("chk_fs", 2)->setChecked(true);
  EXPECT_FALSE(el<QCheckBox>("chk_fs", 2)->isChecked());
  EXPECT_EQ(keys().FahrFlag(2), 0);
}

TEST_F(FuncSoundPage, DirectionsExcludeEachOther) {
  sample(1, 5, "a.wav");
  keys().set_Sample(6, 1);
  w->Update_Func();
  el<QCheckBox>("chk_rw", 6)->setChecked(true);
  // Ticking forward after reverse clears reverse in the element and unticks its box; the next step
  // shows the same the other way round, and Short stays independent of the pair.
  el<QCheckBox>("chk_vw", 6)->setChecked(true);
  EXPECT_EQ(keys().RiVwFlag(6), 1);
  EXPECT_EQ(keys().RiRwFlag(6), 0);
  EXPECT_FALSE(el<QCheckBox>("chk_rw", 6)->isChecked());
  el<QCheckBox>("chk_rw", 6)->setChecked(true);
  EXPECT_EQ(keys().RiVwFlag(6), 0);
  EXPECT_EQ(keys().RiRwFlag(6), 1);
  el<QCheckBox>("chk_short", 6)->setChecked(true);
  EXPECT_EQ(keys().ShortFlag(6), 1);
}

TEST_F(FuncSoundPage, VolumeStepIsStoredAndMarksTheProject) {
  sample(1, 5, "a.wav");
  keys().set_Sample(1, 1);
  w->Update_Func();
  Set_Modified(false);
  el<QComboBox>("Combo_L", 1)->setCurrentIndex(4);
  EXPECT_EQ(keys().Volume(1), 4);
  EXPECT_TRUE(c().Project_Modified) << "a changed volume would otherwise be lost on closing";
}

TEST_F(FuncSoundPage, KeysF20ToF28OfATqProjectLiveInTheFirstLokset) {
  sample(1, 5, "a.wav");
  set(2);
  // With set 2 current and before load_table(true), F20 is written to set 1 while F19 stays in set
  // 2.
  make_current(2);
  w->Update_Func();
  el<QComboBox>("Combo_F", 20)->setCurrentIndex(1);
  el<QComboBox>("Combo_F", 19)->setCurrentIndex(1);
  EXPECT_EQ(keys(1).Sample(20), 1);
  EXPECT_EQ(keys(2).Sample(20), 0);
  EXPECT_EQ(keys(2).Sample(19), 1);
  // After load_table(true) the split no longer applies: F21 goes to the current set 2 and set 1 is
  // untouched.
  load_table(true);
  w->Update_Func();
  el<QComboBox>("Combo_F", 21)->setCurrentIndex(1);
  EXPECT_EQ(keys(2).Sample(21), 1);
  EXPECT_EQ(keys(1).Sample(21), 0);
}

TEST_F(FuncSoundPage, HandlersDoNothingWhileLocked) {
  sample(1, 5, "a.wav");
  w->Update_Func();
  // While lock is in scope, the signals raised by setCurrentIndex and setChecked reach handlers
  // that store nothing.
  Event_Lock_Raised lock;
  el<QComboBox>("Combo_F", 3)->setCurrentIndex(1);
  el<QCheckBox>("chk_short", 3)->setChecked(true);
  EXPECT_EQ(keys().Sample(3), 0);
  EXPECT_EQ(keys().ShortFlag(3), 0);
}

TEST_F(FuncSoundPage, ScrollBarMovesTheRowsAndKeyLabelsPlay) {
  auto* bar = el<QScrollBar>("VScroll1");
  auto* rows = el<QWidget>("pic_func");
  bar->setValue(10);
  // Each scroll step moves the rows up by 32 twips from their base offset of -400: value 10 gives
  // -400 - 320.
  EXPECT_EQ(rows->y(), twips::to_px(-400 - 320));
  bar->setValue(0);
  EXPECT_EQ(rows->y(), twips::to_px(-400));
  // The row panel is nested as Frame5, then Picture3, then pic_func.
  EXPECT_EQ(rows->parentWidget(), el<QWidget>("Picture3"));
  EXPECT_EQ(el<QWidget>("Picture3")->parentWidget(), el<QWidget>("Frame5"));
  Integer played = -1;
  c().Hooks.Label3_Click = [&](Integer k) { played = k; };
  // A left press on key 12's label calls the Label3_Click hook with that key's index.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(el<QLabel>("Label3", 12), &press);
  EXPECT_EQ(played, 12);
  EXPECT_EQ(el<QLabel>("Label3", 12)->text(), "F12");
}

TEST_F(FuncSoundPage, HeadingsInTheLanguageAndTheFixedGermanColumns) {
  c().Sprache = 1;
  w->Apply_Main_Captions();
  EXPECT_EQ(el<QGroupBox>("Frame5")->title().toStdString(), Txt(17));
  EXPECT_EQ(el<QLabel>("lab_func_volume")->text().toStdString(), Txt(18));
  // The Fahrt heading and its tool tip stay German in language 1, while the frame title and volume
  // heading follow Txt.
  EXPECT_EQ(el<QLabel>("lab_func_fahrt")->text(), "Fahrt");
  EXPECT_EQ(el<QLabel>("lab_func_fahrt")->toolTip(), "Nur mit Fahrsound");
  EXPECT_EQ(el<QComboBox>("Combo_L", 0)->itemText(9), "-27 dB");
}

}  // namespace
}  // namespace sound_pages_test
