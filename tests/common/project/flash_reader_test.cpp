/*
 * Loads flash images built by the composer helpers, wrapped in a package and read through
 * load_bytes, then checks what the project holds. The cases cover repairs: a shifted loco-set
 * table, a short steam record, and missing loco sets. Each repair either marks the project
 * modified or leaves the image untouched. Other cases check record parsing: diesel forms, shared
 * samples, script states and 16-bit sample units. The last tests check that a cut image or an
 * out-of-range address fails the whole load without replacing the current project.
 */
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/common/project/image_composer.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace composer;

class ImageReader : public PackageTest {
 protected:
  // Loads the image in a package of the TR line (Decoderklasse 2).
  bool load_image(const Bytes& image) {
    Package pkg;
    pkg.image = image;
    return load_bytes(compose_package(pkg));
  }
};

TEST_F(ImageReader, ShiftedLocoSetTableIsRepaired) {
  Image img;
  // A varied, repeatable CV pattern, so a value read from the wrong place shows up.
  for (int n = 1; n <= 1024; ++n) img.cvs[n - 1] = static_cast<std::uint8_t>(n * 13 % 251);
  auto cv_value = [&img](int cv) { return img.cvs[cv - 1]; };
  img.steam.push_back({0, steam_record(1, {10}, {1, 1, 1, 1, 1, 1}, 0)});
  img.loksets.push_back({0, lokset_record(1, 0, cv_value, 0)});
  img.loksets.push_back({32, lokset_record(2, 0, [](int) { return std::uint8_t{7}; }, 33)});
  // Shifting the loco-set table by 3 must be undone: the repaired addresses equal where the
  // records were placed, and the project is marked modified.
  img.lokset_shift = 3;
  Placed where;
  ASSERT_TRUE(load_image(compose(img, where)));
  EXPECT_EQ(p().FlashH.Lokset_Adress(0), static_cast<Long>(where.loksets[0]));
  EXPECT_EQ(p().FlashH.Lokset_Adress(32), static_cast<Long>(where.loksets[1]));
  EXPECT_TRUE(common_ctx().Project_Modified);
  // The records' values went to their loco sets; byte 185 arrives as CV 768.
  EXPECT_EQ(p().Loksets.Item("1")->CVWert(600), cv_value(600));
  EXPECT_EQ(p().Loksets.Item("101")->CVWert(600), 7);
  EXPECT_EQ(p().Loksets.Item("101")->CVWert(768), 33);
}

TEST_F(ImageReader, ImageWithoutSetsGetsLocoSet1AndStaysUnchanged) {
  Image img;
  img.cvs[24] = 9;  // CV 25, cleared by the migration of older projects
  img.cvs[7] = 99;  // CV 8 becomes the maker's ID
  const Bytes image = compose(img);
  ASSERT_TRUE(load_image(image));
  // With nothing to repair, the image is kept byte for byte and the project is not modified. A TR
  // package gives Flashtyp 3.
  EXPECT_EQ(p().Flashdata(), image);
  ASSERT_EQ(p().Loksets.Count(), 1);
  EXPECT_EQ(p().Loksets.Item(1)->Setnummer, 1);
  EXPECT_EQ(p().Loksets.Item(1)->Soundablauf, 1);
  EXPECT_FALSE(common_ctx().Project_Modified);
  EXPECT_EQ(p().CVW.Wert(25), 0);
  EXPECT_EQ(p().CVW.Wert(8), 13);
  EXPECT_EQ(p().CDecoder.Flashtyp(), 3);
}

TEST_F(ImageReader, ShortNineStepSteamSetIsRepairedWithOneWarning) {
  Image img;
  Bytes short_set = steam_record(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, Bytes(30, 30), 0);
  short_set.resize(40);  // two bytes short: the next record starts where bytes 40 and 41 belong
  img.steam.push_back({0, short_set});
  img.steam.push_back({1, steam_record(2, {10, 20, 30}, Bytes(12, 31), 0)});
  for (int n = 30; n <= 34; ++n) {
    Sample s;
    s.num = n;
    s.kind = 255;
    s.data = Bytes(4, 128);
    img.samples.push_back(s);
  }
  ASSERT_TRUE(load_image(compose(img)));
  // The repair produces one critical warning and lengthens the record to 42 bytes. Overlap is -1
  // on the repaired record and 0 on the next one.
  ASSERT_EQ(ksq.Load_Warnings.size(), 1u);
  EXPECT_EQ(ksq.Load_Warnings[0].Text, "Fehler in Dampfschlag-Zuordnung gefunden!");
  EXPECT_EQ(ksq.Load_Warnings[0].Title, "Datenfehler");
  EXPECT_TRUE(ksq.Load_Warnings[0].Critical);
  const DampfSet_Record r = p().Get_DampfSet_Rec(0);
  EXPECT_EQ(r.Overlap, -1);
  EXPECT_EQ(r.Len, 42);
  EXPECT_EQ(r.Raw[40], 33);  // 30 and 31..32 are referenced, 33 is the first free driving sound
  EXPECT_EQ(r.Raw[41], 0);
  EXPECT_EQ(p().Get_DampfSet_Rec(1).Overlap, 0);
}

