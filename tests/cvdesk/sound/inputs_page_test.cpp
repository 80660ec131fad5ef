// The inputs page: switch inputs, servo sources (four or eight rows by decoder line), pantograph
// rows packed into one CV each, the Panto follow-on and the pantograph switch of a diesel set.
#include <gtest/gtest.h>

#include <QFocusEvent>

#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

// Fixture for page 7: switch inputs, servo sources and pantograph rows, each found by name and row
// index.
class InputsPageTest : public SoundPagesTest {
 protected:
  void SetUp() override {
    SoundPagesTest::SetUp();
    open_pages();
    add_kinds();
  }
  QComboBox* servo(int i) const { return el<QComboBox>("Combo_Servo", i); }
  QComboBox* panto_key(int i) const { return el<QComboBox>("Combo_Panto_Tast", i); }
  QComboBox* panto_when(int i) const { return el<QComboBox>("Combo_Panto_Richt", i); }
  QCheckBox* panto_sound(int i) const { return el<QCheckBox>("Combo_Panto_Sound", i); }
  // The address of servo row 4's source. Rows 4 to 7 read it plus 0 to 3, so plus 3 feeds row 7
  // and plus 1 feeds row 5.
  static constexpr Long kServo5 = 13 * 65536 + 25;
};

// line(true) shows only servo rows 0 to 3 and hides the labels beyond them, while line(false)
// shows all eight. Each servo list holds 59 entries.
TEST_F(InputsPageTest, ServoRowsFollowTheDecoderLine) {
  line(true);
  tab(7);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(servo(i)->isHidden(), i >= 4) << i;
  EXPECT_TRUE(el<QLabel>("lab_Servo", 4)->isHidden());
  line(false);
  ASSERT_TRUE(Akt_Project().CVC.Find(kServo5));
  put(kServo5, 203);
  put(kServo5 + 3, 91);
  tab(7);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(servo(i)->isHidden()) << i;
  EXPECT_EQ(servo(4)->currentText(), "Event 3");
  EXPECT_EQ(servo(7)->currentIndex(), 30);
  EXPECT_EQ(lines(servo(0)).size(), 59);
}

TEST_F(InputsPageTest, UnknownServoCodesShowDeactivatedAndKeepTheirCv) {
  // Servo row 2 reads CV 183, rows 0 to 3 reading 181 to 184. An unknown code shows index 0 and
  // the CV keeps its value.
  for (const auto code : {98, 115, 209}) {
    put(183, static_cast<Integer>(code));
    tab(7);
    EXPECT_EQ(servo(2)->currentIndex(), 0) << code;
    EXPECT_EQ(cv(183), code);
  }
}

TEST_F(InputsPageTest, PantographByteShowsKeyConditionAndSound) {
  // A pantograph CV packs key + 32 * condition + 128 * sound, so 229 = 5 + 32 * 3 + 128. Row 1's
  // 31 + 64 has all five key bits set, which leaves the key list at index 0 with condition 2.
  // Choosing condition 1 in row 0 gives 5 + 32 + 128.
  put(186, 229);
  put(187, 31 + 64);  // all key bits: the key list keeps what it showed
  tab(7);
  EXPECT_EQ(panto_key(0)->currentText(), "F5");
  EXPECT_EQ(panto_when(0)->currentIndex(), 3);
  EXPECT_TRUE(panto_sound(0)->isChecked());
  EXPECT_EQ(panto_key(1)->currentIndex(), 0);
  EXPECT_EQ(panto_when(1)->currentIndex(), 2);
  panto_when(0)->setCurrentIndex(1);
  EXPECT_EQ(cv(186), 5 + 32 + 128);
}

TEST_F(InputsPageTest, ChoosingAPantographSourceGivesItsRowAKeyOnce) {
  // Row 3 (CV 188) starts with key 0, condition 2 and sound on. Picking Panto3 for servo 1 writes
  // 96 to CV 182 and gives the row key F1, which is stored as 1 + 64 + 128 with a single index
  // change.
  put(188, 64 + 128);  // row 3: no key, reverse only, sound on
  tab(7);
  ASSERT_EQ(panto_key(2)->currentIndex(), 0);
  int writes = 0;
  QObject::connect(panto_key(2), &QComboBox::currentIndexChanged, [&] { ++writes; });
  servo(1)->setCurrentIndex(servo(1)->findText("Panto3"));
  EXPECT_EQ(cv(182), 96);
  EXPECT_EQ(panto_key(2)->currentText(), "F1");
  EXPECT_EQ(cv(188), 1 + 32 * 2 + 128);
  EXPECT_EQ(writes, 1);

  // With a key there, only the servo CV changes.
  put(188, 7);
  tab(7);
  servo(0)->setCurrentIndex(servo(0)->findText("Panto3"));
  EXPECT_EQ(cv(181), 96);
  EXPECT_EQ(cv(188), 7);
}

