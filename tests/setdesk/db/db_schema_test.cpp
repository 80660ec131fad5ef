// The CV-set database file from outside: the template the program writes, the upgrade of older
// files, and files that are no CV-set database, all looked at with the sqlite3 tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ui/text_table.h"
#include "setdesk/mod_main.h"
#include "tests/setdesk/setdesk_fixture.h"

namespace {

using sdtest::Sqlite;
using sdtest::Sqlite_Count;

// The smallest older layout: Sets with only SetID and Name, and CVs, with no Nummer, ResCV or
// script tables. The template the program writes has these same columns.
constexpr const char* kOldFile =
    "CREATE TABLE Sets (SetID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT);"
    "CREATE TABLE CVs (CVID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER,"
    " CVNr INTEGER, CVWert INTEGER);";

class DbSchema : public sdtest::SetdeskTest {
 protected:
  // Writes a file in the test's temporary directory by running the SQL through the sqlite3 tool,
  // and returns its path.
  std::string make(const std::string& name, const std::string& sql) {
    const std::string path = tmp() + name;
    Sqlite(path, sql);
    return path;
  }
};

TEST_F(DbSchema, TemplateHasOnlySetsAndCvsAndIsNeverOverwritten) {
  const std::string path = tmp() + "leer.mdb";
  // Making the template succeeds only for a new path. Once the file exists, even with a row in it,
  // the call returns false and the row stays.
  ASSERT_TRUE(setdesk::Make_Template_Database(path));
  EXPECT_EQ(sdtest::Words(Sqlite(path, ".tables")), "CVs Sets");
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(name, ' ') FROM pragma_table_info('Sets');"), "SetID Name\n");
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(name, ' ') FROM pragma_table_info('CVs');"),
            "CVID SetID CVPageHi CVPageLo CVNr CVWert\n");
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Sets"), 0);
  Sqlite(path, "INSERT INTO Sets (Name) VALUES ('mine');");
  EXPECT_FALSE(setdesk::Make_Template_Database(path));
  EXPECT_EQ(Sqlite_Count(path, "SELECT count(*) FROM Sets"), 1);
}

TEST_F(DbSchema, UpgradeOfAnOldFileAddsEverythingOnceAndKeepsRows) {
  const std::string path = make("old.mdb", std::string(kOldFile) + "INSERT INTO Sets (Name) VALUES ('A');");
  // Opening upgrades the old file: Scripte and Scriptstates are made, Sets gains Nummer and ResCV,
  // and the foreign keys run from Scriptstates to Scripte and from Scripte to Sets without
  // cascading.
  ASSERT_TRUE(c().DBConn.Connection_Start(path));
  c().DBConn.Connection_Close();
  EXPECT_EQ(sdtest::Words(Sqlite(path, ".tables")), "CVs Scripte Scriptstates Sets");
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(name, ' ') FROM pragma_table_info('Sets');"), "SetID Name Nummer ResCV\n");
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(name, ' ') FROM pragma_table_info('Scriptstates');"),
            "SSID ScriptID State Command Par1 Par2 Par3 Par4 Par5 Par6 Par7 Info\n");
  EXPECT_EQ(Sqlite(path, "SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Scripte');"),
            "Sets|SetID|SetID|NO ACTION\n");
  EXPECT_EQ(Sqlite(path, "SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('Scriptstates');"),
            "Scripte|ScriptID|ScriptID|NO ACTION\n");
  // The existing set has neither number nor reset CV until the list is filled.
  EXPECT_EQ(Sqlite(path, "SELECT Name, Nummer IS NULL, ResCV IS NULL FROM Sets;"), "A|1|1\n");

  const std::string schema = Sqlite(path, ".schema");
  // A second open must leave the schema text exactly as it was, so nothing is added twice.
  ASSERT_TRUE(c().DBConn.Connection_Start(path));
  c().DBConn.Connection_Close();
  EXPECT_EQ(Sqlite(path, ".schema"), schema);
}

TEST_F(DbSchema, ScripteWithoutScriptstatesGetsOnlyScriptstates) {
  const std::string path = make(
      "half.mdb", std::string(kOldFile) +
                      "ALTER TABLE Sets ADD COLUMN Nummer INTEGER; ALTER TABLE Sets ADD COLUMN ResCV INTEGER;"
                      "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER NOT NULL,"
                      " ScriptName TEXT, FOREIGN KEY (SetID) REFERENCES Sets (SetID));");
  const std::string scripte = Sqlite(path, "SELECT sql FROM sqlite_master WHERE name = 'Scripte';");
  ASSERT_TRUE(c().DBConn.Connection_Start(path));
  c().DBConn.Connection_Close();
  // The existing Scripte definition is kept unchanged; only the missing Scriptstates is made, with
  // its key to Scripte.
  EXPECT_EQ(Sqlite(path, "SELECT sql FROM sqlite_master WHERE name = 'Scripte';"), scripte);
  EXPECT_EQ(Sqlite(path, "SELECT \"table\" FROM pragma_foreign_key_list('Scriptstates');"), "Scripte\n");
}

