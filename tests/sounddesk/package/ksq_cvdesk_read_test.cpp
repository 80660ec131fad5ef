/*
 * Writes a rich project into a package at a given flash type, loads that package with the reader
 * and checks that samples, steam and diesel sets, switch gear, loco sets, scripts and
 * documentation come back. `expect` rebuilds each sample's expected bytes, loops and events from
 * the project's own sound files, taking the same data path as the writer. All expected values and
 * slot numbers are gathered before `load_ksq_file`, because afterwards `Akt_Project()` holds what
 * the reader built. The checks then compare that project with the gathered values.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/platform/safe_file.h"
#include "common/project/Mod_Sound.h"
#include "common/project/cls_ksq_file.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/sounddesk/package/package_project.h"

namespace {

using sdtest::PackageTest;
using Bytes = std::vector<std::uint8_t>;

// What cvdesk must find in slot FNR of sample i: its data as the decoder gets it, loops and events.
struct Expected_Sample {
  Integer art = 0;
  Bytes data;
  Long loop0 = 0, loop1 = 0;
  Long event0 = 0;
  Integer event0_type = 0, event0_act = 0;
  std::string name;
};

class KsqCvdeskRead : public PackageTest, public ::testing::WithParamInterface<int> {
 protected:
  // The data of sample i as the writer must carry it on this flash type.
  Expected_Sample expect(Integer i, Long flash_type) {
    const sounddesk::Sample_Rec& s = c().Samples[static_cast<std::size_t>(i)];
    Expected_Sample e;
    e.art = s.ART;
    e.loop0 = s.L1;
    e.loop1 = s.L2;
    e.event0 = s.Event1Pos;
    e.event0_type = s.Event1Typ;
    e.event0_act = s.Event1Akt;
    // Without INFO the name is the file name minus its last four characters, e.g. "Horn1.wav"
    // gives "Horn1".
    e.name = s.INFO.empty() ? s.NAME.substr(0, s.NAME.size() - 4) : s.INFO;
    const auto file = *safe_file::read_bytes(prj() + s.PFAD + s.NAME);
    // DATAPOS counts from 1, so it is turned into a 0-based index into the file bytes.
    const std::size_t from = static_cast<std::size_t>(s.DATAPOS - 1);
    // The byte count is SIZE * RES / 8, e.g. 1000 points at 16 bits give 2000 bytes.
    const Bytes raw(file.begin() + static_cast<long>(from),
                    file.begin() + static_cast<long>(from + static_cast<std::size_t>(s.SIZE * s.RES / 8)));
    // Flash type 3 and 8-bit samples keep their bytes unchanged; only 16-bit data on the smaller
    // flash types is converted.
    if (flash_type == 3 || s.RES == 8) {
      e.data = raw;
      return e;
    }
    std::vector<int> points;
    // Points are little-endian byte pairs, sign-extended through int16_t; an odd trailing byte is
    // dropped.
    for (std::size_t k = 0; k + 1 < raw.size(); k += 2) points.push_back(static_cast<std::int16_t>(raw[k] | (raw[k + 1] << 8)));
    // Rate code 3 is halved and cut to 8 bits, so loop and event positions are halved with it.
    if (s.SR == 3) {
      e.data = sdtest::reference_halved_8bit(points);
      const Long n = static_cast<Long>(e.data.size());
      e.loop0 = s.L1 / 2;
      // The loop end keeps its halved distance from the end: SIZE 1000 and L2 899 leave 100
      // points, halved to 50, so the end is n - 1 - 50.
      e.loop1 = n - 1 - (s.SIZE - 1 - s.L2) / 2;
      e.event0 = s.Event1Pos / 2;
    } else {
      // Other rates are only cut to 8 bits point by point; loops and events stay as they are.
      for (int v : points) e.data.push_back(Sample_To_8Bit(static_cast<Integer>(v)));
    }
    return e;
  }
};

TEST_P(KsqCvdeskRead, CvdesksReaderGetsBackWhatTheProjectHolds) {
  const Long flash_type = GetParam();
  rich_project();
  make_current(3);
  const Integer cv270_of_3 = project().CVC.Wert(270);
  make_current(1);
  const sdtest::Package_Run r = write(flash_type);
  ASSERT_FALSE(r.failed) << r.lines.back();

  std::map<Integer, Expected_Sample> by_slot;
  for (Integer i : {1, 2, 3, 4, 10, 11, 12, 13, 14, 15})
    by_slot[c().Samples[static_cast<std::size_t>(i)].FNR] = expect(i, flash_type);
  auto slot = [&](Integer i) { return c().Samples[static_cast<std::size_t>(i)].FNR; };
  const Integer run0 = c().DSets[0].StartSlot[0];
  const Integer run_high1 = c().DSets[0].StartSlot[1 + 20];
  const Integer diesel_slots[] = {slot(13), slot(14), slot(15)};
  const Integer script_slot = slot(1), script_slot8 = slot(2);

  ::cls_ksq_file reader;
  ASSERT_TRUE(reader.load_ksq_file(package_path()));
  cls_project& p = Akt_Project();
  EXPECT_EQ(p.CDecoder.Flashtyp(), flash_type);

  for (const auto& [k, e] : by_slot) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(p.Sample_exists(k));
    cls_sample& s = p.Sample(k);
    EXPECT_EQ(s.Art, e.art);
    Bytes data;
    p.Get_Wave_Data(k, data);
    EXPECT_EQ(data, e.data);
    EXPECT_EQ(s.Get_Loop(0), e.loop0);
    EXPECT_EQ(s.Get_Loop(1), e.loop1);
    EXPECT_EQ(s.Get_Event(0).SamplePos, e.event0);
    // The event counts as active exactly when its type is positive.
    EXPECT_EQ(s.Get_Event(0).ActiveFlag, e.event0_type > 0 ? 1 : 0);
    EXPECT_EQ(s.Get_Event(0).Ausgang, e.event0_type);
    EXPECT_EQ(s.Get_Event(0).Zustand, e.event0_act);
    // Names are compared only for samples whose art is below 254.
    if (e.art < 254 && e.art != 255) { EXPECT_EQ(s.Name, e.name); }
  }
  // Slots 257 to 259 must come back with art 254 even though they are not in `by_slot`.
  for (Integer k = 257; k <= 259; ++k) EXPECT_EQ(p.Sample(k).Art, 254);

  // Steam sets 0 and 2 with the gap; the run starts; diesel sets with their slots.
  EXPECT_NE(p.DampfSet_Rec[0].Used, 0);
  EXPECT_EQ(p.DampfSet_Rec[1].Used, 0);
  EXPECT_NE(p.DampfSet_Rec[2].Used, 0);
  EXPECT_EQ(p.DampfSet_Rec[0].AnzChuffs, 2);
  EXPECT_EQ(p.DampfSet_Rec[0].AnzStufen, 1);
  EXPECT_EQ(p.DampfSet_Rec[0].Raw[3], run0);
  EXPECT_EQ(p.DampfSet_Rec[0].Raw[3 + 5], run_high1);
  EXPECT_EQ(p.DieselSet_Rec[0].Sample[0], diesel_slots[0]);
  EXPECT_EQ(p.DieselSet_Rec[0].Sample[32], diesel_slots[1]);
  EXPECT_EQ(p.DieselSet_Rec[1].Raw[5 + 39], diesel_slots[2]);
  EXPECT_EQ(p.DieselSet_Rec[1].AnzStufen, 12);
  EXPECT_EQ(p.Schaltwerk_Rec[0].Used, vb::True);
  EXPECT_EQ(p.Schaltwerk_Rec[0].Sample[5], slot(4));

  // Loco sets with names, their CVs and sound sets, through the CV-set block.
  for (Integer n : {1, 3, 101, 201}) EXPECT_TRUE(p.Loksets.Exists_Lokset(n)) << n;
  EXPECT_EQ(p.Loksets.Get_Obj(3)->Name(), "Dampf 3");
  EXPECT_EQ(p.Loksets.Get_Obj(101)->Name(), "Diesel");
  common_ctx().AktLokset = p.Loksets.Get_Obj(3);
  EXPECT_EQ(p.CVC.Wert(270), cv270_of_3);
  EXPECT_EQ(p.Loksets.Get_Obj(3)->Soundabl063(), 2);
  EXPECT_EQ(p.Loksets.Get_Obj(101)->Soundabl063(), 33);
  EXPECT_EQ(p.Loksets.Get_Obj(1)->CVWert(724), 1);

  // Scripts with slots, names and the documentation.
  cls_script_coll& scripts = Project_Scripts();
  ASSERT_EQ(scripts.Count(), 3);
  EXPECT_EQ(scripts.Item(1).Name(), "Skript 0");
  EXPECT_EQ(scripts.Item(3).Name(), "Skript 2");
  EXPECT_EQ(scripts.Item(3).State_Count(), 3);
  EXPECT_EQ(scripts.Item(3).ScriptState(0).Parameter(0), script_slot);
  EXPECT_EQ(scripts.Item(3).ScriptState(1).Command(), 8);
  EXPECT_EQ(scripts.Item(3).ScriptState(1).Parameter(0), script_slot8);
  EXPECT_EQ(p.Author_Name, "Anna");
  EXPECT_EQ(p.Author_Mail, "anna@example.org");
  EXPECT_EQ(p.FA_Text(2), "Licht");
  EXPECT_EQ(p.SM_Gruppen_Namen(3), "Gruppe");
  EXPECT_EQ(p.TastenInfo(4), "Glocke");
}

// Flash type 3 keeps 16-bit data; flash type 2 takes the cutting and halving paths of `expect`.
INSTANTIATE_TEST_SUITE_P(FlashTypes, KsqCvdeskRead, ::testing::Values(3, 2));

}  // namespace
