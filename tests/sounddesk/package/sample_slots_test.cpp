/*
 * Tests the slot assignment. Samples are made with add_sample, steam sets are built by hand, and
 * then Assign_Sample_Slots runs. The helpers read back each sample's FNR, the Slot_Tab entries and
 * each steam set's StartSlot for each step and level. The cases that succeed here expect false,
 * and true is expected where the slots run out or the set data are bad. Build_Sample_List is
 * checked on its own, for its grouping by type.
 */
#include <gtest/gtest.h>

#include "sounddesk/package/sample_slots.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace {

using sdtest::SounddeskTest;
using sounddesk::Assign_Sample_Slots;

class SampleSlots : public SounddeskTest {
 protected:
  // The index is step + 10*(level + 3*chuff); for example, chuff(d, 1, 2, 1) is entry 1 + 10*(2 +
  // 3) = 51.
  Integer& chuff(sounddesk::DSet_Rec& d, Integer k, Integer l, Integer j) {
    return d.sample[static_cast<std::size_t>(k + 10 * (l + 3 * j))];
  }
  // StartSlot holds one entry per step and level, at index step + 10*level.
  Integer start(const sounddesk::DSet_Rec& d, Integer k, Integer l) {
    return d.StartSlot[static_cast<std::size_t>(k + 10 * l)];
  }
  Integer fnr(Integer n) { return c().Samples[static_cast<std::size_t>(n)].FNR; }
  Integer tab(Integer k) { return c().Slot_Tab[static_cast<std::size_t>(k)]; }
};

// Samples 1 and 2 both ask for slot 12, and sample 1 keeps it. Sample 2 and the samples after it
// then fill 1, 2 and 3 in sample order, while Slot_Tab maps slots 257..259 onto themselves.
TEST_F(SampleSlots, WithoutSetsOldSlotsStayWhileFreeAndTheRestTakeTheLowestFree) {
  add_sample(1, 1, 12);
  add_sample(2, 1, 12);   // wants the slot sample 1 keeps
  add_sample(3, 254, 0);  // a type below 255 takes part like any other
  add_sample(5, 130, 0);
  EXPECT_FALSE(Assign_Sample_Slots());
  EXPECT_EQ(fnr(1), 12);
  EXPECT_EQ(fnr(2), 1);
  EXPECT_EQ(fnr(3), 2);
  EXPECT_EQ(fnr(5), 3);
  EXPECT_EQ(tab(12), 1);
  for (Integer k = 257; k <= 259; ++k) EXPECT_EQ(tab(k), k);
}

// Trace: step 0's run 10, 11 takes slots 1 and 2, and every level that repeats it shares start 1.
// Step 1 high (10, 12) needs a new run at 3 and 4. Sample 1's old slot 2 is now covered, so it
// moves to the first free slot, 5.
TEST_F(SampleSlots, SteamRunsAreSharedLevelsTakeTheMediumSampleAndCoveredSlotsMove) {
  add_sample(1, 1, 2);  // its old slot lies inside the first run
  add_sample(10, 255, 0);
  add_sample(11, 255, 0);
  add_sample(12, 255, 0);
  auto& d = c().DSets[0];
  d.used = -1;
  d.SLOTS = 1;
  d.STUFEN = 1;
  chuff(d, 0, 0, 0) = 10;
  chuff(d, 0, 0, 1) = 11;
  chuff(d, 1, 0, 0) = 10;
  chuff(d, 1, 0, 1) = 11;
  chuff(d, 1, 2, 1) = 12;  // step 1 high: 10, 12
  EXPECT_FALSE(Assign_Sample_Slots());
  for (Integer l = 0; l <= 2; ++l) EXPECT_EQ(start(d, 0, l), 1) << l;
  EXPECT_EQ(start(d, 1, 0), 1);
  EXPECT_EQ(start(d, 1, 1), 1);
  EXPECT_EQ(start(d, 1, 2), 3);
  EXPECT_EQ(chuff(d, 0, 1, 0), 10);  // filled from M
  EXPECT_EQ(chuff(d, 1, 2, 0), 10);
  EXPECT_EQ(tab(1), 10);
  EXPECT_EQ(tab(2), 11);
  EXPECT_EQ(tab(3), 10);
  EXPECT_EQ(tab(4), 12);
  EXPECT_EQ(fnr(10), 3);  // the last run that holds it
  EXPECT_EQ(fnr(1), 5);
}

