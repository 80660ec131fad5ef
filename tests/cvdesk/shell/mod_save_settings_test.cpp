/*
 * Tests the reading and writing of cvdesk's settings file. The file is a Windows-1252 list of CRLF
 * records; each record is a quoted key followed by zero or more comma-separated values, with
 * strings quoted and booleans written as #TRUE# or #FALSE#. LoadSettings first resets some values
 * to defaults, then reads records in order. Geometry is brought onto the monitor set up by the
 * fixture, 1920 x 1080 pixels or 28800 x 16200 twips. SaveSettings writes every record in a fixed
 * order and the language to Inits.ini. InitFirstStartAndLanguage and SetLanguageFromCode handle
 * the first-start marker and the language code.
 */
#include "cvdesk/shell/mod_save_settings.h"

#include <gtest/gtest.h>

#include <QDir>

#include "common/platform/mod_ini.h"
#include "tests/cvdesk/shell/settings_fixture.h"
#include "tests/support/write_failure.h"

namespace {

using cvdesk_test::SettingsTest;

// The values set below show which fields the reader resets and which it leaves alone. Comport,
// SUSI_Aktiv, Loop_Window_Width, KsjExport and Recent_Files are reset. Device, ShowFerroChecker
// and StdCvdir keep their start values.
TEST_F(SettingsTest, OnlyAFlagGivesTheDefaults) {
  // Values the reader resets, and start values it leaves alone.
  c->Comport = "/dev/ttyUSB9";
  c->SUSI_Aktiv = false;
  c->Loop_Window_Width = 1;
  c->KsjExport = true;
  c->Device = 3;
  c->ShowFerroChecker = true;
  c->StdCvdir = "/kept/";
  c->Recent_Files = {"/old.ksq"};
  c->Documents_Path = home() + "Documents/";
  // A key without a value is a flag, and reading it turns the flag on.
  write_settings("\"PelnoSpezialVersion\"\r\n");
  LoadSettings();

  EXPECT_TRUE(c->PelnoSpezialVersion);
  EXPECT_FALSE(c->KsjExport);
  EXPECT_TRUE(c->SUSI_Aktiv);
  // The file dialogs start in the suite's documents folder, not in the hidden settings folder.
  EXPECT_EQ(c->Projektdir, home() + "Documents/Korva/");
  EXPECT_TRUE(QDir(QString::fromStdString(c->Projektdir)).exists());
  EXPECT_EQ(c->Comport, "");
  EXPECT_EQ(c->Settings_File, settings_file());
  // The default sizes and positions are in twips, at 15 twips per pixel.
  EXPECT_EQ(c->Script_Window_Height, 13665);
  EXPECT_EQ(c->Scriptwindow_Width, 12285);
  EXPECT_EQ(c->Scriptwindow_Left, 8250);
  EXPECT_EQ(c->Scriptwindow_Top, 2175);
  EXPECT_EQ(c->Script_Info_Pos, 3);
  EXPECT_EQ(c->Loop_Window_Width, 18675);
  EXPECT_EQ(c->Loop_Window_Height, 10500);
  EXPECT_EQ(c->Device, 3);
  EXPECT_TRUE(c->ShowFerroChecker);
  EXPECT_EQ(c->StdCvdir, "/kept/");
  EXPECT_TRUE(c->Recent_Files.empty());
  // Centred on the screen at its designed size.
  EXPECT_EQ(main.g.Left, 14400 - 6000);
  EXPECT_EQ(main.g.Top, 8100 - 4500);
}

// A stored Projektdir equal to the settings folder, or empty, becomes Documents_Path + "Korva/".
// Any other existing folder is kept as stored.
TEST_F(SettingsTest, TheSettingsFolderStoredAsLastFolderGivesWayToTheDocuments) {
  c->Documents_Path = home() + "Documents/";
  const struct {
    std::string stored;
    std::string read;
  } cases[] = {{c->Settings_Path, home() + "Documents/Korva/"},
               {"", home() + "Documents/Korva/"},
               {tmp(), tmp()}};
  for (const auto& k : cases) {
    write_settings("\"Projektdir\",\"" + k.stored + "\"\r\n");
    LoadSettings();
    EXPECT_EQ(c->Projektdir, k.read) << k.stored;
  }
  // Without a documents folder: the desktop.
  c->Documents_Path.clear();
  // The file has no Projektdir record at all, yet with no documents folder the reader still sets
  // Projektdir to the desktop.
  write_settings("\"Device\",1\r\n");
  LoadSettings();
  EXPECT_EQ(c->Projektdir, c->Desktop_Path);
}

// Keys match case-sensitively, and a value of the wrong type or an unparsable value is dropped
// without stopping the read. An unknown key swallows exactly one following value, so in the fifth
// case "StdCvdir" is taken as the next key. Among duplicate keys the last record wins.
TEST_F(SettingsTest, KeysAreExactAndUnknownKeysReadNothingMore) {
  struct Case {
    const char* file;
    const char* comport;
    Long device;
    const char* std_cvdir;
  } cases[] = {
      {"\"comport\",\"/dev/ttyUSB0\"\r\n", "/dev/ttyUSB0", 0, ""},
      {"\"Comport\",\"/dev/ttyUSB0\"\r\n", "", 0, ""},                 // case counts
      {"\"comport\",3\r\n\"Device\",2\r\n", "", 2, ""},               // a port number is no port
      {"\"Mystery\",1\r\n\"Device\",2\r\n", "", 2, ""},               // one value: skipped with it
      {"\"Mystery\",\"StdCvdir\",\"/cv/\"\r\n", "", 0, "/cv/"},       // two: the second is a key
      {"\"Device\",2\r\n\"Device\",1\r\n", "", 1, ""},                // a later record wins
      {"\"Device\",2\r\n\"Device\",\"abc\"\r\n\"StdCvdir\",\"/a/\"\r\n", "", 2, "/a/"},  // unparsable
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    // These two are reset by hand because the reader leaves them alone, so each case starts from 0
    // and an empty path.
    c->Device = 0;
    c->StdCvdir.clear();
    write_settings(k.file);
    LoadSettings();
    EXPECT_EQ(c->Comport, k.comport);
    EXPECT_EQ(c->Device, k.device);
    EXPECT_EQ(c->StdCvdir, k.std_cvdir);
  }
}

TEST_F(SettingsTest, OutOfRangeValueKeepsTheSettingAndReadingGoesOn) {
  c->Sound_Card_Index = 4;
  // 70000 is out of range for card_index, and "x" is no number for Version. Neither stops the
  // read: the records after them are still applied.
  write_settings("\"card_index\",70000\r\n\"SUSI_Aktiv\",#FALSE#\r\n\"Version\",\"x\"\r\n\"ExtendedCab\"\r\n");
  LoadSettings();
  // The field gets the default the reader set before reading, neither the 4 it held before nor the
  // out-of-range 70000.
  EXPECT_EQ(c->Sound_Card_Index, 0);  // the default set before reading
  EXPECT_FALSE(c->SUSI_Aktiv);
  EXPECT_TRUE(c->ExtendedCab);
}

// The language menu hook fires only when a file exists; the value comes from the Sprachen record
// and is false when that record is missing. The recent-files menu is rebuilt exactly once per file
// read, and not at all without a file.
TEST_F(SettingsTest, LanguageMenuShownOnlyWhenTheFileSaysSo) {
  struct Case {
    const char* file;  // nullptr: no file
    int shown;         // -1: menu left as designed
  } cases[] = {
      {nullptr, -1},
      {"\"Version\",1\r\n", 0},
      {"\"Sprachen\",#FALSE#\r\n", 0},
      {"\"Sprachen\",#TRUE#\r\n", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file ? k.file : "no file");
    c->Sprachen_Menu = false;
    int shown = -1, rebuilt = 0;
    c->Sprachen_Menu_Hook = [&](bool v) { shown = v; };
    c->Rebuild_Recent_Menu_Hook = [&] { ++rebuilt; };
    // Deletes the file so that the no-file case is real; a missing file does not stop
    // LoadSettings.
    std::remove(settings_file().c_str());
    if (k.file) write_settings(k.file);
    LoadSettings();
    EXPECT_EQ(shown, k.shown);
    EXPECT_EQ(rebuilt, k.file ? 1 : 0);
  }
}

TEST_F(SettingsTest, GeometryIsBroughtOntoTheScreen) {
  write_settings(
      "\"frm_loop_w\",100\r\n\"frm_loop_h\",99999\r\n\"Scriptwindow_Left\",-500\r\n"
      "\"Main_Window_Width\",100000\r\n\"Main_Window_Left\",3000\r\n\"Main_Window_Top\",-20.5\r\n");
  LoadSettings();
  // 100 is raised to the minimum of 15000, and 99999 is cut to the screen height of 16200.
  EXPECT_EQ(c->Loop_Window_Width, 15000);
  EXPECT_EQ(c->Loop_Window_Height, 16200);
  EXPECT_EQ(c->Scriptwindow_Left, 0);
  // A width of 100000 is cut to the screen's 28800. Left then moves from 3000 to 0 so the window
  // stays on screen, and Top -20.5 is raised to 0.
  EXPECT_EQ(main.g.Width, 28800);
  EXPECT_EQ(main.g.Left, 0);
  EXPECT_EQ(main.g.Top, 0);
  EXPECT_EQ(main.g.Height, 9000);

  // A maximized main window keeps what the file set.
  main.g.WindowState = mod_monitor::vbMaximized;
  LoadSettings();
  EXPECT_EQ(main.g.Width, 100000);
}

// Strings are quoted and converted to Windows-1252, which is why "ü" is in the expected text.
// KsjExport and ExtendedCab are written as bare keys. ForceDCCXOR is written with its #FALSE#
// value, and on reading, the key's presence turns ForceDCCXOR on while the value sets
// ForceDCCXOR_Wert.
TEST_F(SettingsTest, SavesEveryRecordInOrder) {
  c->Settings_File = settings_file();
  c->Script_Window_Height = 1;
  c->Scriptwindow_Width = 2;
  c->Scriptwindow_Left = -3;
  c->Scriptwindow_Top = 4;
  c->Scriptwindow_Max = true;
  c->Script_Info_Pos = 5;
  c->Comport = "/dev/ttyACM0";
  c->Device = 3;
  c->Sound_Card_Index = 1;
  c->Loop_Window_Width = 15000;
  c->Loop_Window_Height = 3000;
  c->SUSI_Aktiv = false;
  c->Projektdir = "/p/Zürich/";
  c->LastSamplesdir = "/s/";
  c->Recent_Files = {"/a.ksq", "/b.ksq"};
  c->Fixe_Spalten = {"Licht", "Horn"};
  // Left, Top, Width, Height and window state, as the expected Main_Window records show: Left
  // -1500.5, Top 300, Width 12000, Height 9000.
  main.g = {-1500.5f, 300, 12000, 9000, mod_monitor::vbNormal};
  c->KsjExport = true;
  c->ExtendedCab = true;
  c->ForceDCCXOR = true;
  c->Sprachen_Menu = true;
  c->Sprache = 2;
  SaveSettings();

  EXPECT_EQ(testenv::read_file(settings_file()),
            cp1252::from_utf8(
                "\"Version\",1\r\n\"Script_Window_Height\",1\r\n\"Scriptwindow_Width\",2\r\n"
                "\"Scriptwindow_Left\",-3\r\n\"Scriptwindow_Top\",4\r\n\"Scriptwindow_Max\",#TRUE#\r\n"
                "\"Script_Info_Off\",#FALSE#\r\n\"Script_Info_Pos\",5\r\n\"comport\",\"/dev/ttyACM0\"\r\n"
                "\"com_seached\",#FALSE#\r\n\"Device\",3\r\n\"card_index\",1\r\n\"frm_loop_w\",15000\r\n"
                "\"frm_loop_h\",3000\r\n\"SUSI_Aktiv\",#FALSE#\r\n\"StdProjektdir\",\"\"\r\n"
                "\"Projektdir\",\"/p/Zürich/\"\r\n\"StdScriptdir\",\"\"\r\n\"LastScriptdir\",\"\"\r\n"
                "\"StdCvdir\",\"\"\r\n\"LastCvdir\",\"\"\r\n\"StdFilterdir\",\"\"\r\n\"LastFilterdir\",\"\"\r\n"
                "\"StdSamplesdir\",\"\"\r\n\"LastSamplesdir\",\"/s/\"\r\n"
                "\"Last_ksq_file\",\"/a.ksq\"\r\n\"Last_ksq_file\",\"/b.ksq\"\r\n"
                "\"Fixe_Doku_Spalte\",\"Licht\"\r\n\"Fixe_Doku_Spalte\",\"Horn\"\r\n"
                "\"Main_Window_Height\",9000\r\n\"Main_Window_Width\",12000\r\n"
                "\"Main_Window_Left\",-1500.5\r\n\"Main_Window_Top\",300\r\n"
                "\"KsjExport\"\r\n\"ExtendedCab\"\r\n\"ForceDCCXOR\",#FALSE#\r\n\"Sprachen\",#TRUE#\r\n"));
  // Sprache 2 is stored as the code "fr", matching the mapping tested in LanguageCodes.
  EXPECT_EQ(IniRead("Config", "language", c->Inits_Ini_Path, ""), "fr");

  // Read back into a fresh program.
  const std::string folder = c->Settings_Path;
  // A freshly installed context, so every value below comes from the file alone.
  auto& d = install<CvdeskContext>();
  d.Settings_Path = folder;
  // A second monitor lies left of the primary, so a negative Left is still on screen and is not
  // clamped to 0.
  mod_monitor::Init_Monitors({{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}});
  cvdesk_test::Plain_Main_Window main2;
  d.Main_Geometry = &main2;
  LoadSettings();
  EXPECT_EQ(d.Comport, "/dev/ttyACM0");
  EXPECT_EQ(d.Scriptwindow_Left, -3);
  EXPECT_TRUE(d.Scriptwindow_Max);
  EXPECT_EQ(d.Device, 3);
  EXPECT_EQ(d.Sound_Card_Index, 1);
  EXPECT_FALSE(d.SUSI_Aktiv);
  EXPECT_EQ(d.Projektdir, "/p/Zürich/");
  EXPECT_EQ(d.Recent_Files, (std::vector<std::string>{"/a.ksq", "/b.ksq"}));
  EXPECT_EQ(d.Fixe_Spalten, (std::vector<std::string>{"Licht", "Horn"}));
  EXPECT_EQ(main2.g.Left, -1500);  // read as a whole number; left of the primary monitor
  EXPECT_EQ(main2.g.Top, 300);
  EXPECT_TRUE(d.KsjExport && d.ExtendedCab && d.ForceDCCXOR && d.Sprachen_Menu);
  EXPECT_FALSE(d.ForceDCCXOR_Wert || d.PelnoSpezialVersion);
}

// Thirty-five entries are saved. After reading back, only the newest thirty remain, entries 6 to
// 35, in their saved order.
TEST_F(SettingsTest, KeepsTheNewestThirtyRecentFiles) {
  c->Settings_File = settings_file();
  for (int i = 1; i <= 35; ++i) c->Recent_Files.push_back("/p/" + std::to_string(i) + ".ksq");
  SaveSettings();
  const std::string folder = c->Settings_Path;
  auto& d = install<CvdeskContext>();
  d.Settings_Path = folder;
  LoadSettings();
  ASSERT_EQ(d.Recent_Files.size(), 30u);
  EXPECT_EQ(d.Recent_Files.front(), "/p/6.ksq");
  EXPECT_EQ(d.Recent_Files.back(), "/p/35.ksq");
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
  write_settings("\"Device\",2\r\n");
  const std::string before = testenv::read_file(settings_file());
  c->Settings_File = settings_file();
  c->Device = 3;
  {
    // Every write fails while this object lives. The block ends it before the file is checked and
    // read again.
    testenv::FailingWrites full_disk;
    SaveSettings();
  }
  EXPECT_EQ(testenv::read_file(settings_file()), before);
  LoadSettings();
  // The file still holds Device 2, so the unsaved 3 is overwritten on reading.
  EXPECT_EQ(c->Device, 2);
}

// The section, the key and the code all match in any letter case, and "EN " with a trailing space
// still gives English. A missing file, a wrong section, an empty code or an unknown code all give
// 0, not the 1 set before each call.
TEST_F(SettingsTest, FirstStartMarkerAndLanguage) {
  struct Case {
    const char* ini;  // nullptr: no Inits.ini
    Integer sprache;
  } cases[] = {
      {nullptr, 0},
      {"[Config]\r\nLANGUAGE=fr\r\n", 2},
      {"[config]\r\nlanguage=Fr\r\n", 2},
      {"[Config]\r\nLANGUAGE=EN \r\n", 1},
      {"[Config]\r\nLANGUAGE=en\r\n", 1},
      {"[Config]\r\nLANGUAGE=ENx\r\n", 0},
      {"[Config]\r\nLANGUAGE=xx\r\n", 0},
      {"[Config]\r\nLANGUAGE=\r\n", 0},
      {"[Setup]\r\nLANGUAGE=fr\r\n", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ini ? k.ini : "no file");
    std::remove(c->Inits_Ini_Path.c_str());
    if (k.ini) testenv::write_file(c->Inits_Ini_Path, k.ini);
    c->Sprache = 1;
    InitFirstStartAndLanguage();
    EXPECT_EQ(c->Sprache, k.sprache);
  }

  // KSQFIRST=YES is rewritten to NO and the other lines are kept. The lowercase "yes" below does
  // not match and is left as it is.
  testenv::write_file(c->Inits_Ini_Path, "[Setup]\r\nKSQFIRST=YES\r\nX=1\r\n");
  InitFirstStartAndLanguage();
  EXPECT_EQ(testenv::read_file(c->Inits_Ini_Path), "[Setup]\r\nKSQFIRST=NO\r\nX=1\r\n");
  testenv::write_file(c->Inits_Ini_Path, "[Setup]\r\nKSQFIRST=yes\r\n");
  InitFirstStartAndLanguage();
  EXPECT_EQ(testenv::read_file(c->Inits_Ini_Path), "[Setup]\r\nKSQFIRST=yes\r\n");
}

// "de", "en" and "fr" map to 0, 1 and 2 in any letter case. A trailing space, an empty code or an
// unknown code leaves Sprache unchanged, unlike the same values read from Inits.ini.
TEST_F(SettingsTest, LanguageCodes) {
  struct Case {
    const char* code;
    Integer from, to;
  } cases[] = {{"de", 2, 0}, {"En", 0, 1}, {"fR", 0, 2}, {"EN ", 2, 2}, {"", 1, 1}, {"it", 2, 2}};
  for (const auto& k : cases) {
    c->Sprache = k.from;
    SetLanguageFromCode(k.code);
    EXPECT_EQ(c->Sprache, k.to) << k.code;
  }
}

}  // namespace
