// sounddesk's project commands: open, the recent files, save as with the samples, zip both ways,
// and the faults of each (unreadable files, hostile archives, failed copies) leaving the project.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "common/platform/recent_files.h"
#include "common/project/Module_ksq.h"
#include "common/project/folder_zip.h"
#include "common/ui/text_table.h"
#include "sounddesk/ksj/ksj_writer.h"
#include "sounddesk/shell/project_files.h"
#include "tests/sounddesk/ksj/ksj_fixture.h"
#include "tests/support/write_failure.h"

namespace {

using namespace sounddesk;
namespace fs = std::filesystem;

class ProjectFiles : public sdtest::KsjTest {
 protected:
  void SetUp() override {
    KsjTest::SetUp();
    c().Projects_Path = tmp() + "Projekte/";
    c().Std_Projekt_Pfad = c().Projects_Path;
    build_rich_project(tmp() + "orig/");
    save_bytes();
    dialogs().clear();
  }
  // A hostile or plain archive made entry by entry.
  static void make_zip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, body] : entries) {
      zip_source_t* s = zip_source_buffer(za, body.data(), body.size(), 0);
      ASSERT_GE(zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
  }
};

TEST_F(ProjectFiles, KsqIsRefusedWithAHintAndNothingChanges) {
  dialogs().answer_open(tmp() + "a.ksq");
  dialogs().answer_message(ui::MsgResult::OK);
  mnu_prj_laden_Click();
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_EQ(dialogs().records()[0].file.filter, kKsjOpenFilter);
  EXPECT_EQ(dialogs().records()[1].title, "Hinweis");
  EXPECT_EQ(c().Prj_Dir, tmp() + "orig/");
  EXPECT_EQ(c().Prj_File, "Rich.ksj");
  EXPECT_EQ(project().Loksets.Count(), 3);
}

TEST_F(ProjectFiles, CancelledOpenSetsStartModeTen) {
  dialogs().answer_open(std::nullopt);
  mnu_prj_laden_Click();
  EXPECT_EQ(c().StartMode, 10);
  EXPECT_EQ(c().Prj_File, "Rich.ksj");
}

TEST_F(ProjectFiles, UnreadableFileIsNamedAndTheProjectStays) {
  dialogs().answer_open(tmp() + "gone/none.ksj");
  dialogs().answer_message(ui::MsgResult::OK);
  mnu_prj_laden_Click();
  ASSERT_EQ(dialogs().records().size(), 2u);
  EXPECT_NE(dialogs().records()[1].text.find(tmp() + "gone/none.ksj"), std::string::npos);
  EXPECT_EQ(dialogs().records()[1].text.rfind(OwnText("sd_ksj_open_failed"), 0), 0u);
  EXPECT_EQ(c().StartMode, 11);
  EXPECT_EQ(c().Prj_Dir, tmp() + "orig/");
  EXPECT_EQ(project().Loksets.Count(), 3);
}

TEST_F(ProjectFiles, SaveAsCopiesTheSamplesWithTheirFoldersAndAppendsKsj) {
  struct Case {
    std::string chosen;
    std::string file;
    bool copied;
  } cases[] = {{tmp() + "neu/x.KSJ", "x.KSJ.ksj", true}, {tmp() + "neu2/y", "y.ksj", true},
               {tmp() + "orig/z.ksj", "z.ksj", false}};
  for (const auto& k : cases) {
    c().Prj_Dir = tmp() + "orig/";
    dialogs().answer_save(k.chosen);
    mnu_prj_speichern_unter_Click();
    const std::string dir = fs::path(k.chosen).parent_path().string() + "/";
    EXPECT_EQ(c().Prj_File, k.file);
    EXPECT_TRUE(is_file(dir + k.file)) << k.chosen;
    if (k.copied) {
      EXPECT_TRUE(is_file(dir + "sub/deep/diesel ID(00A1).wav"));
      EXPECT_TRUE(is_file(dir + "Pfiff, lang ä.wav"));
    }
  }
  EXPECT_EQ(c().Recent_Files.back(), tmp() + "orig/z.ksj");
}

