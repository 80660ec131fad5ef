#pragma once
// Test ground of setdesk: a fresh setdesk context with its folders in the test's private home, the
// setdesk script host, and the sqlite3 tool to make fixtures and to look at files from outside.

#include <string>

#include "setdesk/setdesk_context.h"
#include "tests/support/test_env.h"

namespace sdtest {

// Runs the sqlite3 tool on a database file with the given commands on its input; its output.
std::string Sqlite(const std::string& db, const std::string& commands);
// The text's words joined by single blanks (the tool's column layout aside).
std::string Words(const std::string& text);
// The number of rows a query counts ("SELECT count(*) ...").
long Sqlite_Count(const std::string& db, const std::string& query);

class SetdeskTest : public testenv::ContextTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  SetdeskContext& c() { return *ctx_; }
  // A new program run: a fresh context in the same home.
  void Fresh_Context();
  // A database made by the program (template copy), opened and upgraded; returns its path.
  std::string Fresh_Database(const std::string& name = "t.mdb");
  // Adds a set through the database layer and makes it current; returns its SetID.
  Long Add_Set(const std::string& name, Integer number, Integer res_cv = 8);
  // Stores a CV in the current set.
  void Put_CV(Integer cv, Integer value, Byte hi = 0, Byte lo = 1);

 private:
  SetdeskContext* ctx_ = nullptr;
};

}  // namespace sdtest
