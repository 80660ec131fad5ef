// setdesk's TL export: a database of 500 sets of 100 CVs each and 100 scripts of 50 states is
// exported as a TL container. The time is compared with reading the same rows with bare queries
// plus writing a file of the same size, measured in the same run; the target is at most 3 times.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/platform/safe_file.h"
#include "common/platform/sql_db.h"
#include "setdesk/db/cls_script_sets.h"
#include "setdesk/export/cls_tl_project.h"
#include "setdesk/mod_main.h"
#include "setdesk/setdesk_context.h"

namespace {
// Returns the steady clock's reading in seconds as a double. Its epoch is arbitrary, so only the
// difference of two readings means anything.
double tl_now_s() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Declared ahead so that main can stay short. Every path out of the run, including the early
// failures, returns to main.
int tl_export_run(QTemporaryDir& dir);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const int rc = tl_export_run(dir);
  // The connection is closed whatever the run returned. This happens before `dir`, a local of
  // main, removes the temporary folder together with the database file.
  setdesk::ctx().DBConn.Connection_Close();
  std::fflush(stdout);
  return rc;
}

int tl_export_run(QTemporaryDir& dir) {
  // The context must be installed before the first setdesk::ctx() call below.
  install_context(std::make_unique<SetdeskContext>());
  auto& c = setdesk::ctx();
  c.Script_Host = std::make_shared<setdesk::SetdeskScriptHost>();
  const std::string path = dir.filePath("bench.mdb").toStdString();
  c.Template_DB_Path = dir.filePath("leer.mdb").toStdString();
  // Copy_Template_Database counts as successful when it returns an empty string. Either failure
  // ends the run with exit code 1.
  if (!setdesk::Copy_Template_Database(path).empty() || !c.DBConn.Connection_Start(path)) {
    std::printf("FAIL: no database\n");
    return 1;
  }
  sqldb::Database& db = *c.DBConn.Database();
  {
    // All 55,600 inserts go into one transaction, committed at the end of the block.
    sqldb::Transaction t(db);
    sqldb::Prepared set(db, "INSERT INTO Sets (Name, Nummer, ResCV) VALUES (?, ?, 8)");
    sqldb::Prepared cv(db, "INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, 0, 1, ?, ?)");
    for (int i = 0; i < 500; ++i) {
      // The set number wraps every 240 sets. For example, i = 250 gives 10 + 10 = 20.
      set.exec({std::string("Set ") + std::to_string(i), static_cast<long long>(10 + i % 240)});
      for (int n = 1; n <= 100; ++n)
        cv.exec({static_cast<long long>(i + 1), static_cast<long long>(n), static_cast<long long>((n + i) % 256)});
    }
    sqldb::Prepared script(db, "INSERT INTO Scripte (SetID, ScriptName) VALUES (?, ?)");
    sqldb::Prepared state(db, "INSERT INTO Scriptstates (ScriptID, State, Command, Par1, Par2, Par3, Par4, Par5, "
                              "Par6, Par7, Info) VALUES (?, ?, 5, 1, 2, 3, 4, 5, 6, 7, 'x')");
    for (int s = 0; s < 100; ++s) {
      // Script s belongs to set s / 10 + 1, so each of the first ten sets gets ten scripts.
      script.exec({static_cast<long long>(s / 10 + 1), std::string("S") + std::to_string(s)});
      for (int k = 0; k < 50; ++k) state.exec({static_cast<long long>(s + 1), static_cast<long long>(k)});
    }
    t.commit();
  }

  const std::string file = dir.filePath("export.ksq").toStdString();
  // Each side runs three times and counts its best run, so neither pays alone for a cold cache.
  double took = 1e9;
  // The export writes the same file each time. The fastest of three runs is kept.
  for (int run = 0; run < 3; ++run) {
    const double t0 = tl_now_s();
    if (!setdesk::Export_TL_Project(0, file)) {
      std::printf("FAIL: the export did not write\n");
      return 1;
    }
    took = std::min(took, tl_now_s() - t0);
  }
  {
    // Where the time goes: the database's two readers and the image.
    double p0 = tl_now_s();
    // This breakdown is printed only. It does not enter the ratio.
    c.DBConn.Fill_Sets_in_SetObj(c.CVSets_Coll);
    double p1 = tl_now_s();
    setdesk::cls_Script_Sets scripts;
    c.DBConn.Fill_Scripts_in_ScriptsObj(scripts);
    double p2 = tl_now_s();
    setdesk::cls_TL_project proj;
    proj.Set_DCC_Set(c.CVSets_Coll);
    proj.Set_Script_Set(scripts);
    const auto image = proj.Get_Array();
    double p3 = tl_now_s();
    std::printf("  sets %.3f s, scripts %.3f s, image %.3f s (%zu bytes)\n", p1 - p0, p2 - p1, p3 - p2, image.size());
  }
  const auto written = safe_file::read_bytes(file);
  // The export's file size, or 0 if it cannot be read back. The baseline writes this many bytes.
  const std::size_t size = written ? written->size() : 0;

  double base = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double t0 = tl_now_s();
    long long sum = 0;
    // The four queries read every row of the four tables. The keys are summed.
    for (const char* q : {"SELECT SetID AS k, Name, Nummer, ResCV FROM Sets",
                          "SELECT SetID AS k, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs",
                          "SELECT ScriptID AS k, SetID, ScriptName FROM Scripte",
                          "SELECT ScriptID AS k, State, Command, Par1, Par2, Par3, Par4, Par5, Par6, Par7, Info FROM Scriptstates"})
      for (const auto& r : db.query(q)) sum += r.integer("k");
    // The fill byte is taken from the key sum, so the rows' values are used.
    std::string same(size, static_cast<char>(sum & 0x7F));
    safe_file::write_file(dir.filePath("plain.bin").toStdString(), same);
    base = std::min(base, tl_now_s() - t0);
  }

  // The export may take at most three times the bare reads plus the same-sized write.
  const double ratio = took / base;
  const bool ok = ratio <= 3.0;
  std::printf("tl_export        %zu bytes %8.3f s  bare reads and write %8.3f s  ratio %.2f  %s\n", size, took, base,
              ratio, ok ? "ok" : "ABOVE 3");
  return ok ? 0 : 1;
}
