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
  EXPECT_FALSE(setdesk::Export_TL_Project(0, file));
  EXPECT_FALSE(is_file(file));
  ASSERT_FALSE(dialogs().records().empty());
  EXPECT_NE(dialogs().records().back().text.find("Set 11 - Zweitlok, CV 1 = 256"), std::string::npos)
      << dialogs().records().back().text;
}

TEST_F(DbRanges, SetNumbersAtTheTopOfTheRangeDoNotWrap) {
  sqldb::Database& d = *c().DBConn.Database();
  d.exec("UPDATE Sets SET Nummer = 9223372036854775807 WHERE SetID = ?", {static_cast<long long>(good)});
  d.exec("UPDATE Sets SET Nummer = NULL WHERE SetID = ?", {static_cast<long long>(second)});
  std::vector<List_Entry> list;
  c().DBConn.Fill_Sets_in_Listbox(list, 8);
  ASSERT_EQ(list.size(), 2u);
  for (const auto& e : list) EXPECT_NE(e.Text.front(), '-') << e.Text;
  EXPECT_NE(c().DBConn.Range_Refusal(), "");
}

TEST_F(DbRanges, AFailedWriteNamesTheFileAndTheCause) {
  sqldb::Database other;  // another program with a write transaction open
  other.open(path);
  other.exec("BEGIN EXCLUSIVE");
  setdesk::CVWert_Rec rec;
  rec.CVNr = 9;
  rec.CVWert = 1;
  try {
    c().DBConn.DB_Save_CVWert(rec);
    ADD_FAILURE() << "the write went through";
  } catch (const setdesk::DB_Error& e) {
    EXPECT_EQ(std::string(e.what()), OwnText("setdesk_db_write_failed", 0) + "\n" + path + "\n" +
                                         OwnText("setdesk_db_cause_locked", 0));
  }
  other.rollback();
}

}  // namespace
