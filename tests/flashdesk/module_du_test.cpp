/*
 * Tests the reader of software files in their dotted and fixed header forms. It covers reading
 * tokens, listing header rows, finding one entry by id, the bounds check of an entry, the
 * shortened caption path, the upper half of a Windows file time, and picking the newest software
 * file in a folder. A Software_Reader is built over a string's bytes and passed by reference to
 * Read_Token, List_Header and Find_Entry, which advance through it. Files for Find_Entry come from
 * devsim::software_file in both forms, so the same checks run over each.
 */
#include "flashdesk/module_du.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/flashdesk/flashdesk_fixture.h"

namespace {

using namespace flashdesk;

Software_Reader reader(const std::string& s) { return Software_Reader({s.begin(), s.end()}); }

// Each row is flattened to name|version|id, so a whole listing compares as one vector.
std::vector<std::string> rows(const Header_Listing& l) {
  std::vector<std::string> out;
  for (const auto& r : l.rows) out.push_back(r.name + "|" + r.version + "|" + r.id);
  return out;
}

TEST(ReadToken, EndsAtEachDelimiterAndFailsAtTheEnd) {
  // Each of the characters . : ; and TAB ends a token and is returned with it. The final f has no
  // delimiter after it, so reading it throws Read_Error.
  auto r = reader("ab.c:d;e\tf");
  const std::vector<std::pair<std::string, char>> want = {{"ab", '.'}, {"c", ':'}, {"d", ';'}, {"e", '\t'}};
  for (const auto& [text, delim] : want) {
    const Token t = Read_Token(r);
    EXPECT_EQ(t.text, text);
    EXPECT_EQ(t.delimiter, delim);
  }
  EXPECT_THROW(Read_Token(r), Read_Error);
}

TEST(ListHeader, Cases) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;
    bool tr;
  };
  // In the dotted form an entry is id, start, length, name, two version parts and type. A colon
  // after it ends the header and a semicolon starts another entry. A TAB drops the next token,
  // whose own delimiter then ends the header or goes on. Type 3 sets tr_entry and is still listed.
  // A cut-off second entry keeps the rows already read.
  const Case cases[] = {
      {"one entry", "DF.H.200.1.1000.NAME.1.2.1:", {"NAME|1.2|200"}, false},
      {"two entries", "DF.H.7.1.10.A.1.0.1;8.1.10.B.2.10.2:", {"A|1.0|7", "B|2.10|8"}, false},
      {"type then TAB, dropped token ends the header", "DF.H.7.1.10.A.1.0.1\tx:8.1.10.B.2.1.1:", {"A|1.0|7"}, false},
      {"type then TAB, dropped token goes on", "DF.H.7.1.10.A.1.0.1\tx\ty;8.1.10.B.2.1.1:", {"A|1.0|7", "B|2.1|8"}, false},
      {"TR entry", "DF.H.7.1.10.A.1.0.3;8.1.10.B.2.1.1:", {"A|1.0|7", "B|2.1|8"}, true},
      {"first token not F", "DX.H.7.1.10.A.1.0.1:", {}, false},
      {"cut off inside the second entry", "DF.H.7.1.10.A.1.0.1;8.1.10.B", {"A|1.0|7"}, false},
      {"fixed form", ";0070000001000012AB      1.03:", {"AB|1.0|7"}, false},
      {"fixed form two records", ";0070000001000012AB      1.03;2000000100000099LONGNAME2.11:",
       {"AB|1.0|7", "LONGNAME|2.1|200"}, false},
      {"other first byte", "XF.H.1.1.1.A.1.1.1:", {}, false},
      {"empty file", "", {}, false},
  };
  for (const auto& k : cases) {
    // The reader starts fresh for each case, because List_Header consumes it.
    auto r = reader(k.bytes);
    const auto l = List_Header(r);
    EXPECT_EQ(rows(l), k.rows) << k.what;
    EXPECT_EQ(l.tr_entry, k.tr) << k.what;
  }
}

