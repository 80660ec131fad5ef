// The two demo projects shipped in data/Projekte: the default folders copy them into a fresh
// project folder, and each loads with every sample found, its loco set and its sound set.
#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <string>
#include <vector>

#include "common/platform/known_folders.h"
#include "common/project/cls_project.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/ksj/load_project.h"
#include "sounddesk/shell/settings.h"
#include "sounddesk/shell/windows/frm_main.h"
#include "tests/sounddesk/sounddesk_fixture.h"

namespace sd_demo_test {

using namespace sounddesk;

class SdDemoProjects : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    c().Projects_Path = home() + "Projekte/";
    c().Std_Projekt_Pfad.clear();
    c().Prj_Dir.clear();
    c().Prj_File.clear();
    c().frm_sample_fehlen = [this](const std::vector<std::string>& lines) { missing = lines; };
    Check_Default_Folders();
  }
  // Loads the demo project in folder/file of the project folder; the samples it holds.
  int load(const std::string& folder, const std::string& file) {
    c().Prj_Dir = c().Projects_Path + folder + "/";
    c().Prj_File = file;
    EXPECT_TRUE(Load_Project()) << file;
    int samples = 0;
    for (Integer n = 1; n <= 256; ++n)
      if (c().Samples[static_cast<std::size_t>(n)].ART > 0) ++samples;
    return samples;
  }
  std::vector<std::string> missing;
};

TEST_F(SdDemoProjects, TheFirstStartCopiesThemAndPointsAtTheSteamDemo) {
  EXPECT_EQ(c().Prj_Dir, c().Projects_Path + kDefault_Project_Folder + "/");
  EXPECT_EQ(c().Prj_File, kDefault_Project_File);
  EXPECT_TRUE(std::filesystem::exists(c().Prj_Dir + c().Prj_File));
  // The legacy settings' second demo project is there too.
  EXPECT_TRUE(std::filesystem::exists(c().Projects_Path + kSecond_Project_Folder + "/" + kSecond_Project_File));
}

TEST_F(SdDemoProjects, EachLoadsWithEverySampleAndItsSoundSet) {
  struct Case {
    const char* folder;
    const char* file;
    int samples;
    Integer lokset;
    bool steam;
    Long flash_type;
  } cases[] = {
      {kDefault_Project_Folder, kDefault_Project_File, 6, 1, true, 1},
      {kSecond_Project_Folder, kSecond_Project_File, 4, 101, false, 3},
  };
  for (const Case& k : cases) {
    missing.clear();
    EXPECT_EQ(load(k.folder, k.file), k.samples) << k.file;
    EXPECT_TRUE(missing.empty()) << k.file << ": " << (missing.empty() ? "" : missing[0] + missing[1]);
    EXPECT_EQ(project().CDecoder.Flashtyp(), k.flash_type) << k.file;
    ASSERT_EQ(project().Loksets.Count(), 1) << k.file;
    EXPECT_EQ(c().AktLokset->Setnummer, k.lokset) << k.file;
    EXPECT_NE(k.steam ? c().DSets[0].used : c().DiSets[0].used, 0) << k.file;
    EXPECT_EQ(k.steam ? c().DiSets[0].used : c().DSets[0].used, 0) << k.file;
    // The sound set names set samples of the project.
    const Integer first = k.steam ? c().DSets[0].sample[0] : c().DiSets[0].sample[0];
    ASSERT_GT(first, 0) << k.file;
    EXPECT_EQ(c().Samples[static_cast<std::size_t>(first)].ART, 255) << k.file;
    EXPECT_GT(c().Samples[static_cast<std::size_t>(first)].SIZE, 0) << k.file;
    EXPECT_FALSE(c().Project_Modified) << k.file;
  }
}

// Each demo holds only values the reader keeps: loaded and saved again into another folder, it
// gives back every line of its file in order. Only the slot numbers (FNR) are the load's own, and
// the writer may add records of its own.
TEST_F(SdDemoProjects, EachSavesBackEveryRecordAndValue) {
  const struct {
    const char* folder;
    const char* file;
  } cases[] = {{kDefault_Project_Folder, kDefault_Project_File}, {kSecond_Project_Folder, kSecond_Project_File}};
  for (const auto& k : cases) {
    load(k.folder, k.file);
    const std::string shipped = testenv::read_file(c().Prj_Dir + c().Prj_File);
    ASSERT_FALSE(shipped.empty()) << k.file;
    c().Prj_Dir = tmp() + "saved_" + k.folder + "/";
    std::filesystem::create_directories(c().Prj_Dir);
    ASSERT_TRUE(Save_Ksj_File().ok) << k.file;
    const std::string saved = testenv::read_file(c().Prj_Dir + c().Prj_File);
    std::size_t at = 0, from = 0;
    while (from < shipped.size()) {
      std::size_t end = shipped.find("\r\n", from);
      if (end == std::string::npos) end = shipped.size();
      const std::string line = shipped.substr(from, end - from) + "\r\n";
      from = end + 2;
      if (line.rfind("\"FNR\",", 0) == 0) continue;
      const std::size_t found = saved.find(line, at);
      ASSERT_NE(found, std::string::npos) << k.file << ": " << line;
      at = found + line.size();
    }
  }
}

TEST_F(SdDemoProjects, AFreshStartOpensTheSteamDemoWithoutTheStartMenu) {
  int menus = 0;
  {
    Frm_Main w;
    w.Show_Start_Menu = [&menus] {
      ++menus;
      ctx().StartMode = 3;
    };
    w.Quit = [] {};
    w.Form_Load({});
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(c().Prj_File, kDefault_Project_File);
    EXPECT_TRUE(missing.empty());
    ASSERT_EQ(project().Loksets.Count(), 1);
    EXPECT_EQ(w.combo_Loks->itemText(0), "Dampflok Demo");
  }
}

}  // namespace sd_demo_test
