/*
 * Checks the filled text table: which rows stay empty and which hold a text in each of the three
 * languages, the shape of row 205, the std::out_of_range errors outside 541 rows by 3 languages,
 * Txt following common_ctx().Sprache, a second Fill_Strings leaving each cell's string in place,
 * the OwnText keys, and sound names fixed in the language that was current when Apply_Sound_Names
 * ran.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/platform/context.h"
#include "common/ui/text_table.h"
#include "tests/support/test_env.h"

namespace {

class TextTable : public testenv::ContextTest {
 protected:
  // Fill_Strings runs after the base SetUp, so every test reads a fully filled table from its
  // first line.
  void SetUp() override {
    ContextTest::SetUp();
    Fill_Strings();
  }
};

TEST_F(TextTable, RowsOutsideTheFilledRangeAreEmpty) {
  for (int row : {259, 537, 538, 539, 540})
    for (int lang = 0; lang < 3; ++lang) EXPECT_EQ(Strings(row, lang), "") << row << "/" << lang;
}

TEST_F(TextTable, EveryUsedRowHasATextInEveryLanguage) {
  for (int row = 0; row <= 536; ++row) {
    // Rows 185, 259 and 334 to 336 are left out of this check; row 259 is also one of the rows the
    // previous test expects to be empty.
    if (row == 185 || row == 259 || (row >= 334 && row <= 336)) continue;
    for (int lang = 0; lang < 3; ++lang) EXPECT_NE(Strings(row, lang), "") << row << "/" << lang;
  }
}

TEST_F(TextTable, Row205IsThreeLinesInEachLanguage) {
  for (int lang = 0; lang < 3; ++lang) {
    const std::string& t = Strings(205, lang);
    // A text of three lines has exactly two CR LF pairs: the second search starts past the first
    // pair, and the third search must find nothing.
    std::size_t first = t.find("\r\n"), second = t.find("\r\n", first + 2);
    ASSERT_NE(second, std::string::npos) << lang;
    EXPECT_EQ(t.find("\r\n", second + 2), std::string::npos) << lang;
    // The first LF in the text must be the one right after the first CR, so the text has no LF
    // ahead of that pair.
    EXPECT_EQ(t.find('\n'), first + 1) << "no bare line feed";
    // Both ends hold text: something comes before the first break and something comes after the
    // second.
    EXPECT_GT(first, 0u);
    EXPECT_LT(second + 2, t.size());
  }
}

TEST_F(TextTable, AccessOutsideTheTableThrows) {
  // Row 541 and language 3 lie one past the 541 rows and 3 languages, while 540/2 is the last cell
  // that may be read.
  struct { int row, lang; } bad[] = {{-1, 0}, {541, 0}, {0, -1}, {0, 3}, {540, 3}, {100000, 1}};
  for (auto b : bad) EXPECT_THROW(Strings(b.row, b.lang), std::out_of_range) << b.row << "/" << b.lang;
  EXPECT_NO_THROW(Strings(540, 2));
  // Txt takes its language from Sprache, so a language index outside 0..2 throws there as well.
  common_ctx().Sprache = 3;
  EXPECT_THROW(Txt(0), std::out_of_range);
}

TEST_F(TextTable, TxtFollowsTheCurrentLanguage) {
  const char* expected[] = {"Fehler beim Öffnen der Datei", "Can't read file", "Impossible de lire le fichier"};
  for (int lang = 0; lang < 3; ++lang) {
    common_ctx().Sprache = lang;
    EXPECT_EQ(Txt(383), expected[lang]);
  }
}

TEST_F(TextTable, FillingAgainChangesNothing) {
  const std::string before = Strings(416, 0);
  // Keeping the address shows that the second fill leaves the same string object in the cell.
  const std::string* where = &Strings(416, 0);
  Fill_Strings();
  EXPECT_EQ(&Strings(416, 0), where);
  EXPECT_EQ(Strings(416, 0), before);
}

TEST_F(TextTable, OwnTextsInEachLanguageAndUnknownKeyThrows) {
  common_ctx().Sprache = 1;
  EXPECT_EQ(OwnText("settings_save_failed"), "The settings could not be saved. The previous file is kept.");
  common_ctx().Sprache = 0;
  // rfind with position 0 only matches at the start, so this checks that the German text begins
  // with that prefix.
  EXPECT_EQ(OwnText("settings_save_failed").rfind("Die Einstellungen", 0), 0u);
  EXPECT_THROW(OwnText("no_such_message"), std::out_of_range);
}

TEST_F(TextTable, SoundNamesKeepTheStartupLanguage) {
  common_ctx().Sprache = 0;
  // The names are taken while Sprache is 0; switching to 1 afterwards changes Txt but not
  // Std_Sound_Names.
  Apply_Sound_Names();
  common_ctx().Sprache = 1;
  EXPECT_EQ(Std_Sound_Names(1), "Pfeife kurz");
  EXPECT_EQ(Txt(73), "Whistle short");
  // Indexes 0 and 135 give empty names, 255 gives a name, and 256 and -1 throw, so the valid range
  // is 0..255.
  EXPECT_EQ(Std_Sound_Names(135), "");
  EXPECT_EQ(Std_Sound_Names(0), "");
  EXPECT_EQ(Std_Sound_Names(255), "Fahrsound");
  EXPECT_THROW(Std_Sound_Names(256), std::out_of_range);
  EXPECT_THROW(Std_Sound_Names(-1), std::out_of_range);
}

TEST_F(TextTable, ApplySoundNamesSetsTheFunctionKeysMenuOnceAWindowListens) {
  common_ctx().Sprache = 2;
  // With no caption callback set yet, Apply_Sound_Names still runs without throwing.
  EXPECT_NO_THROW(Apply_Sound_Names());  // no main window yet
  std::string caption;
  // Once the callback is set, the next Apply_Sound_Names passes it the caption in the current
  // language, French here.
  common_ctx().Function_Keys_Menu_Caption = [&](const std::string& c) { caption = c; };
  Apply_Sound_Names();
  EXPECT_EQ(caption, "Documentation des boutons (Ctrl+T)");
  EXPECT_EQ(Std_Sound_Names(131), "thyristor");
}

}  // namespace
