// setdesk's start-up: folders, the database check with its template, the settings file and the
// recent databases.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/mod_monitor.h"
#include "common/platform/record_fields.h"
#include "common/ui/text_table.h"
#include "setdesk/mod_main.h"
#include "tests/setdesk/setdesk_fixture.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/write_failure.h"

namespace {

using sdtest::Sqlite;

class ModMain : public sdtest::SetdeskTest {
 protected:
  // Writes the settings file that Init_Main and LoadSettings will read. The caller supplies the
  // records.
  void write_settings(const std::function<void(records::FieldWriter&)>& fill) {
    records::FieldWriter w;
    fill(w);
    ASSERT_TRUE(w.save(c().Settings_Path + "setdesk_Inits.ini"));
  }
  // Reads the settings back as pairs of key and following field. A missing file gives an empty
  // list.
  std::vector<std::pair<std::string, std::string>> records_of_file() {
    auto r = records::FieldReader::read_file(c().Settings_File);
    std::vector<std::pair<std::string, std::string>> out;
    if (!r) return out;
    while (!r->eof()) {
      const std::string key = r->read_string();
      out.emplace_back(key, r->next().text);
    }
    return out;
  }
};

// Starts with an empty home. Init_Main must create the config folder and the template, then a
// database with only the CVs and Sets tables in the documents folder.
TEST_F(ModMain, FirstStartMakesTemplateAndDatabase) {
  setdesk::Init_Main();
  const std::string docs = home() + "Documents/Korva/CV-Sets/";
  EXPECT_EQ(c().Database_Path, docs);
  EXPECT_EQ(c().Database_File, "CV-Sets.mdb");
  EXPECT_TRUE(is_dir(home() + ".config/Korva/KLV"));
  EXPECT_TRUE(is_file(home() + ".local/share/Korva/KLV/CV-Sets_leer.mdb"));
  EXPECT_EQ(sdtest::Words(Sqlite(docs + "CV-Sets.mdb", ".tables")), "CVs Sets");
  // Key name 29 is MAN, while 28 keeps the plain F28 form.
  EXPECT_EQ(c().Tasten_Namen[29], "MAN");
  EXPECT_EQ(c().Tasten_Namen[28], "F28");
  EXPECT_EQ(setdesk::Get_Database_Fullname(), docs + "CV-Sets.mdb");
}

// The stored database path no longer exists, so Init_Main falls back to StdSetdir and creates the
// database there.
TEST_F(ModMain, MissingDatabaseGoesToTheStandardSetFolder) {
  const std::string sets = home() + "t/Sets/";
  write_settings([&](records::FieldWriter& w) {
    w.string("Database_Path").string(home() + "gone/").end_record();
    w.string("StdSetdir").string(sets).end_record();
  });
  setdesk::Init_Main();
  EXPECT_EQ(c().Database_Path, sets);
  EXPECT_TRUE(is_file(sets + "CV-Sets.mdb"));
  setdesk::SaveSettings();
  bool found = false;
  // The last Database_Path record decides the result, and it must be the fallback folder, not the
  // vanished one.
  for (const auto& [k, v] : records_of_file())
    if (k == "Database_Path") found = v == sets;
  EXPECT_TRUE(found);
}

// Both files get a marker row before the second Init_Main call. Each row surviving shows that the
// call kept the existing file.
TEST_F(ModMain, ExistingDatabaseAndTemplateAreNeverReplaced) {
  setdesk::Init_Main();
  const std::string db = setdesk::Get_Database_Fullname();
  Sqlite(db, "INSERT INTO Sets (Name) VALUES ('mine');");
  Sqlite(c().Template_DB_Path, "INSERT INTO Sets (Name) VALUES ('ready-made');");
  setdesk::Init_Main();
  EXPECT_EQ(Sqlite(db, "SELECT Name FROM Sets;"), "mine\n");
  // An empty string means the copy succeeded. The copy must contain the template's row, not a
  // fresh database.
  EXPECT_EQ(setdesk::Copy_Template_Database(tmp() + "new.mdb"), "");
  EXPECT_EQ(Sqlite(tmp() + "new.mdb", "SELECT Name FROM Sets;"), "ready-made\n");
}

// A template copy that fails says why: a full disk, a folder that may not be written, a template
// that cannot be read.
TEST_F(ModMain, AFailedTemplateCopySaysWhy) {
  setdesk::Init_Main();
  const std::string folder = tmp() + "ro/";
  std::filesystem::create_directories(folder);
  {
    // While FailingWrites is in scope every write fails, and the copy reports it as a full disk.
    testenv::FailingWrites full_disk;
    EXPECT_EQ(setdesk::Copy_Template_Database(tmp() + "a.mdb"), OwnText("setdesk_tl_no_space", 0));
  }
  {
    testenv::ReadOnlyFolder read_only(folder);
    EXPECT_EQ(setdesk::Copy_Template_Database(folder + "b.mdb"), OwnText("setdesk_tl_not_permitted", 0));
  }
  // A folder in place of the template file makes the read fail. The message then names that path
  // on its own line.
  c().Template_DB_Path = folder;  // a folder, no file
  EXPECT_EQ(setdesk::Copy_Template_Database(tmp() + "c.mdb"),
            OwnText("setdesk_template_unreadable", 0) + "\n" + folder);
  // No failed copy may leave a partial file behind.
  EXPECT_FALSE(is_file(tmp() + "a.mdb") || is_file(folder + "b.mdb") || is_file(tmp() + "c.mdb"));
}

TEST_F(ModMain, SettingsAreWrittenInOrderWithThirtyRecentFiles) {
  setdesk::Init_Main();
  c().Comport = "/dev/ttyUSB0";
  // 35 recent files are added, but only the last 30 are written, db6 to db35. That makes 16 fixed
  // records plus 30.
  for (int i = 1; i <= 35; ++i) c().Recent_Files.push_back("/d/db" + std::to_string(i) + ".mdb");
  setdesk::SaveSettings();
  const auto recs = records_of_file();
  ASSERT_EQ(recs.size(), 16u + 30u);
  const char* const keys[] = {"Version", "comport", "StdSetdir", "Database_Path", "Database_File",
                              "Main_Window_Height", "Main_Window_Width", "Main_Window_Left", "Main_Window_Top",
                              "Script_Window_Height", "Scriptwindow_Width", "Scriptwindow_Left", "Scriptwindow_Top",
                              "Scriptwindow_Max", "Script_Info_Off", "LastScriptdir"};
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(recs[i].first, keys[i]);
  EXPECT_EQ(recs[1].second, "/dev/ttyUSB0");
  EXPECT_EQ(recs[16].second, "/d/db6.mdb");
  EXPECT_EQ(recs.back().second, "/d/db35.mdb");
  EXPECT_EQ(recs.back().first, "Last_mdb_file");

  // Read back: the same 30, the port, and the unknown key eats the next field.
  auto text = testenv::read_file(c().Settings_File);
  // Two records are placed before the saved text. "Unknown" takes "/some/value" as its value and
  // the reader moves on. "Last_ksq_file" is still read as a recent file, giving 31 entries with
  // "/old.mdb" first.
  testenv::write_file(c().Settings_File, "\"Unknown\",\"/some/value\"\r\n\"Last_ksq_file\",\"/old.mdb\"\r\n" + text);
  c().Recent_Files.clear();
  c().Comport.clear();
  c().StdSetdir = "kept";
  setdesk::LoadSettings();
  EXPECT_EQ(c().Recent_Files.size(), 31u);
  EXPECT_EQ(c().Recent_Files.front(), "/old.mdb");
  EXPECT_EQ(c().Comport, "/dev/ttyUSB0");
  // The file's StdSetdir record replaces the value set in memory, even though that record is
  // empty.
  EXPECT_EQ(c().StdSetdir, "");
}

TEST_F(ModMain, FailedSettingsWriteKeepsTheOldFile) {
  setdesk::Init_Main();
  c().StdSetdir = "/first/";
  setdesk::SaveSettings();
  const std::string before = testenv::read_file(c().Settings_File);
  c().StdSetdir = "/second/";
  {
    testenv::FailingWrites full_disk;
    // The save runs while every write fails. The file from the first save must survive whole.
    setdesk::SaveSettings();
  }
  EXPECT_EQ(testenv::read_file(c().Settings_File), before);
}

TEST_F(ModMain, PortNumberOfAnOlderFileNamesNoPortAndDefaultsHold) {
  write_settings([](records::FieldWriter& w) {
    // An older file stored the port as a number. A number names no device path, so Comport is
    // cleared rather than kept at "/dev/x".
    w.string("comport").whole(3).end_record();
    w.string("Scriptwindow_Max").boolean(true).end_record();
  });
  c().Comport = "/dev/x";
  setdesk::Init_Folders();
  setdesk::LoadSettings();
  EXPECT_EQ(c().Comport, "");
  EXPECT_TRUE(c().Scriptwindow_Max);
  // Keys that are absent from the file keep their defaults.
  EXPECT_EQ(c().Script_Window_Height, 13665);
  EXPECT_EQ(c().Scriptwindow_Left, 8250);
}

TEST_F(ModMain, WindowOffTheScreenIsPulledBackAndWidthIsIgnored) {
  // 1280 x 1024 pixels at 15 twips per pixel gives 19200 x 15360 twips.
  mod_monitor::Init_Monitors({{0, 0, 1280, 1024}});  // 19200 x 15360 twips
  write_settings([](records::FieldWriter& w) {
    w.string("Main_Window_Left").whole(30000).end_record();
    w.string("Main_Window_Width").whole(3000).end_record();
    w.string("Main_Window_Top").whole(-500).end_record();
    w.string("Main_Window_Height").whole(9000).end_record();
  });
  setdesk::Init_Folders();
  setdesk::LoadSettings();
  // The stored width of 3000 is ignored, and the window keeps width 15945. It is then moved left
  // until its right edge is at the screen's 19200, which puts Left at 3255.
  EXPECT_EQ(c().Main_Window.Width, 15945);
  EXPECT_EQ(c().Main_Window.Left + c().Main_Window.Width, 19200);
  // A negative top is pulled to the screen's top edge, while the height stays as stored.
  EXPECT_EQ(c().Main_Window.Top, 0);
  EXPECT_EQ(c().Main_Window.Height, 9000);
}

TEST_F(ModMain, RecentFilesAndPathPieces) {
  int rebuilt = 0;
  c().Rebuild_Recent_Menu = [&] { ++rebuilt; };
  setdesk::AddRecentFile("/a/1.mdb");
  setdesk::AddRecentFile("/a/2.mdb");
  // Adding "/a/1.mdb" again moves it to the end, with no duplicate. Each of the three calls
  // rebuilds the menu.
  setdesk::AddRecentFile("/a/1.mdb");
  EXPECT_EQ(c().Recent_Files, (std::vector<std::string>{"/a/2.mdb", "/a/1.mdb"}));
  EXPECT_EQ(rebuilt, 3);
  EXPECT_EQ(setdesk::Pfad_ohne_Datei("/a/b/c.mdb"), "/a/b/");
  // Both separators count as path separators. A name without any separator has an empty path.
  EXPECT_EQ(setdesk::Pfad_ohne_Datei("D:\\Sets\\x.mdb"), "D:\\Sets\\");
  EXPECT_EQ(setdesk::Pfad_ohne_Datei("x.mdb"), "");
  EXPECT_EQ(setdesk::Datei_ohne_Pfad("D:\\Sets\\x.mdb"), "x.mdb");
  EXPECT_EQ(setdesk::Datei_ohne_Pfad("x.mdb"), "x.mdb");
}

TEST_F(ModMain, ScriptsReadCvsOfTheCurrentSet) {
  Fresh_Database();
  Add_Set("S", 10);
  Put_CV(980, 17);
  Put_CV(300, 5, 0, 5);
  EXPECT_EQ(setdesk::Get_CV_Wert(980), 17);
  EXPECT_EQ(script_host().Get_CV_Wert(980), 17);
  EXPECT_EQ(setdesk::Get_CV_Wert(981), 0);
  // CV 300 was stored on page 0/5. Get_CV_Wert looks only at page 0/1, so it finds nothing and
  // returns 0.
  EXPECT_EQ(setdesk::Get_CV_Wert(300), 0);  // only page 0/1 is asked
}

}  // namespace