TEST_F(InputsPageTest, ServoAndPantographWritesNeverMakeACvLocoSpecific) {
  // For loco 2, servo and pantograph writes stay common to all locos. A switch input's sample
  // write turns CV 738 loco-specific and stores the sample's ID.
  current_loco(2);
  tab(7);
  servo(3)->setCurrentIndex(5);
  EXPECT_EQ(cv(184), 5);
  EXPECT_FALSE(Akt_Project().CVC.Find(184)->Lokspez());
  panto_key(3)->setCurrentIndex(2);
  EXPECT_EQ(cv(189), 2);
  EXPECT_FALSE(Akt_Project().CVC.Find(189)->Lokspez());
  // The switch inputs write through the control rule.
  el<QComboBox>("Combo_Reed", 0)->setCurrentIndex(1);
  EXPECT_TRUE(Akt_Project().CVC.Find(738)->Lokspez());
  EXPECT_EQ(cv(738), w->SampleList.ID[0]);
}

TEST_F(InputsPageTest, SwitchInputsWriteSampleVolumeAndDuration) {
  // Row 3 reads sample CV 671 and volume CV 672, and CV 392 as its duration. A volume CV of 0
  // shows the slider at 255.
  put(671, 2);
  put(672, 0);
  put(392, 17);
  tab(7);
  EXPECT_EQ(el<QComboBox>("Combo_Reed", 3)->currentText(), "Quietschen (2)");
  EXPECT_EQ(el<QSlider>("Sli_Reed_Vol", 3)->value(), 255);
  QLineEdit* dauer = el<QLineEdit>("txt_Reed_Dauer", 3);
  EXPECT_EQ(dauer->text(), "17");
  EXPECT_EQ(dauer->toolTip(), "0=Einmal abspielen");
  // A duration above 255 is cut to 255 in both the box and the CV. An emptied box becomes 0 only
  // when focus leaves it.
  dauer->setText("300");
  EXPECT_EQ(dauer->text(), "255");
  EXPECT_EQ(cv(392), 255);
  dauer->clear();
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(dauer, &out);
  EXPECT_EQ(dauer->text(), "0");
  EXPECT_EQ(cv(392), 0);
  // A slider value of 254 is stored in CV 741 as 255.
  el<QSlider>("Sli_Reed_Vol", 1)->setValue(254);
  EXPECT_EQ(cv(741), 255);
}

TEST_F(InputsPageTest, PantographSwitchOfADieselSet) {
  // With Soundablauf 3 the click marks the project while DieselSet_Rec[2] keeps 0. With
  // Soundablauf 102 the box reads and writes DieselSet_Rec[1].
  Akt_Project().FlashH.Dieselsets_used_cnt = 2;
  cvdesk::Ksq_File().Project_loaded = true;
  Akt_Lokset().Soundablauf = 3;  // steam: nothing stored, yet the project is marked
  tab(7);
  unmark();
  control<QCheckBox>("chk_panto_deakt")->click();
  EXPECT_TRUE(modified());
  EXPECT_EQ(Akt_Project().DieselSet_Rec[2].Pantodeakt, 0);

  current_loco(101);
  Akt_Lokset().Soundablauf = 102;
  Akt_Project().DieselSet_Rec[1].Pantodeakt = 1;
  tab(7);
  EXPECT_TRUE(control<QCheckBox>("chk_panto_deakt")->isChecked());
  control<QCheckBox>("chk_panto_deakt")->click();
  EXPECT_EQ(Akt_Project().DieselSet_Rec[1].Pantodeakt, 0);
}

TEST_F(InputsPageTest, LoadingAndALanguageSwitchWriteNothingAndKeepSelections) {
  line(false);
  put(182, 95);
  put(187, 229);
  put(kServo5 + 1, 28);
  put(740, 1);
  put(741, 64);
  current_loco(2);
  unmark();
  // The snapshot is taken after the CVs are put and the project unmarked. It must match both after
  // the page fills and after the texts and key lists are rebuilt in language 1, with every
  // selection kept.
  const Snapshot before = snapshot();
  tab(7);
  EXPECT_EQ(snapshot(), before);
  c().Sprache = 1;
  w->Apply_Main_Texts();
  w->hooks.FillKeyCombos();
  EXPECT_EQ(servo(0)->itemText(0).toStdString(), Strings(93, 1));
  EXPECT_EQ(servo(1)->currentText(), "Panto2");
  EXPECT_EQ(servo(5)->currentText(), "F28");
  EXPECT_EQ(panto_key(1)->currentText(), "F5");
  EXPECT_EQ(panto_when(1)->currentText().toStdString(), Strings(348, 1));
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(common_ctx().Event_Lock, 0);
}

}  // namespace
