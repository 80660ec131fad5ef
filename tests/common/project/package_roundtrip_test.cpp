/*
 * Builds a rich project for each decoder line, saves it, reads that package back and saves again,
 * and expects the two files to match byte for byte. Before that it checks that values carried over
 * from the source package survive the first save, and that the listed header and image offsets are
 * nonzero. After the second save it checks that names, scripts, loco sets, samples and the MFX
 * block read back as they were written. Only the bell sample differs by line: TR expects 16-bit
 * data with a length and event position, TQ expects 8-bit data whose length may be off by 10.
 */
#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_project.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Index of the first differing byte, or -1.
long long first_difference(const Bytes& a, const Bytes& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long long>(i);
  // When one buffer is a prefix of the other, the first offset past the shorter one counts as the
  // difference; sizes 5 and 7 with equal first five bytes give 5.
  return a.size() == b.size() ? -1 : static_cast<long long>(n);
}

// A true parameter selects the TR line and false selects TQ; the instantiation below names the
// cases after that.
class RoundTrip : public PackageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTrip, BuildReadBuildIsByteIdentical) {
  const bool tr = GetParam();
  make_rich_project(tr);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(ksq.Save_ksq_file(path("first.ksq"))) << (ksq.Save_Error ? ksq.Save_Error->Text : "");
  const Bytes first = bytes_of(path("first.ksq"));
  // Carried from the package the project came from: decoder type, check bytes, Zeiger_Next.
  EXPECT_EQ(first[4], 44);
  EXPECT_EQ(Bytes(first.begin() + 24, first.begin() + 28), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(u16(first, 46), 77);
  // The word at offset 2 follows the active line: 2 for TR, 1 for TQ.
  EXPECT_EQ(u16(first, 2), tr ? 2 : 1);
  // Every section is present.
  for (std::size_t at : {13u, 28u, 34u, 38u, 48u, 54u, 60u, 66u, 72u, 78u}) EXPECT_NE(u32(first, at), 0) << at;
  // The image starts at byte 128, and its length is the 32-bit word at offset 9, so a word of 4096
  // covers bytes 128 through 4223.
  const Bytes image(first.begin() + 128, first.begin() + 128 + u32(first, 9));
  for (std::size_t at : {2432u, 2440u, 2448u}) EXPECT_NE(u32(image, at), 0) << at;
  EXPECT_NE(u16(image, 2203), 0);

  ASSERT_TRUE(ksq.load_ksq_file(path("first.ksq")));
  // A package written by the builder itself must load without warnings.
  EXPECT_TRUE(ksq.Load_Warnings.empty());
  ASSERT_TRUE(ksq.Save_ksq_file(path("second.ksq")));
  const Bytes second = bytes_of(path("second.ksq"));
  EXPECT_EQ(first.size(), second.size());
  // Comparing sizes first tells a length change from a content change; first_difference then names
  // the first changed offset, or -1 when there is none.
  EXPECT_EQ(first_difference(first, second), -1);

  // What was read back is what went in.
  EXPECT_EQ(p().Author_Name, "J\xC3\xBCrgen");
  EXPECT_EQ(p().TastenInfo(29), "Letzte");
  EXPECT_EQ(p().FA_Text(3), "F\xC3\xBChrerstand");
  EXPECT_EQ(p().Coll_Name, "Gr\xC3\xBCn Lok");
  EXPECT_EQ(Project_Scripts().Count(), 2);
  EXPECT_EQ(Project_Scripts().Item(2).Name(), "Ablauf 2");
  EXPECT_EQ(p().Loksets.Item("101")->Soundabl063(), 33);
  EXPECT_EQ(p().Loksets.Item("201")->Name(), "Grundwerte");
  EXPECT_TRUE(p().Sample(11).Doppelt);
  EXPECT_EQ(p().Sample(11).DopSampNr, 10);
  EXPECT_TRUE(p().Sample(7).Usersample);
  EXPECT_EQ(p().MFX_Block, (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3}));
  const cls_sample& bell = p().Sample(3);
  if (tr) {
    EXPECT_TRUE(bell.Res16Bit);
    EXPECT_EQ(bell.Sample_Len, 1000);
    EXPECT_EQ(bell.Get_Event(1).SamplePos, 777);
  } else {
    EXPECT_FALSE(bell.Res16Bit);
    EXPECT_EQ(bell.Get_SR_Index(), 2);
    EXPECT_NEAR(bell.Sample_Len, 500, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, RoundTrip, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TR" : "TQ"; });

}  // namespace
