// The CV-set database on one SQLite connection, each against the bare Qt Sql work on the same
// rows, measured in the same run, interleaved: the CV list of a 1024-CV set and the set list of
// 500 sets against a bare SELECT of those rows, and storing the 256 states of a script against
// one bare transaction inserting 256 rows. Target: each median at most twice the bare one.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/platform/sql_db.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "setdesk/mod_main.h"
#include "setdesk/setdesk_context.h"
#include "bench/timing.h"

namespace {

using bench::median;
using bench::ms_since;

using Clock = std::chrono::steady_clock;
// Each measurement runs this many times and only the medians are compared, so a single slow run
// cannot decide the result.
constexpr int kRuns = 15;


// Reads every row and column of a SELECT, as a list needs them.
int bare_select(QSqlDatabase& db, const QString& sql, const QVariant& arg) {
  QSqlQuery q(db);
  // Forward-only lets Qt drop rows already read instead of caching them for backward seeks, which
  // keeps the bare baseline minimal.
  q.setForwardOnly(true);
  q.prepare(sql);
  // An invalid QVariant means the query has no placeholder, as for the set list; the CV query
  // binds its SetID.
  if (arg.isValid()) q.addBindValue(arg);
  q.exec();
  int n = 0;
  const int columns = q.record().count();
  while (q.next()) {
    // Each value is fetched and discarded so the bare side converts every field, as a list fill
    // would.
    for (int i = 0; i < columns; ++i) (void)q.value(i);
    ++n;
  }
  return n;
}

// Deletes the script's rows before inserting, so every run replaces the same 256 rows instead of
// letting the table grow from run to run.
void bare_inserts(QSqlDatabase& db, long long script_id) {
  db.transaction();
  QSqlQuery del(db);
  del.prepare("DELETE FROM Scriptstates WHERE ScriptID = ?");
  del.addBindValue(script_id);
  del.exec();
  QSqlQuery q(db);
  q.prepare("INSERT INTO Scriptstates (ScriptID, State, Command, Par1, Par2, Par3, Par4, Par5, Par6, Par7, Info) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < 256; ++i) {
    q.bindValue(0, script_id);
    q.bindValue(1, i);
    q.bindValue(2, 5);
    // Par1 to Par7 sit at bind positions 3 to 9 and get 0 to 6, the same parameters as the script
    // built in main.
    for (int k = 0; k < 7; ++k) q.bindValue(3 + k, k);
    q.bindValue(10, QString("state"));
    q.exec();
  }
  db.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  install_context(std::make_unique<SetdeskContext>());
  auto& c = setdesk::ctx();
  const std::string path = dir.filePath("bench.mdb").toStdString();
  c.Template_DB_Path = dir.filePath("leer.mdb").toStdString();
  // A non-empty result from the template copy counts as failure, as does a connection that does
  // not start.
  if (!setdesk::Copy_Template_Database(path).empty() || !c.DBConn.Connection_Start(path)) {
    std::printf("FAIL: no database\n");
    return 1;
  }
  auto& dbc = c.DBConn;
  sqldb::Database& db = *dbc.Database();
  {
    // All seed rows go in one transaction so the setup stays quick and the timed loop starts from
    // a complete database.
    sqldb::Transaction t(db);
    sqldb::Prepared set(db, "INSERT INTO Sets (Name, Nummer, ResCV) VALUES (?, ?, 8)");
    for (int i = 0; i < 500; ++i) set.exec({std::string("Set ") + std::to_string(i), static_cast<long long>(10 + i)});
    sqldb::Prepared cv(db, "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (1, ?, ?, ?, ?)");
    // CVs 257 to 512 get page 16/0, all others page 0/1; for example, n = 300 gives PageHi 16,
    // PageLo 0, CVNr 300, value 44.
    for (int n = 1; n <= 1024; ++n)
      cv.exec({static_cast<long long>(n >= 257 && n <= 512 ? 16 : 0), static_cast<long long>(n >= 257 && n <= 512 ? 0 : 1),
               static_cast<long long>(n), static_cast<long long>(n % 256)});
    t.commit();
  }
  dbc.set_AktCVSetID(1);
  cls_script& s = Project_Scripts().AddScript();
  s.set_Name("Bench");
  for (Long i = 0; i < 256; ++i) {
    s.ScriptState(i).set_Command(5);
    for (Long k = 0; k < 7; ++k) s.ScriptState(i).set_Parameter(k, k);
    s.ScriptState(i).set_Info("state");
  }
  s.set_State_Count(256);
  // Done before the loop because bare_inserts writes under s.ScriptID and DB_Save_Scriptstates
  // saves script 1 in every run.
  dbc.DB_Add_Script(1);

  // Opens no new connection (false): the bare queries use the same named connection, and so the
  // same SQLite file, as the code under test.
  QSqlDatabase qdb = QSqlDatabase::database(QString::fromStdString(db.connection_name()), false);
  std::vector<double> bare_cvs, cvs, bare_sets, sets, bare_states, states;
  std::vector<setdesk::List_Entry> list;
  // Bare and measured work alternate within each run, so drift in the machine's load affects both
  // sides alike.
  for (int i = 0; i < kRuns; ++i) {
    auto t = Clock::now();
    bare_select(qdb, "SELECT CVID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs WHERE SetID = ? ORDER BY CVPageHi, CVPageLo, CVNr",
                QVariant(1));
    bare_cvs.push_back(ms_since(t));
    t = Clock::now();
    dbc.Fill_CVs_in_Listbox(list, 1);
    cvs.push_back(ms_since(t));

    t = Clock::now();
    bare_select(qdb, "SELECT SetID, Name, Nummer, ResCV FROM Sets ORDER BY SetID", QVariant());
    bare_sets.push_back(ms_since(t));
    t = Clock::now();
    dbc.Fill_Sets_in_Listbox(list, 8);
    sets.push_back(ms_since(t));

    t = Clock::now();
    bare_inserts(qdb, s.ScriptID);
    bare_states.push_back(ms_since(t));
    t = Clock::now();
    dbc.DB_Save_Scriptstates(1);
    states.push_back(ms_since(t));
  }
  // Drops this handle to the shared connection before Connection_Close at the end.
  qdb = QSqlDatabase();

  struct Line {
    const char* what;
    double mine, bare;
  };
  const Line lines[] = {{"Fill_CVs_in_Listbox, 1024 CVs", median(cvs), median(bare_cvs)},
                        {"Fill_Sets_in_Listbox, 500 sets", median(sets), median(bare_sets)},
                        {"DB_Save_Scriptstates, 256 states", median(states), median(bare_states)}};
  bool ok = true;
  for (const auto& l : lines) {
    std::printf("%-34s median of %d: %8.3f ms, bare %8.3f ms (%.2fx)\n", l.what, kRuns, l.mine, l.bare, l.mine / l.bare);
    // Each ratio must be at most 2; for example, 3.0 ms against a bare 1.6 ms passes because it is
    // below 3.2 ms.
    ok = ok && l.mine <= 2 * l.bare;
  }
  std::printf("%s: each at most 2x the bare work\n", ok ? "PASS" : "FAIL");
  c.DBConn.Connection_Close();
  return ok ? 0 : 1;
}
