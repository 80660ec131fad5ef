// The sound elements as views over their CV blocks, and the pantographs over CVs 186..189.
#include <gtest/gtest.h>

#include "common/script/volume_table.h"
#include "sounddesk/project/sound_elements.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using namespace sounddesk;

class Elements : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // Adds samples 1..40 with art 1. As the expectations below show, an element's slot CV reads
    // 100 + n for sample n.
    for (Integer n = 1; n <= 40; ++n) add_sample(n, 1, static_cast<Integer>(100 + n));
  }
};

TEST_F(Elements, FunctionKeyCvsAndTheirKeys) {
  cls_FTaste k;
  k.set_Sample(0, 1);
  k.set_Sample(1, 2);
  k.set_Sample(19, 3);
  k.set_Sample(20, 4);
  k.set_Volume(1, 3);
  k.set_FahrFlag(19, 1);
  // F0's slot is CV 570, F1 uses CVs 513..515, F19 ends at 567..569, and F20 restarts at 673.
  EXPECT_EQ(k.CV(570), 101);  // F0's slot
  EXPECT_EQ(k.CV(513), 102);
  EXPECT_EQ(k.CV(514), 91);
  EXPECT_EQ(k.CV(567), 103);
  // FahrFlag shows as bit 128 in the flag byte.
  EXPECT_EQ(k.CV(569), 128);  // F19's flags
  EXPECT_EQ(k.CV(673), 104);  // F20's slot
  // CV 699 belongs to key 28, the last one. CVs 512 and 700 lie outside the block and throw.
  EXPECT_EQ(cls_FTaste::Key_Of(699), 28);
  EXPECT_THROW(k.CV(512), Element_Range_Error);
  EXPECT_THROW(k.CV(700), Element_Range_Error);
}

TEST_F(Elements, FlagByteCarriesTheLoopCountOnlyWithTheLoopFlag) {
  cls_FTaste k;
  k.set_LoopCnt(1, 5);
  // A loop count alone writes nothing to the flag byte.
  EXPECT_EQ(k.CV(515), 0);
  k.set_LoopFlag(1, 1);
  // With the loop flag, the byte is 5 + 8 = 13.
  EXPECT_EQ(k.CV(515), 13);
  k.set_RiVwFlag(1, 1);
  k.set_RiRwFlag(1, 1);
  k.set_ShortFlag(1, 1);
  k.set_FahrFlag(1, 1);
  // The four other flags add bits 16, 32, 64 and 128.
  EXPECT_EQ(k.CV(515), 13 + 16 + 32 + 64 + 128);
  k.set_LoopCnt(2, 9);
  // Counts above 7 are ignored, so key 2's count stays 0.
  EXPECT_EQ(k.LoopCnt(2), 0);
  k.set_LoopCnt(2, 7);
  EXPECT_EQ(k.LoopCnt(2), 7);
}

TEST_F(Elements, VolumeIndexesAndTheirBytes) {
  cls_FTaste k;
  for (Integer v = 0; v <= 10; ++v) {
    k.set_Volume(3, v);
    // Each volume index 0..10 is written as its Volume_Table byte.
    EXPECT_EQ(k.CV(520), Volume_Table[static_cast<std::size_t>(v)]) << v;
  }
  k.set_Volume(3, 10);
  // Index 10 is written as 0.
  EXPECT_EQ(k.CV(520), 0);
  EXPECT_THROW(k.set_Volume(3, 11), Element_Range_Error);
  EXPECT_THROW(k.set_Volume(3, -1), Element_Range_Error);
  // The out-of-range calls throw and leave volume 10 in place.
  EXPECT_EQ(k.Volume(3), 10);
}

TEST_F(Elements, OutOfRangeIndexesAndSamplesRaiseTheRangeError) {
  cls_FTaste k;
  // Keys run 0..28 and samples 0..259.
  EXPECT_THROW(k.set_Sample(29, 1), Element_Range_Error);
  EXPECT_THROW(k.Sample(-1), Element_Range_Error);
  EXPECT_THROW(k.set_Sample(1, 260), Element_Range_Error);
  EXPECT_THROW(k.set_Sample(1, -1), Element_Range_Error);
  k.set_Sample(1, 259);
  EXPECT_EQ(k.Sample(1), 259);
  cls_ZufGen z;
  // The limits are generator index 7, reed input 3, switch-gear number 0..32 and function-output
  // index 5.
  EXPECT_THROW(z.set_IntervalMin(8, 1), Element_Range_Error);
  cls_reed_sounds r;
  EXPECT_THROW(r.LoopDauer(4), Element_Range_Error);
  cls_HG_Schaltwerk h;
  EXPECT_THROW(h.set_HGSchaltwerkNr(33), Element_Range_Error);
  EXPECT_THROW(h.set_HGSchaltwerkNr(-1), Element_Range_Error);
  cls_sound_fa f;
  EXPECT_THROW(f.set_FA_Index(6, 1), Element_Range_Error);
}

