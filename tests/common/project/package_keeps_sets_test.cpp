// Saving and opening a package again keeps what the loco sets and diesel sets hold: the sound
// sequence of every loco set and every threshold of a diesel set, the closing one included.
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>

#include "common/platform/context.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/project/cls_project.h"
#include "tests/common/project/cvset_package.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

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

// Values a package made elsewhere holds at numbers the CV table does not define: each case puts
// one into the CV-set block's base set, a loco set or the CV list, and says what the saved
// package's CV list then holds there.
TEST_F(PackageKeepsSets, ValuesAtCvsTheTableLacksGoBackUnchanged) {
  for (const bool tr : {true, false}) {
    SCOPED_TRACE(tr ? "TR" : "TQ");
    struct Where { Long cv; Integer base, loco, list, saved; };  // -1: not there
    const Where cases[] = {
        {1024, 77, -1, 77, 77},   // the last CV, in the base set and the list alike
        {10, 5, -1, -1, 5},       // base set only
        {26, -1, 8, -1, 8},       // loco set 1 only: the list holds the first loco set's value
        {49, -1, -1, 66, 66},     // CV list only
        {1020, 200, 9, 201, 9},   // all three differ: the loco set wins in the list
        {13 * 65536 + 600, 44, -1, -1, -1},  // an indexed CV the table lacks, in the base set
    };
    cls_Sets_Coll sets;
    sets.Add_CVSet("Set0", 8, 8, 0);
    sets.Add_CVSet("Set1", 265, 1, 1);
    cls_CV_Set& base = *(*sets.begin());
    cls_CV_Set& loco = **std::next(sets.begin());
    base.Add_CV(3, 33);  // a CV of the table
    std::vector<std::array<std::uint8_t, 3>> list;
    for (const Where& w : cases) {
      ASSERT_FALSE(p().CVC.Find(w.cv)) << w.cv;
      if (w.base >= 0) base.Add_CV(w.cv, w.base);
      if (w.loco >= 0) loco.Add_CV(w.cv, w.loco);
      if (w.list >= 0)
        list.push_back({static_cast<std::uint8_t>((w.cv - 1) >> 8), static_cast<std::uint8_t>((w.cv - 1) & 0xFF),
                        static_cast<std::uint8_t>(w.list)});
    }
    composer::Package pkg = Package_With_CV_Sets(sets);
    pkg.decoderklasse = tr ? 2 : 1;
    pkg.cv_list = list;
    ASSERT_TRUE(load_bytes(composer::compose_package(pkg), tr ? "elsewhere_tr.ksq" : "elsewhere_tq.ksq"));
    ASSERT_EQ(p().CDecoder.TRDecoder_Aktiv(), tr);

    // Saved twice: what the first save wrote reads back and is written again.
    for (int round = 1; round <= 2; ++round) {
      save_and_reopen(std::string(tr ? "tr" : "tq") + std::to_string(round) + ".ksq");
      const Bytes file = bytes_of(path(std::string(tr ? "tr" : "tq") + std::to_string(round) + ".ksq"));
      const long long list_at = u32(file, 13);
      std::map<Long, Integer> saved;
      for (long long k = 0; k < u16(file, 17); ++k)
        saved[u16(file, static_cast<std::size_t>(list_at + 3 * k)) + 1] =
            static_cast<Integer>(file.at(static_cast<std::size_t>(list_at + 3 * k + 2)));
      for (const Where& w : cases) {
        if (w.saved >= 0) {
          EXPECT_EQ(saved[w.cv], w.saved) << "CV list, CV " << w.cv << ", round " << round;
        }
        const auto& read = p().Package_CVs;
        if (w.base >= 0) {
          ASSERT_TRUE(read.base.count(w.cv)) << w.cv;
          EXPECT_EQ(read.base.at(w.cv), w.base) << "base set, CV " << w.cv << ", round " << round;
        }
        if (w.loco >= 0) {
          const auto& loco_read = p().Loksets.Item("1")->Package_Values;
          ASSERT_TRUE(loco_read.count(w.cv)) << w.cv;
          EXPECT_EQ(loco_read.at(w.cv), w.loco) << "loco set, CV " << w.cv << ", round " << round;
        }
      }
      EXPECT_EQ(p().CV(3), 33);
    }
  }
}

// Values kept at CVs the table lacks belong to their loco set: they follow a renumbered set, and a
// new set under a deleted set's number starts without them.
TEST_F(PackageKeepsSets, KeptValuesMoveWithTheirLocoSet) {
  const Long lacking = 26;
  ASSERT_FALSE(p().CVC.Find(lacking));
  cls_Sets_Coll sets;
  sets.Add_CVSet("Set0", 8, 8, 0);
  sets.Add_CVSet("Set10", 265, 10, 10);
  sets.Add_CVSet("Set12", 265, 12, 12);
  (*std::next(sets.begin()))->Add_CV(lacking, 8);
  (*std::next(sets.begin(), 2))->Add_CV(lacking, 5);
  ASSERT_TRUE(load_bytes(composer::compose_package(Package_With_CV_Sets(sets)), "kept.ksq"));
  using Kept = std::vector<std::pair<Long, Integer>>;
  ASSERT_EQ(p().Kept_CVs(p().Loksets.Item("10").get()), (Kept{{lacking, 8}}));

  p().Loksets.change_Setnummer(10, 11);
  p().Loksets.Remove_Setnummer(12);
  p().Loksets.Get_Obj(12);
  save_and_reopen("renumbered.ksq");
  EXPECT_FALSE(p().Loksets.Exists_Lokset(10));
  EXPECT_EQ(p().Kept_CVs(p().Loksets.Item("11").get()), (Kept{{lacking, 8}}));
  EXPECT_EQ(p().Kept_CVs(p().Loksets.Item("12").get()), Kept{});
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
