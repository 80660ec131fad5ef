// The shipped definition and help files: they load completely, save back byte for byte, and their
// reset values make a new project valid on both decoder lines.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/cv/Mod_CVs.h"
#include "common/platform/codepage.h"
#include "tests/common/cv/cv_test_support.h"

using cvtest::CvTest;

namespace {

// CVs outside the plain range are numbered kMakerId * 65536 + n; for example n = 25 gives 851993.
// CV 8's reset value is expected to equal kMakerId.
constexpr Long kMakerId = 13;

// Inclusive from a to b in steps of step, so range(513, 570, 3) gives 513, 516, …, 570, which is
// 20 numbers. It returns an empty vector when a > b.
std::vector<Long> range(Long a, Long b, Long step = 1) {
  std::vector<Long> v;
  for (Long n = a; n <= b; n += step) v.push_back(n);
  return v;
}

// The CVs that hold sample numbers: function-key sounds, sequence sounds, random sounds, switch
// inputs and sample functions.
std::vector<Long> sample_reference_cvs() {
  std::vector<Long> v = range(513, 570, 3);
  for (Long n : range(673, 697, 3)) v.push_back(n);
  for (Long n : range(573, 603, 2)) v.push_back(n);
  for (Long n : range(744, 765, 3)) v.push_back(n);
  for (Long n : {738, 740, 742, 671}) v.push_back(n);
  for (Long n : range(726, 736, 2)) v.push_back(n);
  return v;
}

// The reset value of a servo CV must fall in one of these four closed ranges.
bool valid_servo_code(Integer c) {
  return (c >= 0 && c <= 28) || (c >= 90 && c <= 97) || (c >= 101 && c <= 114) || (c >= 201 && c <= 208);
}

class ShippedFiles : public CvTest {
 protected:
  void SetUp() override {
    CvTest::SetUp();
    // Copies the shipped definition and help files into the test's data directory, so each test
    // loads them fresh and may overwrite them.
    for (const char* f : {"TQ_CVs.csv", "TR_CVs.csv", "CV_Hilfe_Texte.csv"})
      testenv::write_file(data_file(f), testenv::read_file(cvtest::shipped_data() + f));
  }
  // A new project on a line, current loco set the CV set 201, as the program starts one.
  void start_project(Long flashtyp) {
    // Replaces the context's project, so nothing from an earlier start_project carries over. The
    // test stops at once if the line's definitions are incomplete.
    common_ctx().AktProject = std::make_shared<cls_project>();
    make_current(201);
    P().CDecoder.set_Flashtyp(flashtyp);
    ASSERT_TRUE(P().CDecoder.Definitions_Complete()) << flashtyp;
  }
};

}  // namespace

// Loading and saving must reproduce each file byte for byte. Flashtyp 3 selects the TR file and 2
// the TQ file.
TEST_F(ShippedFiles, LoadAndSaveReproduceTheFiles) {
  for (bool tr : {false, true}) {
    const std::string name = tr ? "TR_CVs.csv" : "TQ_CVs.csv";
    const std::string original = testenv::read_file(data_file(name));
    ASSERT_FALSE(original.empty()) << name;
    start_project(tr ? 3 : 2);
    ASSERT_TRUE(Save_CVs_CSV());
    EXPECT_EQ(testenv::read_file(data_file(name)), original) << name;
  }
}

// A new project takes every CV's reset value as its value and leaves every entry inactive.
TEST_F(ShippedFiles, NewProjectReadsResetValuesUnchanged) {
  for (Long flashtyp : {3, 2}) {
    start_project(flashtyp);
    for (auto& cv : P().CVC) {
      EXPECT_EQ(cv->Wert(), cv->Resetwert()) << cv->NumStr;
      EXPECT_FALSE(cv->Aktiv()) << cv->NumStr;
    }
  }
}

