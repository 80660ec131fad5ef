// setdesk started on a damaged default database, as the program starts: it stays up, names the
// file and what is wrong, leaves the file's bytes alone, and the user can create another database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/platform/sql_db.h"
#include "common/ui/text_table.h"
#include "setdesk/mod_main.h"
#include "tests/setdesk/windows/main_window_fixture.h"

namespace {

using sdtest::Sqlite;

// A minimal Sets and CVs pair holding one set; most rows append a single bad row or table to it,
// so only that addition is at fault.
constexpr const char* kDamagedFull =
    "CREATE TABLE Sets (SetID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Nummer INTEGER, ResCV INTEGER);"
    "CREATE TABLE CVs (CVID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER,"
    " CVNr INTEGER, CVWert INTEGER);"
    "INSERT INTO Sets (Name, Nummer, ResCV) VALUES ('Lok', 10, 8);";
// Script tables holding one script for set 1, so a state row added after it refers to a script
// that exists.
constexpr const char* kDamagedScripts =
    "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER NOT NULL, ScriptName TEXT);"
    "CREATE TABLE Scriptstates (SSID INTEGER PRIMARY KEY AUTOINCREMENT, ScriptID INTEGER NOT NULL,"
    " State INTEGER NOT NULL, Command INTEGER NOT NULL, Par1 INTEGER, Par2 INTEGER, Par3 INTEGER, Par4 INTEGER,"
    " Info TEXT);"
    "INSERT INTO Scripte (SetID, ScriptName) VALUES (1, 'Pfiff');";

// SHA-256 of the file's bytes, taken before and after start to show the program wrote nothing to
// the damaged file.
QByteArray damaged_checksum(const std::string& path) {
  return QCryptographicHash::hash(QByteArray::fromStdString(testenv::read_file(path)), QCryptographicHash::Sha256);
}

class DamagedDatabase : public sdtest::MainWindowTest {
 protected:
  // The default database path under the test home, which start opens.
  std::string db() const { return home() + "Documents/Korva/CV-Sets/CV-Sets.mdb"; }
  std::string window_title() { return w().windowTitle().toStdString(); }
  // "Datenbank erstellen" with a new file: the program works on it.
  void create_another(const std::string& name) {
    const std::string target = tmp() + name;
    // The save dialog is answered with the new file, so the menu creates it and the connection and
    // title must then name it.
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
  // Wraps SQL text in a make function that runs it into the given path.
  const auto sql = [](std::string s) { return [s](const std::string& path) { Sqlite(path, s); }; };
  // A database of the program's own, cut short.
  const std::string whole = tmp() + "ganz.mdb";
  // An empty result from Copy_Template_Database means the copy succeeded.
  ASSERT_EQ(setdesk::Copy_Template_Database(whole), "");
  // The recursive query adds 2000 CV rows so the file spans many pages; for i=1024, CVNr is
  // 1024%1024+1 = 1 and CVWert is 1024%256 = 0, keeping every CV number in 1..1024 and every value
  // in 0..255.
  Sqlite(whole, std::string("INSERT INTO Sets (Name) VALUES ('Lok');") +
                    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<2000) INSERT INTO CVs "
                    "(SetID,CVPageHi,CVPageLo,CVNr,CVWert) SELECT 1,0,1,i%1024+1,i%256 FROM k;");
  const std::string bytes = testenv::read_file(whole);
  // Writes only the first n bytes of the whole file, giving a truncated copy of a valid database.
  const auto cut = [bytes](std::size_t n) {
    return [bytes, n](const std::string& p) { testenv::write_file(p, bytes.substr(0, n)); };
  };
  // Each row gives a way to damage the file, the text key of the reason expected, and the detail
  // that follows it after a space (none when empty).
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
  // Numbers the new databases so each row creates a file of its own.
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from a fresh context and a freshly made file, so no state carries over from
    // the previous row.
    Fresh_Context();
    std::filesystem::remove(db());
    std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
    row.make(db());
    ASSERT_TRUE(is_file(db()));
    const QByteArray before = damaged_checksum(db());
    dialogs().clear();
    // One OK is queued for the single box start is expected to show.
    dialogs().answer_message(ui::MsgResult::OK);
    auto& m = start();
    ASSERT_EQ(dialogs().records().size(), 1u);
    const std::string shown = dialogs().records().back().text;
    EXPECT_NE(shown.find(OwnText("setdesk_db_not_opened", 0)), std::string::npos) << shown;
    EXPECT_NE(shown.find(db()), std::string::npos) << shown;
    // The reason text must appear, followed by a space and the detail when the row has one.
    EXPECT_NE(shown.find(OwnText(row.reason_key, 0) + (row.detail.empty() ? "" : " " + row.detail)),
              std::string::npos)
        << shown;
    // No database is open at start: the message says so and how to get one.
    const std::string none = "\n" + OwnText("setdesk_db_none_open", 0);
    // The min keeps substr from being given a start beyond the text when the message is shorter
    // than the ending it must have.
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), none.size())), none) << shown;
    EXPECT_FALSE(c().DBConn.Connection_Active);
    EXPECT_EQ(m.lst_sets->count(), 0);
    EXPECT_EQ(damaged_checksum(db()), before);
    // A new database still opens after the refusal, so the program stayed usable.
    create_another("neu" + std::to_string(++n) + ".mdb");
  }
}