// A sample missing from the project folder ends the save as before anything is written.
TEST_F(ProjectFiles, SaveAsAsksBeforeOverwritingAndStopsAtAMissingSample) {
  fs::remove(tmp() + "orig/stand.wav");
  fs::create_directories(tmp() + "other");
  testenv::write_file(tmp() + "other/p.ksj", "old");
  dialogs().answer_save(tmp() + "other/p.ksj");
  dialogs().answer_message(ui::MsgResult::No);
  dialogs().answer_save(tmp() + "other/p.ksj");
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_message(ui::MsgResult::OK);
  mnu_prj_speichern_unter_Click();
  const auto& r = dialogs().records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[1].text, "Projekt vorhanden. Überschreiben?");
  EXPECT_EQ(r[4].text, OwnText("ksq_save_failed") + "\n" + tmp() + "other/\n" + OwnText("sd_sample_not_copied") +
                           "\nstand.wav\n" + OwnText("sd_sample_source_unreadable") + "\n" + tmp() +
                           "orig/stand.wav\n" + OwnText("sd_target_folder_unchanged"));
  EXPECT_EQ(testenv::read_file(tmp() + "other/p.ksj"), "old");
  EXPECT_EQ(c().Prj_Dir, tmp() + "orig/");
}

// Save as into a folder that holds files of another project: the samples go in under temporary
// names, the project file is written, and only then do the samples take their places. A save that
// fails on the way leaves every file of that folder as it was and adds none.
TEST_F(ProjectFiles, FailedSaveAsChangesNoFileOfTheTargetFolder) {
  const std::string target = tmp() + "ziel/";
  fs::create_directories(target);
  testenv::write_file(target + "stand.wav", "the other project's sound");
  testenv::write_file(target + "Neu.ksj", "old project");
  // Every entry below the folder with its bytes and permissions.
  const auto folder_state = [&] {
    std::map<std::string, std::string> state;
    for (const auto& e : fs::recursive_directory_iterator(target)) {
      const std::string perms = std::to_string(static_cast<int>(e.status().permissions()));
      state[e.path().string()] = e.is_directory() ? "folder " + perms : perms + " " + testenv::read_file(e.path());
    }
    return state;
  };
  const std::string kept = "\n" + OwnText("save_previous_kept");
  const auto not_copied = [&](const std::string& file, const std::string& cause) {
    return OwnText("ksq_save_failed") + "\n" + target + "\n" + OwnText("sd_sample_not_copied") + "\n" + file + "\n" +
           cause + "\n" + OwnText("sd_target_folder_unchanged");
  };
  struct Case {
    const char* name;
    bool full_disk;
    std::string read_only;  // a file of the target folder made read-only
    std::string message;    // the failure; empty: the save works
  } cases[] = {
      {"a copy fails", true, "", not_copied("dampf1.wav", OwnText("save_cause_no_space"))},
      // Reached after the samples before it were copied, with the folders made for them.
      {"a same-named sample is read-only", false, "stand.wav", not_copied("stand.wav", OwnText("save_cause_read_only"))},
      {"the project file cannot be written", false, "Neu.ksj",
       OwnText("ksq_save_failed") + "\n" + target + "Neu.ksj\n" + OwnText("save_cause_read_only") + kept},
      {"all succeed", false, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (!k.read_only.empty()) {
      ASSERT_EQ(chmod((target + k.read_only).c_str(), 0444), 0);
    }
    const auto before = folder_state();
    c().Prj_Dir = tmp() + "orig/";
    c().Prj_File = "Rich.ksj";
    dialogs().clear();
    dialogs().answer_save(target + "Neu.ksj");
    dialogs().answer_message(ui::MsgResult::Yes);  // "Projekt vorhanden. Überschreiben?"
    if (!k.message.empty()) dialogs().answer_message(ui::MsgResult::OK);
    {
      std::optional<testenv::FailingWrites> full;
      if (k.full_disk) full.emplace();
      mnu_prj_speichern_unter_Click();
    }
    const auto after = folder_state();
    if (!k.read_only.empty()) {
      ASSERT_EQ(chmod((target + k.read_only).c_str(), 0644), 0);
    }
    if (!k.message.empty()) {
      ASSERT_EQ(dialogs().records().size(), 3u);
      EXPECT_EQ(dialogs().records()[2].text, k.message);
      EXPECT_EQ(c().Prj_Dir, tmp() + "orig/");
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(dialogs().records().size(), 2u);
    EXPECT_EQ(c().Prj_Dir, target);
    EXPECT_EQ(testenv::read_file(target + "stand.wav"), testenv::read_file(tmp() + "orig/stand.wav"));
    EXPECT_EQ(testenv::read_file(target + "sub/deep/diesel ID(00A1).wav"),
              testenv::read_file(tmp() + "orig/sub/deep/diesel ID(00A1).wav"));
    EXPECT_NE(testenv::read_file(target + "Neu.ksj"), "old project");
    for (const auto& e : fs::recursive_directory_iterator(target))
      EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
  }
}

TEST_F(ProjectFiles, ZipRoundTripNeverNestsAndReopens) {
  for (int round = 0; round < 2; ++round) {
    dialogs().answer_message(ui::MsgResult::OK);
    mnu_prj_speichern_zip_Click();
  }
  const std::string archive = tmp() + "orig/orig.zip";
  EXPECT_EQ(dialogs().records().back().text, "Archiv '" + archive + "' wurde erstellt");
  // Every file with its relative folder, the archive itself not inside.
  const std::string names = testenv::read_file(archive);
  EXPECT_NE(names.find("sub/deep/diesel ID(00A1).wav"), std::string::npos);
  EXPECT_EQ(names.find("orig.zip"), std::string::npos);
  EXPECT_EQ(std::system(("unzip -tq '" + archive + "' >/dev/null").c_str()), 0);
  dialogs().clear();
  dialogs().answer_open(archive);
  mnu_prj_laden_Click();
  EXPECT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(c().Prj_Dir, c().Projects_Path + "orig/");
  EXPECT_EQ(c().Prj_File, "Rich.ksj");
  EXPECT_EQ(c().Samples[3].NAME, "diesel ID(00A1).wav");  // found in its folder: not dropped
  EXPECT_EQ(project().Loksets.Count(), 3);
}

// The new archive is made beside the old one, which it replaces only once complete: a zip that
// cannot be made (a full disk, a read-only archive) keeps the old one and names it and the cause.
TEST_F(ProjectFiles, ZipReplacesTheOldArchiveOnlyWithAComplete) {
  const std::string archive = tmp() + "orig/orig.zip";
  testenv::write_file(archive, "old archive");
  const std::string kept = "\n" + OwnText("save_previous_kept");
  struct Case {
    const char* name;
    mode_t mode;
    bool full_disk;
    std::string cause;
  } cases[] = {{"full disk", 0644, true, OwnText("save_cause_no_space") + kept},
               {"read-only archive", 0444, false, OwnText("save_cause_read_only") + kept}};
  for (const Case& k : cases) {
    ASSERT_EQ(chmod(archive.c_str(), k.mode), 0);
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    {
      std::optional<testenv::FailingWrites> full;
      if (k.full_disk) full.emplace();
      mnu_prj_speichern_zip_Click();
    }
    ASSERT_EQ(dialogs().records().size(), 1u) << k.name;
    EXPECT_EQ(dialogs().records()[0].text, "Archiv konnte nicht erstellt werden\n" + archive + "\n" + k.cause)
        << k.name;
    EXPECT_EQ(dialogs().records()[0].title, "Zip File nicht erstellt") << k.name;
    EXPECT_EQ(testenv::read_file(archive), "old archive") << k.name;
  }
  ASSERT_EQ(chmod(archive.c_str(), 0644), 0);
  dialogs().clear();
  dialogs().answer_message(ui::MsgResult::OK);
  mnu_prj_speichern_zip_Click();
  EXPECT_EQ(dialogs().records()[0].text, "Archiv '" + archive + "' wurde erstellt");
  // Neither the old archive nor the one being written went in; nothing is left beside it.
  int err = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    EXPECT_EQ(std::string(zip_get_name(za, static_cast<zip_uint64_t>(i), 0)).find("orig.zip"), std::string::npos);
  zip_discard(za);
  for (const auto& e : fs::directory_iterator(tmp() + "orig/"))
    EXPECT_FALSE(e.path().filename().string().starts_with("orig.zip.")) << e.path();
}

// A save as that cannot write leaves the project where it was: its file name, its folder and its
// changed mark. The message names the file that was not written and why.
TEST_F(ProjectFiles, FailedSaveAsKeepsTheProjectWhereItWas) {
  fs::create_directories(tmp() + "orig/blocked.ksj");
  fs::create_directories(tmp() + "neu");
  struct Case {
    std::string chosen;
    bool full_disk;
    std::string named;  // what the message names after "not saved"
  } cases[] = {{tmp() + "orig/blocked.ksj", false, tmp() + "orig/blocked.ksj\n" + OwnText("save_cause_is_folder")},
               // The samples are copied first: the first that fails ends the save.
               {tmp() + "neu/p.ksj", true,
                tmp() + "neu/\n" + OwnText("sd_sample_not_copied") + "\ndampf1.wav\n" + OwnText("save_cause_no_space") +
                    "\n" + OwnText("sd_target_folder_unchanged")}};
  for (const Case& k : cases) {
    Set_Modified(true);
    dialogs().clear();
    dialogs().answer_save(k.chosen);
    if (!k.full_disk) dialogs().answer_message(ui::MsgResult::Yes);  // "Projekt vorhanden. Überschreiben?"
    dialogs().answer_message(ui::MsgResult::OK);
    {
      std::optional<testenv::FailingWrites> full;
      if (k.full_disk) full.emplace();
      mnu_prj_speichern_unter_Click();
    }
    ASSERT_FALSE(dialogs().records().empty()) << k.chosen;
    EXPECT_EQ(dialogs().records().back().text, OwnText("ksq_save_failed") + "\n" + k.named);
    EXPECT_EQ(c().Prj_Dir, tmp() + "orig/") << k.chosen;
    EXPECT_EQ(c().Prj_File, "Rich.ksj") << k.chosen;
    EXPECT_TRUE(c().Project_Modified) << k.chosen;
  }
  EXPECT_FALSE(is_file(tmp() + "neu/p.ksj"));
}

TEST_F(ProjectFiles, HostileOrEmptyArchivesLoadNothing) {
  const std::string zip = tmp() + "evil.zip";
  make_zip(zip, {{"../../evil.wav", "x"}, {"/abs.wav", "x"}, {"C:/d.wav", "x"}, {"ok.txt", "x"}});
  dialogs().answer_open(zip);
  dialogs().answer_message(ui::MsgResult::OK);  // the refused entries
  dialogs().answer_message(ui::MsgResult::OK);  // no project file inside
  mnu_prj_laden_Click();
  const auto& r = dialogs().records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[1].text.find("../../evil.wav"), std::string::npos);
  EXPECT_EQ(r[2].text.rfind(OwnText("sd_unzip_failed"), 0), 0u);
  EXPECT_FALSE(is_file(tmp() + "evil.wav"));
  EXPECT_TRUE(is_file(c().Projects_Path + "evil/ok.txt"));
  EXPECT_EQ(c().Prj_Dir, tmp() + "orig/");
  EXPECT_EQ(c().Prj_File, "Rich.ksj");
  EXPECT_EQ(project().Loksets.Count(), 3);
}

TEST_F(ProjectFiles, UnzipKeepsExistingFilesAndFindsTheKsjDeeper) {
  const std::string zip = tmp() + "deep.zip";
  make_zip(zip, {{"p/q/a.ksj", "\"DSet\"\r\n\"NUMMER\",0\r\n\"/DSet\"\r\n"}, {"p/z/keep.txt", "new"}});
  fs::create_directories(c().Projects_Path + "deep/p/z");
  testenv::write_file(c().Projects_Path + "deep/p/z/keep.txt", "old");
  const auto r = folder_zip::Unzip_Archive(zip, c().Projects_Path + "deep/");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(testenv::read_file(c().Projects_Path + "deep/p/z/keep.txt"), "old");
  std::string folder = c().Projects_Path + "deep/";
  // Name order: "z" is the last folder of p/, but only "q" holds the project.
  fs::remove_all(c().Projects_Path + "deep/p/z");
  EXPECT_EQ(Find_Project_File(folder), "a.ksj");
  EXPECT_EQ(folder, c().Projects_Path + "deep/p/q/");
}

TEST_F(ProjectFiles, RecentListNewestFirstThirtyKept) {
  std::vector<std::string> list;
  for (int i = 0; i < 35; ++i) {
    testenv::write_file(tmp() + "r" + std::to_string(i) + ".ksj", "x");
    recent_files::Add(list, tmp() + "r" + std::to_string(i) + ".ksj");
  }
  recent_files::Add(list, tmp() + "r10.ksj");
  EXPECT_EQ(list.size(), 30u);
  const auto captions = recent_files::Menu_Captions(list);
  EXPECT_EQ(captions.front(), tmp() + "r10.ksj");
  EXPECT_EQ(captions[1], tmp() + "r34.ksj");
  EXPECT_EQ(recent_files::Menu_Captions({tmp() + "missing.ksj"}), std::vector<std::string>{"---"});
  mnu_last_files_Click("---");  // does nothing, asks nothing
  EXPECT_TRUE(dialogs().records().empty());
}

TEST_F(ProjectFiles, ReloadDropsChangesWithoutAQuestion) {
  set(1).set_Name("Geändert");
  Set_Modified(true);
  cmd_Reload_Project_Click();
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_EQ(set(1).Name(), "Dampf 'Eins'");
  EXPECT_FALSE(c().Project_Modified);
}

TEST_F(ProjectFiles, ChangedProjectIsOfferedForSavingFirst) {
  Set_Modified(true);
  dialogs().answer_message(ui::MsgResult::Yes);
  dialogs().answer_open(std::nullopt);
  mnu_prj_laden_Click();
  EXPECT_EQ(dialogs().records()[0].text, Txt(198));
  EXPECT_EQ(dialogs().records()[0].title, "Rich.ksj");
  EXPECT_FALSE(c().Project_Modified);
}

// Answering "Ja" to the save question and the save failing stops the change: the edited project
// stays open and changed, and the message names the file and why it could not be written.
TEST_F(ProjectFiles, FailedSaveStopsTheChangeAndKeepsTheEdits) {
  struct Case {
    const char* name;
    std::function<void()> run;
  } cases[] = {{"new", [] { New_Project(); }},
               {"open", [] { mnu_prj_laden_Click(); }},
               {"recent", [&] { Open_Recent_Project(tmp() + "orig/Rich.ksj"); }},
               {"zip", [] { mnu_prj_speichern_zip_Click(); }}};
  // A folder where the project file should be: the write cannot replace it.
  fs::create_directories(tmp() + "orig/blocked.ksj");
  for (const auto& k : cases) {
    c().Prj_File = "blocked.ksj";
    set(1).set_Name("Bearbeitet");
    Set_Modified(true);
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::Yes);
    dialogs().answer_message(ui::MsgResult::OK);
    k.run();
    const auto& r = dialogs().records();
    ASSERT_EQ(r.size(), 2u) << k.name;  // the question and the failure: no file dialog, no zip message
    EXPECT_EQ(r[1].text, OwnText("ksq_save_failed") + "\n" + tmp() + "orig/blocked.ksj\n" +
                             OwnText("save_cause_is_folder"))
        << k.name;
    EXPECT_TRUE(c().Project_Modified) << k.name;
    EXPECT_EQ(c().Prj_Dir, tmp() + "orig/") << k.name;
    EXPECT_EQ(c().Prj_File, "blocked.ksj") << k.name;
    EXPECT_EQ(set(1).Name(), "Bearbeitet") << k.name;
    EXPECT_EQ(project().Loksets.Count(), 3) << k.name;
  }
  EXPECT_FALSE(is_file(tmp() + "orig/orig.zip"));
}

