// The text table's own file: blocks per row, quotes doubled, line breaks kept, Windows-1252, and
// an import that reads the blocks in row order and keeps the rows read before a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/codepage.h"
#include "common/ui/text_table.h"
#include "common/ui/text_table_file.h"
#include "tests/support/test_env.h"

namespace {

using Table = std::vector<std::string>;  // row + 541 x language

// Flattens every text into one list, language by language, so two tables compare in one check.
Table current() {
  Table t;
  for (int lang = 0; lang < kTextLanguages; ++lang)
    for (int row = 0; row < kTextRows; ++row) t.push_back(Strings(row, lang));
  return t;
}

class TextTableFile : public testenv::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    // Each test starts from a filled table.
    Fill_Strings();
  }
};

TEST_F(TextTableFile, EditsStandInForTheTextsOfTheRunAndGoWithTheContext) {
  const std::string german = Strings(410, 0);
  set_Strings(410, 1, "Files");
  EXPECT_EQ(Strings(410, 1), "Files");
  EXPECT_EQ(Strings(410, 0), german);
  // Row 540 and language 2 are the last valid indexes; one past either throws out_of_range.
  set_Strings(540, 2, "neu");
  EXPECT_EQ(Strings(540, 2), "neu");
  EXPECT_THROW(set_Strings(541, 0, "x"), std::out_of_range);
  EXPECT_THROW(set_Strings(0, 3, "x"), std::out_of_range);
  // A text set back to its own text leaves no edit behind.
  set_Strings(410, 1, "File");
  // Only the edit of row 540 stays recorded, since row 410 is back at its own text.
  EXPECT_EQ(common_ctx().Edited_Texts.size(), 1u);
  // A fresh program context starts from the compiled-in texts.
  install<CommonContext>();
  EXPECT_EQ(Strings(540, 2), "");
}

TEST_F(TextTableFile, ExportWritesOneBlockPerRowWithQuotesDoubledAndLineBreaksKept) {
  set_Strings(7, 1, "Er sagte \"Halt\", dann");
  set_Strings(8, 2, "é€ü");
  // A block is the row line, three "Strings(StrNr, k) = " lines and an empty line; row 8 is
  // checked up to the start of row 9 to show that empty line.
  const std::string bytes = text_table_file::Export_Bytes();
  EXPECT_EQ(bytes.substr(0, 13), "StrNr = 0\r\nSt");
  EXPECT_NE(bytes.find("StrNr = 7\r\nStrings(StrNr, 0) = \"" + cp1252::from_utf8(Strings(7, 0)) +
                       "\"\r\nStrings(StrNr, 1) = \"Er sagte \"\"Halt\"\", dann\"\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("Strings(StrNr, 2) = \"\xE9\x80\xFC\"\r\n\r\nStrNr = 9\r\n"), std::string::npos);
  // Row 205's texts hold CR LF inside their quotes, which the export keeps as they are.
  EXPECT_NE(bytes.find("Strings(StrNr, 1) = \"Insert: Click on a state number\r\nCopy: Click on another state "
                       "after Insert\r\nDelete: Select command '-'\"\r\n"),
            std::string::npos);
  const std::string last = "StrNr = 540\r\nStrings(StrNr, 0) = \"\"\r\nStrings(StrNr, 1) = \"\"\r\nStrings(StrNr, 2) = \"\"\r\n\r\n";
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
  // 541 blocks of five lines, and two more lines per language for row 205.
  std::size_t lines = 0;
  // Counts each CR LF and steps past it, so line breaks inside texts are counted too.
  for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 541u * 5 + 3 * 2);
}

