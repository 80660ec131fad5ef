/*
 * Checks the known_folders functions against the test context's home and temporary folders. Folder
 * numbers map to home-relative paths. Shipped data is copied into a shared folder without
 * overwriting anything already there. The shipped data folder exists and ends in a slash.
 */
#include "common/platform/known_folders.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/support/test_env.h"

namespace {

using namespace known_folders;
class SpecialFoldersTest : public testenv::ContextTest {};

TEST_F(SpecialFoldersTest, NumbersMapToTheGenericLocations) {
  EXPECT_EQ(Special_Folder(CSIDL_LOCAL_APPDATA), home() + ".config/");
  EXPECT_EQ(Special_Folder(CSIDL_COMMON_APPDATA), home() + ".local/share/");
  EXPECT_EQ(Special_Folder(CSIDL_PERSONAL), home() + "Documents/");
  EXPECT_EQ(Special_Folder(CSIDL_DESKTOPDIRECTORY), home() + "Desktop/");
  // A number with no mapping gives an empty string rather than a path.
  EXPECT_EQ(Special_Folder(7), "");
  EXPECT_EQ(Temp_Folder(), home() + ".cache/Korva/Temp/");
}

TEST_F(SpecialFoldersTest, InstallCopiesOnlyMissingFiles) {
  const std::string src = tmp() + "shipped/", dst = tmp() + "shared/";
  testenv::write_file(src + "TQ_CVs.csv", "shipped tq");
  testenv::write_file(src + "TR_CVs.csv", "shipped tr");
  testenv::write_file(src + "Filter/SPK2030.flt", "std");
  // The user's copy differs from the shipped TQ_CVs.csv only in letter case, so the install has to
  // match names without regard to case and leave this file alone.
  testenv::write_file(dst + "tq_cvs.CSV", "edited by the user");

  // Two files are copied, TR_CVs.csv and Filter/SPK2030.flt; the TQ file counts as already
  // present.
  EXPECT_EQ(Install_Shared_Data(dst, src), 2);
  EXPECT_EQ(testenv::read_file(dst + "tq_cvs.CSV"), "edited by the user");
  EXPECT_EQ(testenv::read_file(dst + "TR_CVs.csv"), "shipped tr");
  EXPECT_EQ(testenv::read_file(dst + "Filter/SPK2030.flt"), "std");
  // Only top-level files are listed, so the copied Filter subfolder does not show. No upper-case
  // TQ_CVs.csv was added beside the user's file.
  EXPECT_EQ(QDir(QString::fromStdString(dst)).entryList(QDir::Files), (QStringList{"tq_cvs.CSV", "TR_CVs.csv"}));
  EXPECT_EQ(Install_Shared_Data(dst, src), 0);  // the next start finds everything there
}

TEST_F(SpecialFoldersTest, ShippedDataIsFound) {
  const std::string data = Shipped_Data_Folder();
  ASSERT_FALSE(data.empty());
  EXPECT_TRUE(QDir(QString::fromStdString(data)).exists());
  EXPECT_EQ(data.back(), '/');
}

}  // namespace
