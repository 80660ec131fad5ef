// sounddesk's settings: defaults, the record file and its limits, "Inits.ini", the legacy file,
// and the default folders.
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "common/platform/codepage.h"
#include "common/platform/mod_ini.h"
#include "sounddesk/shell/settings.h"
#include "tests/sounddesk/sounddesk_fixture.h"
#include "tests/support/plain_main_window.h"
#include "tests/support/write_failure.h"

namespace {

using namespace sounddesk;

// Fixture that points the settings at the test's paths, a single 1920 by 1080 monitor and a plain
// window, so that reading and writing the settings can place and record the main window's geometry
// there.
class SdSettings : public sdtest::SounddeskTest {
 protected:
  void SetUp() override {
    SounddeskTest::SetUp();
    // Set_Paths comes after the base SetUp and before any settings call, so every file name used
    // below (Settings_File, Inits_Ini_Path, the legacy and default files) is already filled in.
    Set_Paths();
    mod_monitor::Init_Monitors({{0, 0, 1920, 1080}});
    // Main_Geometry points at the test's plain window, so StartupSettings and WriteSettings read
    // and write the geometry held in main.g.
    c().Main_Geometry = &main;
  }
  // Converts the UTF-8 test text with cp1252::from_utf8 before writing, so a non-ASCII record such
  // as an author name goes into the record file as cp1252 bytes.
  void write_settings(const std::string& text) { testenv::write_file(c().Settings_File, cp1252::from_utf8(text)); }
  testenv::Plain_Main_Window main;
};

TEST_F(SdSettings, NoFilesGiveTheDefaultsAndACentredWindow) {
  // A value other than the default is set first, so the expected 50 shows that StartupSettings
  // resets Preamble_Bits even when there is no file.
  c().Preamble_Bits = 3;
  StartupSettings();
  EXPECT_EQ(c().Comport, "");
  EXPECT_EQ(c().BufferLen, 7);
  EXPECT_EQ(c().LoadLastProjekt, 1);
  EXPECT_EQ(c().Preamble_Bits, 50);
  EXPECT_EQ(c().Pausenzeit, 50);
  EXPECT_EQ(c().Sprache, 0);
  EXPECT_FALSE(c().First_Start);
  // The 1920 by 1080 monitor is 28800 by 16200 twips (15 per pixel). A 12000 by 9000 window is
  // centred at Left (28800 - 12000) / 2 = 8400 and Top (16200 - 9000) / 2 = 3600.
  EXPECT_FLOAT_EQ(main.g.Left, (28800 - 12000) / 2.0f);
  EXPECT_FLOAT_EQ(main.g.Top, (16200 - 9000) / 2.0f);
}

TEST_F(SdSettings, DefaultSettingsFileServesWhenTheUserHasNone) {
  testenv::write_file(c().Default_Settings_File, "\"BufferLen\",12\r\n\"LoadLastProjekt\",0\r\n");
  StartupSettings();
  EXPECT_EQ(c().BufferLen, 12);
  EXPECT_EQ(c().LoadLastProjekt, 0);
  // Once the user's record file exists, the default file is no longer consulted. LoadLastProjekt
  // falls back to 1 rather than keeping the 0 from the default file.
  write_settings("\"BufferLen\",9\r\n");
  StartupSettings();
  EXPECT_EQ(c().BufferLen, 9);
  EXPECT_EQ(c().LoadLastProjekt, 1);
}

// Each case writes a record file with one line, so every other value keeps its default. A rejected
// Preamble_Bits or Pausenzeit goes back to 50 (10 and 2001 are rejected, 15 and 2000 are kept).
// BufferLen is clamped, so 80 becomes 49 and -3 becomes 0. A negative Soundcard gives 0.
TEST_F(SdSettings, StoredValuesAreLimited) {
  struct Case {
    const char* record;
    Integer preamble, pause;
    Long buffer;
    Integer card;
  };
  const Case cases[] = {
      {"\"Preamble_Bits\",4", 50, 50, 7, 0},     {"\"Pausenzeit\",10", 50, 50, 7, 0},
      {"\"Pausenzeit\",2001", 50, 50, 7, 0},     {"\"Pausenzeit\",15", 50, 15, 7, 0},
      {"\"Pausenzeit\",2000", 50, 2000, 7, 0},   {"\"BufferLen\",80", 50, 50, 49, 0},
      {"\"BufferLen\",-3", 50, 50, 0, 0},        {"\"Soundcard\",-2", 50, 50, 7, 0},
      {"\"Soundcard\",3", 50, 50, 7, 3},         {"\"Preamble_Bits\",60", 60, 50, 7, 0},
  };
  for (const auto& k : cases) {
    write_settings(std::string(k.record) + "\r\n");
    StartupSettings();
    EXPECT_EQ(c().Preamble_Bits, k.preamble) << k.record;
    EXPECT_EQ(c().Pausenzeit, k.pause) << k.record;
    EXPECT_EQ(c().BufferLen, k.buffer) << k.record;
    EXPECT_EQ(c().Soundcard, k.card) << k.record;
  }
}

TEST_F(SdSettings, FirstStartMarkerAndLanguageCode) {
  struct Case {
    const char* first;
    const char* language;
    bool first_start;
    Integer sprache;
  };
  const Case cases[] = {{"YES", "Fr", true, 2}, {"yes", "en", false, 1}, {"NO", "xx", false, 0}, {"", "", false, 0}};
  for (const auto& k : cases) {
    // Inits.ini is removed on each pass, so keys written for an earlier case cannot leak into the
    // next one.
    QFile::remove(QString::fromStdString(c().Inits_Ini_Path));
    // An empty text in the case leaves the key out of the file, which tests the absent-key path.
    if (*k.first) IniWrite("Setup", "KLVFIRST", k.first, c().Inits_Ini_Path);
    if (*k.language) IniWrite("Config", "LANGUAGE", k.language, c().Inits_Ini_Path);
    StartupSettings();
    // Only the exact text "YES" counts as a first start; "yes" does not.
    EXPECT_EQ(c().First_Start, k.first_start) << k.first;
    EXPECT_EQ(c().Sprache, k.sprache) << k.language;
    // After a first start the marker is rewritten to "NO". Here it is read back through a
    // lower-case key name.
    if (k.first_start) { EXPECT_EQ(IniRead("Setup", "klvfirst", c().Inits_Ini_Path, ""), "NO"); }
  }
}

TEST_F(SdSettings, WriteThenReadRestoresEveryValue) {
  StartupSettings();
  c().Comport = "/dev/ttyUSB0";
  c().Soundcard = 2;
  c().BufferLen = 12;
  c().LoadLastProjekt = 0;
  c().Ignore_Timeout = 1;
  c().Preamble_Bits = 80;
  c().Pausenzeit = 300;
  c().SUSI_Soundload_Aktiv = true;
  c().Prj_Dir = "/p/\"q\"/";
  c().Prj_File = "Lok.ksj";
  c().Author_Name = "Jörg";
  c().Script_Info_On = true;
  c().Script_Info_Pos = 5;
  c().StdFilterdir = "/f/";
  c().ExtendedCab = true;
  c().Sprachen = true;
  c().Sprache = 2;
  c().Console_Boot_Entry = "8:1;9:2;10:3;9:4;10:0;9:0;10:0;9:0;10:0";
  c().Fixe_Spalten = {"A", "B"};
  // Thirty-five entries are written, but only thirty come back. The five oldest are dropped, so
  // the list starts at 6.ksj.
  for (int i = 1; i <= 35; ++i) c().Recent_Files.push_back("/r/" + std::to_string(i) + ".ksj");
  main.g = {3000, 2000, 15000, 10000, mod_monitor::vbNormal};
  WriteSettings();

  // The geometry is overwritten before reading, so the expected Left of 3000 can only come from
  // the written file.
  main.g = {0, 0, 12000, 9000, mod_monitor::vbNormal};
  StartupSettings();
  EXPECT_EQ(c().Comport, "/dev/ttyUSB0");
  EXPECT_EQ(c().Soundcard, 2);
  EXPECT_EQ(c().BufferLen, 12);
  EXPECT_EQ(c().LoadLastProjekt, 0);
  EXPECT_EQ(c().Ignore_Timeout, 1);
  EXPECT_EQ(c().Preamble_Bits, 80);
  EXPECT_EQ(c().Pausenzeit, 300);
  EXPECT_TRUE(c().SUSI_Soundload_Aktiv);
  EXPECT_EQ(c().Prj_File, "Lok.ksj");
  EXPECT_EQ(c().Author_Name, "Jörg");
  EXPECT_TRUE(c().Script_Info_On);
  EXPECT_EQ(c().Script_Info_Pos, 5);
  EXPECT_EQ(c().StdFilterdir, "/f/");
  EXPECT_TRUE(c().ExtendedCab);
  EXPECT_TRUE(c().Hinweis_CV_angezeigt);
  EXPECT_TRUE(c().Sprachen);
  EXPECT_EQ(c().Sprache, 2);
  EXPECT_EQ(c().Console_Boot_Entry, "8:1;9:2;10:3;9:4;10:0;9:0;10:0;9:0;10:0");
  EXPECT_EQ(c().Fixe_Spalten, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(c().Recent_Files.size(), 30u);
  EXPECT_EQ(c().Recent_Files.front(), "/r/6.ksj");
  EXPECT_EQ(c().Recent_Files.back(), "/r/35.ksj");
  EXPECT_FLOAT_EQ(main.g.Left, 3000);
  EXPECT_FLOAT_EQ(main.g.Width, 15000);
}

// This test checks several reading rules. The older key name "Scriptwindow_Width" still sets
// Script_Window_Width. "ExtendedCab" works as a flag with no value. The lower-case "bufferlen" is
// ignored, so BufferLen stays 9.
TEST_F(SdSettings, KeysAreExactOlderNamesCountAndFlagsTakeNoValue) {
  write_settings(
      "\"Scriptwindow_Width\",9000\r\n\"ExtendedCab\"\r\n\"BufferLen\",9\r\n\"bufferlen\",3\r\n"
      "\"Unknown\",\"LoadLastProjekt\",0\r\n\"Comport\",3\r\n");
  StartupSettings();
  EXPECT_EQ(c().Script_Window_Width, 9000);
  EXPECT_TRUE(c().ExtendedCab);
  EXPECT_EQ(c().BufferLen, 9);
  EXPECT_EQ(c().LoadLastProjekt, 0);  // the unknown key's value is read as the next key
  EXPECT_EQ(c().Comport, "");         // a port number is no port
}

// FailingWrites only lasts for the inner scope, so only WriteSettings runs with failing writes.
// Reading the file back afterwards works normally.
TEST_F(SdSettings, AFailedWriteKeepsTheOldFile) {
  write_settings("\"BufferLen\",9\r\n");
  const std::string before = testenv::read_file(c().Settings_File);
  {
    testenv::FailingWrites full_disk;
    WriteSettings();
  }
  EXPECT_EQ(testenv::read_file(c().Settings_File), before);
}

// Builds a 255-byte block of zeros with a few fixed bytes, and the marker, level and language
// passed in. The block is followed by five strings.
std::string legacy_bytes(char marker, Byte level, Byte language) {
  std::string b(255, '\0');
  b[0] = 3;
  b[1] = 2;
  b[2] = 9;
  b[3] = 0;
  b[13] = static_cast<char>(language);
  b[14] = marker;
  b[15] = static_cast<char>(level);
  b[16] = 4;
  b[17] = 100;
  b[19] = 1;
  // Each string is preceded by one byte that holds its length.
  for (const char* s : {"/old/", "old.ksj", "/std/", "Name", "a@b"}) b += static_cast<char>(std::string(s).size()) + std::string(s);
  return b;
}

TEST_F(SdSettings, LegacyFileIsImportedWhenNoRecordFileExists) {
  testenv::write_file(c().Legacy_Settings_File, legacy_bytes('7', 1, 1));
  StartupSettings();
  EXPECT_EQ(c().Soundcard, 2);
  EXPECT_EQ(c().BufferLen, 9);
  EXPECT_EQ(c().LoadLastProjekt, 0);
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(c().Preamble_Bits, 50);
  EXPECT_EQ(c().Pausenzeit, 100);
  EXPECT_TRUE(c().SUSI_Soundload_Aktiv);
  EXPECT_EQ(c().Prj_Dir, "/old/");
  EXPECT_EQ(c().Std_Projekt_Pfad, "/std/");
  EXPECT_EQ(c().Author_Email, "a@b");
}

// A marker other than '7' loads the second demo project instead of the stored one. A language byte
// of 9 leaves Sprache at 0.
TEST_F(SdSettings, LegacyMarkerOtherThanSevenPointsAtTheSecondDemoProject) {
  testenv::write_file(c().Legacy_Settings_File, legacy_bytes('x', 0, 9));
  StartupSettings();
  EXPECT_EQ(c().Prj_Dir, c().Projects_Path + kSecond_Project_Folder + "/");
  EXPECT_EQ(c().Prj_File, kSecond_Project_File);
  EXPECT_EQ(c().LoadLastProjekt, 1);
  EXPECT_EQ(c().Author_Name, "");
  EXPECT_EQ(c().Sprache, 0);  // a language byte above 2 keeps German
}

TEST_F(SdSettings, DefaultFoldersAreFilledWithoutOverwritingTheUsersFiles) {
  const std::string shared = c().Shared_Data_Path;
  QDir().mkpath(QString::fromStdString(shared + "Projekte/" + kDefault_Project_Folder));
  testenv::write_file(shared + "Projekte/" + kDefault_Project_Folder + "/" + kDefault_Project_File, "shipped");
  QDir().mkpath(QString::fromStdString(shared + "Filter"));
  testenv::write_file(shared + "Filter/A.flt", "shipped filter");
  // The user's filter folder already holds A.flt with different content. The expectation below
  // shows that the shipped copy does not overwrite it.
  QDir().mkpath(QString::fromStdString(c().Filter_Path));
  testenv::write_file(c().Filter_Path + "A.flt", "mine");
  StartupSettings();
  // A project folder that does not exist is replaced by the default project folder, which has been
  // filled from the shared data.
  c().Prj_Dir = "/gone/";
  c().Prj_File = "gone.ksj";
  Check_Default_Folders();
  EXPECT_EQ(c().Prj_Dir, c().Projects_Path + kDefault_Project_Folder + "/");
  EXPECT_EQ(testenv::read_file(c().Prj_Dir + kDefault_Project_File), "shipped");
  EXPECT_EQ(testenv::read_file(c().Filter_Path + "A.flt"), "mine");
}

}  // namespace