// With no database open, neither export asks for a file: it says why nothing was exported, and an
// export already there keeps its bytes.
TEST_F(DamagedDatabase, NoDatabaseOpenExportsNothing) {
  const std::string folder = home() + "Documents/Korva/CV-Sets/";
  std::filesystem::create_directories(folder);
  // 4096 bytes that are not a SQLite file, so start refuses the default database.
  testenv::write_file(db(), std::string(4096, 'J'));
  const std::string old_export = folder + "CV-Sets.ksq";
  testenv::write_file(old_export, "TL alte Sets");
  dialogs().answer_message(ui::MsgResult::OK);
  auto& m = start();
  ASSERT_FALSE(c().DBConn.Connection_Active);
  // The folder's names are sorted, so the comparison does not depend on directory order.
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
    // Exactly one record, the box, shows that no save dialog was asked for.
    ASSERT_EQ(dialogs().records().size(), 1u);
    const auto& told = dialogs().records().back();
    EXPECT_EQ(told.kind, ui::ScriptedDialogs::Kind::Message);
    EXPECT_EQ(told.title, "Achtung");
    EXPECT_EQ(told.text, OwnText("setdesk_tl_not_exported", 0) + "\n" + OwnText("setdesk_db_none_open", 0));
    EXPECT_EQ(files(), before);
    EXPECT_EQ(testenv::read_file(old_export), "TL alte Sets");
  }
}