// The save names the file and the cause, not only the step it stopped at.
TEST_F(ProjectFiles, FailedSaveNamesTheFileAndTheCause) {
  c().Prj_Dir = tmp() + "orig/gone/";  // a folder that does not exist: nothing to replace
  dialogs().answer_message(ui::MsgResult::OK);
  EXPECT_FALSE(mnu_prj_speichern_Click());
  ASSERT_EQ(dialogs().records().size(), 1u);
  EXPECT_EQ(dialogs().records()[0].text,
            OwnText("ksq_save_failed") + "\n" + tmp() + "orig/gone/Rich.ksj\n" + OwnText("save_cause_other"));
  EXPECT_EQ(dialogs().records()[0].title, "Error");
}

TEST_F(ProjectFiles, NewProjectWritesNoFileAndShowsItsTitle) {
  int caption_changes = 0;
  c().Update_Caption_Hook = [&] { ++caption_changes; };
  c().Ask_Decodertyp = [&] { project().CDecoder.set_Flashtyp(3); };
  c().Ask_Settyp = [] { return Integer{0}; };
  dialogs().answer_save(tmp() + "neu/Test.ksj");
  New_Project();
  EXPECT_FALSE(is_file(tmp() + "neu/Test.ksj"));
  EXPECT_EQ(project().CDecoder.Flashtyp(), 3);
  EXPECT_EQ(Caption_Text(), "Korva sounddesk - Projekt: Test.ksj  Lok: Dampflok 1");
  caption_changes = 0;
  Set_Modified(true);
  Set_Modified(true);
  EXPECT_EQ(caption_changes, 1);
  EXPECT_EQ(Caption_Text().back(), '*');
}

}  // namespace
