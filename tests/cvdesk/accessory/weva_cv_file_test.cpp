/*
 * Tests the accessory CV list file: a save-and-load round trip, a table of hand-written inputs
 * with the line where loading stops, a missing file, a failed save, and the accepted file name
 * endings. Files go into a temporary directory that belongs to each test's fixture.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "common/platform/safe_file.h"
#include "cvdesk/accessory/cls_Weva.h"
#include "cvdesk/accessory/weva_cv_file.h"
#include "tests/support/write_failure.h"

namespace {

class WevaCvFile : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string p = path(name);
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  QTemporaryDir dir;
};

// CV 29 is changed first so the load has to overwrite it. The load raises ChangeCV once for each
// of the 182 CVs, and writing the image out again gives the saved text byte for byte.
TEST_F(WevaCvFile, DefaultImageRoundTrips) {
  cls_Weva a;
  const std::string p = path("w.csv");
  ASSERT_EQ(Save_CV_File(a, p), safe_file::Failure::None);
  const std::string text = *safe_file::read_all(p);
  EXPECT_EQ(text.substr(0, 22), "CV, value\r\n1,3\r\n2,0\r\n3");
  cls_Weva b;
  b.CV().set_Wert(29, 0);
  int events = 0;
  b.ChangeCV = [&events](Long, Integer) { ++events; };
  const Weva_Load_Result r = Load_CV_File(b, p);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.stopped_at, 0);
  EXPECT_EQ(events, 182);
  EXPECT_EQ(Weva_CV_List_Text(b), text);
}

struct LoadCase {
  const char* name;
  const char* text;
  Long stopped_at;
  std::vector<std::pair<Long, Integer>> cvs;
};

const LoadCase kLoads[] = {
    {"semicolon_without_header", "33;10\r\n29;8", 0, {{33, 10}, {29, 8}}},
    {"separator_fixed_by_first", "1;7\r\n2,5\r\n3;9\r\n", 2, {{1, 7}, {2, 0}, {3, 1}}},
    {"value_beyond_byte", "CV, value\r\n1,7\r\n29,300\r\n3,9\r\n", 3, {{1, 7}, {29, 136}, {3, 1}}},
    {"negative_value", "1,-1\r\n", 1, {{1, 3}}},
    {"skipped_lines", "0,5\r\ntext,5\r\n300,5\r\n 4 , 2.5 \r\n", 0, {{4, 2}}},
    {"half_to_even", "3,2.5\r\n5.5,7\r\n", 0, {{3, 2}, {6, 7}}},
    {"empty_line_stops", "1,7\r\n\r\n2,5\r\n", 2, {{1, 7}, {2, 0}}},
    {"closing_empty_line", "1,7\r\n\r\n", 0, {{1, 7}}},
    {"cv_too_large", "99999999999,1\r\n1,9\r\n", 1, {{1, 3}}},
    {"lf_only", "1,4\n2,6\n", 0, {{1, 4}, {2, 6}}},
    {"cr_only", "3,2\r4,9\r", 0, {{3, 2}, {4, 9}}},
    {"mixed_line_ends", "1,4\r2,6\n3,8\r\n4,1", 0, {{1, 4}, {2, 6}, {3, 8}, {4, 1}}},
    {"empty_line_between_crs", "1,7\r\r2,5\r", 2, {{1, 7}, {2, 0}}},
};

class WevaCvLoad : public WevaCvFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WevaCvLoad, AppliesLinesUpToTheFirstBadOne) {
  cls_Weva w;
  const Weva_Load_Result r = Load_CV_File(w, write("l.csv", GetParam().text));
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.stopped_at, GetParam().stopped_at);
  for (const auto& [cv, v] : GetParam().cvs) EXPECT_EQ(w.CV_Wert(cv), v) << "CV " << cv;
}

// Each case's name becomes the test's name, so names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Table, WevaCvLoad, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WevaCvFile, MissingFileLeavesTheImageUntouched) {
  cls_Weva w;
  const std::string before = Weva_CV_List_Text(w);
  EXPECT_FALSE(Load_CV_File(w, path("none.csv")).opened);
  EXPECT_EQ(Weva_CV_List_Text(w), before);
}

// FailingWrites is scoped to the save alone, so the read-back runs with normal writes.
TEST_F(WevaCvFile, FailedSaveKeepsTheOldFile) {
  const std::string p = write("old.csv", "1,9\r\n");
  cls_Weva w;
  {
    testenv::FailingWrites full_disk;
    EXPECT_NE(Save_CV_File(w, p), safe_file::Failure::None);
  }
  EXPECT_EQ(*safe_file::read_all(p), "1,9\r\n");
}

// The ending is matched without regard to case; "tx" has no dot and is rejected.
TEST(WevaCvName, TakesTxtAndCsvInAnyCase) {
  EXPECT_TRUE(Is_CV_List_Name("/a/list.TXT"));
  EXPECT_TRUE(Is_CV_List_Name("x.Csv"));
  EXPECT_FALSE(Is_CV_List_Name("list.dat"));
  EXPECT_FALSE(Is_CV_List_Name("tx"));
}

}  // namespace