TEST_F(TextTableFile, AnExportReadsBackAsTheSameTable) {
  // Embedded CR LF, inner quotes and a final quote must all survive the round trip; row 14 is
  // emptied to check an empty text.
  set_Strings(205, 0, "Zeile 1\r\nZeile \"2\"\r\n\"");
  set_Strings(12, 1, "Er sagte \"Halt\", dann");
  set_Strings(13, 2, "é€ü");
  set_Strings(14, 0, "");
  const Table exported = current();
  const std::string bytes = text_table_file::Export_Bytes();
  // Three texts are changed after the export, so a reader that skipped rows would leave a
  // difference.
  set_Strings(205, 0, "anders");
  set_Strings(12, 1, "anders");
  set_Strings(300, 2, "anders");
  // r.rows counts the rows taken, all 541 here.
  const auto r = text_table_file::Import_Bytes(bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rows, 541);
  EXPECT_EQ(current(), exported);
}

TEST_F(TextTableFile, LineFeedsAloneReadLikeCrLf) {
  std::string bytes = text_table_file::Export_Bytes();
  std::string lf;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf.push_back(bytes[i]);
  const Table before = current();
  const auto r = text_table_file::Import_Bytes(lf);
  EXPECT_TRUE(r.ok);
  Table expected = before;
  // Only row 205 has line breaks inside texts, so only its three languages change, each CR LF now
  // an LF alone.
  for (int lang = 0; lang < 3; ++lang) {
    std::string& t = expected[205 + 541 * lang];
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.erase(p, 1);
  }
  EXPECT_EQ(current(), expected);
}

TEST_F(TextTableFile, AFaultStopsTheImportAndKeepsTheRowsReadBeforeIt) {
  const Table original = current();
  const std::string good = text_table_file::Export_Bytes();
  std::string changed_file;
  {
    // Language 1 of every row gets "neu n", the changed file is exported, and the good file is
    // imported again to put the table back.
    for (int row = 0; row < kTextRows; ++row) set_Strings(row, 1, "neu " + std::to_string(row));
    changed_file = text_table_file::Export_Bytes();
    text_table_file::Import_Bytes(good);
  }
  const std::size_t block100 = changed_file.find("StrNr = 100\r\n");
  // Each faulty file keeps the first 100 blocks and breaks block 100: 11 is the length of "StrNr =
  // 100" and 13 adds its CR LF, block101 − 5 cuts the closing quote, CR LF and empty line, and
  // block101 − 2 drops only the empty line.
  const std::size_t block101 = changed_file.find("StrNr = 101\r\n");
  struct Case {
    const char* what;
    std::string file;
    int rows;
  } cases[] = {
      {"cut after 100 blocks", changed_file.substr(0, block100), 100},
      {"cut inside block 100", changed_file.substr(0, block100 + 40), 100},
      {"wrong block number", changed_file.substr(0, block100) + "StrNr = 101" + changed_file.substr(block100 + 11), 100},
      {"malformed text line",
       changed_file.substr(0, block100 + 13) + "Strings(StrNr, 0) = Datei\r\n" + changed_file.substr(block101), 100},
      {"text without its closing quote", changed_file.substr(0, block101 - 5), 100},
      {"no empty line between blocks", changed_file.substr(0, block101 - 2) + changed_file.substr(block101), 100},
      {"block number ending the file with CR alone", changed_file.substr(0, block100) + "StrNr = 100\r", 100},
      {"a file of one block number and CR", "StrNr = 0\r", 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    // The good file is imported before each case, so rows a faulty import takes show as "neu" and
    // the rest show the good texts.
    text_table_file::Import_Bytes(good);
    const auto r = text_table_file::Import_Bytes(c.file);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.rows, c.rows) << c.what;
    for (int row : {0, 99})
      EXPECT_EQ(Strings(row, 1), c.rows ? "neu " + std::to_string(row) : original[row + 541]) << c.what;
    // In no case is block 100 taken, even when only its end is broken, nor anything after it.
    EXPECT_NE(Strings(100, 1), "neu 100") << c.what;
    EXPECT_NE(Strings(540, 1), "neu 540") << c.what;
  }
}

// ---- sounddesk's comma-separated records ----