TEST_F(Elements, AFreedSampleStaysActiveUntilItIsRead) {
  cls_FTaste k;
  k.set_Sample(2, 7);
  EXPECT_TRUE(k.CVActive(516));
  c().Samples[7].ART = 0;
  // Freeing a sample does not clear the slot at once.
  EXPECT_TRUE(k.CVActive(516));
  // Reading the sample sees the freed record, returns 0 and deactivates the CV.
  EXPECT_EQ(k.Sample(2), 0);
  EXPECT_FALSE(k.CVActive(516));
  k.set_Sample(2, 8);
  c().Samples[8].ART = 0;
  EXPECT_EQ(k.CV(516), 0);  // the slot byte resets it too
  EXPECT_FALSE(k.CVActive(516));
}

TEST_F(Elements, RandomGenerators) {
  cls_ZufGen z;
  z.set_StandFlag(2, 1);
  z.set_FahrFlag(2, 1);
  z.set_IntervalMin(2, 11);
  z.set_IntervalMax(2, 22);
  z.set_LoopDauer(2, 33);
  // StandFlag and FahrFlag on generator 2 together write 72 to CV 752.
  EXPECT_EQ(z.CV(752), 72);
  EXPECT_EQ(z.CV(321), 11);
  EXPECT_EQ(z.CV(322), 22);
  EXPECT_EQ(z.CV(323), 33);
  // The interval and loop CVs, and the slot, stay inactive until a sample is set.
  for (Long n : {321L, 322L, 323L, 750L}) EXPECT_FALSE(z.CVActive(n)) << n;
  z.set_Sample(2, 5);
  z.set_Volume(2, 2);
  for (Long n : {321L, 322L, 323L, 750L}) EXPECT_TRUE(z.CVActive(n)) << n;
  // The slot reads 105 for sample 5, and volume 2 writes 128.
  EXPECT_EQ(z.CV(750), 105);
  EXPECT_EQ(z.CV(751), 128);
  cls_ZufGen copy;
  // Copy_Obj carries the flags, the timing values and the samples.
  z.Copy_Obj(copy);
  EXPECT_EQ(copy.CV(752), 72);
  EXPECT_EQ(copy.CV(323), 33);
  EXPECT_EQ(copy.Sample(2), 5);
}

TEST_F(Elements, SwitchInputs) {
  cls_reed_sounds r;
  r.set_Sample(3, 6);
  r.set_Volume(3, 1);
  r.set_LoopDauer(3, 40);
  r.set_Sample(1, 9);
  // Input 3 uses slot 671, volume 672 (volume 1 gives 181) and loop time 392. Input 1's slot is
  // 740.
  EXPECT_EQ(r.CV(671), 106);
  EXPECT_EQ(r.CV(672), 181);
  EXPECT_EQ(r.CV(392), 40);
  EXPECT_EQ(r.CV(740), 109);
  EXPECT_TRUE(r.CVActive(392));
  // 342 is input 1's loop time and is active, because input 1 has a sample. 341 is not active.
  EXPECT_TRUE(r.CVActive(342));
  EXPECT_FALSE(r.CVActive(341));
}

TEST_F(Elements, SequenceSoundPairs) {
  cls_Abl_Sounds a;
  a.set_Sample(1, 3);
  a.set_Sample(4, 4);
  // Sequence sound 1's slot is CV 577, and sound 4's is 575.
  EXPECT_EQ(a.CV(577), 103);
  EXPECT_EQ(a.CV(575), 104);
  EXPECT_EQ(a.Sample(16), 0);
  a.set_Sample(16, 5);
  a.set_Volume(16, 5);
  // Sound 16 keeps volume 0 even after set_Volume(16, 5).
  EXPECT_EQ(a.Volume(16), 0);
  a.set_Sample(13, 2);
  EXPECT_FALSE(a.CVActive(600));
  // Giving sample 13 a sample activates CV 599 but not CV 600.
  EXPECT_TRUE(a.CVActive(599));
}

