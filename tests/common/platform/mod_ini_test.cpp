/*
 * Tests IniRead and IniWrite on files in the test's temporary folder. Sections and keys match in
 * any case, and a missing file, section or key gives the caller's default. Values are trimmed and
 * cut to a length limit. A write rewrites only the one key's line or appends a new one. A failed
 * write leaves the old file exactly as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <string>

#include "common/platform/mod_ini.h"
#include "tests/support/test_env.h"
#include "tests/support/write_failure.h"

namespace {

class IniTest : public testenv::ContextTest {
 protected:
  // Every test uses the same file name unless it passes another, so the case-folding test can ask
  // for two spellings of one file.
  std::string file(const std::string& name = "Inits.ini") { return tmp() + name; }
};

TEST_F(IniTest, KeyWrittenUpperCaseMatchesAnyCase) {
  ASSERT_TRUE(IniWrite("Config", "language", "de", file()));
  // The key is stored upper-cased with CRLF line ends, while the section keeps the caller's
  // spelling.
  EXPECT_EQ(testenv::read_file(file()), "[Config]\r\nLANGUAGE=de\r\n");
  EXPECT_EQ(IniRead("config", "language", file(), "?"), "de");
  EXPECT_EQ(IniRead("CONFIG", "Language", file(), "?"), "de");
}

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
  // The default comes back as given, surrounding spaces included.
  EXPECT_EQ(IniRead("Config", "language", file(), " dflt "), " dflt ");
  testenv::write_file(file(), "[Config]\r\nLANGUAGE=en\r\n[Setup]\r\n");
  EXPECT_EQ(IniRead("Other", "language", file(), "d"), "d");
  EXPECT_EQ(IniRead("Setup", "language", file(), "d"), "d");  // keys belong to their own section
  EXPECT_EQ(IniRead("Config", "ksqfirst", file(), "d"), "d");
}

TEST_F(IniTest, ValuesAreTrimmedCutAndDecoded) {
  testenv::write_file(file(), "[Config]\r\n  Language =  EN \t\r\nname=\xFC\x80\r\n");
  EXPECT_EQ(IniRead("Config", "language", file(), ""), "EN");
  EXPECT_EQ(IniRead("Config", "name", file(), ""), "\xC3\xBC\xE2\x82\xAC");  // ü€ from 1252

  const std::string long_value(1000, 'x');
  ASSERT_TRUE(IniWrite("Config", "long", long_value, file()));
  // A 1000-character value is written, but only its first 749 characters are read back.
  EXPECT_EQ(IniRead("Config", "long", file(), ""), std::string(749, 'x'));
}

TEST_F(IniTest, WriteChangesOnlyThatKeysLine) {
  const std::string before =
      "; made by hand\r\n"
      "[Setup]\r\n"
      "KSQFIRST = YES\r\n"
      "Other=1\n"
      "\r\n"
      "[config]\r\n"
      "  language=fr  \r\n"
      "\r\n"
      "[Tail]\r\n"
      "x=\xE4";  // no line end at the end of the file
  testenv::write_file(file(), before);

  ASSERT_TRUE(IniWrite("SETUP", "ksqfirst", "NO", file()));
  std::string expect = before;
  // Only the value and the spacing around the equals sign change. The comment line, the LF-only
  // line, the lower-case section and the last line without a line end stay byte for byte.
  expect.replace(expect.find("KSQFIRST = YES"), 14, "KSQFIRST=NO");
  EXPECT_EQ(testenv::read_file(file()), expect);

  // A new key of an existing section goes after its last line, before the blank line.
  ASSERT_TRUE(IniWrite("Config", "extra", "\xC3\xA9", file()));
  expect.insert(expect.find("\r\n\r\n[Tail]") + 2, "EXTRA=\xE9\r\n");
  EXPECT_EQ(testenv::read_file(file()), expect);

  // A new section is appended after a line end.
  ASSERT_TRUE(IniWrite("New", "k", "v", file()));
  // The file ended without a line end, so one is added before the new section header.
  EXPECT_EQ(testenv::read_file(file()), expect + "\r\n[New]\r\nK=v\r\n");
}

TEST_F(IniTest, NameDifferingOnlyInCaseIsTheSameFile) {
  testenv::write_file(file("inits.ini"), "[Config]\r\nLANGUAGE=fr\r\n");
  EXPECT_EQ(IniRead("Config", "language", file("Inits.ini"), ""), "fr");
  ASSERT_TRUE(IniWrite("Config", "LANGUAGE", "en", file("Inits.ini")));
  EXPECT_EQ(testenv::read_file(file("inits.ini")), "[Config]\r\nLANGUAGE=en\r\n");
  // No second file with the caller's spelling is created.
  EXPECT_EQ(QDir(QString::fromStdString(tmp())).entryList(QDir::Files), QStringList{"inits.ini"});
}

TEST_F(IniTest, FailedWriteKeepsTheOldFile) {
  const std::string before = "[Config]\r\nLANGUAGE=fr\r\n";
  testenv::write_file(file(), before);
  {
    testenv::FailingWrites full_disk;
    EXPECT_FALSE(IniWrite("Config", "LANGUAGE", "a much longer value than the limit", file()));
  }
  EXPECT_EQ(testenv::read_file(file()), before);
  EXPECT_EQ(QDir(QString::fromStdString(tmp())).entryList(QDir::Files), QStringList{"Inits.ini"});
  // A file in a folder that does not exist cannot be written either.
  EXPECT_FALSE(IniWrite("Config", "LANGUAGE", "de", tmp() + "missing/Inits.ini"));
}

}  // namespace
