// Saving and opening a package again keeps what the loco sets and diesel sets hold: the sound
// sequence of every loco set and every threshold of a diesel set, the closing one included.
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "tests/common/project/package_fixture.h"

namespace {

class PackageKeepsSets : public PackageTest {
 protected:
  // Saves the current project and opens the package again.
  void save_and_reopen(const std::string& name) {
    ASSERT_TRUE(ksq.Save_ksq_file(path(name))) << (ksq.Save_Error ? ksq.Save_Error->Text : "");
    ASSERT_TRUE(ksq.load_ksq_file(path(name)));
  }
};

TEST_F(PackageKeepsSets, LocoSetsKeepTheirSoundSequences) {
  struct Loco {
    Integer setnummer;
    Integer soundablauf;  // as given before the save and expected after the reopening
  };
  const std::vector<Loco> locos = {
      {1, 3},      // steam loco set playing steam sequence 3
      {2, 0},      // steam loco set without a sequence
      {4, 32},     // the last steam sequence
      {101, 101},  // diesel loco set playing the first diesel sequence
      {102, 132},  // and the last one
      {103, 0},    // diesel loco set without a sequence
      {201, 0},    // a CV set has none
  };
  for (const Loco& l : locos) p().Loksets.Get_Obj(l.setnummer)->Soundablauf = l.soundablauf;

  save_and_reopen("sequences.ksq");
  ASSERT_TRUE(p().CVSet_Flag) << "the package holds a CV-set block";
  for (const Loco& l : locos) {
    ASSERT_TRUE(p().Loksets.Exists_Lokset(l.setnummer)) << l.setnummer;
    EXPECT_EQ(p().Loksets.Item(std::to_string(l.setnummer))->Soundablauf, l.soundablauf) << l.setnummer;
  }
  // A second round keeps them as well.
  save_and_reopen("sequences2.ksq");
  for (const Loco& l : locos)
    EXPECT_EQ(p().Loksets.Item(std::to_string(l.setnummer))->Soundablauf, l.soundablauf) << l.setnummer;
}

TEST_F(PackageKeepsSets, ASequenceChangedAfterCv768WasSetWins) {
  auto loco = p().Loksets.Get_Obj(101);
  common_ctx().AktLokset = loco;
  p().Set_Lokset_CV(768, 32);  // diesel sequence 1 as the CV says it
  loco->Soundablauf = 105;     // then the loco set is given diesel sequence 5
  save_and_reopen("changed.ksq");
  EXPECT_EQ(p().Loksets.Item("101")->Soundablauf, 105);
  EXPECT_EQ(p().Loksets.Item("101")->CVWert(768), 36);
}

TEST_F(PackageKeepsSets, DieselSetsKeepEveryThreshold) {
  struct Case {
    Integer steps;  // S; the record is 110 bytes from 11 steps on
    Integer set;    // diesel set index
  };
  const std::vector<Case> cases = {{1, 0}, {4, 1}, {10, 2}, {11, 3}, {20, 4}};
  for (const Case& c : cases) {
    DieselSet_Record& r = p().DieselSet_Rec[static_cast<std::size_t>(c.set)];
    r.Used = -1;
    r.Len = c.steps > 10 ? 110 : 60;
    r.Raw = {};
    r.Raw[0] = static_cast<Byte>(c.steps);
    r.AnzStufen = c.steps;
    // Rising thresholds, the closing one changed from what the held record bytes say.
    for (Integer k = 0; k < c.steps; ++k) r.Schwelle[static_cast<std::size_t>(k)] = 10 + 10 * k + c.set;
  }
  save_and_reopen("thresholds.ksq");
  for (const Case& c : cases) {
    const DieselSet_Record& r = p().DieselSet_Rec[static_cast<std::size_t>(c.set)];
    ASSERT_EQ(r.Used, -1) << c.set;
    ASSERT_EQ(r.AnzStufen, c.steps) << c.set;
    for (Integer k = 0; k < c.steps; ++k)
      EXPECT_EQ(r.Schwelle[static_cast<std::size_t>(k)], 10 + 10 * k + c.set) << "set " << c.set << " threshold " << k;
    for (Integer k = c.steps; k < 20; ++k) EXPECT_EQ(r.Schwelle[static_cast<std::size_t>(k)], 255);
  }
}

}  // namespace