// With SLOTS 15 a run has 16 chuffs and only the last one is set. The run starts at slot 1, so
// sample 5 ends up in slot 16.
TEST_F(SampleSlots, ARunComparedPastTheTableIsNoMatch) {
  add_sample(5, 255, 0);
  auto& d = c().DSets[0];
  d.used = -1;
  d.SLOTS = 15;
  chuff(d, 0, 0, 15) = 5;  // fifteen empty chuffs match free slots up to the table's end
  EXPECT_FALSE(Assign_Sample_Slots());
  EXPECT_EQ(start(d, 0, 0), 1);
  EXPECT_EQ(start(d, 0, 2), 1);
  EXPECT_EQ(fnr(5), 16);
}

// 254 plain samples plus two different two-slot runs need 258 slots, which is more than 256, so
// the call fails. When the second run is made equal to the first, they share slots and 256 fit.
// STUFEN 10 then makes the set data bad.
TEST_F(SampleSlots, NoRoomOrBadSetDataFails) {
  for (Integer n = 1; n <= 254; ++n) add_sample(n, 1, 0);
  add_sample(255, 255, 0);
  add_sample(256, 255, 0);
  auto& d = c().DSets[0];
  d.used = -1;
  d.SLOTS = 1;
  chuff(d, 0, 0, 0) = 255;
  chuff(d, 0, 0, 1) = 256;
  chuff(d, 0, 2, 0) = 256;  // a second run: 258 slots in all
  chuff(d, 0, 2, 1) = 255;
  EXPECT_TRUE(Assign_Sample_Slots());
  chuff(d, 0, 2, 0) = 255;
  chuff(d, 0, 2, 1) = 256;
  EXPECT_FALSE(Assign_Sample_Slots());
  d.STUFEN = 10;
  EXPECT_TRUE(Assign_Sample_Slots());
}

// A slot outside 1..256 is none: the sample gets a free one and the system sounds keep theirs.
TEST_F(SampleSlots, ASlotOutsideTheProjectSlotsIsReplacedByAFreeOne) {
  // Each value, including -1, is tried in a fresh pass. Sample 2's old slot is ignored, and it
  // gets 2 as the first free slot after sample 1.
  for (const Integer old : {257, 259, 260, 4409, -1}) {
    add_sample(1, 1, 0);
    add_sample(2, 1, old);
    sounddesk::Slot_Failure why;
    EXPECT_FALSE(Assign_Sample_Slots(&why)) << old << ": " << why.cause;
    EXPECT_EQ(fnr(1), 1) << old;
    EXPECT_EQ(fnr(2), 2) << old;
    EXPECT_EQ(tab(2), 2) << old;
    for (Integer k = 257; k <= 259; ++k) EXPECT_EQ(tab(k), k) << old;
  }
}

// Before any sample exists the list is empty. The type-254 sample is left out, and the other three
// come in order of their types (5, 130, 255).
TEST_F(SampleSlots, SampleListGroupsByType) {
  SampleList list;
  sounddesk::Build_Sample_List(list);
  EXPECT_EQ(list.Count, 0);
  add_sample(1, 255, 0);
  add_sample(2, 130, 0);
  add_sample(3, 5, 0);
  add_sample(4, 254, 0);
  // Max_Sample_Nr is set explicitly here, before the list is built over samples 1..4.
  c().Max_Sample_Nr = 4;
  sounddesk::Build_Sample_List(list);
  ASSERT_EQ(list.Count, 3);
  EXPECT_EQ(list.ID[0], 3);
  EXPECT_EQ(list.ID[1], 2);
  EXPECT_EQ(list.ID[2], 1);
  EXPECT_EQ(list.Text[0], "s3.wav");
  EXPECT_EQ(list.Nr[1], 130);
}

}  // namespace