TEST_F(DbSchema, OldScriptstatesGetTheLastThreeParameters) {
  const std::string path = make(
      "par4.mdb", std::string(kOldFile) +
                      "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER NOT NULL,"
                      " ScriptName TEXT);"
                      "CREATE TABLE Scriptstates (SSID INTEGER PRIMARY KEY AUTOINCREMENT, ScriptID INTEGER NOT NULL,"
                      " State INTEGER NOT NULL, Command INTEGER NOT NULL, Par1 INTEGER, Par2 INTEGER, Par3 INTEGER,"
                      " Par4 INTEGER, Info TEXT);");
  ASSERT_TRUE(c().DBConn.Connection_Start(path));
  c().DBConn.Connection_Close();
  // Par5..Par7 are appended after Info; the older columns keep their order.
  EXPECT_EQ(Sqlite(path, "SELECT group_concat(name, ' ') FROM pragma_table_info('Scriptstates');"),
            "SSID ScriptID State Command Par1 Par2 Par3 Par4 Info Par5 Par6 Par7\n");
}

// Files that are no CV-set database leave the open database open and unchanged.
TEST_F(DbSchema, FileThatIsNoCvSetDatabaseKeepsTheOpenOne) {
  const std::string good = Fresh_Database();
  Add_Set("Keep", 10);
  const std::string no_sets = make("nosets.mdb", "CREATE TABLE Other (x INTEGER);");
  const std::string garbage = tmp() + "garbage.mdb";
  testenv::write_file(garbage, std::string("Standard Jet DB") + std::string(3, '\0') + std::string(4000, 'x'));
  // Three starts must each fail: a file without Sets, a file of arbitrary bytes, and a missing
  // path. Each error names the file, the good connection stays active with 'Keep', and nothing is
  // created.
  for (const std::string& bad : {no_sets, garbage, tmp() + "missing.mdb"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(c().DBConn.Connection_Start(bad));
    EXPECT_NE(c().DBConn.Last_Error().find(bad), std::string::npos);
    EXPECT_NE(c().DBConn.Last_Error().find(OwnText("setdesk_db_not_opened", 0)), std::string::npos);
    EXPECT_TRUE(c().DBConn.Connection_Active);
    EXPECT_EQ(c().DBConn.File_Name(), good);
    EXPECT_EQ(c().DBConn.Get_Set_Name(0), "Keep");
  }
  // Nothing was made of the files that were refused.
  EXPECT_EQ(Sqlite(no_sets, ".tables"), "Other\n");
  EXPECT_FALSE(is_file(tmp() + "missing.mdb"));
}

TEST_F(DbSchema, ReadOnlyOldFileThatNeedsTheUpgradeIsRefused) {
  const std::string path = make("ro.mdb", kOldFile);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  // The file needs the upgrade but cannot be written, so the start fails, no connection is active,
  // and the file keeps its two tables.
  EXPECT_FALSE(c().DBConn.Connection_Start(path));
  EXPECT_FALSE(c().DBConn.Connection_Active);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(sdtest::Words(Sqlite(path, ".tables")), "CVs Sets");
}

TEST_F(DbSchema, ClosedConnectionGivesEmptyResults) {
  // With no connection open, readers give empty or zero results and leave a passed-in list as it
  // was. The free numbers fall back to 10 and 1, and adding a set leaves n at 0.
  auto& db = c().DBConn;
  std::vector<setdesk::List_Entry> list{{"untouched", 1}};
  db.Fill_Sets_in_Listbox(list, 8);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(db.Fill_CVs_in_Listbox(list, 3), 0);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(db.Get_Set_Name(3), "");
  EXPECT_EQ(db.Get_Set_Nummer(3), 0);
  EXPECT_EQ(db.DB_Get_Free_SetNr(8), 10);
  EXPECT_EQ(db.DB_Get_Free_SetNr(265), 1);
  EXPECT_EQ(db.DB_Open_CVList(3), 0);
  setdesk::CVWert_Rec rec;
  rec.CVNr = 5;
  EXPECT_FALSE(db.DB_Find_CVWert(rec));
  Integer n = 0;
  db.DB_Add_CVSet("x", n, 8);  // nothing happens
  EXPECT_EQ(n, 0);
}

}  // namespace
