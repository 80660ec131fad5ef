// Values the database holds but a decoder or an export cannot take (set numbers outside 0..255,
// CVs outside 1..1024, values outside 0..255) are named before anything goes out; set numbers at
// the top of the range do not wrap; a write that fails names the file and its cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/platform/sql_db.h"
#include "common/ui/text_table.h"
#include "setdesk/export/cls_tl_project.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

using sdtest::Sqlite;
using setdesk::List_Entry;

// Each test starts with two in-range sets, 'Erstlok' number 10 with CV 3 = 12 and 'Zweitlok'
// number 11 with CV 2 = 5. Their ids are kept for SQL parameters.
class DbRanges : public sdtest::SetdeskTest {
 protected:
  void SetUp() override {
    SetdeskTest::SetUp();
    path = Fresh_Database();
    good = Add_Set("Erstlok", 10);
    Put_CV(3, 12);
    second = Add_Set("Zweitlok", 11);
    Put_CV(2, 5);
  }
  std::string path;
  Long good = 0;
  Long second = 0;
};

TEST_F(DbRanges, ASetOutsideTheRangesIsNamedWithItsCv) {
  struct Case {
    const char* sql;  // run on the second set
    std::string named;
  };
  const Case cases[] = {
      {"INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, 0, 1, 1, 256)", "Set 11 - Zweitlok, CV 1 = 256"},
      {"INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, 0, 1, 1, -1)", "Set 11 - Zweitlok, CV 1 = -1"},
      {"INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, 0, 1, 0, 7)", "Set 11 - Zweitlok, CV 0 = 7"},
      {"INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, 0, 1, 1025, 7)",
       "Set 11 - Zweitlok, CV 1025 = 7"},
      {"UPDATE Sets SET Nummer = 256 WHERE SetID = ?", "Set 256 - Zweitlok"},
      {"UPDATE Sets SET Nummer = -1 WHERE SetID = ?", "Set -1 - Zweitlok"},
  };
  // Each bad row is written inside a transaction and rolled back, so the cases stay apart. Without
  // an argument Range_Refusal checks every set; with an id it checks only that set. It gives an
  // empty string when nothing is out of range.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    sqldb::Database& d = *c().DBConn.Database();
    d.begin();
    d.exec(k.sql, {static_cast<long long>(second)});
    EXPECT_EQ(c().DBConn.Range_Refusal(), OwnText("setdesk_set_out_of_range", 0) + "\n" + k.named);
    EXPECT_EQ(c().DBConn.Range_Refusal(second), OwnText("setdesk_set_out_of_range", 0) + "\n" + k.named);
    EXPECT_EQ(c().DBConn.Range_Refusal(good), "");
    d.rollback();
  }
  EXPECT_EQ(c().DBConn.Range_Refusal(), "");
}

TEST_F(DbRanges, TheExportWritesNoFileForAValueAbove255) {
  Put_CV(1, 256);
  const std::string file = tmp() + "sets.ksq";
  dialogs().answer_message(ui::MsgResult::OK);
  // The message box is answered OK in advance. The export then returns false, writes no file, and
  // its last message names the set, the CV and the value.
  EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
  EXPECT_FALSE(is_file(file));
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_NE(dialogs().records().back().text.find("Set 11 - Zweitlok, CV 1 = 256"), std::string::npos)
      << dialogs().records().back().text;
}

TEST_F(DbRanges, SetNumbersAtTheTopOfTheRangeDoNotWrap) {
  sqldb::Database& d = *c().DBConn.Database();
  // With the largest 64-bit number before it, the unnumbered set must not count on into a negative
  // number, which a leading '-' in its text would show. The huge number is still reported by the
  // range check.
  d.exec("UPDATE Sets SET Nummer = 9223372036854775807 WHERE SetID = ?", {static_cast<long long>(good)});
  d.exec("UPDATE Sets SET Nummer = NULL WHERE SetID = ?", {static_cast<long long>(second)});
  std::vector<List_Entry> list;
  c().DBConn.Fill_Sets_in_Listbox(list, 8);
  ASSERT_EQ(list.size(), 2u);
  for (const auto& e : list) EXPECT_NE(e.Text.front(), '-') << e.Text;
  EXPECT_NE(c().DBConn.Range_Refusal(), "");
}

// Counted set numbers stop at the top of the file's field, so the file the program changed opens
// again; every reader that counts gives that number.
TEST_F(DbRanges, CountedSetNumbersStopAt32767) {
  sqldb::Database& d = *c().DBConn.Database();
  d.exec("UPDATE Sets SET Nummer = 32767 WHERE SetID = ?", {static_cast<long long>(good)});
  d.exec("UPDATE Sets SET Nummer = NULL WHERE SetID = ?", {static_cast<long long>(second)});
  // Counting past 32767 would give 32768; instead the number stays 32767 even though another set
  // already has it, and the list writes that value back.
  EXPECT_EQ(c().DBConn.Get_Set_Nummer(second), 32767);
  EXPECT_EQ(c().DBConn.DB_Get_Free_SetNr(8), 32767);
  std::vector<List_Entry> list;
  c().DBConn.Fill_Sets_in_Listbox(list, 8);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Text, "32767 - Zweitlok");
  EXPECT_EQ(Sqlite(path, "SELECT Nummer FROM Sets ORDER BY SetID;"), "32767\n32767\n");
  c().DBConn.Connection_Close();
  EXPECT_TRUE(c().DBConn.Connection_Start(path)) << c().DBConn.Last_Error();
}

// Counts of sets and CVs go beyond 16 bits.
TEST_F(DbRanges, CountsBeyond32767) {
  // Adds 32768 in-range CVs to 'Erstlok' (CV i%1024+1, value i%256) and 32768 more sets. With the
  // fixture rows, that makes 32769 CVs in the set and 32770 sets in the file.
  Sqlite(path, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<32768) INSERT INTO CVs "
               "(SetID,CVPageHi,CVPageLo,CVNr,CVWert) SELECT " + std::to_string(good) +
                   ",0,1,i%1024+1,i%256 FROM k; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE "
                   "i<32768) INSERT INTO Sets (Name,Nummer,ResCV) SELECT 'x',12,265 FROM k;");
  std::vector<List_Entry> list;
  EXPECT_EQ(c().DBConn.Fill_CVs_in_Listbox(list, good), 32769);
  EXPECT_EQ(list.size(), 32769u);
  EXPECT_EQ(c().DBConn.DB_Open_CVList(good), 32769);
  c().DBConn.DB_Close_CVList();
  EXPECT_EQ(c().DBConn.Get_Anz_CVSets(), 32770);
}

TEST_F(DbRanges, AFailedWriteNamesTheFileAndTheCause) {
  sqldb::Database other;  // another program with a write transaction open
  other.open(path);
  other.exec("BEGIN EXCLUSIVE");
  setdesk::CVWert_Rec rec;
  rec.CVNr = 9;
  rec.CVWert = 1;
  try {
    // The save meets the other connection's exclusive lock and throws, naming the write message,
    // the path and the locked cause on separate lines.
    c().DBConn.DB_Save_CVWert(rec);
    ADD_FAILURE() << "the write went through";
  } catch (const setdesk::DB_Error& e) {
    EXPECT_EQ(std::string(e.what()), OwnText("setdesk_db_write_failed", 0) + "\n" + path + "\n" +
                                         OwnText("setdesk_db_cause_locked", 0));
  }
  other.rollback();
}

}  // namespace
