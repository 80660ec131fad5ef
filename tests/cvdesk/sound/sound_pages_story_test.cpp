// Tried as a new user, end to end: a package with a steam and a diesel loco set; a sound for F3 at
// -9 dB, a diesel threshold dragged up with the rows above following, "Im Stand" for Z3 in the
// second loco set, "Panto3" for Servo2; saved and opened again, everything comes back.
#include <gtest/gtest.h>

#include "common/cv/Lokset_Menu.h"
#include "cvdesk/shell/package_file.h"
#include "cvdesk/sound/windows/band_slider.h"
#include "tests/cvdesk/sound/sound_pages_fixture.h"

namespace {

class SoundPagesStoryTest : public SoundPagesTest {
 protected:
  static void play_own_sets() {
    Akt_Project().Loksets.Get_Obj(1)->Soundablauf = 1;
    Akt_Project().Loksets.Get_Obj(101)->Soundablauf = 101;
  }
  // Picks the loco set of that caption from the loco-set menu.
  void pick_loco(const std::string& name) {
    w->Show_Lokset_Menu();
    for (QAction* a : w->findChildren<QAction*>(QRegularExpression("^mnu_Loks\\(")))
      if (a->text().toStdString() == name) {
        a->trigger();
        return;
      }
    FAIL() << "no loco set " << name;
  }
};

TEST_F(SoundPagesStoryTest, EditEveryPageSaveAndReopen) {
  open_pages();
  line(false);
  cls_project& p = Akt_Project();
  DampfSet_Record& steam = p.DampfSet_Rec[0];
  steam.Used = -1;
  steam.AnzStufen = 1;
  steam.Schwelle[0] = 10;
  steam.Len = 10;
  steam.Raw = {1, 10, 255};
  DieselSet_Record& diesel = p.DieselSet_Rec[0];
  diesel.Used = -1;
  diesel.Len = 60;
  diesel.Raw[0] = 4;
  for (int k = 0; k < 4; ++k) diesel.Raw[static_cast<std::size_t>(39 + 2 * k)] = static_cast<Byte>(std::array{50, 100, 150, 220}[k]);
  p.Loksets.Get_Obj(1)->Soundablauf = 1;
  p.Loksets.Get_Obj(101)->Soundablauf = 101;
  add_sample(1, 1, 2000, 2, false, "Glocke");
  put(752, 0);  // Z3 plays neither at standstill nor while driving
  const std::string path = open_as_package("story.ksq");
  ASSERT_TRUE(package_file::Project_loaded());
  ASSERT_EQ(Akt_Project().FlashH.Dieselsets_used_cnt, 1);
  const std::string steam_name = Akt_Project().Loksets.Item(1)->Name();
  const std::string diesel_name = Akt_Project().Loksets.Item(2)->Name();
  ASSERT_EQ(Akt_Project().Loksets.Item(2)->Setnummer, 101);
  // The package brings the loco sets back without their sound sequences: give them again.
  play_own_sets();

  // Page 1: F3 (row 2) plays the bell at -9 dB.
  pick_loco(steam_name);
  tab(1);
  el<QComboBox>("Combo_F", 2)->setCurrentIndex(el<QComboBox>("Combo_F", 2)->findText("Glocke (1)"));
  el<QComboBox>("Combo_L", 2)->setCurrentIndex(3);
  EXPECT_EQ(cv(519), 1);
  EXPECT_EQ(cv(520), 91);

  // Page 5 with the diesel loco set: row 2 dragged up to 160 takes row 3 with it.
  pick_loco(diesel_name);
  tab(5);
  ASSERT_EQ(w->SSTab1().tabText(5), "Diesel-Schwellen");
  auto* row2 = el<Band_Slider>("Sli_Di_Schwell", 1);
  QTest::mouseClick(row2, Qt::LeftButton);  // focus, as a drag starts
  row2->setSliderDown(true);
  row2->setSliderPosition(160);
  row2->setSliderDown(false);
  EXPECT_EQ(el<Band_Slider>("Sli_Di_Schwell", 2)->value(), 160);
  EXPECT_EQ(el<Band_Slider>("Sli_Di_Schwell", 3)->value(), 220);

  // Page 6, still the second loco set: Z3 plays at standstill.
  tab(6);
  ASSERT_FALSE(el<QCheckBox>("chk_Zuf_Stand", 2)->isChecked());
  el<QCheckBox>("chk_Zuf_Stand", 2)->click();
  EXPECT_EQ(cv(752), 8);
  EXPECT_TRUE(Akt_Project().CVC.Find(752)->Lokspez());

  // Page 7: Servo2 follows pantograph 3, which gets F1.
  tab(7);
  el<QComboBox>("Combo_Servo", 1)->setCurrentIndex(el<QComboBox>("Combo_Servo", 1)->findText("Panto3"));
  EXPECT_EQ(cv(182), 96);
  EXPECT_EQ(cv(188), 1);

  ASSERT_TRUE(c().Project_Modified);
  ASSERT_TRUE(w->SaveProject(false, path, false));
  w->OpenProject(path);
  ASSERT_TRUE(package_file::Project_loaded());
  EXPECT_FALSE(c().Project_Modified);
  play_own_sets();
  pick_loco(steam_name);
  EXPECT_EQ(cv(519), 1);
  EXPECT_EQ(cv(520), 91);
  EXPECT_EQ(cv(182), 96);
  EXPECT_EQ(cv(188), 1);
  EXPECT_EQ(cv(752) & 8, 0);  // the first loco set keeps the global value
  const auto& t = Akt_Project().DieselSet_Rec[0].Schwelle;
  EXPECT_EQ(std::vector<Integer>(t.begin(), t.begin() + 3), (std::vector<Integer>{50, 160, 160}));
  pick_loco(diesel_name);
  EXPECT_EQ(cv(752) & 8, 8);
  tab(1);
  EXPECT_EQ(el<QComboBox>("Combo_F", 2)->currentText(), "Glocke (1)");
  EXPECT_EQ(el<QComboBox>("Combo_L", 2)->currentIndex(), 3);
}

TEST_F(SoundPagesStoryTest, OpeningAPackageLoadsThePagesWhicheverTabShows) {
  open_pages();
  put(745, 0);
  put(181, 93);
  put(186, 229);
  put(513, 200);
  const std::string path = open_as_package("pages.ksq");
  ASSERT_TRUE(package_file::Project_loaded());
  ASSERT_EQ(w->SSTab1().currentIndex(), 0);
  EXPECT_EQ(el<QSlider>("Sli_Zuf_Vol", 0)->value(), 255);
  EXPECT_EQ(el<QComboBox>("Combo_Servo", 0)->currentIndex(), 32);
  EXPECT_EQ(el<QComboBox>("Combo_Panto_Tast", 0)->currentIndex(), 5);
  EXPECT_EQ(el<QComboBox>("Combo_F", 0)->currentIndex(), 0);
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(cv(513), 200);
}

}  // namespace