TEST_F(Elements, SequenceSoundEightTakesTheSwitchGearVolume) {
  use_small_tables();
  load_table(false);
  auto& s = set(1);
  make_current(1);
  c().HGSets[3].HGVOLUME = 4;
  s.HGSchaltwerk.set_HGSchaltwerkNr(3);
  // Sequence sound 8 has no sample of its own, so CV 590 takes the volume of HGSets[3], the switch
  // gear chosen, through Volume_Table.
  EXPECT_EQ(s.AblaufSounds.CV(590), Volume_Table[4]);
  EXPECT_TRUE(s.AblaufSounds.CVActive(590));
  s.HGSchaltwerk.set_HGSchaltwerkNr(0);
  EXPECT_FALSE(s.AblaufSounds.CVActive(590));
  s.AblaufSounds.set_Sample(8, 1);
  s.AblaufSounds.set_Volume(8, 2);
  // With its own sample, sound 8 uses its own volume: 2 gives 128.
  EXPECT_EQ(s.AblaufSounds.CV(590), 128);
  EXPECT_TRUE(s.AblaufSounds.CVActive(590));
  c().HGSets[0].HGVOLUME = 11;
  s.AblaufSounds.set_Sample(8, 0);
  // With no sample and switch-gear number 0, the volume comes from HGSets[0]. The value 11 is past
  // the table and throws.
  EXPECT_THROW(s.AblaufSounds.CV(590), Element_Range_Error);
}

TEST_F(Elements, FunctionOutputSounds) {
  cls_sound_fa f;
  f.set_Sample(5, 2);
  f.set_FA_Index(0, 7);
  // Output 5's slot is CV 726, and output 0's index is CV 737.
  EXPECT_EQ(f.CV(726), 102);
  EXPECT_EQ(f.CV(737), 7);
  f.set_FA_Index(0, 200);
  // 200 is rejected and the 7 stays, while 255 is accepted.
  EXPECT_EQ(f.FA_Index(0), 7);
  f.set_FA_Index(0, 255);
  EXPECT_EQ(f.FA_Index(0), 255);
  // 727 is active because output 5 has a sample, while 737 is not, because output 0 has none.
  EXPECT_TRUE(f.CVActive(727));
  EXPECT_FALSE(f.CVActive(737));
  cls_sound_fa copy;
  for (Integer n = 0; n < 6; ++n) {
    f.set_Sample(n, static_cast<Integer>(n + 1));
    f.set_FA_Index(n, n);
  }
  f.Copy_Obj(copy);
  for (Integer n = 0; n < 6; ++n) {
    EXPECT_EQ(copy.Sample(n), n + 1);
    EXPECT_EQ(copy.FA_Index(n), n);
  }
}

TEST_F(Elements, PantographBitsInItsCv) {
  use_small_tables();
  load_table(false);
  set(1);
  make_current(1);
  auto& cvs = project().CVC;
  // Pantograph 1 works on CV 187, whose value starts as 0xE0 in the upper bits and 9 in the lower.
  cvs.set_Wert(187, 0xE0 | 9);
  cvs.set_Wert(183, 95);
  cls_Panto& p = c().Pantos[1];
  ASSERT_EQ(p.Index, 1);
  p.set_Funktion(0);
  // While CV 183 holds 95, both function 0 and function 31 write 1 into the low bits.
  EXPECT_EQ(cvs.Wert(187), 0xE0 | 1);
  p.set_Funktion(31);
  EXPECT_EQ(cvs.Wert(187), 0xE0 | 1);
  cvs.set_Wert(183, 0);
  p.set_Funktion(31);
  // With CV 183 at 0, function 31 writes 0 into the low bits.
  EXPECT_EQ(cvs.Wert(187), 0xE0);
  p.set_Funktion(12);
  EXPECT_EQ(p.Funktion(), 12);
  p.set_Direction(5);
  // Direction 5 changes the upper bits from 0xE0 to 0x80 and keeps function 12.
  EXPECT_EQ(cvs.Wert(187), 0x80 | 12);
  p.set_Direction(2);
  EXPECT_EQ(p.Direction(), 2);
  const Integer before = cvs.Wert(187);
  p.set_Soundabh(2);
  // Soundabh 2 leaves CV 187 unchanged.
  EXPECT_EQ(cvs.Wert(187), before);
  p.set_Soundabh(0);
  EXPECT_EQ(p.Soundabh(), 0);
  // Setting Soundabh back to 0 keeps direction 2 and function 12.
  EXPECT_EQ(p.Direction(), 2);
  EXPECT_EQ(p.Funktion(), 12);
}

}  // namespace
