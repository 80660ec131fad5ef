#include <gtest/gtest.h>

#include "common/platform/context.h"
#include "common/project/cls_ksq_file.h"
#include "common/project/cls_project.h"
#include "tests/common/project/package_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST_F(PackageTest, StartupProjectSavesHeaderImageCvListAndSetNames) {
  ASSERT_TRUE(ksq.Save_ksq_file(path("empty.ksq"))) << (ksq.Save_Error ? ksq.Save_Error->Text : "");
  const Bytes f = bytes_of(path("empty.ksq"));
  ASSERT_GE(f.size(), 128u);
  EXPECT_EQ(f[0], 'S');
  EXPECT_EQ(f[1], 'P');
  EXPECT_EQ(u16(f, 2), 2);  // flash type 3
  EXPECT_EQ(u32(f, 5), 128);
  const long long len = u32(f, 9);
  EXPECT_EQ(u32(f, 13), 128 + len);  // the CV list right behind the image
  EXPECT_EQ(u16(f, 17), 1020);
  const long long sets = u32(f, 60);
  EXPECT_EQ(sets, 128 + len + 3060);
  EXPECT_EQ(u16(f, 64), 1);
  // Set-name table: 201, "CV-Set 201", and the file ends there.
  const std::string name = "CV-Set 201";
  ASSERT_EQ(static_cast<long long>(f.size()), sets + 2 + static_cast<long long>(name.size()));
  EXPECT_EQ(f[sets], 201);
  EXPECT_EQ(f[sets + 1], name.size());
  EXPECT_EQ(std::string(f.begin() + sets + 2, f.end()), name);
  for (std::size_t at : {28u, 34u, 38u, 48u, 54u, 66u, 72u, 78u}) EXPECT_EQ(u32(f, at), 0) << at;
  EXPECT_EQ(u16(f, 32), 0);
  for (std::size_t i = 86; i < 128; ++i) EXPECT_EQ(f[i], 0) << i;
}

}  // namespace
