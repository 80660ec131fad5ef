/*
 * Tests how the cvdesk shell lays out its folders in the test's private home. InitPaths derives
 * every per-user path from the home folder and creates only the settings folder and the temporary
 * folder. InitFilterDir picks a filter folder: the standard one, then the last one, then the
 * documents one. It fills that folder from the shared folder unless the folder already holds the
 * standard filter. InitProjectDir picks the folder the project dialog opens in and falls back to
 * the desktop.
 */
#include "cvdesk/shell/mod_getfolder.h"

#include <gtest/gtest.h>

#include <QDir>

#include "tests/cvdesk/shell/settings_fixture.h"

namespace {

// Lists plain files and subfolders without "." and "..", sorted by name case-sensitively, so upper
// case sorts first: "SPK2030.flt" comes before "Sets". A folder that does not exist gives an empty
// list.
QStringList files_in(const std::string& p) {
  return QDir(QString::fromStdString(p)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Adds nothing to the settings fixture; it names the suite and is the base of FilterDirTest.
class FolderTest : public cvdesk_test::SettingsTest {};

TEST_F(FolderTest, PathsInAFreshHome) {
  // Must run before any path is read, because every path below is derived from home().
  InitPaths();
  const std::string h = home();
  EXPECT_EQ(c->Settings_Path, h + ".config/Korva/KLV/");
  EXPECT_EQ(c->Inits_Ini_Path, h + ".config/Korva/KLV/Inits.ini");
  EXPECT_EQ(c->Documents_Path, h + "Documents/");
  EXPECT_EQ(c->Filter_Path, h + "Documents/Korva/Filter/");
  EXPECT_EQ(c->Shared_Data_Path, h + ".local/share/Korva/KLV/");
  EXPECT_EQ(c->Desktop_Path, h + "Desktop/");
  EXPECT_EQ(c->Temp_Project_Path, h + ".cache/Korva/Temp/cvdesk_Temp.ksq");
  // The three CSV paths are built on Shared_Data_Path, so they move with it.
  EXPECT_EQ(c->CV_Hilfe_Path, c->Shared_Data_Path + "CV_Hilfe_Texte.csv");
  EXPECT_EQ(c->TQ_CVs_Path, c->Shared_Data_Path + "TQ_CVs.csv");
  EXPECT_EQ(c->TR_CVs_Path, c->Shared_Data_Path + "TR_CVs.csv");
  // Only the settings and the temporary folder are made.
  EXPECT_TRUE(is_dir(c->Settings_Path));
  // The folder checked is the parent of Temp_Project_Path; the project file itself is not made.
  EXPECT_TRUE(is_dir(h + ".cache/Korva/Temp"));
  // Neither the filter folder nor the shared folder exists yet; InitFilterDir is what creates the
  // filter folder.
  EXPECT_FALSE(is_dir(c->Filter_Path));
  EXPECT_FALSE(is_dir(c->Shared_Data_Path));

  // No desktop folder: the home folder stands in.
  QDir(QString::fromStdString(h + "Desktop")).removeRecursively();
  // InitPaths can run again, and it recomputes Desktop_Path from what exists now.
  InitPaths();
  EXPECT_EQ(c->Desktop_Path, h);
}

class FilterDirTest : public FolderTest {
 protected:
  // InitPaths runs first so Shared_Data_Path is known before it is seeded. The shared folder gets
  // the standard filter, a second filter and a third one inside the subfolder "Sets".
  void SetUp() override {
    FolderTest::SetUp();
    InitPaths();
    const std::string shared = c->Shared_Data_Path + "Filter/";
    testenv::write_file(shared + "SPK2030.flt", "std");
    testenv::write_file(shared + "Bass.flt", "new bass");
    testenv::write_file(shared + "Sets/Tunnel.flt", "tunnel");
  }
};

TEST_F(FilterDirTest, FreshFilterFolderIsCreatedAndFilled) {
  // The fresh context has neither StdFilterdir nor LastFilterdir, so Filter_Path is created and
  // the whole shared folder is copied in, subfolder included.
  InitFilterDir();
  EXPECT_EQ(files_in(c->Filter_Path), (QStringList{"Bass.flt", "SPK2030.flt", "Sets"}));
  EXPECT_EQ(testenv::read_file(c->Filter_Path + "Sets/Tunnel.flt"), "tunnel");
}

TEST_F(FilterDirTest, StandardFolderWinsOverLastFolder) {
  c->LastFilterdir = tmp() + "last/";
  c->StdFilterdir = tmp() + "std/";
  InitFilterDir();
  EXPECT_TRUE(is_file(tmp() + "std/SPK2030.flt"));
  // With both folders set, only the standard one is filled; the last folder and Filter_Path are
  // never created.
  EXPECT_FALSE(is_dir(tmp() + "last"));
  EXPECT_FALSE(is_dir(c->Filter_Path));

  // Once the standard folder is empty, the last folder is the one that gets filled.
  c->StdFilterdir.clear();
  InitFilterDir();
  EXPECT_TRUE(is_file(tmp() + "last/Bass.flt"));
}

TEST_F(FilterDirTest, FolderWithTheStandardFilterIsLeftAlone) {
  // The standard filter is found regardless of letter case, so nothing is copied and "my bass"
  // survives.
  testenv::write_file(c->Filter_Path + "spk2030.FLT", "mine");
  testenv::write_file(c->Filter_Path + "Bass.flt", "my bass");
  InitFilterDir();
  EXPECT_EQ(files_in(c->Filter_Path), (QStringList{"Bass.flt", "spk2030.FLT"}));
  EXPECT_EQ(testenv::read_file(c->Filter_Path + "Bass.flt"), "my bass");
}

TEST_F(FilterDirTest, FolderWithoutTheStandardFilterGetsTheSharedOnes) {
  // No standard filter here, so the shared files are copied in. "BASS.FLT" keeps its name but
  // takes the shared content, and "Own.flt" is untouched.
  testenv::write_file(c->Filter_Path + "BASS.FLT", "my bass");
  testenv::write_file(c->Filter_Path + "Own.flt", "own");
  InitFilterDir();
  // Same name in another letter case is the same file: replaced, not doubled.
  EXPECT_EQ(files_in(c->Filter_Path), (QStringList{"BASS.FLT", "Own.flt", "SPK2030.flt", "Sets"}));
  EXPECT_EQ(testenv::read_file(c->Filter_Path + "BASS.FLT"), "new bass");
  EXPECT_EQ(testenv::read_file(c->Filter_Path + "Own.flt"), "own");
}

TEST_F(FolderTest, ProjectDialogFolder) {
  InitPaths();
  c->Projektdir = tmp();
  // With no standard folder set, the dialog opens in Projektdir.
  EXPECT_EQ(InitProjectDir(), tmp());

  const std::string gone = tmp() + "gone/";
  QDir().mkpath(QString::fromStdString(gone));
  c->StdProjektdir = gone;
  // An existing StdProjektdir is preferred over Projektdir.
  EXPECT_EQ(InitProjectDir(), gone);
  QDir(QString::fromStdString(gone)).removeRecursively();
  EXPECT_EQ(InitProjectDir(), gone);  // once more the missing folder ...
  // The second call after the removal switches to Desktop_Path and also writes it into
  // StdProjektdir.
  EXPECT_EQ(InitProjectDir(), c->Desktop_Path);  // ... then the desktop
  EXPECT_EQ(c->StdProjektdir, c->Desktop_Path);
}

}  // namespace
