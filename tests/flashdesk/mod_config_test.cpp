/*
 * Tests the configuration module through the shared flashdesk fixture. It covers the settings and
 * shared-data folders, the refill of the software folder, language codes, reading and writing the
 * settings file, and loading the texts file. Each test reaches the shared context through c() and
 * writes its inputs with the two ConfigTest helpers: the texts file goes out in the Windows-1252
 * code page, the settings file as given. Read_Inits and Load_Texts run after their files are
 * written, so they see those inputs. Write_Inits is checked by reading keys back with IniRead.
 */
#include "flashdesk/mod_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/codepage.h"
#include "common/platform/mod_ini.h"
#include "tests/flashdesk/flashdesk_fixture.h"

namespace {

using namespace flashdesk;

class ConfigTest : public fdtest::FlashdeskTest {
 protected:
  // The test text is written in UTF-8 and converted to cp1252 here, so a non-ASCII text such as
  // the German umlaut reaches the loader as a single cp1252 byte.
  void texts_file(const std::string& utf8) {
    testenv::write_file(c().Texts_File, cp1252::from_utf8(utf8));
  }
  void ini(const std::string& text) { testenv::write_file(c().Inits_File, text); }
};

TEST_F(ConfigTest, FoldersAreTheConfiguratorsAndTheSoftwareFolderIsMade) {
  EXPECT_EQ(c().Settings_Path, home() + ".config/Korva/KLV/");
  EXPECT_EQ(c().Shared_Data_Path, home() + ".local/share/Korva/KLV/");
  EXPECT_EQ(c().DECSOFT_Path, c().Settings_Path + "DECSOFT/");
  EXPECT_EQ(c().Inits_File, c().Settings_Path + "Inits.ini");
  EXPECT_EQ(c().Texts_File, c().Shared_Data_Path + "KHB_Texte.txt");
  EXPECT_TRUE(std::filesystem::is_directory(c().DECSOFT_Path));
}

TEST_F(ConfigTest, SoftwareFolderWithoutLowerCaseKfwIsRefilledFromTheSharedFolder) {
  testenv::write_file(c().Shared_Data_Path + "DECSOFT/DS1.kfw", "shared");
  testenv::write_file(c().Shared_Data_Path + "DECSOFT/DS3.kfw", "three");
  testenv::write_file(c().DECSOFT_Path + "DS1.KFW", "user");
  // The software folder holds only DS1.KFW, in upper case, so it counts as lacking a .kfw file.
  // InitPaths copies both shared files in, and the copy of DS1 lands under the existing name
  // DS1.KFW.
  InitPaths();
  EXPECT_EQ(testenv::read_file(c().DECSOFT_Path + "DS1.KFW"), "shared");  // same name, replaced
  EXPECT_EQ(testenv::read_file(c().DECSOFT_Path + "DS3.kfw"), "three");
  // With a ".kfw" file present nothing is copied.
  testenv::write_file(c().Shared_Data_Path + "DECSOFT/DS2.kfw", "new");
  // DS3.kfw is present now, so this call copies nothing and DS2.kfw stays only in the shared
  // folder.
  InitPaths();
  EXPECT_FALSE(std::filesystem::exists(c().DECSOFT_Path + "DS2.kfw"));
}

TEST_F(ConfigTest, LanguageCodes) {
  struct Case { const char* code; int start; int want; };
  // Codes match without regard to case: Fr gives 2, de 0 and EN 1. The unknown xx, starting from
  // 0, ends at 0, while the empty code leaves the start value 1 as it was. Every call sets
  // Language_From_Ini.
  for (Case k : {Case{"Fr", 0, 2}, Case{"de", 2, 0}, Case{"EN", 0, 1}, Case{"xx", 0, 0}, Case{"", 1, 1}}) {
    c().Sprache = static_cast<Integer>(k.start);
    c().Language_From_Ini = false;
    Set_Language_Code(k.code);
    EXPECT_EQ(c().Sprache, k.want) << k.code;
    EXPECT_TRUE(c().Language_From_Ini);
  }
}

TEST_F(ConfigTest, ReadAndWriteInitsKeepOtherKeys) {
  ini("[Setup]\r\nKSQFIRST=1\r\n[Config]\r\nLANGUAGE=xx\r\n[LastFolders]\r\nDECSOFTWARE=\r\n"
      "[LastFiles]\r\nDECSOFTWARE=/a/DS9.kfw\r\n");
  Read_Inits();
  EXPECT_EQ(c().Sprache, 0);
  EXPECT_EQ(c().Last_Folder, c().DECSOFT_Path);  // an empty key gives the software folder
  EXPECT_EQ(c().Last_File, "/a/DS9.kfw");
  EXPECT_EQ(c().Update_Server, kDefaultUpdateServer);
  c().Last_Folder = "/b/";
  // Sprache 0 is written back as de, not as the xx that was read. The Setup key, which the code
  // never sets, survives the write.
  Write_Inits();
  // The keys are asked for in lower case while the file holds them in upper case, so these
  // read-backs need key lookup that ignores case.
  EXPECT_EQ(IniRead("Config", "language", c().Inits_File, "?"), "de");
  EXPECT_EQ(IniRead("LastFolders", "decsoftware", c().Inits_File, "?"), "/b/");
  EXPECT_EQ(IniRead("Setup", "ksqfirst", c().Inits_File, "?"), "1");
}

TEST_F(ConfigTest, MissingSettingsFileGivesDefaults) {
  // With no settings file at all the results are language 0, the software folder as last folder,
  // and no last file.
  Read_Inits();
  EXPECT_EQ(c().Sprache, 0);
  EXPECT_EQ(c().Last_Folder, c().DECSOFT_Path);
  EXPECT_EQ(c().Last_File, "");
}

// Fields run on across line ends: the record for id 60 gives its language-2 text on the next line,
// and a quoted comma stays in the text. A record whose id is not a number is skipped, and the last
// record carries id 101.
const char* kTwoLanguages =
    "\"Anzahl_Sprachen\",2\r\n\"Aktuelle_Sprache\",\"Sprache\",1,\"Deutsch\"\r\n"
    "\"Sprache\",2,\"English\"\r\n\"Anfang_Strings\"\r\n"
    "\"ID\",14,\"1\",\"Schnittstelle wählen\",\"2\",\"Pick port\"\r\n"
    "\"ID\",\"x\",\"1\",\"skipped\"\r\n\"ID\",60,\r\n\"2\",\"sixty, with a comma\"\r\n"
    "\"ID\",101,\"2\",\"out of range\"\r\n";

TEST_F(ConfigTest, TextsOfTheCurrentLanguageWithBuiltinsForTheRest) {
  texts_file(kTwoLanguages);
  // Sprache counts from 0 while the file numbers its languages from 1, so Sprache 1 picks the
  // texts tagged 2.
  c().Sprache = 1;
  Load_Texts();
  EXPECT_EQ(c().Language_Count, 2);
  EXPECT_EQ(c().Language_Names[1], "Deutsch");
  EXPECT_EQ(c().Language_Names[2], "English");
  EXPECT_EQ(Texts(14), "Pick port");
  EXPECT_EQ(Texts(60), "sixty, with a comma");
  // Ids the file leaves out take the built-in texts, which end at id 50, so Texts(51) is empty.
  EXPECT_EQ(Texts(2), "Exit");
  EXPECT_EQ(Texts(50), "Abort download");
  EXPECT_EQ(Texts(51), "");
  c().Sprache = 0;
  Load_Texts();
  EXPECT_EQ(Texts(14), "Schnittstelle wählen");
  EXPECT_EQ(Texts(60), "sixty, with a comma");  // not given in German: keeps the old text
}

TEST_F(ConfigTest, LanguageBeyondTheFileFallsBackToItsSecondAndIsNotWrittenBack) {
  ini("[Config]\r\nLANGUAGE=fr\r\n");
  Read_Inits();
  texts_file(kTwoLanguages);
  // LANGUAGE=fr asks for a third language that this file lacks, so Load_Texts falls back to
  // Sprache 1, the file's second language.
  Load_Texts();
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(Texts(14), "Pick port");
  // The fallback changed only the loaded texts: the code read from the settings file is still
  // written back as fr.
  Write_Inits();
  EXPECT_EQ(IniRead("Config", "language", c().Inits_File, "?"), "fr");
}

TEST_F(ConfigTest, OneLanguageFileAndFrenchGivesEnglishBuiltins) {
  // All records sit on one line, so fields are told apart by commas alone.
  texts_file("\"Anzahl_Sprachen\",1,\"Sprache\",1,\"Deutsch\",\"Anfang_Strings\",\"ID\",14,\"1\",\"Port\"\r\n");
  c().Sprache = 2;
  // Sprache 2 is beyond a one-language file and drops to 1, which this file lacks as well. Id 14
  // therefore comes from the built-ins, not from the file's German Port.
  Load_Texts();
  EXPECT_EQ(c().Sprache, 1);
  EXPECT_EQ(Texts(14), "Comm port selection");
}

TEST_F(ConfigTest, MissingTextsFileGivesBuiltins) {
  // With no texts file, every id from 0 to 50 equals its built-in text and no language is counted.
  Load_Texts();
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(Texts(i), Builtin_Text(i));
  EXPECT_EQ(c().Language_Count, 0);
}

TEST_F(ConfigTest, ShippedTextsFileHasAllTextsInThreeLanguages) {
  std::filesystem::create_directories(c().Shared_Data_Path);
  std::filesystem::copy_file(std::string(KORVA_SOURCE_DATA_DIR) + "/KHB_Texte.txt", c().Texts_File);
  for (int lang = 0; lang < 3; ++lang) {
    // Texts is emptied before each load, so no text of the previous language carries over.
    c().Texts = {};
    c().Sprache = static_cast<Integer>(lang);
    Load_Texts();
    EXPECT_EQ(c().Language_Count, 3);
    for (int i = 0; i <= 50; ++i) {
      EXPECT_FALSE(Texts(i).empty());
      // Language 1 of the shipped file equals the built-ins exactly, while the other two languages
      // differ from them in every id.
      if (lang == 1) { EXPECT_EQ(Texts(i), Builtin_Text(i)) << i; }
      else EXPECT_NE(Texts(i), Builtin_Text(i)) << lang << " " << i;
    }
  }
  // Language_Names is indexed from 1, so index 3 is the third language.
  EXPECT_EQ(c().Language_Names[3], "Français");
}

}  // namespace
