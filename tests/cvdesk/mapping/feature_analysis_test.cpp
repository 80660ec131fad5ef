// Deriving the features of a project and drawing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/mapping/Mod_Tasten_Info.h"
#include "common/project/cls_doku_coll.h"
#include "cvdesk/mapping/cls_Feature.h"
#include "tests/cvdesk/mapping/feature_fixture.h"

namespace {

using feature_test::FeatureTest;
using feature_test::Recorder;
using FeatureAnalysisTest = FeatureTest;

// Checks how feature analysis turns a project's CV values, samples, scripts and key texts into
// feature buttons: each test sets project data through the fixture, runs analyse() and reads the
// Recorder's key rows, its unused frame and the feature list FTypen(). feature(n, caption) reaches
// the derived cls_Feature behind a caption, and r.find(caption) reaches its drawn button. Each
// analyse() replaces the previous run's derived features, so a test may change one value and
// analyse again. The has helper tells whether a list holds an exact caption.
bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST_F(FeatureAnalysisTest, KeySoundCaptionsNameTheOutputsTheSoundSwitches) {
  sample(12, "Horn");
  cv(519, 12);
  Recorder r = analyse();
  EXPECT_TRUE(has(r.row(3), "Horn (12)"));
  const cls_Feature* horn = feature(5, "Horn (12)");
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(horn->CV_Num, 519);
  EXPECT_EQ(horn->SampleNr, 12);

  // With CV 726 also naming sample 12, CV 727 decides what the caption adds: 255 adds the smoke
  // fan and 3 adds FA1. With 16 it falls to the sample's active events on output 17, and the
  // expected "Event 2" is the second of the two set here.
  cv(726, 12);
  cv(727, 255);
  EXPECT_TRUE(has(analyse().row(3), "Horn (12) + Rauch-Ventilator"));
  cv(727, 3);
  EXPECT_TRUE(has(analyse().row(3), "Horn (12) + FA1"));
  cv(727, 16);  // no output
  P().Sample(12).Get_Event(0).ActiveFlag = 1;
  P().Sample(12).Get_Event(0).Ausgang = 17;
  P().Sample(12).Get_Event(1).ActiveFlag = 1;
  P().Sample(12).Get_Event(1).Ausgang = 17;
  EXPECT_TRUE(has(analyse().row(3), "Horn (12) + Event 2"));
}

// Output 200 on an active event must neither stop the run nor add a suffix; the Fernlicht caption
// from CV 119 shows that analysis went on past the samples.
TEST_F(FeatureAnalysisTest, ADamagedSoundEventOutputAddsNothingAndTheRunGoesOn) {
  sample(12, "Horn").Get_Event(0).ActiveFlag = 1;
  P().Sample(12).Get_Event(0).Ausgang = 24;
  P().Sample(12).Get_Event(1).ActiveFlag = 1;
  P().Sample(12).Get_Event(1).Ausgang = 200;
  cv(519, 12);
  cv(119, 133);
  Recorder r = analyse();
  EXPECT_TRUE(has(r.row(3), "Horn (12)"));
  EXPECT_TRUE(has(r.row(6), "Fernlicht (FA0v, FA1)"));
}

TEST_F(FeatureAnalysisTest, SamplesOnNoKeyOfOrdinaryKindsGoToTheUnusedFrame) {
  sample(20, "Fahrgeraeusch", 255);
  sample(21, "Immer", 254);
  sample(22, "Pfiff", 5);
  sample(23, "Glocke", 5).Usersample = true;
  sample(24, "Kuppeln", 5);
  cv(513, 24);  // on F1
  Recorder r = analyse();
  const auto unused = r.unused();
  EXPECT_FALSE(has(unused, "Fahrgeraeusch (20)"));
  EXPECT_FALSE(has(unused, "Immer (21)"));
  EXPECT_TRUE(has(unused, "Pfiff (22)"));
  EXPECT_FALSE(has(unused, "Kuppeln (24)"));
  EXPECT_TRUE(has(r.row(1), "Kuppeln (24)"));
  // A sample on no key keeps CV_Num 0. Its button takes the colour of feature type 5, while the
  // user sample Glocke takes that of type 16.
  EXPECT_EQ(feature(5, "Pfiff (22)")->CV_Num, 0);
  EXPECT_EQ(r.find("Pfiff (22)")->BackColor, std::stol(FTypen().color(5)));
  EXPECT_EQ(r.find("Glocke (23)")->BackColor, std::stol(FTypen().color(16)));
  // A key's sample number the project lacks reads as an unnamed sample; the project gains none.
  cv(516, 99);
  EXPECT_TRUE(has(analyse().row(2), " (99)"));
  EXPECT_FALSE(P().Sample_exists(99));
}

TEST_F(FeatureAnalysisTest, ScriptsOnTheKeysTheyQuery) {
  script("Zwei", {1, 1});        // F2 twice
  script("Beide", {1, 4});       // F2 and F5
  script("Aus", {28});           // F0, switched off
  script("Ueber CV", {40});      // the key in CV 988
  cv(988, 9);
  cv(837, 4);
  Recorder r = analyse();
  const auto row2 = r.row(2);
  // F2 is queried twice by the script, yet the row holds only one button for it.
  EXPECT_EQ(std::count(row2.begin(), row2.end(), "Zwei"), 1);
  EXPECT_TRUE(has(r.row(2), "Beide"));
  EXPECT_TRUE(has(r.row(5), "Beide"));
  EXPECT_TRUE(has(r.row(9), "Ueber CV"));
  EXPECT_TRUE(has(r.unused(), "Aus"));
  // The script on the switched-off key lands in the unused frame with FTastIndex 0.
  EXPECT_EQ(feature(11, "Aus")->FTastIndex, 0);
}

TEST_F(FeatureAnalysisTest, MappingGroupsAndTheirMKeys) {
  // Group 0 on F2: forward FA1, FA2, reverse FA1, an M key byte with bits 6 and 5 (mode 3).
  for (auto [n, v] : std::initializer_list<std::pair<Long, Byte>>{{430, 2}, {431, 0x60 + 7}, {432, 1}, {433, 2}, {434, 1}})
    cv(n, v);
  // Group 1 on F3 without M key (cancel dimming), reverse FA4 on PWM group off; group 2 on F4 with
  // M key F5 in mode 0.
  for (auto [n, v] : std::initializer_list<std::pair<Long, Byte>>{{436, 3}, {437, 255}, {440, 0xC4}, {442, 4}, {443, 5}})
    cv(n, v);
  Recorder r = analyse();
  const auto row2 = r.row(2);
  EXPECT_TRUE(has(row2, "FA1"));
  EXPECT_TRUE(has(row2, "FA2/Vw"));
  // Group 0's M key byte yields no suppression caption on F2, while group 2's M key F5 does on row
  // 4.
  EXPECT_EQ(std::count_if(row2.begin(), row2.end(), [](const std::string& s) { return s.find("unterdrücken") != std::string::npos; }), 0);
  EXPECT_TRUE(has(r.row(3), "FA4/Rw Aus Dimmen aufheben"));
  EXPECT_TRUE(has(r.row(4), "F5 unterdrücken"));
  // The forward FA2 entry records its group's first CV, 430, together with FAIndex 3 and group 0.
  const cls_Feature* fa2 = feature(13, "FA2/Vw");
  EXPECT_EQ(fa2->CV_Num, 430);
  EXPECT_EQ(fa2->FAIndex, 3);
  EXPECT_EQ(fa2->SMGruppe, 0);
}

TEST_F(FeatureAnalysisTest, NmraMappingLightsAndSoundSets) {
  cv(61, 0);
  cv(33, 3);
  cv(34, 3);
  cv(119, 133);
  cv(120, 0);
  cv(345, 4);
  cv(835, 3);
  Recorder r = analyse();
  const auto row0 = r.row(0);
  for (const char* s : {"FA0v/Vw", "FA0r/Vw", "FA0v/Rw", "FA0r/Rw"}) EXPECT_TRUE(has(row0, s)) << s;
  EXPECT_EQ(feature(12, "FA0r/Rw")->CV_Num, 34);
  EXPECT_TRUE(has(r.row(6), "Fernlicht (FA0v, FA1)"));
  // Abblenden is derived as a feature but drawn as no button.
  ASSERT_NE(feature(1, "Abblenden ()"), nullptr);
  EXPECT_EQ(r.find("Abblenden ()"), nullptr);
  EXPECT_TRUE(has(r.row(5), "Set+2"));
  EXPECT_TRUE(has(r.row(6), "Set+3"));
  // Lowering CV 835 from 3 to 1 leaves no Set+ feature after the next run.
  cv(835, 1);
  (void)analyse();
  EXPECT_EQ(feature(6, "Set+"), nullptr);
}

TEST_F(FeatureAnalysisTest, ButtonsOfARowStandOneHundredTwipsApart) {
  P().set_TastenInfo(3, "Pfeife");
  sample(12, "Horn");
  cv(519, 12);
  cv(156, 3);  // shunting key on F3
  Recorder r = analyse();
  std::map<Long, Long> next_left;
  for (const auto& b : r.buttons) {
    if (b.Unused) continue;
    const auto it = next_left.find(b.Top);
    // Rows start at 1480 twips, and each button sits 100 twips after the previous one's right
    // edge. For example, a 600-wide button at 1480 puts the next at 2180. Unused buttons are
    // skipped because they follow the frame's own layout.
    EXPECT_EQ(b.Left, it == next_left.end() ? 1480 : it->second) << b.Caption;
    next_left[b.Top] = b.Left + b.Width + 100;
  }
  // The info text, then the fixed features, then the derived ones in the order they are derived.
  const auto row3 = r.row(3);
  ASSERT_GE(row3.size(), 4u);
  EXPECT_EQ(row3[0], "Pfeife");
  EXPECT_EQ(row3[1], "Rangiertaste");
  EXPECT_EQ(row3[2], "Horn (12)");
  EXPECT_EQ(row3[3], "FA3");  // CV 37 as shipped
  const cls_Feature* shunting = &FTypen().Item(2);
  EXPECT_EQ(shunting->FTastIndex, 3);
  EXPECT_EQ(shunting->ButtonType, 1);
  EXPECT_EQ(r.find("Rangiertaste")->Tag, 2);
}

TEST_F(FeatureAnalysisTest, TheUnusedFrameWrapsItsLines) {
  Recorder r;
  r.frame_width = 3000;
  Feature_Drawing d(r);
  d.Clear_Feature_Buttons();
  d.Place_Feature_Unused("a", 1200, 1, 0);
  d.Place_Feature_Unused("b", 1200, 2, 0);
  // In a 3000-wide frame, "a" sits at 120 and "b" at 120 + 1200 + 120 = 1440, with top 520. "c"
  // would start at 1440 + 1320 = 2760 and wrap back to 120, one 350-twip line lower at 870. Colour
  // 0 draws the default packed colour, while "c" keeps its colour 5.
  d.Place_Feature_Unused("c", 600, 3, 5);
  ASSERT_EQ(r.buttons.size(), 3u);
  EXPECT_EQ(r.buttons[0].Left, 120);
  EXPECT_EQ(r.buttons[1].Left, 120 + 1320);
  EXPECT_EQ(r.buttons[1].Top, 520);
  EXPECT_EQ(r.buttons[2].Left, 120);
  EXPECT_EQ(r.buttons[2].Top, 870);
  EXPECT_EQ(r.buttons[0].BackColor, 255 + 256 * 255 + 65536 * 190);
  EXPECT_EQ(r.buttons[2].BackColor, 5);
  EXPECT_EQ(FTypen().Item(1).ButtonType, 0);
}

TEST_F(FeatureAnalysisTest, DieselStepsServosAndTheirNames) {
  cv(339, 5);
  cv(340, 0x23);
  cv(182, 112);  // servo 2 on two keys
  cv(183, 7);    // servo 3 on F7
  P().FA_Doku().Item(1).Typ(1).set_Text(1, "Kran");
  Recorder r = analyse();
  const std::string step = "Diesel-Stufe anheben auf F";
  EXPECT_TRUE(has(r.row(5), step + "3"));
  EXPECT_TRUE(has(r.row(6), step + "4"));
  EXPECT_TRUE(has(r.row(7), step + "5"));
  // Each diesel-step button is 200 twips wider than feature type 15's default width.
  EXPECT_EQ(r.find(step + "3")->Width, FTypen().Item(15).Width + 200);
  // A servo takes the FA documentation text set above as its name; the -Li and -Re suffixes mark
  // its two keys.
  EXPECT_TRUE(has(r.row(3), "Kran an Servo2-Li"));
  EXPECT_TRUE(has(r.row(6), "Kran an Servo2-Re"));
  EXPECT_TRUE(has(r.row(7), "Servo3"));
  EXPECT_TRUE(has(r.unused(), "Servo1"));
}

TEST_F(FeatureAnalysisTest, IndexedServosShowOnlyOnTrDecoders) {
  cv(13 * 65536 + 26, 105);  // servo 6 on two keys
  Recorder tr = analyse();
  EXPECT_TRUE(has(tr.unused(), "Servo5"));
  EXPECT_TRUE(has(tr.row(5), "Servo6-Li"));
  // With Flashtyp 2, no caption may name servos 5 to 8, even though the same CV gave Servo6
  // buttons before.
  P().CDecoder.set_Flashtyp(2);
  Recorder tq = analyse();
  for (const auto& b : tq.buttons)
    for (const char* servo : {"Servo5", "Servo6", "Servo7", "Servo8"})
      EXPECT_EQ(b.Caption.find(servo), std::string::npos) << b.Caption;
}

TEST_F(FeatureAnalysisTest, FixedFeaturesByKind) {
  cv(156, 31);   // shunting key: key code 31 is no row
  cv(64, 0);     // ditch light off: no button
  cv(313, 0);    // mute off: unused frame
  cv(307, 128);  // cornering squeal on
  cv(308, 9);
  Recorder r = analyse();
  EXPECT_EQ(r.find("Rangiertaste"), nullptr);
  EXPECT_EQ(r.find("Ditchlight"), nullptr);
  EXPECT_TRUE(has(r.unused(), "Mute Ein/Aus"));
  EXPECT_TRUE(has(r.row(9), "Kurvenquietschen Ein"));
  EXPECT_TRUE(has(r.unused(), "Neue Info"));
}

TEST_F(FeatureAnalysisTest, EachRunReplacesTheDerivedFeaturesOnly) {
  P().set_TastenInfo(1, "Licht");
  cv(33, 1);
  (void)analyse();
  // The fixed features stay in the list, and the derived ones come after them.
  const Long count = FTypen().Count();
  EXPECT_GT(count, 46);
  Recorder again = analyse();
  EXPECT_EQ(FTypen().Count(), count);
  // The second run removes the first run's derived features once, so the count is unchanged and
  // every FTypIndex equals its position.
  EXPECT_EQ(again.removals, 1);
  for (Long pos = 1; pos <= FTypen().Count(); ++pos) EXPECT_EQ(FTypen().Item(pos).FTypIndex, pos);

  common_ctx().AktProject.reset();
  // Without a project, nothing is removed and the list keeps its size.
  Recorder none = analyse();
  EXPECT_EQ(none.removals, 0);
  EXPECT_EQ(FTypen().Count(), count);
}

}  // namespace