TEST_F(TextTableFile, RecordsHoldOneLinePerRowWithQuotesDoubled) {
  set_Strings(7, 1, "Er sagte \"Halt\", dann");
  set_Strings(8, 2, "é€ü");
  // Each record is the row number, then the three texts in quotes, split by commas and ending in
  // CR LF; quotes inside texts are doubled.
  const std::string bytes = text_table_file::Export_Records_Bytes();
  EXPECT_EQ(bytes.substr(0, 2), "0,");
  EXPECT_NE(bytes.find("\r\n7,\"" + cp1252::from_utf8(Strings(7, 0)) + "\",\"Er sagte \"\"Halt\"\", dann\",\""),
            std::string::npos);
  EXPECT_NE(bytes.find(",\"\xE9\x80\xFC\"\r\n9,\""), std::string::npos);
  // Row 205 keeps its line breaks inside its quotes.
  EXPECT_NE(bytes.find("\"Insert: Click on a state number\r\nCopy: Click on another state after Insert\r\n"),
            std::string::npos);
  const std::string last = "540,\"\",\"\",\"\"\r\n";
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last);
}

TEST_F(TextTableFile, RecordsExportedThenThreeTextsChangedImportAsExported) {
  set_Strings(205, 0, "Zeile 1\r\nZeile \"2\", \"drei\"\r\n\"");
  // A text with commas and quotes checks that fields are split only outside quotes.
  set_Strings(12, 1, "a,b,\"c\"");
  set_Strings(13, 2, "é€ü");
  const Table exported = current();
  const std::string bytes = text_table_file::Export_Records_Bytes();
  set_Strings(205, 0, "anders");
  set_Strings(12, 1, "anders");
  set_Strings(300, 2, "anders");
  const auto r = text_table_file::Import_Records_Bytes(bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rows, 541);
  EXPECT_EQ(current(), exported);
  // The block form is another file: the record reader refuses it, keeping every text.
  const auto blocks = text_table_file::Import_Records_Bytes(text_table_file::Export_Bytes());
  EXPECT_FALSE(blocks.ok);
  EXPECT_EQ(blocks.rows, 0);
  EXPECT_EQ(current(), exported);
}

TEST_F(TextTableFile, AFaultInTheRecordsKeepsTheRowsReadBeforeIt) {
  const std::string good = text_table_file::Export_Records_Bytes();
  for (int row = 0; row < kTextRows; ++row) set_Strings(row, 1, "neu " + std::to_string(row));
  const std::string changed = text_table_file::Export_Records_Bytes();
  // rec100 is where record 100 starts, just after the CR LF ending record 99; rec100 + 3 skips its
  // number.
  const std::size_t rec100 = changed.find("\r\n100,") + 2;
  struct Case {
    const char* what;
    std::string file;
    int rows;
  } cases[] = {
      {"cut after 100 records", changed.substr(0, rec100), 100},
      {"cut inside a quoted text", changed.substr(0, rec100 + 8), 100},
      {"wrong row number", changed.substr(0, rec100) + "101" + changed.substr(rec100 + 3), 100},
      {"three fields", changed.substr(0, rec100) + "100,\"a\",\"b\"\r\n", 100},
      {"text without quotes", changed.substr(0, rec100) + "100,a,\"b\",\"c\"\r\n", 100},
      {"more after the last field", changed.substr(0, rec100) + "100,\"a\",\"b\",\"c\"x\r\n", 100},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    text_table_file::Import_Records_Bytes(good);
    const auto r = text_table_file::Import_Records_Bytes(c.file);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.rows, c.rows) << c.what;
    // When rows were taken, row 99 shows "neu 99"; record 100 never does.
    if (c.rows) { EXPECT_EQ(Strings(99, 1), "neu 99") << c.what; }
    EXPECT_NE(Strings(100, 1), "neu 100") << c.what;
  }
  // Line feeds alone end records as CR LF does.
  std::string lf = changed;
  // Drops the CR after each closing quote, so records end in LF alone while the CR LF inside row
  // 205's texts stays.
  for (std::size_t p; (p = lf.find("\"\r\n")) != std::string::npos;) lf.erase(p + 1, 1);
  EXPECT_TRUE(text_table_file::Import_Records_Bytes(lf).ok);
  // The last row's new text shows the LF-only file was read to its end.
  EXPECT_EQ(Strings(540, 1), "neu 540");
}

}  // namespace