// What needs a database, or a set to take CVs, is refused in a box before anything is asked: no
// name, no number, no CV typed or pasted goes nowhere. The fields keep what was typed and the
// clipboard keeps its text.
TEST_F(DamagedDatabase, NothingTypedOrPastedIsDroppedWithoutADatabaseOrASet) {
  std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
  testenv::write_file(db(), std::string(4096, 'J'));
  const std::string ktx = tmp() + "eins.ktx";
  // A script file for the import road, which asks for a file before refusing.
  testenv::write_file(ktx, "Scripts\r\nScript,1\r\nName,\"I1\"\r\nState,0\r\nCommand,6\r\nParameter,1,0\r\n"
                           "Info,\"\"\r\n/Scripts\r\n");
  // Clipboard texts: a whole set with one CV, and one CV alone.
  const QString set_text = "SetName,Neu\r\nSetNr,12\r\nObj,Set\r\nCVPageHi,0\r\nCVPageLo,1\r\nCVNr,3\r\nCVWert,5\r\nObj,CV\r\n";
  const QString cv_text = "CVPageHi,0\r\nCVPageLo,1\r\nCVNr,3\r\nCVWert,5\r\nObj,CV\r\n";
  dialogs().answer_message(ui::MsgResult::OK);
  auto& m = start();
  ASSERT_FALSE(c().DBConn.Connection_Active);
  // The script buttons are looked up by object name.
  auto* script_add = m.findChild<QPushButton*>("cmd_Add");
  auto* script_import = m.findChild<QPushButton*>("cmd_import");
  ASSERT_NE(script_add, nullptr);
  ASSERT_NE(script_import, nullptr);
  struct Road {
    const char* what;
    QString clipboard;
    std::function<void()> act;
    std::string told;
    bool asks_file = false;  // the import asks for its file first
  };
  const auto trigger = [](QAction* a) { return [a] { a->trigger(); }; };
  // Return in the value field stores the CV typed there.
  const std::function<void()> store = [&] {
    m.txt_cv_wert->setFocus();
    QTest::keyClick(m.txt_cv_wert, Qt::Key_Return);
  };
  const auto click = [](QPushButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
  const std::string none = OwnText("setdesk_db_none_open", 0);
  const std::string no_set = OwnText("setdesk_no_set_shown", 0);
  const std::string scripts = OwnText("setdesk_db_scripts_failed", 0);
  // Roads that need a database; the script roads add their own refusal line before the no-database
  // text.
  const std::vector<Road> without_database = {
      {"Hinzufügen", set_text, trigger(m.mnu_cvset_hinzu), none},
      {"set Einfügen", set_text, trigger(m.mnu_cvset_paste), none},
      {"CV Einfügen", cv_text, trigger(m.mnu_paste), none},
      {"Return in Wert", cv_text, store, none},
      {"script Neu", cv_text, click(script_add), scripts + "\n" + none},
      {"script Importieren", cv_text, click(script_import),
       scripts + "\n" + none + "\n" + OwnText("setdesk_script_import_none", 0), true},
  };
  // Roads that need a set shown; pasting CVs alone as a set falls under these too.
  const std::vector<Road> without_set = {
      {"CV Einfügen", cv_text, trigger(m.mnu_paste), no_set},
      {"Return in Wert", cv_text, store, no_set},
      {"set Einfügen of CVs alone", cv_text, trigger(m.mnu_cvset_paste), no_set},
  };
  // A dump of the three tables, or empty with no connection, compared before and after each road
  // to show nothing was written.
  const auto rows_in_db = [&] {
    if (!c().DBConn.Connection_Active) return std::string();
    return sdtest::Sqlite(c().DBConn.File_Name(), "SELECT * FROM Sets; SELECT * FROM CVs; SELECT * FROM Scripte;");
  };
  // Each road starts with 29 and 6 in the fields and its own clipboard text, then expects one box
  // (two records when a file is asked for) and everything left as it was.
  const auto walk = [&](const std::vector<Road>& roads) {
    for (const Road& road : roads) {
      SCOPED_TRACE(road.what);
      m.txt_cv_nummer->setText("29");
      m.txt_cv_wert->setText("6");
      QApplication::clipboard()->setText(road.clipboard);
      const int sets = m.lst_sets->count();
      const std::string rows = rows_in_db();
      dialogs().clear();
      if (road.asks_file) dialogs().answer_open(ktx);
      dialogs().answer_message(ui::MsgResult::OK);
      road.act();
      const auto& seen = dialogs().records();
      EXPECT_EQ(seen.size(), road.asks_file ? 2u : 1u);
      // An empty record list gives a default record, so a missing box fails the checks below
      // instead of reading past the list.
      const ui::ScriptedDialogs::Record box = seen.empty() ? ui::ScriptedDialogs::Record{} : seen.back();
      EXPECT_EQ(box.kind, ui::ScriptedDialogs::Kind::Message);
      EXPECT_EQ(box.title, "Achtung");
      EXPECT_EQ(box.text, road.told);
      EXPECT_EQ(m.txt_cv_nummer->text(), "29");
      EXPECT_EQ(m.txt_cv_wert->text(), "6");
      EXPECT_EQ(QApplication::clipboard()->text(), road.clipboard);
      EXPECT_EQ(m.lst_sets->count(), sets);
      EXPECT_EQ(rows_in_db(), rows);
    }
  };
  {
    SCOPED_TRACE("no database");
    walk(without_database);
  }
  {
    SCOPED_TRACE("a database without sets");
    create_another("leer.mdb");
    walk(without_set);
    // The script list's own refusal keeps its text.
    walk({{"script Neu", cv_text, click(script_add), scripts}});
  }
  {
    // The set of the other reset CV is current, but neither list shows it.
    SCOPED_TRACE("no set of this reset CV");
    // A set is added under the first reset CV; switching to the second then empties the list while
    // that set stays current.
    dialogs().answer_two_strings("Lok", "10");
    m.mnu_cvset_hinzu->trigger();
    ASSERT_EQ(m.lst_sets->count(), 1);
    m.opt_rescv[1]->click();
    ASSERT_EQ(m.lst_sets->count(), 0);
    walk(without_set);
  }
  // The set shown takes what the same roads bring.
  m.opt_rescv[0]->click();
  // With the set shown again, pasting stores CV 3 = 5 and Return stores CV 29 = 6 with no box, and
  // the number field moves on from 29 to 30.
  dialogs().clear();
  QApplication::clipboard()->setText(cv_text);
  m.mnu_paste->trigger();
  m.txt_cv_nummer->setText("29");
  m.txt_cv_wert->setText("6");
  store();
  EXPECT_TRUE(dialogs().records().empty());
  EXPECT_EQ(m.txt_cv_nummer->text(), "30");
  EXPECT_EQ(sdtest::Sqlite(c().DBConn.File_Name(), "SELECT CVNr, CVWert FROM CVs ORDER BY CVNr;"), "3|5\n29|6\n");
}

TEST_F(DamagedDatabase, ALockedDatabaseIsReportedAsLocked) {
  std::filesystem::create_directories(home() + "Documents/Korva/CV-Sets");
  Sqlite(db(), kDamagedFull);
  sqldb::Database other;  // another program with a write transaction open
  other.open(db());
  // An exclusive transaction keeps the file locked until the rollback below.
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
  // Once the file opens, the connection waits up to 5000 ms for a lock.
  EXPECT_EQ(c().DBConn.Database()->query("PRAGMA busy_timeout").front().integer("timeout"), 5000);
}

}  // namespace