TEST_F(ImageReader, DieselRecordsOfBothForms) {
  Image img;
  img.diesel.push_back({0, diesel_record(10, 1, 0x1F, {}, {}, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20})});
  std::vector<std::uint8_t> th;
  for (int k = 0; k < 11; ++k) th.push_back(static_cast<std::uint8_t>(50 + k));
  img.diesel.push_back({1, diesel_record(11, 2, 0x00, {}, {}, th)});
  ASSERT_TRUE(load_image(compose(img)));
  const DieselSet_Record a = p().Get_DieselSet_Rec(0);
  // Ten thresholds give length 60, and the eleventh threshold reads 255. The second form carries
  // 11 thresholds, gives length 110, and the twelfth reads 255.
  EXPECT_EQ(a.Len, 60);
  EXPECT_EQ(a.Schwelle[0], 2);
  EXPECT_EQ(a.Schwelle[9], 20);
  EXPECT_EQ(a.Schwelle[10], 255);
  EXPECT_EQ(a.Pantodeakt, 1);
  EXPECT_EQ(a.Flag1, 1);
  EXPECT_EQ(a.Extended, 1);
  EXPECT_EQ(a.Speedlimit, 3);
  const DieselSet_Record b = p().Get_DieselSet_Rec(1);
  EXPECT_EQ(b.Len, 110);
  EXPECT_EQ(b.Schwelle[0], 50);
  EXPECT_EQ(b.Schwelle[10], 60);
  EXPECT_EQ(b.Schwelle[11], 255);
  EXPECT_EQ(b.Getriebetyp, 2);
  // Loco sets made from the sets: diesel sets 0 and 1 give loco sets 101 and 102.
  EXPECT_EQ(p().Loksets.Item("102")->Soundablauf, 102);
}

TEST_F(ImageReader, SharedRecordsNameTheHighestOwner) {
  Image img;
  Sample base;
  base.num = 3;
  base.data = Bytes(8, 1);
  base.name = "Basis";
  img.samples.push_back(base);
  Sample seven;
  seven.num = 7;
  seven.shares = 3;
  img.samples.push_back(seven);
  Sample nine;
  nine.num = 9;
  nine.shares = 3;
  img.samples.push_back(nine);
  ASSERT_TRUE(load_image(compose(img)));
  // Samples 7 and 9 both share record 3. The higher owner, 9, points to 7, and 7 points to 3, so 3
  // itself is not marked as shared.
  EXPECT_TRUE(p().Sample(9).Doppelt);
  EXPECT_EQ(p().Sample(9).DopSampNr, 7);
  EXPECT_EQ(p().Sample(7).DopSampNr, 3);
  EXPECT_FALSE(p().Sample(3).Doppelt);
  EXPECT_EQ(p().MaxSampleNr, 9);
}

TEST_F(ImageReader, ScriptStateCountsAndEventTables) {
  Image img;
  Script s;
  s.states.assign(44, {1, 2, 3, 4, 5, 6, 7, 8});
  s.declared = 300;
  img.scripts.push_back(s);
  img.events_per_sample = 0;
  Sample a;
  a.num = 1;
  a.data = Bytes(20, 5);
  a.events[0] = {1, 7, 1, 1, 1, 1};
  img.samples.push_back(a);
  ASSERT_TRUE(load_image(compose(img)));
  ASSERT_EQ(Project_Scripts().Count(), 1);
  // State_Count follows the 44 states present, not the declared 300, and the unnamed script is
  // called "Script1".
  EXPECT_EQ(Project_Scripts().Item(1).State_Count(), 44);
  EXPECT_EQ(Project_Scripts().Item(1).Name(), "Script1");
  // With events_per_sample set to 0, the sample's events are not read and stay at 0.
  EXPECT_EQ(p().Sample(1).Get_Event(0).SamplePos, 0);
  EXPECT_EQ(p().Sample(1).Get_Event(0).ActiveFlag, 0);
}