TEST(FindEntry, BothFormsAndTheirFailures) {
  using Entry = devsim::SoftwareEntry;
  const std::vector<Entry> entries = {{.id = 7, .name = "A", .type = 1, .payload = devsim::software_pattern(10)},
                                      {.id = 200, .name = "LONG", .type = 2, .payload = devsim::software_pattern(70)}};
  for (const std::string& file : {devsim::software_file(entries), devsim::software_file(entries, true)}) {
    auto r = reader(file);
    Firmware_Entry e;
    ASSERT_EQ(Find_Entry(r, 200, e), Entry_Search::Found);
    EXPECT_EQ(e.name, "LONG");
    EXPECT_EQ(e.type, 2);
    // An entry's length is its payload plus two: 10 gives 12 and 70 gives 72. The byte after start
    // holds the id.
    EXPECT_EQ(e.length, 72);
    EXPECT_EQ(r.byte_at(e.start + 1), 200);
    EXPECT_EQ(r.byte_at(e.start + e.length - 1), entries[1].payload.back());
    ASSERT_EQ(Find_Entry(r, 7, e), Entry_Search::Found);
    EXPECT_EQ(e.length, 12);
    EXPECT_EQ(Find_Entry(r, 9, e), Entry_Search::Not_In_File);
  }
  // Failures come in two kinds. A bad first token, an unknown first byte, or a fixed record
  // followed by a byte other than a separator all give Corrupt. A dotted header cut off before the
  // entry sought throws Read_Error instead, whereas List_Header keeps the rows it read.
  Firmware_Entry e;
  auto bad = reader("DX.H.1.1.1.A.1.1.1:");
  EXPECT_EQ(Find_Entry(bad, 1, e), Entry_Search::Corrupt);
  auto other = reader("Q");
  EXPECT_EQ(Find_Entry(other, 1, e), Entry_Search::Corrupt);
  auto sep = reader(";0010000001000012AB      1.03X");
  EXPECT_EQ(Find_Entry(sep, 2, e), Entry_Search::Corrupt);
  auto cut = reader("DF.H.1.1.1.A.1.1.1;2.1");
  EXPECT_THROW(Find_Entry(cut, 2, e), Read_Error);
}

// A start or length that no 64-bit number holds, or whose sum none holds, names no entry inside
// the file: the entry is listed and found, and it is never sent.
TEST(FindEntry, NumbersBeyond64BitsNameNoEntryInsideTheFile) {
  // The cases use exponent, negative, very long decimal and &H hexadecimal spellings. Each still
  // yields the row A|1.0|7, and only inside() rejects it.
  const std::pair<const char*, std::string> cases[] = {
      {"start beyond 64 bits", "DF.H.7.1e30.10.A.1.0.1:"},
      {"length beyond 64 bits", "DF.H.7.1.99999999999999999999.A.1.0.1:"},
      {"negative beyond 64 bits", "DF.H.7.-1e30.10.A.1.0.1:"},
      {"sum beyond 64 bits", "DF.H.7.9000000000000000000.9000000000000000000.A.1.0.1:"},
      {"hexadecimal beyond 32 bits", "DF.H.7.&H1FFFFFFFFF.10.A.1.0.1:"},
  };
  for (const auto& [what, bytes] : cases) {
    auto r = reader(bytes);
    const auto l = List_Header(r);
    ASSERT_EQ(rows(l), std::vector<std::string>{"A|1.0|7"}) << what;
    EXPECT_FALSE(l.rows[0].inside(r.size())) << what;
    Firmware_Entry e;
    ASSERT_EQ(Find_Entry(r, 7, e), Entry_Search::Found) << what;
    EXPECT_FALSE(e.inside(r.size())) << what;
  }
}

