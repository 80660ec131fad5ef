// setdesk started on a damaged default database, as the program starts: it stays up, names the
// file and what is wrong, leaves the file's bytes alone, and the user can create another database.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QAction>
#include <QListWidget>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/platform/sql_db.h"
#include "common/ui/text_table.h"
#include "setdesk/mod_main.h"
#include "tests/setdesk/windows/main_window_fixture.h"

namespace {

using sdtest::Sqlite;

constexpr const char* kDamagedFull =
    "CREATE TABLE Sets (SetID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Nummer INTEGER, ResCV INTEGER);"
    "CREATE TABLE CVs (CVID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER,"
    " CVNr INTEGER, CVWert INTEGER);"
    "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Lok', 10, 8);";
constexpr const char* kDamagedScripts =
    "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER NOT NULL, ScriptName TEXT);"
    "CREATE TABLE Scriptstates (SSID INTEGER PRIMARY KEY AUTOINCREMENT, ScriptID INTEGER NOT NULL,"
    " State INTEGER NOT NULL, Command INTEGER NOT NULL, Par1 INTEGER, Par2 INTEGER, Par3 INTEGER, Par4 INTEGER,"
    " Info TEXT);"
    "INSERT INTO Scripte (SetID, ScriptName) VALUES (1, 'Pfiff');";

QByteArray damaged_checksum(const std::string& path) {
  return QCryptographicHash::hash(QByteArray::fromStdString(testenv::read_file(path)), QCryptographicHash::Sha256);
}

class DamagedDatabase : public sdtest::MainWindowTest {
 protected:
  std::string db() const { return home() + "Documents/Korva/CV-Sets/CV-Sets.mdb"; }
  std::string window_title() { return w().windowTitle().toStdString(); }
  // "Datenbank erstellen" with a new file: the program works on it.
  void create_another(const std::string& name) {
    const std::string target = tmp() + name;
    dialogs().answer_save(target);
    w().mnu_create_database->trigger();
    EXPECT_TRUE(c().DBConn.Connection_Active);
    EXPECT_EQ(window_title(), "CV-Sets Datenbank: " + target);
  }
};

TEST_F(DamagedDatabase, EachIsRefusedWithItsReasonAndKeepsItsBytes) {
  struct Row {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason_key;
    std::string detail;
  };
  const auto sql = [](std::string s) { return [s](const std::string& path) { Sqlite(path, s); }; };
  // A database of the program's own, cut short.
  const std::string whole = tmp() + "ganz.mdb";
  ASSERT_EQ(setdesk::Copy_Template_Database(whole), "");
  Sqlite(whole, std::string("INSERT INTO Sets (Name) VALUES ('Lok');") +
                    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<2000) INSERT INTO CVs "
                    "(SetID,CVPageHi,CVPageLo,CVNr,CVWert) SELECT 1,0,1,i%1024+1,i%256 FROM k;");
  const std::string bytes = testenv::read_file(whole);
  const auto cut = [bytes](std::size_t n) {
    return [bytes, n](const std::string& p) { testenv::write_file(p, bytes.substr(0, n)); };
  };
  const Row rows[] = {
      {"0 bytes", [](const std::string& p) { testenv::write_file(p, ""); }, "setdesk_db_missing_table", "Sets"},
      {"no SQLite file", [](const std::string& p) { testenv::write_file(p, std::string(4096, 'J')); },
       "setdesk_db_not_sqlite", ""},
      {"no table CVs", sql("CREATE TABLE Sets (SetID INTEGER PRIMARY KEY, Name TEXT);"), "setdesk_db_missing_table",
       "CVs"},
      {"CVs without values",
       sql("CREATE TABLE Sets (SetID INTEGER PRIMARY KEY, Name TEXT);"
           "CREATE TABLE CVs (CVID INTEGER PRIMARY KEY, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER,"
           " CVNr INTEGER);"),
       "setdesk_db_missing_column", "CVs.CVWert"},
      {"states without a command",
       sql(std::string(kDamagedFull) +
           "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY, SetID INTEGER, ScriptName TEXT);"
           "CREATE TABLE Scriptstates (SSID INTEGER PRIMARY KEY, ScriptID INTEGER, State INTEGER);"),
       "setdesk_db_missing_column", "Scriptstates.Command"},
      {"a value too large for its field",
       sql(std::string(kDamagedFull) +
           "INSERT INTO CVs (SetID,CVPageHi,CVPageLo,CVNr,CVWert) VALUES (1,0,1,1,1000000000);"),
       "setdesk_db_bad_value", "CVs.CVWert, 1, 1000000000"},
      {"a page beyond a byte",
       sql(std::string(kDamagedFull) + "INSERT INTO CVs (SetID,CVPageHi,CVPageLo,CVNr,CVWert) VALUES (1,0,256,300,1);"),
       "setdesk_db_bad_value", "CVs.CVPageLo, 1, 256"},
      {"a text for a CV number",
       sql(std::string(kDamagedFull) + "INSERT INTO CVs (SetID,CVPageHi,CVPageLo,CVNr,CVWert) VALUES (1,0,1,'drei',1);"),
       "setdesk_db_bad_value", "CVs.CVNr, 1, drei"},
      {"a set number beyond 16 bits",
       sql(std::string(kDamagedFull) + "UPDATE Sets SET Nummer = 9223372036854775807;"), "setdesk_db_bad_value",
       "Sets.Nummer, 1, 9223372036854775807"},
      {"a script state of -1",
       sql(std::string(kDamagedFull) + kDamagedScripts +
           "INSERT INTO Scriptstates (ScriptID, State, Command) VALUES (1, -1, 30);"),
       "setdesk_db_bad_value", "Scriptstates.State, 1, -1"},
      {"half of a valid file", cut(bytes.size() / 2), "setdesk_db_damaged", ""},
      {"the first 100 bytes of a valid file", cut(100), "setdesk_db_damaged", ""},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Fresh_Context();
    std::filesystem::remove(db());
    std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
    row.make(db());
    ASSERT_TRUE(is_file(db()));
    const QByteArray before = damaged_checksum(db());
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    auto& m = start();
    ASSERT_EQ(dialogs().records().size(), 1u);
    const std::string shown = dialogs().records().back().text;
    EXPECT_NE(shown.find(OwnText("setdesk_db_not_opened", 0)), std::string::npos) << shown;
    EXPECT_NE(shown.find(db()), std::string::npos) << shown;
    EXPECT_NE(shown.find(OwnText(row.reason_key, 0) + (row.detail.empty() ? "" : " " + row.detail)),
              std::string::npos)
        << shown;
    // No database is open at start: the message says so and how to get one.
    const std::string none = "\n" + OwnText("setdesk_db_none_open", 0);
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), none.size())), none) << shown;
    EXPECT_FALSE(c().DBConn.Connection_Active);
    EXPECT_EQ(m.lst_sets->count(), 0);
    EXPECT_EQ(damaged_checksum(db()), before);
    create_another("neu" + std::to_string(++n) + ".mdb");
  }
}

