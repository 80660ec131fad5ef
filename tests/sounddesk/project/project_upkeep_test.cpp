// CV entry with its effects on the sound elements, the sample checks and the purge, clearing and
// removing sound sets.
#include <gtest/gtest.h>

#include "common/project/Module_ksq.h"
#include "sounddesk/project/project_upkeep.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

class Upkeep : public sdtest::SounddeskTest {
 protected:
  // Loads the small CV table, makes set 1 current and clears the modified flag, so each test can
  // see whether a call sets it again.
  void SetUp() override {
    SounddeskTest::SetUp();
    use_small_tables();
    load_table(false);
    make_current(1);
    Set_Modified(false);
  }
};

TEST_F(Upkeep, SetCvValueReachesTheElements) {
  int redraws = 0;
  c().CV_Changed_Listeners.push_back([&](cls_CV&) { ++redraws; });
  // CV 8 belongs to no sound element, so no listener runs and the project stays unmodified.
  Set_CV_Value(8, 5);
  EXPECT_EQ(redraws, 0);
  EXPECT_FALSE(c().Project_Modified);
  // CV 737 is FA_Index(0) of set 1. Writing it both updates the element and fires the listener
  // once.
  Set_CV_Value(737, 3);
  EXPECT_EQ(set(1).SoundFAs.FA_Index(0), 3);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(c().Project_Modified);
  // A CV number that is not in the table throws instead of being skipped.
  EXPECT_THROW(Set_CV_Value(999, 1), std::out_of_range);
  struct Case {
    Long cv;
    Integer (*read)(sounddesk::cls_Lokset&);
  } cases[] = {
      {320, [](sounddesk::cls_Lokset& l) { return l.ZufGen.LoopDauer(1); }},
      {315, [](sounddesk::cls_Lokset& l) { return l.ZufGen.IntervalMin(0); }},
      {337, [](sounddesk::cls_Lokset& l) { return l.ZufGen.IntervalMax(7); }},
      {342, [](sounddesk::cls_Lokset& l) { return l.ReedSounds.LoopDauer(1); }},
      {392, [](sounddesk::cls_Lokset& l) { return l.ReedSounds.LoopDauer(3); }},
      {727, [](sounddesk::cls_Lokset& l) { return l.SoundFAs.FA_Index(5); }},
  };
  // Each CV is written with 7 and read back through its element on the current set.
  // Function-output indexes step down by two CVs per index, from 737 for index 0 to 727 for index
  // 5.
  for (const auto& k : cases) {
    Update_Elements_From_CV(k.cv, 7);
    EXPECT_EQ(k.read(set(1)), 7) << k.cv;
  }
  // An even number in that range maps to no function-output index, so FA_Index(5) keeps its 7.
  Update_Elements_From_CV(726, 9);  // even: no element
  EXPECT_EQ(set(1).SoundFAs.FA_Index(5), 7);
  c().AktLokset.reset();
  Update_Elements_From_CV(320, 1);  // no current loco set: nothing to copy into, no failure
  EXPECT_EQ(Abl_CV_Pair_To_Index(1), 4);
  EXPECT_EQ(Abl_CV_Pair_To_Index(4), 3);
}

TEST_F(Upkeep, PurgeKeepsWhatSetsAndSequenceSevenHold) {
  // Samples 38..46 become set samples. Sequence sound 7 holds 40, and HGSets[5] holds 46.
  for (Integer n = 38; n <= 46; ++n) add_sample(n, kSetSampleArt, n);
  add_sample(10, 1, 10);
  set(1).AblaufSounds.set_Sample(7, 40);
  c().HGSets[5].sample[3] = 46;
  Purge_Unused_Samples();
  // After the purge, 40 through 43 stay set samples, 39 and 44 are freed, and 46 ends with art
  // 136.
  for (Integer n = 40; n <= 43; ++n) EXPECT_EQ(c().Samples[static_cast<std::size_t>(n)].ART, kSetSampleArt) << n;
  EXPECT_EQ(c().Samples[44].ART, 0);
  EXPECT_EQ(c().Samples[39].ART, 0);
  EXPECT_EQ(c().Samples[46].ART, 136);
  EXPECT_EQ(c().Samples[10].ART, 0);  // neither listed nor held by a set
  c().AktLokset.reset();
  add_sample(41, kSetSampleArt, 41);
  // With no current set, sequence sound 7 is not read, so 41 is freed.
  Purge_Unused_Samples();  // without a current loco set sequence sound 7 is not read
  EXPECT_EQ(c().Samples[41].ART, 0);
}