TEST(RowInside, NeedsStartAndProductByteWithinTheFile) {
  Header_Row r;
  r.start = 1; r.length = 2;
  // Start must be at least 1, and length at least 2 so that a product byte follows the start. The
  // end may not pass the size: start 1 with length 2 fits a file of 2 but not a file of 1.
  EXPECT_TRUE(r.inside(2));
  EXPECT_FALSE(r.inside(1));
  r.length = 1;
  EXPECT_FALSE(r.inside(10));
  r.start = 0; r.length = 5;
  EXPECT_FALSE(r.inside(10));
}

TEST(CaptionPath, ThirtyCharactersWholeThirtyOneShortened) {
  const std::string p30(30, 'a');
  EXPECT_EQ(Caption_Path(p30), p30);
  const std::string p31 = "b" + p30;
  // One character over the limit: the first character is cut and ... is put in front, keeping the
  // last 30.
  EXPECT_EQ(Caption_Path(p31), "..." + p30);
  EXPECT_EQ(Caption_Path("ä" + p30), "..." + p30);  // counted in characters
}

TEST(FileTime, UpperBitsOfTheWindowsFileTime) {
  // 2023-01-01 00:00:00 UTC: file time 133170048000000000 = 0x01D91D73_FDC30000.
  EXPECT_EQ(File_Time_High(1672531200, 0), 0x01D91D73);
  // Unix time 0 gives the upper 32 bits of 116444736000000000, the Windows file time of the Unix
  // epoch in 100 ns units.
  EXPECT_EQ(File_Time_High(0, 0), static_cast<std::int32_t>(116444736000000000LL >> 32));
}

class NewestSoftware : public fdtest::FlashdeskTest {
 protected:
  void file(const std::string& name, long long unix_seconds) {
    const std::string p = tmp() + "sw/" + name;
    testenv::write_file(p, "x");
    using namespace std::chrono;
    // Converting through file_clock::from_sys makes the modification time match the given Unix
    // seconds.
    const auto t = file_clock::from_sys(system_clock::time_point(seconds(unix_seconds)));
    std::filesystem::last_write_time(p, t);
  }
  std::string newest() { return Find_Newest_Software(tmp() + "sw/"); }
};

TEST_F(NewestSoftware, NewestQualifyingFileByName) {
  const long long day = 86400, base = 1672531200;
  file("DS1.kfw", base);
  file("decoder.dat", base + day);
  file("other.kfw", base + 2 * day);  // newer but not qualifying: changes nothing
  file("DS.txt", base + 3 * day);
  std::filesystem::create_directories(tmp() + "sw/DSdir.KFW");
  // Going by these cases, DS1.kfw, decoder.dat and ds2.KFW qualify, while other.kfw, DS.txt and a
  // folder named DSdir.KFW do not. Case in name and extension does not matter.
  EXPECT_EQ(newest(), tmp() + "sw/decoder.dat");
  file("ds2.KFW", base + 4 * day);
  EXPECT_EQ(newest(), tmp() + "sw/ds2.KFW");
}

TEST_F(NewestSoftware, EqualUpperBitsTheFirstByNameWins) {
  const long long t = 1672531204;  // both within the same 2^32 x 100 ns (about 7 minutes)
  file("DS_b.kfw", t + 60);
  file("DS_a.kfw", t);
  EXPECT_EQ(File_Time_High(t, 0), File_Time_High(t + 60, 0));
  // Only the upper 32 bits are compared, so files a minute apart count as equal. The tie goes to
  // DS_a, the first by name, although DS_b is newer.
  EXPECT_EQ(newest(), tmp() + "sw/DS_a.kfw");
}

TEST_F(NewestSoftware, EmptyOrMissingFolder) {
  // A folder that does not exist and an empty one both give an empty path.
  EXPECT_EQ(newest(), "");
  std::filesystem::create_directories(tmp() + "sw");
  EXPECT_EQ(newest(), "");
}

}  // namespace
