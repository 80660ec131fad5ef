// The sound option editor: the sample's facts, the volume written while the slider moves, and the
// name stored on close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_sample.h"
#include "common/ui/windows/control_helpers.h"
#include "common/ui/windows/form_registry.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "cvdesk/mapping/windows/frm_SOptionen.h"
#include "tests/cvdesk/mapping/feature_page_fixture.h"
#include "tests/cvdesk/mapping/windows/mapping_window_helpers.h"

namespace {

class SoundOptionsTest : public feature_test::FeaturePageTest {
 protected:
  void TearDown() override {
    // Puts the default locale back to C before the base teardown, because the first test switches
    // it to German and later tests would otherwise format numbers with a decimal comma.
    QLocale::setDefault(QLocale::c());
    FeaturePageTest::TearDown();
  }
  // Sample n of the project with a rate code, resolution and length.
  static void sample(Integer n, Byte init, bool res16, Long len, const std::string& name) {
    // Sample returns a reference, so the fields set here change the project's own sample.
    cls_sample& s = P().Sample(n);
    s.Init = init;
    s.Res16Bit = res16;
    s.Sample_Len = len;
    s.Name = name;
  }
  // The editor of the key sound of key k, whose first CV holds the sample number.
  frm_SOptionen& open(Integer k) {
    // Adds a class 5 feature on the key sound CV of key row k and hands its collection position to
    // the opener hook.
    w->hooks.Show_SOptionen(mapping_test::add_feature(5, Get_Tasten_Sound_CV(k), 0, k), 2000, 2000);
    // activated processes pending events, makes the editor the active window and throws if it
    // never opened.
    return mapping_test::activated(c->Frm_SOptionen);
  }
};

TEST_F(SoundOptionsTest, ShowsTheSampleAndWritesTheVolumeWhileTheSliderMoves) {
  // The German locale is what turns the half second into "0,5" with a comma.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  load();
  // 22050 samples at 44100 Hz gives 22050 / 44100 = 0.5 s on the length label.
  sample(3, 0x20 | 0x80, true, 22050, "Pfiff");  // 44100 Hz, 16 bit
  cv(570, 3);  // F0 plays sample 3
  // A volume CV of 0 is shown as the full slider value 255 and as 100%.
  cv(571, 0);
  // Cleared here so the check below proves that filling the editor writes no CV.
  Set_Modified(false);
  frm_SOptionen& o = open(0);
  EXPECT_EQ(o.windowTitle(), "Sample Info");
  EXPECT_EQ(ui::caption(o.lab_Length), "Länge: 0,5 s");
  EXPECT_EQ(ui::caption(o.lab_Samplerate), "Format: 44100 Hz / 16 Bit");
  EXPECT_EQ(o.txt_samplename->text(), "Pfiff");
  EXPECT_EQ(o.Sli_Vol->value(), 255);
  EXPECT_EQ(o.txt_vol->text(), "100%");
  EXPECT_FALSE(common_ctx().Project_Modified) << "filling writes nothing";
  EXPECT_TRUE(w->SOptionsOpen);

  // Slider 0 writes CV value 1, not 0, because 0 already stands for full volume (slider 255 writes
  // 0 again below).
  o.Sli_Vol->setValue(0);
  EXPECT_EQ(value(571), 1);
  EXPECT_EQ(o.txt_vol->text(), "0%");
  // The key sound table entry the test checks follows at once, holding the volume step computed
  // from the written CV value 1.
  EXPECT_EQ(Tasten_Sound_Tab()[19].Lautst, VolumeStepFromValue(1));
  EXPECT_TRUE(common_ctx().Project_Modified);
  o.Sli_Vol->setValue(255);
  EXPECT_EQ(value(571), 0);
  o.close();
  // The close has to be processed before SOptionsOpen is cleared.
  settle();
  EXPECT_FALSE(w->SOptionsOpen);
}

TEST_F(SoundOptionsTest, LengthsAndTheVolumeCvOfF20) {
  load();
  // 22050 samples at 11025 Hz gives exactly 2 s, shown without decimals.
  sample(4, 0x00, false, 22050, "Glocke");  // 11025 Hz, 8 bit
  cv(673, 4);
  cv(674, 40);
  frm_SOptionen& o = open(20);
  EXPECT_EQ(ui::caption(o.lab_Length), "Länge: 2 s");
  EXPECT_EQ(ui::caption(o.lab_Samplerate), "Format: 11025 Hz / 8 Bit");
  // CV 40 shows as slider 39 and slider 99 writes 100, so at these points the two differ by one
  // each way.
  EXPECT_EQ(o.Sli_Vol->value(), 39);
  o.Sli_Vol->setValue(99);
  EXPECT_EQ(value(674), 100);
  o.close();
  settle();
}

TEST_F(SoundOptionsTest, AChangedNameIsStoredOnCloseAndMarksTheProject) {
  load();
  sample(2, 0x04, false, 1000, "Horn");
  cv(516, 2);  // F2
  // Cleared so the test can see whether closing asks for a feature refresh.
  w->Update_Features = false;
  Set_Modified(false);
  frm_SOptionen& same = open(2);
  // Typing the name the sample already has counts as no change.
  mapping_test::type_into(same.txt_samplename, "Horn");
  same.close();
  settle();
  // An unchanged name leaves the project unmodified and sets no refresh.
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_FALSE(w->Update_Features);

  frm_SOptionen& o = open(2);
  mapping_test::type_into(o.txt_samplename, "Horn lang");
  QApplication::setActiveWindow(w.get());  // the main window's activation closes it
  settle();
  // The editor is unloaded, not just hidden, and its name is stored while it closes.
  EXPECT_FALSE(Is_Form_Loaded("frm_SOptionen"));
  EXPECT_EQ(P().Get_Sample_Name(2), "Horn lang");
  EXPECT_TRUE(common_ctx().Project_Modified);
  EXPECT_TRUE(w->Update_Features);
}

}  // namespace