// With no database open, neither export asks for a file: it says why nothing was exported, and an
// export already there keeps its bytes.
TEST_F(DamagedDatabase, NoDatabaseOpenExportsNothing) {
  const std::string folder = home() + "Documents/Korva/CV-Sets/";
  std::filesystem::create_directories(folder);
  testenv::write_file(db(), std::string(4096, 'J'));
  const std::string old_export = folder + "CV-Sets.ksq";
  testenv::write_file(old_export, "TL alte Sets");
  dialogs().answer_message(ui::MsgResult::OK);
  auto& m = start();
  ASSERT_FALSE(c().DBConn.Connection_Active);
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  for (QAction* menu : {m.mnu_export_oem, m.mnu_export_user}) {
    SCOPED_TRACE(menu->objectName().toStdString());
    dialogs().clear();
    dialogs().answer_message(ui::MsgResult::OK);
    menu->trigger();
    ASSERT_EQ(dialogs().records().size(), 1u);
    const auto& told = dialogs().records().back();
    EXPECT_EQ(told.kind, ui::ScriptedDialogs::Kind::Message);
    EXPECT_EQ(told.title, "Achtung");
    EXPECT_EQ(told.text, OwnText("setdesk_tl_not_exported", 0) + "\n" + OwnText("setdesk_db_none_open", 0));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(testenv::read_file(old_export), "TL alte Sets");
  }
}

TEST_F(DamagedDatabase, ALockedDatabaseIsReportedAsLocked) {
  std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
  Sqlite(db(), kDamagedFull);
  sqldb::Database other;  // another program with a write transaction open
  other.open(db());
  other.exec("BEGIN EXCLUSIVE");
  dialogs().answer_message(ui::MsgResult::OK);
  QElapsedTimer took;
  took.start();
  auto& m = start();
  // Only the check at opening gives up this soon (a write waits several seconds for a lock).
  EXPECT_LT(took.elapsed(), 3000);
  ASSERT_EQ(dialogs().records().size(), 1u);
  const std::string shown = dialogs().records().back().text;
  EXPECT_EQ(shown, OwnText("setdesk_db_locked", 0) + "\n" + db() + "\n" + OwnText("setdesk_db_locked_way_out", 0) +
                       "\n" + OwnText("setdesk_db_none_open", 0));
  EXPECT_FALSE(c().DBConn.Connection_Active);

  // Once the other program lets go, the same file opens.
  other.rollback();
  other.close();
  dialogs().answer_open(db());
  m.mnu_open_database->trigger();
  EXPECT_TRUE(c().DBConn.Connection_Active);
  EXPECT_EQ(m.lst_sets->count(), 1);
  EXPECT_EQ(c().DBConn.Database()->query("PRAGMA busy_timeout").front().integer("timeout"), 5000);
}

}  // namespace
