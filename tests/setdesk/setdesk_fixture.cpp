/*
 * Helpers for setdesk tests. Sqlite feeds commands to the external sqlite3 tool on a database file
 * and returns its standard output, and any error output fails the test; Words and Sqlite_Count
 * shape that text for comparisons. SetdeskTest installs a fresh context with a script host and
 * folders on SetUp and closes its database connection on TearDown. Fresh_Database, Add_Set and
 * Put_CV write through that connection, and Sqlite reads the same file from outside.
 */
#include "tests/setdesk/setdesk_fixture.h"

#include <QProcess>

#include "setdesk/mod_main.h"
#include "setdesk/scripts/setdesk_script_host.h"

namespace sdtest {

std::string Sqlite(const std::string& db, const std::string& commands) {
  QProcess p;
  p.start("sqlite3", {QString::fromStdString(db)});
  if (!p.waitForStarted(5000)) {
    ADD_FAILURE() << "the sqlite3 tool does not start";
    return {};
  }
  // The trailing newline ends the last command, and closing the write channel gives the tool end
  // of input so it exits instead of waiting.
  p.write(QByteArray::fromStdString(commands + "\n"));
  p.closeWriteChannel();
  p.waitForFinished(10000);
  const QByteArray err = p.readAllStandardError();
  if (!err.isEmpty()) ADD_FAILURE() << "sqlite3: " << err.toStdString();
  return p.readAllStandardOutput().toStdString();
}

std::string Words(const std::string& text) {
  return QString::fromStdString(text).simplified().toStdString();
}

// The query gets its terminating semicolon here; std::stol throws when the output holds no number,
// for example when the tool failed.
long Sqlite_Count(const std::string& db, const std::string& query) { return std::stol(Sqlite(db, query + ";")); }

void SetdeskTest::SetUp() {
  ContextTest::SetUp();
  Fresh_Context();
}

void SetdeskTest::Fresh_Context() {
  ctx_ = &install<SetdeskContext>();
  ctx_->Script_Host = std::make_shared<setdesk::Setdesk_Script_Host>();
  setdesk::Init_Folders();
}

void SetdeskTest::TearDown() {
  ctx_->DBConn.Connection_Close();
  ContextTest::TearDown();
}

std::string SetdeskTest::Fresh_Database(const std::string& name) {
  const std::string path = tmp() + name;
  EXPECT_EQ(setdesk::Copy_Template_Database(path), "");
  EXPECT_TRUE(c().DBConn.Connection_Start(path)) << c().DBConn.Last_Error();
  return path;
}

Long SetdeskTest::Add_Set(const std::string& name, Integer number, Integer res_cv) {
  c().DBConn.DB_Add_CVSet(name, number, res_cv);
  // The new set's id is read back as the largest SetID in the file, so this relies on the added
  // row getting the highest id.
  const Long id = std::stol(Sqlite(c().DBConn.File_Name(), "SELECT max(SetID) FROM Sets;"));
  c().DBConn.set_AktCVSetID(id);
  return id;
}

void SetdeskTest::Put_CV(Integer cv, Integer value, Byte hi, Byte lo) {
  setdesk::CVWert_Rec rec;
  rec.CVNr = cv;
  rec.CVWert = value;
  rec.CVPageHi = hi;
  rec.CVPageLo = lo;
  c().DBConn.DB_Save_CVWert(rec);
}

}  // namespace sdtest
