// Pages 2 and 3: sequence sounds, switch gear, sound keys, servos and pantographs; random
// generators and switch inputs with their value fields.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPushButton>

#include "common/platform/twips.h"
#include "common/project/project_cvs.h"
#include "common/project/Module_ksq.h"
#include "sounddesk/project/Mod_Loksets.h"
#include "tests/sounddesk/editing/sound_pages_fixture.h"

namespace sound_pages_test {
namespace {

class SequencePages : public SoundPagesTest {
 protected:
  // Loco set 1, which the fixture's tests edit.
  sounddesk::cls_Lokset& a() { return set(1); }
  // Sends a focus-out event directly, so leaving a field can be simulated offscreen without real
  // focus.
  void leave(QLineEdit* box) {
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
  }
};

TEST_F(SequencePages, RowsOfferTheirTypeAndSomeTheGeneralOnes) {
  sample(1, 132, "pfiff.wav");
  sample(2, 5, "glocke.wav");
  sample(3, 130, "quietschen.wav");
  sample(4, 136, "hg.wav");
  sample(5, 128, "sieden.wav");
  sample(6, 200, "anders.wav");
  w->Update_Func();
  auto* row3 = el<QComboBox>("Combo_Abl", 3);
  // Row 3 offers "-" plus four samples, with pfiff.wav first and hg.wav last. Row 0 offers only
  // "-" and sieden.wav.
  ASSERT_EQ(row3->count(), 5);
  EXPECT_EQ(row3->itemText(1), "pfiff.wav");
  EXPECT_EQ(row3->itemText(4), "hg.wav");
  auto* row0 = el<QComboBox>("Combo_Abl", 0);
  ASSERT_EQ(row0->count(), 2);
  EXPECT_EQ(row0->itemText(1), "sieden.wav");
  // A stored sample of another type shows "-" and stays stored.
  a().AblaufSounds.set_Sample(0, 2);
  w->Update_Func();
  EXPECT_EQ(row0->currentIndex(), 0);
  EXPECT_EQ(a().AblaufSounds.Sample(0), 2);
  row0->setCurrentIndex(1);
  EXPECT_EQ(a().AblaufSounds.Sample(0), 5);
}

TEST_F(SequencePages, RowEightAndTheSwitchGearVolumeFollowEachOther) {
  w->Update_Func();
  auto* row8 = el<QComboBox>("Combo_Abl_V", 8);
  auto* hg = el<QComboBox>("Combo_HG_V");
  Set_Modified(false);
  row8->setCurrentIndex(6);
  // With no switch gear chosen, a change in row 8 goes to HG set 0 and shows in the switch gear
  // list.
  EXPECT_EQ(c().HGSets[0].HGVOLUME, 6) << "set 0 takes the value with none chosen";
  EXPECT_EQ(hg->currentIndex(), 6);
  EXPECT_TRUE(c().Project_Modified);
  // After gear 3 is chosen, row 8 shows its volume of 2 and the gear's button turns green. From
  // then on, each list writes through to the other.
  a().HGSchaltwerk.set_HGSchaltwerkNr(3);
  c().HGSets[3].HGVOLUME = 2;
  w->Update_Func();
  EXPECT_EQ(row8->currentIndex(), 2);
  EXPECT_EQ(el<QPushButton>("cmd_schaltwerk3")->styleSheet(), "background-color: rgb(50, 255, 50);");
  hg->setCurrentIndex(7);
  EXPECT_EQ(c().HGSets[3].HGVOLUME, 7);
  EXPECT_EQ(row8->currentIndex(), 7);
  EXPECT_EQ(a().AblaufSounds.Volume(8), 7);
}

TEST_F(SequencePages, SoundKeysCodeTheirListsAsTheCvsDo) {
  w->Update_Func();
  el<QComboBox>("Combo_CV310")->setCurrentIndex(0);
  // Entry 0 of CV310 stores 255 and entry 1 stores 0. Entry 1 of CV311 stores 29.
  EXPECT_EQ(Get_CV_Wert(310), 255);
  el<QComboBox>("Combo_CV310")->setCurrentIndex(1);
  EXPECT_EQ(Get_CV_Wert(310), 0);
  el<QComboBox>("Combo_CV311")->setCurrentIndex(1);
  EXPECT_EQ(Get_CV_Wert(311), 29);
  el<QComboBox>("Combo_CV311")->setCurrentIndex(0);
  EXPECT_EQ(Get_CV_Wert(311), 0);
  // 105 shows as entry 5 with the invert box checked, and clearing the box stores 5.
  cv(313, 105);
  w->Update_Func();
  EXPECT_EQ(el<QComboBox>("Combo_CV313")->currentIndex(), 5);
  EXPECT_TRUE(el<QCheckBox>("chk_cv313_inv")->isChecked());
  el<QCheckBox>("chk_cv313_inv")->setChecked(false);
  EXPECT_EQ(Get_CV_Wert(313), 5);
  cv(310, 100);  // outside the table: the list keeps what it showed
  const int shown = el<QComboBox>("Combo_CV310")->currentIndex();
  w->Update_Func();
  EXPECT_EQ(el<QComboBox>("Combo_CV310")->currentIndex(), shown);
}

TEST_F(SequencePages, ServoOnAPantographMakesItsEmptyKeyF1) {
  cv(182, 95);  // servo 2 drives pantograph 2
  w->Update_Func();
  EXPECT_EQ(el<QComboBox>("Combo_Servo", 1)->currentText(), "Panto2");
  el<QComboBox>("Combo_Panto", 1)->setCurrentIndex(5);
  EXPECT_EQ(c().Pantos[1].Funktion(), 5);
  // Choosing the empty entry for pantograph 2 stores function 1, and the list moves to entry 1.
  el<QComboBox>("Combo_Panto", 1)->setCurrentIndex(0);
  EXPECT_EQ(c().Pantos[1].Funktion(), 1);
  EXPECT_EQ(el<QComboBox>("Combo_Panto", 1)->currentIndex(), 1);
  // A stored function without entry selects nothing and stays.
  cv(186, 31);
  w->Update_Func();
  EXPECT_EQ(el<QComboBox>("Combo_Panto", 0)->currentIndex(), -1);
  EXPECT_EQ(Get_CV_Wert(186) & 31, 31);
}

TEST_F(SequencePages, ServoRowsFiveToEightOnlyOnTr) {
  w->Update_Func();
  // Without the TR table, servo row 8 is hidden and Frame9 is 2115 twips high.
  EXPECT_TRUE(el<QComboBox>("Combo_Servo", 7)->isHidden());
  EXPECT_EQ(el<QGroupBox>("Frame9")->height(), twips::to_px(2115));
  // The TR table shows rows 5 to 8 and moves Frame10 down to 4320 twips.
  load_table(true);
  w->Update_Func();
  EXPECT_FALSE(el<QComboBox>("Combo_Servo", 7)->isHidden());
  EXPECT_EQ(el<QGroupBox>("Frame10")->y(), twips::to_px(4320));
  // Entry 66 stores 216 in servo 8's CV and reads "Event 16".
  el<QComboBox>("Combo_Servo", 7)->setCurrentIndex(66);
  EXPECT_EQ(Get_CV_Wert(Get_Servo_CV(7)), 216);
  EXPECT_EQ(el<QComboBox>("Combo_Servo", 7)->currentText(), "Event 16");
}

TEST_F(SequencePages, PantographChangesMarkTheProject) {
  w->Update_Func();
  Set_Modified(false);
  el<QComboBox>("Combo_Panto_Richt", 2)->setCurrentIndex(2);
  EXPECT_EQ(c().Pantos[2].Direction(), 2);
  EXPECT_TRUE(c().Project_Modified);
  Set_Modified(false);
  el<QCheckBox>("chk_panto_deakt")->setChecked(true);
  // The deactivation flag is stored per current loco set, at its set index.
  EXPECT_EQ(c().PantoAus[static_cast<std::size_t>(sounddesk::Get_Akt_Set_Index())], 1);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SequencePages, GeneratorsAndInputsEditTheirElements) {
  sample(1, 5, "a.wav");
  sample(2, 255, "set.wav");
  a().ReedSounds.set_Sample(0, 2);
  w->Update_Func();
  EXPECT_EQ(a().ReedSounds.Sample(0), 0) << "an input's set sample is cleared";
  // Generator 4 gets entry 1 (sample 1) and its stand flag.
  el<QComboBox>("Combo_Zuf", 4)->setCurrentIndex(1);
  el<QCheckBox>("chk_Zuf_Stand", 4)->setChecked(true);
  EXPECT_EQ(a().ZufGen.Sample(4), 1);
  EXPECT_EQ(a().ZufGen.StandFlag(4), 1);
  Set_Modified(false);
  el<QComboBox>("Combo_Reed_V", 1)->setCurrentIndex(5);
  EXPECT_EQ(a().ReedSounds.Volume(1), 5);
  EXPECT_TRUE(c().Project_Modified);
}

TEST_F(SequencePages, ValueFieldsLimitWhileTypingAndDefaultOnLeaving) {
  w->Update_Func();
  auto* min = el<QLineEdit>("txt_Zuf_Min", 2);
  auto* max = el<QLineEdit>("txt_Zuf_Max", 2);
  Set_Modified(false);
  // Typing 300 is clamped to 255 in both the field and the stored value, and the project is marked
  // modified.
  min->setText("300");
  EXPECT_EQ(min->text(), "255");
  EXPECT_EQ(a().ZufGen.IntervalMin(2), 255);
  EXPECT_TRUE(c().Project_Modified);
  // Non-digits are dropped as they are typed, so "12a" keeps 12.
  min->setText("12a");
  EXPECT_EQ(min->text(), "12");
  EXPECT_EQ(a().ZufGen.IntervalMin(2), 12);
  // An empty maximum becomes 80 on leaving.
  max->setText("");
  leave(max);
  EXPECT_EQ(max->text(), "80");
  EXPECT_EQ(a().ZufGen.IntervalMax(2), 80);
  // A maximum below the minimum lowers the minimum to 5. An empty minimum becomes 40, and a
  // minimum of 90 raises the maximum to 90.
  min->setText("10");
  max->setText("5");
  leave(max);
  EXPECT_EQ(min->text(), "5");
  EXPECT_EQ(a().ZufGen.IntervalMin(2), 5);
  min->setText("");
  leave(min);
  EXPECT_EQ(min->text(), "40");
  min->setText("90");
  leave(min);
  EXPECT_EQ(max->text(), "90");
  auto* dauer = el<QLineEdit>("txt_Zuf_Dauer", 2);
  // An empty duration becomes 0 on leaving.
  dauer->setText("");
  leave(dauer);
  EXPECT_EQ(dauer->text(), "0");
}

TEST_F(SequencePages, InputFourOfATqProjectLivesInTheFirstLokset) {
  set(2);
  make_current(2);
  w->Update_Func();
  // With set 2 current, input index 3 writes to set 1 while index 2 writes to set 2.
  el<QLineEdit>("txt_Reed_Dauer", 3)->setText("7");
  el<QLineEdit>("txt_Reed_Dauer", 2)->setText("9");
  EXPECT_EQ(set(1).ReedSounds.LoopDauer(3), 7);
  EXPECT_EQ(set(2).ReedSounds.LoopDauer(3), 0);
  EXPECT_EQ(set(2).ReedSounds.LoopDauer(2), 9);
}

}  // namespace
}  // namespace sound_pages_test