TEST_F(Upkeep, SampleUsedChecks) {
  add_sample(20, 4, 20);
  set(1).SoundFAs.set_Sample(0, 20);
  EXPECT_FALSE(Is_Sample_Used(20));  // function-output sounds do not count
  set(101).ZufGen.set_Sample(2, 20);
  EXPECT_TRUE(Is_Sample_Used(20));
  // Sample 257 counts as used even though no set holds it.
  EXPECT_TRUE(Is_Sample_Used(257));
}

TEST_F(Upkeep, AFileFindsTheSampleTakenFromIt) {
  const struct {
    Integer n;
    const char* pfad;
    const char* name;
    Integer art;
  } records[] = {{12, "Dampf/", "Pfiff.wav", 3}, {30, "Dampf/", "Pfiff.wav", kSetSampleArt},
                 {40, "Diesel/", "Motor.wav", 12}, {50, "Dampf/", "Motor.wav", 0}};
  for (const auto& r : records) {
    auto& s = c().Samples[static_cast<std::size_t>(r.n)];
    s.ART = r.art;
    s.PFAD = r.pfad;
    s.NAME = r.name;
  }
  // Both records 12 and 30 match, and the higher number is returned. Record 50 has ART 0 and so
  // matches nothing.
  EXPECT_EQ(Find_Project_Sample("Dampf/", "Pfiff.wav"), 30);  // the highest of two
  EXPECT_EQ(Find_Project_Sample("Diesel/", "Motor.wav"), 40);
  EXPECT_EQ(Find_Project_Sample("Dampf/", "Motor.wav"), 0);   // a free record is no sample
  // A path that differs, even an empty one, finds no sample.
  EXPECT_EQ(Find_Project_Sample("", "Pfiff.wav"), 0);
}

TEST_F(Upkeep, RemovingASteamSetMovesTheOthersDown) {
  for (Integer i = 3; i <= 5; ++i) {
    DSet_Rec& d = c().DSets[static_cast<std::size_t>(i)];
    d.used = -1;
    d.STUFEN = i;
    d.sample[0] = static_cast<Integer>(100 + i);
  }
  c().DSets[4].NAME = "Set 5";
  c().DSets[5].NAME = "Meine Lok";
  // Sets 4 and 5 move down one place. The default name "Set 5" is renumbered to "Set 4", while the
  // own name "Meine Lok" moves unchanged.
  Remove_Steam_Set(3);
  EXPECT_EQ(c().DSets[3].NAME, "Set 4");
  EXPECT_EQ(c().DSets[3].STUFEN, 4);
  EXPECT_EQ(c().DSets[4].NAME, "Meine Lok");
  EXPECT_EQ(c().DSets[4].sample[0], 105);
  // The freed last place, index 31, is reset to unused with the default name "Set 32".
  EXPECT_EQ(c().DSets[31].NAME, "Set 32");
  EXPECT_EQ(c().DSets[31].used, 0);
  DiSet_Rec& di = c().DiSets[2];
  di.used = -1;
  di.STUFEN = 7;
  di.TYP = 2;
  di.SCHWELLE_a[3] = 9;
  di.sample[5] = 1;
  di.sample[63] = 2;
  // Clearing resets the name and sample 5 but keeps STUFEN, the thresholds and sample 63.
  Clear_Diesel_Set(2);
  EXPECT_EQ(di.NAME, "Set 3");
  EXPECT_EQ(di.STUFEN, 7);
  EXPECT_EQ(di.SCHWELLE_a[3], 9);
  EXPECT_EQ(di.sample[5], 0);
  EXPECT_EQ(di.sample[63], 2);
}

}  // namespace
