// The SQLite layer: bound values (texts with quotes stay texts), NULL, transactions, the
// catalogue with named foreign keys, and files it refuses.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "common/platform/sql_db.h"

namespace {

// Each test gets a fresh file in a temporary directory, holding parent table P and child table C,
// whose foreign key is named PtoC.
class SqlDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("t.db").toStdString();
    db.create(path);
    db.exec("CREATE TABLE P (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, n INTEGER)");
    db.exec("CREATE TABLE C (id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, "
            "CONSTRAINT PtoC FOREIGN KEY (pid) REFERENCES P (id) ON DELETE NO ACTION)");
  }
  QTemporaryDir dir;
  std::string path;
  sqldb::Database db;
};

TEST_F(SqlDb, BoundTextsStayTextsAndNullReadsEmpty) {
  // This text is bound as a parameter, so it is stored and matched as plain data; the DROP inside
  // it never runs, and P is still listed at the end.
  const std::string evil = "x'); DROP TABLE P; --";
  db.exec("INSERT INTO P (name, n) VALUES (?, ?)", {evil, sqldb::Value{}});
  EXPECT_EQ(db.last_insert_id(), 1);
  const auto rows = db.query("SELECT name, n FROM P WHERE name = ?", {evil});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text("name"), evil);
  // An empty Value binds NULL. Read as an integer it gives 0 and as text an empty string, while
  // is_null tells it apart.
  EXPECT_TRUE(rows[0].is_null("n"));
  EXPECT_EQ(rows[0].integer("n"), 0);
  EXPECT_EQ(rows[0].text("n"), "");
  // Asking for a column the row does not have throws instead of reading a default.
  EXPECT_THROW(rows[0].integer("missing"), sqldb::Error);
  // tables() lists P before C, the order in which they were created.
  EXPECT_EQ(db.tables(), (std::vector<std::string>{"P", "C"}));
}

// A real number in a whole-number column (a file written elsewhere) reads cut to its whole part;
// one that no 64-bit number holds reads as no number, as a text there does.
TEST_F(SqlDb, RealsBeyond64BitsReadAsNoNumber) {
  db.exec("INSERT INTO P (name, n) VALUES ('cut', 12.7), ('big', 1e30), ('low', -1e30), ('two63', 9223372036854775808.0)");
  // 12.7 is cut to 12, while ±1e30 and exactly 2^63 lie outside the 64-bit range and read as 0.
  const std::pair<const char*, long long> want[] = {{"cut", 12}, {"big", 0}, {"low", 0}, {"two63", 0}};
  for (const auto& [name, n] : want) {
    const auto rows = db.query("SELECT n FROM P WHERE name = ?", {std::string(name)});
    ASSERT_EQ(rows.size(), 1u) << name;
    EXPECT_EQ(rows[0].integer("n"), n) << name;
  }
}

TEST_F(SqlDb, ForeignKeysAreEnforcedAndNamed) {
  // Foreign keys are enforced on this connection, so a child pointing at a missing parent 42 is
  // refused.
  EXPECT_THROW(db.exec("INSERT INTO C (pid) VALUES (?)", {42LL}), sqldb::Error);
  db.exec("INSERT INTO P (name) VALUES ('a')");
  db.exec("INSERT INTO C (pid) VALUES (1)");
  // With NO ACTION, deleting the parent that child row 1 still points at throws.
  EXPECT_THROW(db.exec("DELETE FROM P"), sqldb::Error);
  const auto keys = db.foreign_keys("C");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].name, "PtoC");
  EXPECT_EQ(keys[0].table, "P");
  EXPECT_EQ(keys[0].from, "pid");
  EXPECT_EQ(keys[0].to, "id");
  EXPECT_EQ(keys[0].on_delete, "NO ACTION");
  EXPECT_EQ(db.columns("P"), (std::vector<std::string>{"id", "name", "n"}));
}

TEST_F(SqlDb, TransactionRollsBackUnlessCommitted) {
  {
    // The transaction is destroyed without a commit, so the three inserts made through the
    // prepared statement are rolled back.
    sqldb::Transaction t(db);
    sqldb::Prepared insert(db, "INSERT INTO P (name) VALUES (?)");
    for (int i = 0; i < 3; ++i) insert.exec({std::string("r") + std::to_string(i)});
  }
  EXPECT_EQ(db.query("SELECT count(*) AS k FROM P")[0].integer("k"), 0);
  {
    sqldb::Transaction t(db);
    db.exec("INSERT INTO P (name) VALUES ('kept')");
    t.commit();
  }
  EXPECT_EQ(db.query("SELECT count(*) AS k FROM P")[0].integer("k"), 1);
}

TEST_F(SqlDb, RefusedFiles) {
  db.close();
  sqldb::Database other;
  // Opening a missing file throws, and the next check shows it leaves no file behind.
  EXPECT_THROW(other.open(dir.filePath("missing.db").toStdString()), sqldb::Error);
  EXPECT_FALSE(std::filesystem::exists(dir.filePath("missing.db").toStdString()));
  // create refuses a path where a file already exists.
  EXPECT_THROW(other.create(path), sqldb::Error);
  const std::string junk = dir.filePath("junk.db").toStdString();
  // 3000 bytes of 'z' are not a database. The failed open leaves the object closed, and a query on
  // it throws.
  std::ofstream(junk) << std::string(3000, 'z');
  EXPECT_THROW(other.open(junk), sqldb::Error);
  EXPECT_FALSE(other.is_open());
  EXPECT_THROW(other.query("SELECT 1"), sqldb::Error);
  // A file without write permission opens read-only, for every user.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  other.open(path);
  EXPECT_EQ(other.query("SELECT count(*) AS k FROM P")[0].integer("k"), 0);
  EXPECT_THROW(other.exec("INSERT INTO P (name) VALUES ('x')"), sqldb::Error);
  other.close();
  // Owner write permission is given back once the read-only checks are done.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SqlDb, TwoFilesOpenAtOnce) {
  // Two Database objects keep separate connections, and each lists only its own tables.
  sqldb::Database second;
  second.create(dir.filePath("u.db").toStdString());
  second.exec("CREATE TABLE Q (x INTEGER)");
  EXPECT_EQ(second.tables(), std::vector<std::string>{"Q"});
  EXPECT_EQ(db.tables(), (std::vector<std::string>{"P", "C"}));
}

}  // namespace
