/*
 * Tests the ksj text form: a Writer builds lines of quoted texts and bare numbers, each ended by
 * CRLF. Its bytes() output puts non-ASCII letters in a single-byte code page (ä becomes 0xE4),
 * while utf8() keeps UTF-8. A Reader takes the items back one at a time across lines. Number_Of
 * turns an item into an integer of a given bit width. Line_Problem and File_Problems judge each
 * line against a stricter written form. The Writer's output goes straight into the Reader and the
 * checkers, so both sides must agree on quoting and separators.
 */
#include <gtest/gtest.h>

#include "common/platform/safe_file.h"
#include "common/project/ksj_text.h"
#include "tests/support/test_env.h"

namespace {

// One record shared by several tests: a tag pair, keyed numbers, a keyed text holding a comma and
// a non-ASCII letter, a line of several numbers and a bare number.
std::string ksj_record_bytes() {
  ksj::Writer w;
  w.tag("Sample").key("NUMMER", 7).key_text("NAME", "Pfeife, kurz ä.wav").key("L1", -1).close("Sample");
  // text() starts a line with a quoted item, num() appends comma-separated numbers and end()
  // closes the line, giving "CV",300,12 here.
  w.text("CV").num(300).num(12).end();
  w.bare(65535);
  return w.bytes();
}

}  // namespace

TEST(KsjText, WritesQuotedTextsBareNumbersAndCrLfInTheCodePage) {
  EXPECT_EQ(ksj_record_bytes(),
            "\"Sample\"\r\n\"NUMMER\",7\r\n\"NAME\",\"Pfeife, kurz \xE4.wav\"\r\n\"L1\",-1\r\n"
            "\"/Sample\"\r\n\"CV\",300,12\r\n65535\r\n");
  // Whatever the Writer produces must also pass the strict line checker.
  EXPECT_TRUE(ksj::File_Problems(ksj_record_bytes()).empty());
}

TEST(KsjText, AQuoteOrALineBreakInATextCannotCutItShort) {
  ksj::Writer w;
  // Each quote becomes an apostrophe and CR and LF each become a blank, so this text reads back as
  // a'b, two blanks, c'. It can neither end early nor spill onto a second line.
  w.key_text("INFO", "a\"b\r\nc\"");
  EXPECT_EQ(w.utf8(), "\"INFO\",\"a'b  c'\"\r\n");
  ksj::Reader r(w.utf8());
  EXPECT_EQ(r.text(), "INFO");
  EXPECT_EQ(r.text(), "a'b  c'");
  EXPECT_TRUE(r.eof());
}

TEST(KsjText, ReadsItemsAcrossLinesAndKeepsCommasInsideTexts) {
  ksj::Reader r = ksj::Reader::from_bytes(ksj_record_bytes());
  std::vector<std::string> items;
  while (!r.eof()) items.push_back(r.text());
  EXPECT_EQ(items, (std::vector<std::string>{"Sample", "NUMMER", "7", "NAME", "Pfeife, kurz ä.wav", "L1", "-1",
                                             "/Sample", "CV", "300", "12", "65535"}));
  // Reading past the end yields an empty item instead of an exception.
  EXPECT_EQ(r.next().text, "");  // past the end: nothing, no throw
}

TEST(KsjText, ItemRulesOfTheReader) {
  // Leading blanks skipped; after a closing quote the rest up to the separator is dropped; lone LF ends lines too.
  ksj::Reader r("  \"A\" junk,  12 ,\"\"\n\"B\",x y\r\n");
  auto a = r.next();
  EXPECT_EQ(a.text, "A");
  EXPECT_TRUE(a.quoted);
  EXPECT_EQ(a.line, 1);
  EXPECT_EQ(r.number(16), 12);
  EXPECT_EQ(r.text(), "");
  auto b = r.next();
  EXPECT_EQ(b.text, "B");
  EXPECT_EQ(b.line, 2);
  EXPECT_EQ(r.text(), "x y");
}

TEST(KsjText, SkipLineDropsTheRestOfTheLineOnly) {
  ksj::Reader r("\"NAME\",1,\"x\",\"y\"\r\n\"next\",2\r\n");
  EXPECT_EQ(r.text(), "NAME");
  r.skip_line();
  EXPECT_EQ(r.text(), "next");
  r.skip_line();
  EXPECT_TRUE(r.eof());
  r.rewind();
  EXPECT_EQ(r.text(), "NAME");
}

TEST(KsjText, NumbersByWidth) {
  struct Case {
    const char* item;
    int bits;
    std::optional<long long> want;
  } cases[] = {
      {"0", 16, 0},          {"-1", 16, -1},           {"32767", 16, 32767}, {"32768", 16, std::nullopt},
      {"-32768", 16, -32768}, {"65535", 32, 65535},    {"2147483647", 32, 2147483647LL},
      {"2147483648", 32, std::nullopt},                {"1.5", 16, 2},       {"2.5", 16, 2},
      {" 35", 16, 35},       {"12abc", 16, std::nullopt}, {"", 16, std::nullopt}, {"abc", 32, std::nullopt},
      {"-", 16, std::nullopt}, {"+4", 16, 4},
  };
  // The cases show a signed range per width (32768 fails in 16 bits, 2147483648 in 32), halves
  // going to even (1.5 and 2.5 both give 2), a leading blank or plus sign accepted, and trailing
  // letters, empty text or a lone sign refused.
  for (const auto& c : cases) EXPECT_EQ(ksj::Number_Of(c.item, c.bits), c.want) << c.item;
}

class KsjTextFile : public testenv::ContextTest {};

TEST_F(KsjTextFile, OpenSaysWhenTheFileIsMissingAndSaveReplacesWhole) {
  const std::string path = tmp() + "p.ksj";
  // open() reports a missing file through a false result rather than an exception.
  EXPECT_FALSE(ksj::Reader::open(path));
  ksj::Writer w;
  w.tag("Version").key_text("KLV", "1.23.00").close("Version");
  ASSERT_TRUE(w.save(path));
  // save() writes exactly the code-page bytes of bytes().
  EXPECT_EQ(*safe_file::read_all(path), w.bytes());
  auto r = ksj::Reader::open(path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text(), "Version");
}

TEST(KsjText, LineChecker) {
  struct Case {
    const char* line;
    bool sound;
  } cases[] = {
      {"\"Sample\"", true},      {"\"NUMMER\",7", true},   {"\"A\",-1,\"\"", true}, {"12", true},
      {"", false},               {"\"A\", 7", false},       {"\"A\",,7", false},     {"\"A\",+7", false},
      {"\"A\",07", false},       {"\"A\",7,", false},       {"\"A", false},          {"\"A\"\"B\"", false},
      {"\"A\",1.5", false},      {"A", false},
  };
  // The checker is stricter than the reader: no blank after a comma, no empty or trailing item, no
  // plus sign, no leading zero, no decimals, no unquoted text, no open quote, no two texts joined.
  for (const auto& c : cases) EXPECT_EQ(ksj::Line_Problem(c.line).empty(), c.sound) << c.line;
  // The lone LF after "B" and the missing line end after "C" count as two problems; the CRLF line
  // is sound.
  EXPECT_EQ(ksj::File_Problems("\"A\"\r\n\"B\"\n\"C\"").size(), 2u);
}
