/*
 * Checks the project's sample records: how lookups create them, and how lengths turn into times,
 * bytes and pages. It also checks where their wave data is read from, and which places make
 * SampleUsed count a sample as in use. Every test works on the fixture's project through p().
 * Sample(n) creates the record for number n when it is absent, so a test places data by first
 * taking the record and then filling its fields. SampleUsed is probed against CVs, steam, diesel
 * and switch-gear sets, loco sets and script states.
 */
#include <gtest/gtest.h>

#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/common/project/project_fixture.h"

using Bytes = std::vector<std::uint8_t>;

namespace {
class Samples : public ProjectTest {};
}  // namespace

TEST_F(Samples, LookupsCreateOnlyWhereTheyShould) {
  // Sample_exists and the collection count do not create a record; SampleTime does, as the next
  // check shows, and the new record has length 0, so its time is 0.
  EXPECT_FALSE(p().Sample_exists(7));
  EXPECT_EQ(p().SampleColl.Count(), 0);
  EXPECT_EQ(p().SampleTime(7), 0.0f);
  EXPECT_TRUE(p().Sample_exists(7));
  cls_sample& s = p().Sample(7);
  EXPECT_EQ(s.Num, 7);
  // Index is the 1-based position in SampleColl, so sample 3, added next, gets 2.
  EXPECT_EQ(s.Index, 1);
  EXPECT_EQ(s.Art, 0);
  EXPECT_EQ(&p().Sample(7), &s);
  p().Set_Sample_Name(3, "Pfiff");
  EXPECT_EQ(p().Sample(3).Index, 2);
  EXPECT_EQ(p().Get_Sample_Name(3), "Pfiff");
  EXPECT_EQ(p().SampleColl.Item(2)->Num, 3);
  // The collection is also keyed by the sample number written as text.
  EXPECT_EQ(p().SampleColl.Item("3")->Name, "Pfiff");
  p().Remove_Sample(7);
  // Removing a number that has no record is quietly ignored.
  p().Remove_Sample(99);
  EXPECT_FALSE(p().Sample_exists(7));
  EXPECT_EQ(p().SampleColl.Count(), 1);
  EXPECT_THROW(s.Get_Event(2), std::out_of_range);
  EXPECT_THROW(s.Get_Loop(-1), std::out_of_range);
  EXPECT_THROW(s.ID(2), std::out_of_range);
}

TEST_F(Samples, TimesUseTheRateOfTheInfoByte) {
  cls_sample& s = p().Sample(1);
  s.Sample_Len = 22050;
  // 22050 samples last 1 s under 0x04, 0.5 s under 0x24 and 2 s under 0, so these bytes select
  // 22050, 44100 and 11025 Hz.
  s.Init = 0x04;
  EXPECT_FLOAT_EQ(p().SampleTime(1), 1.0f);
  s.Init = 0x24;
  EXPECT_FLOAT_EQ(p().SampleTime(1), 0.5f);
  s.Init = 0;
  EXPECT_FLOAT_EQ(p().SampleTime(1), 2.0f);
  s.Set_Loop(0, 11025);
  s.Set_Loop(1, 22050);
  p().Set_EventPos(1, 1, 5512);
  // With Init 0 the rate is 11025 Hz, so loop 0 at 11025 samples is one second; a loop index
  // without a value gives 0.
  EXPECT_FLOAT_EQ(p().LoopTime(1, 0), 1.0f);
  EXPECT_FLOAT_EQ(p().LoopTime(1, 1), 2.0f);
  EXPECT_EQ(p().LoopTime(1, 2), 0.0f);
  EXPECT_FLOAT_EQ(p().EventTime(1, 1), static_cast<float>(5512.0 / 11025.0));
}

TEST_F(Samples, LengthInBytesAndPages) {
  cls_sample s;
  EXPECT_EQ(s.Get_Len_Bytes(), 0);
  EXPECT_EQ(s.Get_Len_Pages(), 0);
  s.Sample_Len = 100;
  s.Res16Bit = true;
  EXPECT_EQ(s.Get_Len_Bytes(), 200);
  // Pages round the byte count up to a multiple of 256: 200 bytes and 256 bytes both give 256.
  EXPECT_EQ(s.Get_Len_Pages(), 256);
  s.Sample_Len = 128;
  EXPECT_EQ(s.Get_Len_Pages(), 256);
}

TEST_F(Samples, DataComesFromTheImageOrFromTheSampleItself) {
  Bytes image(40, 0);
  // In the image, sample data starts 10 bytes past Flashadr, which here puts it at offset 30.
  image[20 + 10] = 0;
  image[20 + 11] = 128;
  image[20 + 12] = 255;
  p().set_Flashdata(image);
  cls_sample& s = p().Sample(4);
  s.Flashadr = 20;
  s.Sample_Len = 3;
  // Each 8-bit byte becomes (b - 128) * 256: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  EXPECT_EQ(p().Get_Sampledat_16Bit(4), (std::vector<std::int16_t>{-32768, 0, 32512}));
  Bytes data;
  p().Get_Wave_Data(4, data);
  EXPECT_EQ(data, (Bytes{0, 128, 255}));

  // A newly imported sample holds its own data; both copies take it from there.
  s.UseSampledat = true;
  s.Res16Bit = true;
  s.Sample_Len = 2;
  s.set_Sampledat({0x34, 0x12, 0x00, 0x80});
  p().Get_Wave_Data(4, data);
  EXPECT_EQ(data, (Bytes{0x34, 0x12, 0x00, 0x80}));
  // The sample's own data is read as little-endian 16-bit: 0x34, 0x12 makes 0x1234.
  EXPECT_EQ(p().Get_Sampledat_16Bit(4), (std::vector<std::int16_t>{0x1234, -32768}));

  s.Sample_Len = 3;
  // Three 16-bit samples need 6 bytes, but only 4 are held.
  EXPECT_THROW(p().Get_Wave_Data(4, data), std::out_of_range);
  s.UseSampledat = false;
  s.Flashadr = 30;
  // Flashadr 30 puts the data at bytes 40..42, past the end of the 40-byte image.
  EXPECT_THROW(p().Get_Sampledat_16Bit(4), std::out_of_range) << "the record would reach past the image";
}