TEST_F(ImageReader, EventsAndLoopsOf16BitSamplesCountSamples) {
  Image img;
  Sample a;
  a.num = 1;
  a.init = 0x84;
  a.data = Bytes(200, 0);
  a.loop_start = 10;
  a.loop_end = 90;
  a.events[1] = {3, 55, 0, 0, 0, 0};
  img.samples.push_back(a);
  ASSERT_TRUE(load_image(compose(img)));
  const cls_sample& s = p().Sample(1);
  // Init bit 0x80 marks 16-bit data, so 200 bytes are 100 samples and the loop and event values
  // count samples.
  EXPECT_TRUE(s.Res16Bit);
  EXPECT_EQ(s.Sample_Len, 100);
  EXPECT_EQ(s.Get_Loop(0), 10);
  EXPECT_EQ(s.Get_Loop(1), 90);
  EXPECT_EQ(s.Get_Event(1).SamplePos, 55);
  EXPECT_EQ(s.Get_Event(1).ActiveFlag, 3);
}

TEST_F(ImageReader, TrailerAtTheLastByteIsNotRead) {
  Image img;
  Sample a;
  a.num = 1;
  a.data = Bytes(30, 9);
  a.id0 = 5;
  a.name = "weg";
  a.user = true;
  img.samples.push_back(a);
  Placed where;
  Bytes image = compose(img, where);
  image.resize(where.samples[0] + 10 + 30 + 1);  // the trailer would start at the last byte
  ASSERT_TRUE(load_image(image));
  // The trailer is skipped, so ID, name and user flag keep their empty defaults.
  EXPECT_EQ(p().Sample(1).ID(0), 0);
  EXPECT_EQ(p().Sample(1).Name, "");
  EXPECT_FALSE(p().Sample(1).Usersample);
}

// The volume step of a switch-gear set comes from the low byte of CV 590 by the script volume
// bands (the first ten values are where the CV map's own table would give another step). CV 590
// is a CV of the TQ line's table and travels in the loco-set records.
TEST_F(ImageReader, SwitchGearVolumeFollowsTheScriptVolumeBands) {
  // Pairs of CV 590 value and expected step, taken on both sides of the band edges, plus 0, 1 and
  // 255.
  const std::pair<std::uint8_t, Integer> cases[] = {
      {39, 5},  {55, 4}, {77, 3},  {108, 2}, {109, 2}, {153, 1},  {154, 1}, {216, 0}, {217, 0},
      {218, 0}, {0, 0},  {1, 9},   {14, 8},  {38, 6},  {100, 3},  {215, 1}, {255, 0}};
  for (const auto& [cv590, step] : cases) {
    Image img;
    for (int n = 1; n <= 1024; ++n) img.cvs[n - 1] = static_cast<std::uint8_t>(n * 13 % 251);
    img.cvs[590 - 1] = cv590;
    const auto value = [&img](int cv) { return img.cvs[cv - 1]; };
    img.loksets.push_back({0, lokset_record(1, 1, value, 0)});
    img.switchgear.push_back({0, switchgear_record({0, 0, 0, 0, 0}, 1, {})});
    Package tq;
    // Decoderklasse 1 makes this a TQ package.
    tq.decoderklasse = 1;
    tq.image = compose(img);
    ASSERT_TRUE(load_bytes(compose_package(tq))) << int(cv590);
    ASSERT_EQ(p().CV(590), cv590);
    EXPECT_EQ(p().HG_Schaltwerk_Volume(0), step) << int(cv590);
  }
}

TEST_F(ImageReader, AddressOutsideTheImageFailsTheLoad) {
  // Each damage points an address or a length outside the image, or sets a script count of 17.
  // Each load must fail and leave AktProject unchanged.
  const auto before = common_ctx().AktProject;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const std::vector<Case> cases = {
      {"sample record past the end", [](Bytes& b) { b[0] = 1; put16(b, 2, 0xFFF0); b[1] = 0x10; }},
      {"steam set past the end", [](Bytes& b) { put16(b, 2048, 0xFFF0); }},
      {"project name past the end", [](Bytes& b) { put16(b, 2180, 0xFFFF); }},
      {"mfx block longer than the image", [](Bytes& b) { put32(b, 2432, 3000); put32(b, 2436, 0x100000); }},
      {"17 scripts", [](Bytes& b) { put16(b, 2203, 2000); b[2000] = 17; }},
  };
  for (const Case& c : cases) {
    Bytes image = compose(Image{});
    c.damage(image);
    EXPECT_FALSE(load_image(image)) << c.what;
    EXPECT_EQ(common_ctx().AktProject, before) << c.what;
  }
}

}  // namespace