// Flashtyp 3 loads the TR file and 1 loads the TQ file. Every reset value must fit in a byte, and
// the values are kept per line so the two files can be compared at the end.
TEST_F(ShippedFiles, ResetValuesMakeAValidProject) {
  std::map<Long, Integer> lines[2];
  for (int tr = 0; tr < 2; ++tr) {
    SCOPED_TRACE(tr ? "TR" : "TQ");
    start_project(tr ? 3 : 1);
    auto& t = P().CVC;
    for (auto& cv : t) {
      lines[tr][cv->Num()] = cv->Resetwert();
      EXPECT_TRUE(cv->Resetwert() >= 0 && cv->Resetwert() <= 255) << cv->NumStr;
    }
    EXPECT_EQ(t.Resetwert(1), 3);
    EXPECT_EQ(t.Resetwert(29), 6);
    EXPECT_EQ(t.Resetwert(8), 13);
    // CV 17 is the high byte of a long address, so its value must lie in 192..231 (binary
    // 11000000..11100111).
    EXPECT_TRUE(t.Resetwert(17) >= 192 && t.Resetwert(17) <= 231);
    // NMRA default function mapping for CVs 33 to 46, one entry per CV in order.
    const Integer nmra_map[] = {1, 2, 4, 8, 2, 4, 8, 16, 4, 8, 16, 4, 8, 16};
    for (Long i = 0; i < 14; ++i) EXPECT_EQ(t.Resetwert(33 + i), nmra_map[i]) << 33 + i;
    for (Long n : sample_reference_cvs()) {
      EXPECT_TRUE(t.CVExists(std::to_string(n))) << n;
      EXPECT_EQ(t.Resetwert(n), 0) << n;
    }
    for (Long n : std::vector<Long>{181, 182, 183, 184, kMakerId * 65536 + 25, kMakerId * 65536 + 26,
                                    kMakerId * 65536 + 27, kMakerId * 65536 + 28}) {
      EXPECT_TRUE(t.CVExists(std::to_string(n))) << n;
      EXPECT_TRUE(valid_servo_code(t.Resetwert(n))) << n;
    }
    std::pair<Long, Integer> unchanged_values[] = {{12, 0}, {27, 0}, {28, 3}, {111, 0}, {134, 106}, {153, 0}};
    for (auto [n, v] : unchanged_values) EXPECT_EQ(t.Resetwert(n), v) << n;
  }
  // Every CV that both files define must have the same reset value in each.
  for (auto& [n, r] : lines[0]) {
    if (lines[1].count(n)) {
      EXPECT_EQ(lines[1][n], r) << "both files agree on CV " << n;
    }
  }
}

// Both lines must define every CV in common, and the CVs in tr_only must exist on the TR line
// only. Each CV needs info and help text in all three languages, and the listed bits need their
// own texts.
TEST_F(ShippedFiles, CoverTheCvsAndTexts) {
  std::vector<Long> common = range(1, 8);
  for (auto r : {range(11, 14), range(17, 25), range(27, 46), range(65, 95), std::vector<Long>{105, 106},
                 std::vector<Long>{47, 48, 59, 64, 97, 111, 124, 134, 141, 153}, range(245, 253),
                 range(107, 110), std::vector<Long>{119, 120}, range(125, 132), range(155, 160),
                 range(400, 428), range(430, 512), range(800, 823), range(181, 189), range(269, 343),
                 range(345, 363), std::vector<Long>{374, 380, 392, 396, 397}, range(513, 604), range(671, 699),
                 std::vector<Long>{724}, range(726, 780), std::vector<Long>{835, 837, 839, 842, 843},
                 range(980, 1019), range(kMakerId * 65536 + 25, kMakerId * 65536 + 28)})
    common.insert(common.end(), r.begin(), r.end());
  std::vector<Long> tr_only = range(195, 199);
  for (Long n : range(kMakerId * 65536 + 513, kMakerId * 65536 + 536)) tr_only.push_back(n);

  for (Long flashtyp : {1, 3}) {
    const bool tr = flashtyp == 3;
    SCOPED_TRACE(tr ? "TR" : "TQ");
    start_project(flashtyp);
    auto& t = P().CVC;
    for (Long n : common) EXPECT_TRUE(t.CVExists(std::to_string(n))) << n;
    for (Long n : tr_only) EXPECT_EQ(t.CVExists(std::to_string(n)), tr) << n;
    Long last = 0;
    for (auto& cv : t) {
      EXPECT_GT(cv->Num(), last) << "ascending, no duplicates";
      last = cv->Num();
      for (Long lang = 0; lang < 3; ++lang) {
        EXPECT_FALSE(cv->GetInfo(lang).empty()) << cv->NumStr << " language " << lang;
        EXPECT_FALSE(cv->GetHelp(lang).empty()) << cv->NumStr << " help, language " << lang;
      }
    }
    auto bits_set = [&](Long n, std::initializer_list<Long> bits) {
      auto cv = t.Item(std::to_string(n));
      for (Long b : bits)
        for (Long lang = 0; lang < 3; ++lang)
          EXPECT_FALSE(cv->GetBitInfo(lang, b).empty()) << n << " bit " << b << " language " << lang;
    };
    bits_set(28, {0, 1});
    bits_set(29, {0, 1, 2, 3, 4, 5, 7});
    // These start 2 above the sample CVs 513, 673 and 744, stepping by 3 like them.
    for (Long n : range(515, 572, 3)) bits_set(n, {3, 4, 5, 6, 7});
    for (Long n : range(675, 699, 3)) bits_set(n, {3, 4, 5, 6, 7});
    for (Long n : range(746, 767, 3)) bits_set(n, {3, 6});
  }
}
