// File > "KSJ exportieren" on the main window: the folder beside the project file, a WAV per
// exported sample, the KSJ text, the faults reported in one closing message, and the KSJ read back
// by the CV import.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/cv/cls_Lokset.h"
#include "common/cv/cls_Loksets.h"
#include "common/project/cls_project.h"
#include "common/project/Module_ksq.h"
#include "common/project/cls_sample.h"
#include "cvdesk/cvpage/cv_files.h"
#include "cvdesk/shell/ksj_export_command.h"
#include "cvdesk/shell/windows/tool_windows.h"
#include "tests/cvdesk/shell/windows/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture with KSJ export on and the project at tmp() + "Dampf.ksq"; the export folder is
// therefore tmp() + "Dampf/".
class KsjExportMenu : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    c().KsjExport = true;
    load();
    Attach_Tool_Windows(*w);
    c().Projektdir = tmp();
    c().Projektdatei = "Dampf.ksq";
    folder = tmp() + "Dampf/";
  }
  // Gives sample n the type, name and length, with that many 0x80 bytes as its data.
  cls_sample& sample(Integer n, Integer art, const std::string& name, std::size_t bytes) {
    cls_sample& s = Akt_Project().Sample(n);
    s.Art = art;
    s.Name = name;
    s.Sample_Len = static_cast<Long>(bytes);
    s.UseSampledat = true;
    s.set_Sampledat(std::vector<std::uint8_t>(bytes, 0x80));
    return s;
  }
  // Queues OK for the closing message and calls the export directly.
  cvdesk::Ksj_Export_Result run() {
    dialogs().answer_message(ui::MsgResult::OK);
    return cvdesk::Export_Ksj();
  }
  std::string folder;
};

TEST_F(KsjExportMenu, WritesWavsAndTheKsjBesideTheProject) {
  // Outcomes: type 255 is written as "Drive_sound(3).wav" whatever its name; "../x" becomes
  // "___x(5).wav"; type 254 is not written. Each WAV is 44 bytes longer than its data: 1000 →
  // 1044, 10 → 54.
  sample(3, 255, "egal", 1000);
  sample(12, 2, "Pfiff", 10);
  sample(5, 2, "../x", 4);
  sample(7, 254, "never", 4);
  // An older, longer file of the same name is replaced, not overwritten in part.
  fs::create_directories(folder);
  testenv::write_file(folder + "Pfiff(12).wav", std::string(5000, 'x'));
  c().Project_Modified = false;
  const auto r = run();
  EXPECT_TRUE(r.ksj_written);
  EXPECT_TRUE(r.failed.empty());
  EXPECT_EQ(fs::file_size(folder + "Drive_sound(3).wav"), 1044u);
  EXPECT_EQ(fs::file_size(folder + "Pfiff(12).wav"), 54u);
  EXPECT_TRUE(is_file(folder + "___x(5).wav"));
  EXPECT_FALSE(is_file(folder + "never(7).wav"));
  EXPECT_TRUE(is_file(folder + "Dampf_Export.ksj"));
  // The sample's Dateiname is set to the written name, yet the project is not marked modified.
  EXPECT_EQ(Akt_Project().Sample(12).Dateiname, "Pfiff(12).wav");
  EXPECT_FALSE(c().Project_Modified);
  EXPECT_EQ(dialogs().records().back().text, OwnText("ksj_done").substr(0, OwnText("ksj_done").find("%1")) + folder);
}

TEST_F(KsjExportMenu, FailuresAreNamedAndKeepTheOldKsj) {
  // A folder stands at Pfiff's path, so that WAV fails while Horn's is written. Steam set 1 (Used
  // -1, 12 steps) adds a failure naming "Dampfset 1". With failures, the old KSJ keeps its content
  // "old".
  sample(12, 2, "Pfiff", 10);
  sample(13, 2, "Horn", 10);
  fs::create_directories(folder + "Pfiff(12).wav");  // a folder where the file should go
  testenv::write_file(folder + "Dampf_Export.ksj", "old");
  Akt_Project().DampfSet_Rec[0].Used = -1;
  Akt_Project().DampfSet_Rec[0].AnzStufen = 12;
  const auto r = run();
  EXPECT_EQ(r.wavs, std::vector<std::string>{"Horn(13).wav"});
  ASSERT_EQ(r.failed.size(), 2u);
  EXPECT_EQ(r.failed[0], "Pfiff(12).wav");
  EXPECT_NE(r.failed[1].find("Dampfset 1"), std::string::npos);
  EXPECT_EQ(testenv::read_file(folder + "Dampf_Export.ksj"), "old");
  EXPECT_NE(dialogs().records().back().text.find("Pfiff(12).wav"), std::string::npos);
}

TEST_F(KsjExportMenu, WithoutAProjectFileNothingIsWritten) {
  // With no project file, the menu shows ksj_no_project and no folder is created.
  c().Projektdatei.clear();
  dialogs().answer_message(ui::MsgResult::OK);
  action("mnu_export_ksj")->trigger();
  EXPECT_EQ(dialogs().records().back().text, OwnText("ksj_no_project"));
  EXPECT_FALSE(is_dir(folder));
}

TEST_F(KsjExportMenu, TheCvImportReadsLocoAndCvSetValuesBack) {
  cls_project& p = Akt_Project();
  // Selects the loco set, then stores the CV in it; sets 1, 101 and 201 each get a value, and set
  // 1 is selected again before the export.
  const auto put = [&](Integer set, Long cv, Integer v) {
    c().AktLokset = p.Loksets.Get_Obj(set);
    p.Set_Lokset_CV(cv, v);
  };
  put(1, 3, 7);
  put(101, 3, 9);
  put(201, 49, 5);
  c().AktLokset = p.Loksets.Get_Obj(1);
  ASSERT_TRUE(run().ksj_written);

  // A fresh empty project proves the values come from the KSJ text, with nothing refused.
  w->NewEmptyProject();
  const auto res = cvfiles::Import_Ksj_Text(testenv::read_file(folder + "Dampf_Export.ksj"));
  EXPECT_TRUE(res.refused.empty()) << res.refused;
  cls_project& q = Akt_Project();
  EXPECT_EQ(q.Loksets.Item("1")->CVWert(3), 7);
  EXPECT_EQ(q.Loksets.Item("101")->CVWert(3), 9);
  EXPECT_EQ(q.Loksets.Item("201")->CVWert(49), 5);
}

TEST_F(KsjExportMenu, KeySoundsCarryTheirKeyCodes) {
  cls_project& p = Akt_Project();
  c().AktLokset = p.Loksets.Get_Obj(1);
  // The sample set through Get_Tasten_CV(19, 0) appears with NUMMER 256, and the one through (20,
  // 0) with NUMMER 19; afterwards Tasten_Sound_Tab()[19] holds 5.
  p.set_CV(Get_Tasten_CV(19, 0), 5);
  p.set_CV(Get_Tasten_CV(20, 0), 6);
  ASSERT_TRUE(run().ksj_written);
  const std::string text = testenv::read_file(folder + "Dampf_Export.ksj");
  for (const char* rec : {"\"Func\"\r\n\"LOK\",1\r\n\"NUMMER\",256\r\n\"SAMPLE\",5\r\n",
                          "\"Func\"\r\n\"LOK\",1\r\n\"NUMMER\",19\r\n\"SAMPLE\",6\r\n"})
    EXPECT_NE(text.find(rec), std::string::npos) << rec;
  EXPECT_EQ(Tasten_Sound_Tab()[19].Sample, 5);
}

}  // namespace
