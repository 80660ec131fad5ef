// The feature option editor: every page filled from the CVs on activation and written on close,
// the bit texts of the decoder line's definitions, and its opening from the feature page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "common/project/Module_ksq.h"
#include "common/ui/text_table.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/mapping/windows/frm_Optionen.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"
#include "tests/support/test_env.h"

namespace {

using namespace mapping_test;

// Feature page fixture that writes small TR and TQ definition files and opens the option editor
// the way the feature page does.
class OptionenTest : public feature_test::FeaturePageTest {
 protected:
  // The main window over a project of the small definitions (TR unless tq).
  void load_with_definitions(bool tq = false, std::vector<int> skip = {}) {
    // Both files are written before NewEmptyProject, so the new project reads them; the CV numbers
    // in skip are left out of both files.
    load();
    testenv::write_file(c->TR_CVs_Path, definitions("TR", skip));
    testenv::write_file(c->TQ_CVs_Path, definitions("TQ", skip));
    w->NewEmptyProject();
    if (tq) P().CDecoder.set_Flashtyp(2);
    settle();
  }
  // The editor for feature CV n (an NMRA output feature for 33..46), as the page opens it.
  frm_Optionen& open(Long n, Integer output = 0) {
    // Only CVs 33 to 46 add a type-12 feature and pass its position; every other CV passes
    // position 0.
    const Integer pos = n >= 33 && n <= 46 ? add_feature(12, n, output) : 0;
    w->hooks.Show_Optionen(pos, n, 3000, 2000);
    // activated() hands back the form after its activation, so every page is already filled from
    // the CVs.
    return activated(c->Frm_Optionen);
  }
  void close(frm_Optionen& o) {
    o.close();
    settle();
  }
  // Collects the captions of the visible check boxes in order, so hidden boxes never count.
  static std::vector<std::string> captions(const frm_Optionen& o) {
    std::vector<std::string> out;
    for (QCheckBox* b : o.chk_CV)
      if (!b->isHidden()) out.push_back(ui::caption(b));
    return out;
  }
};

TEST_F(OptionenTest, SpeedReductionPage) {
  load_with_definitions();
  // before is the stored CV 155, shown is the slider value, set is the value the test moves the
  // slider to (-1 leaves it alone), and after is the CV once the editor closes.
  const struct {
    Byte before;
    int shown, set;
    Byte after;
  } cases[] = {{0x1F, 5, -1, 0x1F}, {0x1F, 5, 3, 96 + 0x1F}, {0xA3, 5, -1, 0x03}, {0x63, 3, 7, 0xE3}, {0xE0, 7, 1, 0x20}};
  for (const auto& k : cases) {
    cv(155, k.before);
    frm_Optionen& o = open(155);
    EXPECT_EQ(ui::caption(o.Frame_Slider), Txt(501));
    EXPECT_EQ(o.Slider1->value(), k.shown) << int(k.before);
    if (k.shown == 5) { EXPECT_EQ(o.txt_slider->text(), "62%"); }
    if (k.set >= 0) o.Slider1->setValue(k.set);
    close(o);
    EXPECT_EQ(value(155), k.after) << int(k.before) << " " << k.set;
  }
}

TEST_F(OptionenTest, VolumePageAndBrakePage) {
  load_with_definitions();
  // Stored 200 is clamped to 128 and 0 is shown as 64. The label is shown * 200 / 128 percent, so
  // 40 gives 62%. Closing writes the shown value to CV 395, although the editor was opened for
  // 397.
  for (const auto& [stored, shown] : std::vector<std::pair<Byte, int>>{{200, 128}, {0, 64}, {40, 40}}) {
    cv(395, stored);
    frm_Optionen& o = open(397);
    EXPECT_EQ(o.Slider1->value(), shown);
    EXPECT_EQ(o.txt_slider->text(), QStringLiteral("%1%").arg(shown * 200 / 128));
    close(o);
    EXPECT_EQ(value(395), shown);
  }
  cv(394, 0x41);
  cv(349, 77);
  // The page for CV 309 shows one box, bit 6 of CV 394, and a slider for CV 349. 0x41 has bit 6
  // set; clearing it leaves 0x01.
  frm_Optionen& o = open(309);
  EXPECT_EQ(captions(o), (std::vector<std::string>{"TR CV 394 bit 6"}));
  EXPECT_TRUE(o.chk_CV[0]->isChecked());
  EXPECT_EQ(o.txt_slider->text(), "77");
  o.chk_CV[0]->click();
  o.Slider1->setValue(200);
  close(o);
  EXPECT_EQ(value(394), 0x01);
  EXPECT_EQ(value(349), 200);
}

TEST_F(OptionenTest, ShuntingKeyPageChangesOnlyItsBits) {
  load_with_definitions();
  cv(156, 0x7F);
  cv(124, 0xFD);
  // The shunting key page reads bit 7 of CV 156 into the box and the low two bits of CV 124 into
  // Opt1, so 0xFD selects option 1.
  frm_Optionen& o = open(156);
  EXPECT_EQ(captions(o), (std::vector<std::string>{"TR CV 156 bit 7"}));
  EXPECT_FALSE(o.chk_CV[0]->isChecked());
  EXPECT_TRUE(o.Opt1[1]->isChecked());
  EXPECT_EQ(ui::caption(o.Opt1[3]), Txt(507));
  o.chk_CV[0]->click();
  o.Opt1[2]->click();
  close(o);
  // The box sets only bit 7 of CV 156, and option 2 turns 0xFD into 0xFE. The other bits of both
  // CVs stay, and the feature page is not flagged for a redraw.
  EXPECT_EQ(value(156), 0xFF);
  EXPECT_EQ(value(124), 0xFE);
  EXPECT_FALSE(w->Update_Features);
}

TEST_F(OptionenTest, SoloDriveAndDimmingPagesTakeTheirBitTexts) {
  load_with_definitions();
  cv(348, 0xE5);
  // Five boxes map bits 0 to 4 of CV 348, with captions from the TR definitions.
  frm_Optionen& solo = open(347);
  EXPECT_EQ(captions(solo), (std::vector<std::string>{"TR CV 348 bit 0", "TR CV 348 bit 1", "TR CV 348 bit 2",
                                                      "TR CV 348 bit 3", "TR CV 348 bit 4"}));
  solo.chk_CV[0]->click();
  solo.chk_CV[1]->click();
  close(solo);
  // 0xE5 with bits 0 and 1 toggled is 0xE6.
  EXPECT_EQ(value(348), 0xE6) << "bits 5 to 7 stay";

  cv(120, 0x81);
  // The dimming page has eight boxes. Box 6 takes its caption from the CV 33 definition and box 7
  // from Txt(510). 0x81 ticks box 7.
  frm_Optionen& dim = open(120);
  ASSERT_EQ(captions(dim).size(), 8u);
  EXPECT_EQ(captions(dim)[6], "TR CV 33 bit 6");
  EXPECT_EQ(captions(dim)[7], Txt(510));
  EXPECT_TRUE(dim.chk_CV[7]->isChecked());
  dim.chk_CV[7]->click();
  dim.chk_CV[3]->click();
  close(dim);
  // Clearing bit 7 and setting bit 3 turns 0x81 into 0x09, and this page flags the feature page
  // for a redraw.
  EXPECT_EQ(value(120), 0x09);
  EXPECT_TRUE(w->Update_Features);
}

TEST_F(OptionenTest, MissingDefinitionsShowBitNumbers) {
  // On TQ, with the definitions of CVs 33 and 348 left out, the captions fall back to plain bit
  // numbers.
  load_with_definitions(true, {33, 348});
  frm_Optionen& solo = open(347);
  EXPECT_EQ(captions(solo), (std::vector<std::string>{"Bit 0", "Bit 1", "Bit 2", "Bit 3", "Bit 4"}));
  close(solo);
  frm_Optionen& dim = open(119);
  EXPECT_EQ(captions(dim)[0], "Bit 0");
  close(dim);
}

TEST_F(OptionenTest, LightSuppressionPageClearsBitsSixAndSeven) {
  load_with_definitions();
  cv(107, 0x45);  // cab side 1: FA2 (bits 5..7), low bits 5
  cv(109, 0xDA);  // bits 6, 7 set; 2nd FA2, 3rd FA3
  // CV 109 is 0xDA: bits 0 to 2 hold 2, bits 3 to 5 hold 3, and bits 6 and 7 are set. Combo2[1] to
  // Combo2[3] each read a field of the CVs.
  frm_Optionen& o = open(107);
  EXPECT_EQ(entries(o.Combo2[0]), (std::vector<std::string>{"FA0v"}));
  EXPECT_EQ(o.Combo2[1]->count(), 8);
  EXPECT_EQ(o.Combo2[1]->currentText(), "FA2");
  EXPECT_EQ(o.Combo2[2]->currentText(), "FA2");
  EXPECT_EQ(o.Combo2[3]->currentText(), "FA3");
  o.Combo2[3]->setCurrentIndex(7);
  close(o);
  EXPECT_EQ(value(107), 0x45);
  // Choosing index 7 in the third list writes 7 into bits 3 to 5 and keeps 2 in bits 0 to 2,
  // giving 7 * 8 + 2 = 58. Bits 6 and 7 are cleared, and CV 107 is unchanged.
  EXPECT_EQ(value(109), 7 * 8 + 2);
}

TEST_F(OptionenTest, OutputPageKeepsAnEffectTheListLacks) {
  load_with_definitions();
  cv(127, 161);  // output 2 (FA1): effect code 40, forward only
  // 161 is effect code 161 >> 2 = 40 with direction bits 01. The effect list has 29 entries and
  // none for 40, so no entry is selected.
  frm_Optionen& o = open(35, 2);
  EXPECT_EQ(o.Effekt_CV(), 127);
  EXPECT_TRUE(o.Opt1[1]->isChecked());
  EXPECT_TRUE(o.Opt1[3]->isHidden());
  EXPECT_EQ(o.Combo1->count(), 29);
  EXPECT_EQ(o.Combo1->currentIndex(), -1);
  o.Opt1[2]->click();
  close(o);
  // Option 2 replaces the direction bits with 10 and keeps effect 40: 40 * 4 + 2 = 162.
  EXPECT_EQ(value(127), 162);
  EXPECT_TRUE(w->Update_Features);

  frm_Optionen& picked = open(35, 2);
  choose(picked.Combo1, 3);
  close(picked);
  // Picking entry 3 writes 3 * 4 and keeps the direction bits 2 from the previous write, giving
  // 14.
  EXPECT_EQ(value(127), 3 * 4 + 2);

  cv(127, 7);  // both direction bits: the hidden fourth option
  frm_Optionen& both = open(35, 2);
  // With both direction bits set (7 = effect 1, bits 11), the hidden fourth option is checked, and
  // closing unchanged writes 7 back.
  EXPECT_TRUE(both.Opt1[3]->isChecked());
  EXPECT_EQ(both.Combo1->currentIndex(), 1);
  close(both);
  EXPECT_EQ(value(127), 7);
}

TEST_F(OptionenTest, AnOutputWithoutEffectCvOnTqClosesAtOnce) {
  load_with_definitions(true);
  cv(197, 9);
  w->Update_Features = false;
  // On TQ, output 12 of CV 41 has no effect CV, so the form unloads at once, CV 197 is untouched
  // and the feature page is not flagged.
  w->hooks.Show_Optionen(add_feature(12, 41, 12), 41, 3000, 2000);
  settle();
  EXPECT_FALSE(Is_Form_Loaded("frm_Optionen"));
  EXPECT_EQ(value(197), 9);
  EXPECT_FALSE(w->Update_Features);
}

TEST_F(OptionenTest, ReactivationRefillsAndTheMainWindowsActivationClosesIt) {
  load_with_definitions();
  cv(395, 50);
  frm_Optionen& o = open(397);
  EXPECT_TRUE(w->FeatureOptionsOpen);
  EXPECT_EQ(o.windowTitle().toStdString(), Txt(63));
  o.Slider1->setValue(90);
  QApplication::setActiveWindow(nullptr);
  // Activating the editor again refills every page from the CVs, so the slider edit not yet
  // written is dropped.
  QApplication::setActiveWindow(&o);
  settle();
  EXPECT_EQ(o.Slider1->value(), 50) << "unsaved page edits are discarded";
  o.Slider1->setValue(90);
  // Activating the main window closes the editor and writes the slider value 90 to CV 395, and
  // FeatureOptionsOpen goes back to false.
  QApplication::setActiveWindow(w.get());
  settle();
  EXPECT_FALSE(Is_Form_Loaded("frm_Optionen"));
  EXPECT_FALSE(w->FeatureOptionsOpen);
  EXPECT_EQ(value(395), 90);
}

TEST_F(OptionenTest, AClickOnTheShuntingKeyFeatureOpensItBesideTheButton) {
  load_with_definitions();
  // Bit 7 marks the shunting key, and the low bits give F5; the feature page shows it as the
  // "Rangiertaste" button.
  cv(156, 0x80 + 5);  // shunting key on F5
  show_features();
  CrystalButton* b = button("Rangiertaste");
  ASSERT_NE(b, nullptr) << testing::PrintToString(picture());
  click_feature(b);
  settle();
  frm_Optionen* o = c->Frm_Optionen.get();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->FeatureCVNr, 156);
  EXPECT_TRUE(o->chk_CV[0]->isChecked());
  // The editor opens for CV 156 to the right of the clicked button.
  EXPECT_GT(o->frameGeometry().left(), b->mapToGlobal(QPoint(0, 0)).x());
}

}  // namespace