TEST_F(Samples, UseCheckFollowsTheKindOfTheSample) {
  add_cv_range(513, 768);
  p().Sample(30).Art = 254;
  // A sample of Art 254 counts as used on its own, with no set naming it.
  EXPECT_TRUE(p().SampleUsed(30));

  // A steam set of 3 steps whose first chuff series starts at 20 and holds 4 samples.
  DampfSet_Record& steam = p().DampfSet_Rec[0];
  steam.Used = -1;
  steam.AnzStufen = 3;
  steam.AnzChuffs = 4;
  // Raw[5] holds the start of the first chuff series; with 4 chuffs it covers 20..23, so 23 counts
  // and 24 does not.
  steam.Raw[3 + 2] = 20;
  for (Integer n : {23, 24, 25}) p().Sample(n).Art = 255;
  EXPECT_TRUE(p().SampleUsed(23));
  EXPECT_FALSE(p().SampleUsed(24));
  p().Sample(20).Art = 1;
  EXPECT_FALSE(p().SampleUsed(20)) << "the sets are searched for driving sounds only";

  // Diesel: bytes 5 .. 3S + 7 (3S + 8 with gear type 2).
  DieselSet_Record& diesel = p().DieselSet_Rec[5];
  diesel.Used = -1;
  diesel.AnzStufen = 2;
  // With 2 steps the searched bytes are 5..13, so byte 14 counts only once gear type 2 widens the
  // range to 14.
  diesel.Raw[14] = 25;
  EXPECT_FALSE(p().SampleUsed(25));
  diesel.Getriebetyp = 2;
  EXPECT_TRUE(p().SampleUsed(25));
}

TEST_F(Samples, AStepCountBeyondTheKeptBytesIsSearchedOnlyThere) {
  DampfSet_Record& steam = p().DampfSet_Rec[2];
  steam.Used = -1;
  steam.AnzStufen = 12;
  steam.AnzChuffs = 1;
  // With 12 steps the range would run past what Raw keeps; 77, at byte 41, is still found, while
  // 78, stored nowhere, is not.
  steam.Raw[41] = 77;
  p().Sample(77).Art = 255;
  EXPECT_TRUE(p().SampleUsed(77));
  p().Sample(78).Art = 255;
  EXPECT_FALSE(p().SampleUsed(78));
}

TEST_F(Samples, UseCheckReadsCvsLocoSetsSwitchGearAndScripts) {
  add_cv_range(513, 768);
  // The table marks the edges of the counted CV ranges, each paired with a neighbour just outside.
  struct Case {
    Long cv;
    bool counts;
  } cases[] = {{513, true}, {570, true}, {571, false}, {573, true}, {603, true}, {604, false}, {671, true},
               {673, true}, {697, true}, {699, false}, {738, true}, {742, true}, {744, true}, {765, true}, {766, false}};
  for (const auto& c : cases) {
    p().Sample(40);
    p().set_CV(c.cv, 40);
    EXPECT_EQ(p().SampleUsed(40), c.counts) << "CV " << c.cv;
    // Each CV goes back to 0 so that the next case sees only its own value.
    p().set_CV(c.cv, 0);
  }

  // A loco-specific value of another loco set.
  auto cv = p().CVC.Find(519);
  // Only a CV marked loco-specific is read from the other loco sets.
  cv->set_Lokspez(true);
  auto second = p().Loksets.Get_Obj(2);
  second->set_CVWert(519, 41);
  EXPECT_TRUE(p().SampleUsed(41));
  second->set_CVWert(699, 42);
  EXPECT_FALSE(p().SampleUsed(42)) << "key sounds 20-28 are not looked up in the loco sets";

  Schaltwerk_Record& gear = p().Schaltwerk_Rec[4];
  // Byte 37 is ignored until Used is set to -1 below.
  gear.Raw[37] = 43;
  EXPECT_FALSE(p().SampleUsed(43)) << "a free switch-gear set does not count";
  gear.Used = -1;
  EXPECT_TRUE(p().SampleUsed(43));
}

TEST_F(Samples, ScriptsThatPlayASampleUseIt) {
  cls_script& script = Project_Scripts().AddScript();
  script.set_State_Count(3);
  script.ScriptState(0).set_Command(2);
  script.ScriptState(0).set_Parameter(0, 50);
  script.ScriptState(1).set_Command(8);
  script.ScriptState(1).set_Parameter(0, 51);
  script.ScriptState(2).set_Command(17);
  script.ScriptState(2).set_Parameter(1, 52);
  // State 5 lies beyond State_Count 3, so it is not searched.
  script.ScriptState(5).set_Command(1);
  script.ScriptState(5).set_Parameter(0, 53);  // beyond the used states
  // Only command 8, and command 1 after the change below, make parameter 0 a used sample; commands
  // 2 and 17 as set here do not.
  const std::pair<Integer, bool> cases[] = {{50, false}, {51, true}, {52, false}, {53, false}};
  for (auto [n, used] : cases) EXPECT_EQ(p().SampleUsed(n), used) << n;
  script.ScriptState(0).set_Command(1);
  EXPECT_TRUE(p().SampleUsed(50));
}
