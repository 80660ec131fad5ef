/*
 * Keeps the program's SQLite link to a CV-set file and reads and writes its sets, CV values and
 * scripts. Connection_Start first checks with schema_fault that every table and column the code
 * reads exists and that every integer fits its field. Only then does it upgrade the file in one
 * transaction, so a refused file is never written. The other methods work through db_, many of
 * them on akt_set_id_, the current set. Get_Set_Name, Get_Set_Nummer, Get_Set_Nummer2 and
 * Fill_CVs_in_Listbox make a positive SetID current. Write failures become DB_Error texts in the
 * user's words through fail_write, and multi-step writes run inside a sqldb::Transaction that is
 * committed last.
 */
#include "setdesk/db/clsDBConn.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/platform/sql_db.h"
#include "common/project/cls_Sets_Coll.h"
#include "common/script/cls_script.h"
#include "common/script/cls_script_coll.h"
#include "common/script/script_host.h"
#include "common/ui/text_table.h"
#include "setdesk/db/cls_script_sets.h"

namespace setdesk {

namespace {

using sqldb::Value;

// A linear search, one pass per lookup; it is used on the short table and column lists only.
bool has(const std::vector<std::string>& names, const std::string& name) {
  // Names compare exactly, as the catalogue stores them.
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A template starts with these two tables only; upgrade adds the script tables and the Nummer and
// ResCV columns the first time Connection_Start opens the file.
constexpr const char* kCreateSets = "CREATE TABLE Sets (SetID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)";
constexpr const char* kCreateCVs =
    "CREATE TABLE CVs (CVID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER, CVPageHi INTEGER, CVPageLo INTEGER, "
    "CVNr INTEGER, CVWert INTEGER)";
// Created by upgrade when missing. Each script row belongs to one set through SetID, which is why
// DB_Del_CVSet deletes a set's scripts before the set itself.
constexpr const char* kCreateScripte =
    "CREATE TABLE Scripte (ScriptID INTEGER PRIMARY KEY AUTOINCREMENT, SetID INTEGER NOT NULL, ScriptName TEXT, "
    "CONSTRAINT CVSetIDScripte FOREIGN KEY (SetID) REFERENCES Sets (SetID) ON DELETE NO ACTION)";
// Holds one row per state of a script: State is the state's index, and Par1..Par7 hold its seven
// parameters in order.
constexpr const char* kCreateScriptstates =
    "CREATE TABLE Scriptstates (SSID INTEGER PRIMARY KEY AUTOINCREMENT, ScriptID INTEGER NOT NULL, "
    "State INTEGER NOT NULL, Command INTEGER NOT NULL, Par1 INTEGER, Par2 INTEGER, Par3 INTEGER, Par4 INTEGER, "
    "Par5 INTEGER, Par6 INTEGER, Par7 INTEGER, Info TEXT, "
    "CONSTRAINT ScriptIDScripte FOREIGN KEY (ScriptID) REFERENCES Scripte (ScriptID) ON DELETE NO ACTION)";

// Gives the column names in parameter order, so index k reads Par(k+1); fill_states_from relies on
// this order, as write_states relies on values[3..9].
constexpr const char* kParColumns[] = {"Par1", "Par2", "Par3", "Par4", "Par5", "Par6", "Par7"};

// The tables and columns setdesk reads, and the range of whole numbers each column's field holds
// (the program's Byte, Integer and Long, and a script's state slots). Tables and columns that the
// upgrade adds may be missing; everything else must be there.
struct Db_Column_Rule {
  const char* column;
  // True when upgrade adds the column, so schema_fault lets it be missing.
  bool added_by_upgrade;
  long long lo;  // lo > hi: a text column, any value reads
  long long hi;
};
struct Db_Table_Rule {
  const char* table;
  // True for a table that upgrade creates; when such a table is missing, it is skipped whole,
  // columns included.
  bool added_by_upgrade;
  std::vector<Db_Column_Rule> columns;
};

// The limits of the program's Long and Integer; a stored value outside its field's limits makes
// schema_fault refuse the file.
constexpr long long kLongLo = -2147483648LL, kLongHi = 2147483647LL;
constexpr long long kIntLo = -32768, kIntHi = 32767;

// Built once, on the first call, as a function-local static. The tables are checked in this order,
// so a fault in Sets is reported before any fault in CVs.
const std::vector<Db_Table_Rule>& db_rules() {
  // State is bounded by cls_script::Max_States - 1 because fill_states_from uses it as the index
  // passed to ScriptState.
  static const std::vector<Db_Table_Rule> rules = {
      {"Sets", false,
       {{"SetID", false, kLongLo, kLongHi},
        {"Name", false, 1, 0},
        {"Nummer", true, kIntLo, kIntHi},
        {"ResCV", true, kIntLo, kIntHi}}},
      {"CVs", false,
       {{"CVID", false, kLongLo, kLongHi},
        {"SetID", false, kLongLo, kLongHi},
        {"CVPageHi", false, 0, 255},
        {"CVPageLo", false, 0, 255},
        {"CVNr", false, kIntLo, kIntHi},
        {"CVWert", false, kIntLo, kIntHi}}},
      {"Scripte", true,
       {{"ScriptID", false, kLongLo, kLongHi}, {"SetID", false, kLongLo, kLongHi}, {"ScriptName", false, 1, 0}}},
      {"Scriptstates", true,
       {{"ScriptID", false, kLongLo, kLongHi},
        {"State", false, 0, cls_script::Max_States - 1},
        {"Command", false, kLongLo, kLongHi},
        {"Par1", false, kLongLo, kLongHi},
        {"Par2", false, kLongLo, kLongHi},
        {"Par3", false, kLongLo, kLongHi},
        {"Par4", false, kLongLo, kLongHi},
        {"Par5", true, kLongLo, kLongHi},
        {"Par6", true, kLongLo, kLongHi},
        {"Par7", true, kLongLo, kLongHi},
        {"Info", false, 1, 0}}},
  };
  return rules;
}

// Wraps an identifier in double quotes for SQL; schema_fault passes it only names taken from
// db_rules.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// What keeps the file from being read as a CV-set database, in the user's words; empty when
// every table and column setdesk reads is there and every value fits its field. Only reads.
std::string schema_fault(sqldb::Database& db) {
  // Reads the table list once; the columns are then read once per table that is present.
  const auto tables = db.tables();
  for (const auto& t : db_rules()) {
    // A missing table that upgrade creates is no fault, and neither are its columns.
    if (!has(tables, t.table)) {
      if (t.added_by_upgrade) continue;
      return OwnText("setdesk_db_missing_table") + " " + t.table;
    }
    const auto columns = db.columns(t.table);
    // Every column is checked for presence before any value is checked, so a missing column is
    // reported ahead of a bad value in the same table.
    for (const auto& c : t.columns) {
      if (has(columns, c.column) || c.added_by_upgrade) continue;
      return OwnText("setdesk_db_missing_column") + " " + t.table + "." + c.column;
    }
    for (const auto& c : t.columns) {
      // Text columns (lo > hi) and columns still to be added get no value check.
      if (c.lo > c.hi || !has(columns, c.column)) continue;
      const std::string col = quoted(c.column);
      // Finds one offending row. That is either a stored value whose type is not integer or null
      // (SQLite keeps each value's own type whatever the column says), or an integer outside
      // lo..hi. NULL passes, since NULL < ? is not true. Example: a CVPageHi of 300 is reported as
      // "CVs.CVPageHi, <rowid>, 300 (0..255)".
      const auto bad = db.query("SELECT rowid AS r, CAST(" + col + " AS TEXT) AS v FROM " + quoted(t.table) +
                                " WHERE typeof(" + col + ") NOT IN ('integer', 'null') OR " + col + " < ? OR " + col +
                                " > ? LIMIT 1",
                                {c.lo, c.hi});
      if (bad.empty()) continue;
      return OwnText("setdesk_db_bad_value") + " " + t.table + "." + c.column + ", " + bad.front().text("r") + ", " +
             bad.front().text("v") + " (" + std::to_string(c.lo) + ".." + std::to_string(c.hi) + ")";
    }
  }
  // Empty means the file may be opened and upgraded.
  return {};
}

// A write found the folder of the file read-only (SQLite makes its journal there): the folder is
// named as the cause, not the file.
std::string read_only_folder_cause(const std::string& file) {
  // For a bare file name, parent_path is empty, so the second line of the text is empty then.
  return OwnText("setdesk_db_cause_folder_read_only") + "\n" + std::filesystem::path(file).parent_path().string();
}

// The user's words for a failed opening of file: no database, a damaged file, a read-only folder
// or file.
std::string open_fault(const sqldb::Error& e, const std::string& file) {
  // The checks go from the specific causes to SQLite's plain read-only code; an empty result
  // leaves the caller with the general refusal line alone.
  if (e.not_a_database()) return OwnText("setdesk_db_not_sqlite");
  if (e.damaged()) return OwnText("setdesk_db_damaged");
  if (e.read_only_folder()) return read_only_folder_cause(file);
  if (e.code() == 8) return OwnText("setdesk_db_read_only");  // SQLite's "read-only"
  return {};
}

// How long the check at opening waits for another program's lock: a locked file is named at once,
// while the writes afterwards wait the usual time for a lock to pass.
constexpr int kOpenLockWaitMs = 500;

// The counter after a set's number: number + 1, held at the top of the "Nummer" field's range,
// since a counted number is written back into that field.
long long next_set_counter(long long number) { return number < kIntHi ? number + 1 : kIntHi; }

// The rows of "Sets" in SetID order (the given columns, "Nummer" among them), each with its number
// as the set list shows it: a row without a number takes the counter. take returns false to stop.
template <class Take>
void each_numbered_set(sqldb::Database& db, const std::string& columns, Take&& take) {
  // Counting starts at 10. A row with a stored number moves the counter to that number + 1, so the
  // counter can also go down. Example: Nummer 5, NULL, NULL shows 5, 6, 7; Nummer 20, 3, NULL
  // shows 20, 3, 4.
  long long counter = 10;
  for (const auto& r : db.query("SELECT " + columns + " FROM Sets ORDER BY SetID")) {
    const long long number = r.is_null("Nummer") ? counter : r.integer("Nummer");
    counter = next_set_counter(number);
    // take receives each row after the counter has moved past it; a false return ends the walk at
    // once.
    if (!take(r, number)) return;
  }
}

// Brings a file up to the full schema, in one transaction: the script tables, the set number and
// reset CV of the sets, then the last three state parameters. A file without "Sets" is refused.
void upgrade(sqldb::Database& db) {
  // t.commit() is the last step, so no part of the upgrade is committed unless every step before
  // it ran.
  sqldb::Transaction t(db);
  const auto tables = db.tables();
  // A file without Sets throws sqldb::Error; Connection_Start turns that into a refusal of the
  // file.
  if (!has(tables, "Sets")) throw sqldb::Error("no table Sets");
  if (!has(tables, "Scripte")) db.exec(kCreateScripte);
  if (!has(tables, "Scriptstates")) db.exec(kCreateScriptstates);
  // Columns are read after the tables are created. A Scriptstates table made just now already has
  // Par5..Par7, so it gets no ALTER.
  const auto set_columns = db.columns("Sets");
  if (!has(set_columns, "Nummer")) db.exec("ALTER TABLE Sets ADD COLUMN Nummer INTEGER");
  if (!has(set_columns, "ResCV")) db.exec("ALTER TABLE Sets ADD COLUMN ResCV INTEGER");
  const auto state_columns = db.columns("Scriptstates");
  for (const char* par : {"Par5", "Par6", "Par7"})
    if (!has(state_columns, par)) db.exec(std::string("ALTER TABLE Scriptstates ADD COLUMN ") + par + " INTEGER");
  t.commit();
}

Integer to_integer(long long v) { return vb::ToInteger(v); }

// Copies one CVs row into a CVWert_Rec, narrowing each column to its field; IsLast is not set
// here, only DB_Next_CV sets it.
CVWert_Rec cv_record(const sqldb::Row& r) {
  CVWert_Rec rec;
  rec.CVPageHi = vb::ToByte(r.integer("CVPageHi"));
  rec.CVPageLo = vb::ToByte(r.integer("CVPageLo"));
  rec.CVNr = to_integer(r.integer("CVNr"));
  rec.CVWert = to_integer(r.integer("CVWert"));
  rec.CVID = vb::ToLong(r.integer("CVID"));
  return rec;
}

// A CV row as the refusals name it after its set: ", CV 4 = 256"; an empty value, which would read
// as 0, is named as empty.
std::string cv_named(const sqldb::Row& r) {
  const std::string value =
      r.is_null("CVWert") ? " " + OwnText("setdesk_cv_value_empty") : " = " + std::to_string(r.integer("CVWert"));
  return ", CV " + std::to_string(r.integer("CVNr")) + value;
}

// Orders by page, then CV number, so both the list box and the CV snapshot show a set's CVs page
// by page.
constexpr const char* kSelectCVsOfSet =
    "SELECT CVID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs WHERE SetID = ? ORDER BY CVPageHi, CVPageLo, CVNr";

// Stores state rows into a script; the result is the state count (highest state + 1).
Long fill_states_from(const std::vector<const sqldb::Row*>& rows, cls_script& s) {
  // Rows arrive ordered by State, so the last row fixes the count, gaps included: states 0, 1 and
  // 4 give 5, and no rows give 0.
  Long count = 0;
  for (const sqldb::Row* r : rows) {
    const Long i = vb::ToLong(r->integer("State"));
    cls_Scriptstate& st = s.ScriptState(i);
    st.set_Command(vb::ToLong(r->integer("Command")));
    st.set_Info(r->text("Info"));
    // After upgrade, all seven Par columns exist, so every parameter slot is read from its own
    // column.
    for (Long k = 0; k < 7; ++k) st.set_Parameter(k, vb::ToLong(r->integer(kParColumns[k])));
    count = i + 1;
  }
  return count;
}

// Reads the states of a script from its rows; the result is the state count (highest state + 1).
Long fill_states(sqldb::Database& db, cls_script& s) {
  const auto rows = db.query(
      "SELECT State, Command, Par1, Par2, Par3, Par4, Par5, Par6, Par7, Info FROM Scriptstates WHERE ScriptID = ? "
      "ORDER BY State",
      {static_cast<long long>(s.ScriptID)});
  // fill_states_from takes pointers so that Fill_Scripts_in_ScriptsObj can pass rows grouped from
  // one query; here they point into rows, which outlives the call.
  std::vector<const sqldb::Row*> refs;
  for (const auto& r : rows) refs.push_back(&r);
  return fill_states_from(refs, s);
}

// Removes every state of that ScriptID. It is used before rewriting a script's states and when a
// script is deleted.
void delete_states(sqldb::Database& db, Long script_id) {
  db.exec("DELETE FROM Scriptstates WHERE ScriptID = ?", {static_cast<long long>(script_id)});
}

}  // namespace

// Returns false when path already exists (an existing file is never overwritten), when creating
// the tables throws, or when the rename reports an error.
bool Make_Template_Database(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // exists with an error_code gives false when the check itself fails, so the create is then
  // tried.
  if (fs::exists(path, ec)) return false;
  // Made beside the target and renamed once complete, so a half-made template never stays.
  const std::string tmp = path + ".new";
  // Any file already at tmp is removed first, so create starts from nothing.
  fs::remove(tmp, ec);
  try {
    sqldb::Database db;
    db.create(tmp);
    db.exec(kCreateSets);
    db.exec(kCreateCVs);
    db.close();
  } catch (const sqldb::Error&) {
    // A failed create removes the partial file before reporting false.
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

// Picks the page key from the CV number: 1..256 go to page 0, 513..768 to 2 and 769..1024 to 3.
// Any other number, 257..512 among them, keeps the page passed in. Example: CV 600 passed with
// page 1 is filed under page "2".
void Add_CV(cls_CV_Set& set, Long page, Integer cv, Byte value) {
  Long key = page;
  if (cv >= 1 && cv <= 256)
    key = 0;
  else if (cv >= 513 && cv <= 768)
    key = 2;
  else if (cv >= 769 && cv <= 1024)
    key = 3;
  const std::string name = std::to_string(key);
  // Pages are looked up by the key's decimal text; a missing page is made with PageNr = key and
  // added under that text.
  std::shared_ptr<cls_CV_Page> found = set.Page(name);
  if (!found) {
    found = std::make_shared<cls_CV_Page>();
    found->PageNr = key;
    set.Add(found, name);
  }
  found->Add_Full_CV(cv, value);
}

// Example: 12 and "Lok" give "Set 12 - Lok", the form Range_Refusal and Fill_Sets_in_SetObj use to
// name a set.
std::string Set_Text(long long number, const std::string& name) {
  return "Set " + std::to_string(number) + " - " + name;
}

std::string CV_List_Text(Integer page_hi, Integer page_lo, Integer cv, Integer value) {
  const std::string number = std::to_string(cv);
  // Adds two blanks per missing digit up to four digits so numbers line up: CV 7 gets six blanks
  // and CV 1024 none. Longer numbers get none, since the count is held at 0.
  const int blanks = 2 * (4 - static_cast<int>(number.size()));
  const std::string tail = "CV#" + std::string(std::max(blanks, 0), ' ') + number + " = " + std::to_string(value);
  // The page is shown only beyond 0:3, that is, with page_hi above 0 or page_lo above 3; pages 0:0
  // to 0:3 show the CV alone.
  if (page_hi > 0 || page_lo > 3) return "Page " + std::to_string(page_hi) + ":" + std::to_string(page_lo) + " " + tail;
  return tail;
}

// ---- connection ----

clsDBConn::clsDBConn() = default;
clsDBConn::~clsDBConn() = default;

// Throws DB_Error when no file is open instead of handing out a reference; the script deleters go
// through it, while other methods test connected() and return quietly.
sqldb::Database& clsDBConn::db() {
  if (!db_ || !db_->is_open()) fail("setdesk_db_not_open");
  return *db_;
}

// Never returns; the key is turned into the user's text by OwnText.
void clsDBConn::fail(const char* own_text_key) { throw DB_Error(OwnText(own_text_key)); }

// With no file open, the message also says which file, if any, stays open; with a file open but no
// current set, the plain text is used.
void clsDBConn::require_set(const char* own_text_key) {
  if (!connected()) throw DB_Error(OwnText(own_text_key) + "\n" + still_open());
  if (!current()) fail(own_text_key);
}

// Always throws, with three lines: the action that failed, the file name and one cause. The lock
// and read-only-folder checks come before the plain codes because they name the cause more
// closely. Example: a full disk while saving a CV gives the write-failed text, the file and the
// "full" cause.
void clsDBConn::fail_write(const char* own_text_key, const sqldb::Error& e) {
  std::string cause;
  if (e.locked())
    cause = OwnText("setdesk_db_cause_locked");
  else if (e.read_only_folder())
    cause = read_only_folder_cause(file_name_);
  else if (e.code() == 8)  // SQLite's "read-only"
    cause = OwnText("setdesk_db_cause_read_only");
  else if (e.code() == 13)  // SQLite's "full"
    cause = OwnText("setdesk_db_cause_full");
  else if (e.code() == 10)  // SQLite's "I/O error": the file could not be written
    cause = OwnText("setdesk_db_cause_io");
  else if (e.code() == 19)  // SQLite's "constraint": a rule of the database refused the change
    cause = OwnText("setdesk_db_cause_refused");
  else
    cause = OwnText("setdesk_db_cause_other") + " " + std::to_string(e.code());
  throw DB_Error(OwnText(own_text_key) + "\n" + file_name_ + "\n" + cause);
}

bool clsDBConn::Connection_Start(const std::string& FileName) {
  last_error_.clear();
  // The new database goes into fresh and replaces db_ only on success, so a failed start leaves
  // the file already open in use; still_open tells the user so.
  auto fresh = std::make_unique<sqldb::Database>();
  bool refused = false;
  std::string why;  // what is wrong with the file, when known
  try {
    // A path that is not a regular file is refused without opening anything.
    if (!std::filesystem::is_regular_file(FileName)) {
      refused = true;
      why = OwnText("setdesk_db_missing_file");
    } else {
      // A short lock wait, so a file locked by another program is reported as locked almost at
      // once.
      fresh->open(FileName, kOpenLockWaitMs);
      // Everything is checked before the upgrade writes anything: a refused file keeps its bytes.
      why = schema_fault(*fresh);
      refused = !why.empty();
      if (!refused) {
        // Back to the usual wait before upgrade writes, and for the rest of the connection.
        fresh->set_lock_wait(sqldb::Database::kLockWaitMs);
        upgrade(*fresh);
      }
    }
  } catch (const sqldb::Error& e) {
    // A lock is no fault of the file, so it gets its own message with a way out rather than the
    // refusal text.
    if (e.locked()) {
      last_error_ = OwnText("setdesk_db_locked") + "\n" + FileName + "\n" + OwnText("setdesk_db_locked_way_out") +
                    "\n" + still_open();
      return false;
    }
    // Any other SQLite error refuses the file; when open_fault finds no cause, only the general
    // lines are shown.
    refused = true;
    why = open_fault(e, FileName);
  }
  // Every refusal message ends by saying which file stays open, if any.
  if (refused) {
    last_error_ = OwnText("setdesk_db_not_opened") + "\n" + FileName;
    if (!why.empty()) last_error_ += "\n" + why;
    last_error_ += "\n" + still_open();
    return false;
  }
  // The previous db_ object, if any, is replaced only here, after the new file passed every check
  // and the upgrade.
  db_ = std::move(fresh);
  file_name_ = FileName;
  Connection_Active = true;
  return true;
}

std::string clsDBConn::still_open() const {
  if (connected()) return OwnText("setdesk_db_stays_open") + "\n" + file_name_;
  return OwnText("setdesk_db_none_open");
}

void clsDBConn::Connection_Close() {
  // Works with no file open: close is called only on an existing db_. The CV snapshot and
  // akt_set_id_ are left as they are.
  if (db_) db_->close();
  db_.reset();
  Connection_Active = false;
}

// ---- sets ----

void clsDBConn::Fill_Sets_in_Listbox(std::vector<List_Entry>& ListObj, Integer ResCV) {
  // Without a file, the list is left untouched.
  if (!connected()) return;
  // Describes one row to write back: its ResCV (8 when it was missing) and its number, either the
  // stored one or the counted one.
  struct Repair {
    long long set_id;
    long long res_cv;
    Value nummer;
  };
  std::vector<Repair> repairs;
  try {
    // Counts as each_numbered_set does, but the counter moves only over rows of the requested
    // ResCV, so each reset CV has its own numbering.
    long long counter = 10;
    const auto rows = db_->query("SELECT SetID, Name, Nummer, ResCV FROM Sets ORDER BY SetID");
    // The list is cleared only after the query succeeded, so a failed query keeps the old entries.
    ListObj.clear();
    for (const auto& r : rows) {
      const long long id = r.integer("SetID");
      const bool res_missing = r.is_null("ResCV");
      // A row without ResCV is treated as ResCV 8, and 8 is then stored for it.
      const long long res = res_missing ? 8 : r.integer("ResCV");
      Value number_written = r.value("Nummer");
      bool number_given = false;
      // Only rows of the requested ResCV are listed and numbered; other rows are still repaired
      // when their ResCV was missing.
      if (res == ResCV) {
        long long number = r.integer("Nummer");
        if (r.is_null("Nummer")) {
          number = counter;
          number_written = number;
          number_given = true;
        }
        counter = next_set_counter(number);
        ListObj.push_back(List_Entry{std::to_string(number) + " - " + r.text("Name"), vb::ToLong(id)});
      }
      // number_written keeps a stored Nummer (or NULL) as it is, so a row that only lacked ResCV
      // gets no new number.
      if (res_missing || number_given)
        repairs.push_back(Repair{id, res, number_written});
    }
    if (repairs.empty()) return;
    // Rows from before the upgrade get their reset CV and number stored, all or none.
    sqldb::Transaction t(*db_);
    // One prepared statement serves every repair inside the transaction.
    sqldb::Prepared update(*db_, "UPDATE Sets SET ResCV = ?, Nummer = ? WHERE SetID = ?");
    for (const auto& rep : repairs) update.exec({rep.res_cv, rep.nummer, rep.set_id});
    t.commit();
  } catch (const std::exception&) {
    // The list keeps the entries made so far.
  }
}

void clsDBConn::Fill_Sets_in_SetObj(cls_Sets_Coll& CVSets, Long SetID) {
  if (!connected()) return;
  // Cleared before the read; when a DB_Error is thrown, the collection keeps the sets added so
  // far.
  CVSets.Clear();
  try {
    // Every row counts for the numbers, also when one set is read.
    each_numbered_set(*db_, "SetID, Name, Nummer, ResCV", [&](const sqldb::Row& r, long long number) {
      // SetID 0 means every set; every row still passes through the counter, so numbers match
      // those of a full read.
      if (SetID == 0 || r.integer("SetID") == SetID)
        CVSets.Add_CVSet(r.text("Name"), to_integer(r.integer("ResCV")), to_integer(number),
                         vb::ToLong(r.integer("SetID")));
      return true;
    });
    // One pass over all CVs (a query per set would scan the table once per set).
    std::map<Long, cls_CV_Set*> by_id;
    // by_id points at sets owned by CVSets, which is not changed while the CV rows are placed.
    for (const auto& set : CVSets) by_id[set->SetID] = set.get();
    const std::string columns = "SELECT SetID, CVID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs ";
    // With every set, rows come grouped by SetID; a CV whose SetID has no row in Sets finds no
    // entry and is skipped.
    const auto rows = SetID == 0 ? db_->query(columns + "ORDER BY SetID, CVPageHi, CVPageLo, CVNr")
                                 : db_->query(columns + "WHERE SetID = ? ORDER BY CVPageHi, CVPageLo, CVNr",
                                              {static_cast<long long>(SetID)});
    for (const auto& r : rows) {
      const auto it = by_id.find(vb::ToLong(r.integer("SetID")));
      if (it == by_id.end()) continue;
      cls_CV_Set& set = *it->second;
      // A value the set's byte cannot hold is named: cut or left out, the set would go on incomplete.
      const long long value = r.integer("CVWert");
      // NULL is tested with is_null, so an empty value is refused and not read as 0.
      if (r.is_null("CVWert") || value < 0 || value > 255)
        throw DB_Error(OwnText("setdesk_cv_value_not_byte") + "\n" + Set_Text(set.Nummer, set.Name) + cv_named(r));
      const CVWert_Rec rec = cv_record(r);
      // The page is rebuilt as hi * 256 + lo for Add_CV: CVPageHi 0 with CVPageLo 1 gives page 1.
      Add_CV(set, rec.CVPageHi * 256 + rec.CVPageLo, rec.CVNr, static_cast<Byte>(value));
    }
  } catch (const sqldb::Error& e) {
    // Only sqldb::Error lands here, so the DB_Error thrown for a bad value passes through
    // unchanged; read failures go through fail_write so that a cause such as a lock is named.
    fail_write("setdesk_db_read_failed", e);
  }
}

Integer clsDBConn::Get_Set_Nummer(Long SetID) {
  if (!connected()) return 0;
  // A positive SetID becomes the current set; 0 or less asks about the current one.
  if (SetID > 0) akt_set_id_ = SetID;
  Integer found = 0;
  try {
    // Walks every row so that a set without a stored number gets the number Fill_Sets_in_SetObj
    // counts for it; the walk stops at the set found.
    each_numbered_set(*db_, "SetID, Nummer", [&](const sqldb::Row& r, long long number) {
      if (r.integer("SetID") != akt_set_id_) return true;
      found = to_integer(number);
      return false;
    });
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
  // Returns 0 when the current set is not in the file.
  return found;
}

Long clsDBConn::Get_Anz_CVSets() {
  if (!connected()) return 0;
  try {
    return vb::ToLong(db_->query("SELECT count(*) AS n FROM Sets").front().integer("n"));
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
}

std::string clsDBConn::Get_Set_Name(Long SetID) {
  if (!connected()) return {};
  if (SetID > 0) akt_set_id_ = SetID;
  try {
    const auto rows = db_->query("SELECT Name FROM Sets WHERE SetID = ?", {static_cast<long long>(akt_set_id_)});
    // Returns an empty name when the set is unknown.
    return rows.empty() ? std::string() : rows.front().text("Name");
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
}

Integer clsDBConn::Get_Set_Nummer2(Long SetID) {
  if (!connected()) return 0;
  if (SetID > 0) akt_set_id_ = SetID;
  try {
    const auto rows = db_->query("SELECT Nummer FROM Sets WHERE SetID = ?", {static_cast<long long>(akt_set_id_)});
    // Reads the stored Nummer only, with no counting, unlike Get_Set_Nummer.
    return rows.empty() ? 0 : to_integer(rows.front().integer("Nummer"));
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
}

Integer clsDBConn::DB_Get_Free_SetNr(Integer ResCV) {
  // Starts at 10 for ResCV 8 and at 1 otherwise, then steps past each stored number at or above
  // the candidate, in SetID order. Example for ResCV 8 with numbers 12, 11, 5: 12 makes 13, while
  // 11 and 5 lie below it, so the result is 13. A free number between used ones is not looked for.
  long long candidate = ResCV == 8 ? 10 : 1;
  if (!connected()) return to_integer(candidate);
  try {
    for (const auto& r : db_->query("SELECT Nummer FROM Sets WHERE ResCV = ? ORDER BY SetID", {static_cast<long long>(ResCV)}))
      if (!r.is_null("Nummer") && r.integer("Nummer") >= candidate) candidate = next_set_counter(r.integer("Nummer"));
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
  return to_integer(candidate);
}

void clsDBConn::DB_Add_CVSet(const std::string& Name, Integer& Nummer, Integer ResCV) {
  if (!connected()) return;
  // Nummer is in and out: 0 asks for a free number, which is written back into the caller's
  // variable. The new set is not made current.
  if (Nummer == 0) Nummer = DB_Get_Free_SetNr(ResCV);
  try {
    sqldb::Transaction t(*db_);
    db_->exec("INSERT INTO Sets (Name, Nummer, ResCV) VALUES (?, ?, ?)",
              {Name, static_cast<long long>(Nummer), static_cast<long long>(ResCV)});
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_write_failed", e);
  }
}

void clsDBConn::DB_Rename_CVSet(const std::string& name, Integer number) {
  // Renames the current set; a number of 0 or less keeps the stored number.
  if (!current()) return;
  try {
    sqldb::Transaction t(*db_);
    if (number > 0)
      db_->exec("UPDATE Sets SET Name = ?, Nummer = ? WHERE SetID = ?",
                {name, static_cast<long long>(number), static_cast<long long>(akt_set_id_)});
    else
      db_->exec("UPDATE Sets SET Name = ? WHERE SetID = ?", {name, static_cast<long long>(akt_set_id_)});
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_write_failed", e);
  }
}

void clsDBConn::DB_Del_CVSet(Long SetID) {
  if (!connected()) return;
  const long long id = SetID;
  try {
    // The set goes with everything that refers to it, or nothing goes.
    sqldb::Transaction t(*db_);
    // Children go first (states through their scripts, then scripts and CVs), the set last, all in
    // one transaction.
    db_->exec("DELETE FROM Scriptstates WHERE ScriptID IN (SELECT ScriptID FROM Scripte WHERE SetID = ?)", {id});
    db_->exec("DELETE FROM Scripte WHERE SetID = ?", {id});
    db_->exec("DELETE FROM CVs WHERE SetID = ?", {id});
    db_->exec("DELETE FROM Sets WHERE SetID = ?", {id});
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_write_failed", e);
  }
  // Reached only on success, since fail_write throws; afterwards no set is current, whichever
  // SetID was deleted.
  akt_set_id_ = 0;
}

// Returns empty when every set checked (all of them, or just SetID) has a number in 0..255 and
// every one of its CVs has a number in 1..1024 and a value in 0..255. Otherwise it returns the
// first offending set or CV, named as the set list names it.
std::string clsDBConn::Range_Refusal(Long SetID) {
  if (!connected()) return {};
  try {
    std::map<long long, std::string> sets;  // SetID -> the set as the list names it
    std::string refused;
    // Numbers come from each_numbered_set, so a set without a stored number is judged by the
    // number it would show.
    each_numbered_set(*db_, "SetID, Name, Nummer", [&](const sqldb::Row& r, long long number) {
      const long long id = r.integer("SetID");
      if (SetID != 0 && id != SetID) return true;
      if (number < 0 || number > 255) {
        refused = OwnText("setdesk_set_out_of_range") + "\n" + Set_Text(number, r.text("Name"));
        return false;
      }
      sets[id] = Set_Text(number, r.text("Name"));
      return true;
    });
    if (!refused.empty()) return refused;
    // The query finds bad CVs across all sets; only sets in the map are checked, so CVs of other
    // sets are skipped.
    for (const auto& r : db_->query("SELECT SetID, CVNr, CVWert FROM CVs WHERE CVNr IS NULL OR CVNr < 1 OR CVNr > 1024 "
                                    "OR CVWert IS NULL OR CVWert < 0 OR CVWert > 255 "
                                    "ORDER BY SetID, CVPageHi, CVPageLo, CVNr")) {
      const auto it = sets.find(r.integer("SetID"));
      if (it == sets.end()) continue;
      return OwnText("setdesk_set_out_of_range") + "\n" + it->second + cv_named(r);
    }
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
  return {};
}

// ---- CV values ----

Long clsDBConn::Fill_CVs_in_Listbox(std::vector<List_Entry>& ListObj, Long SetID) {
  if (!connected()) return 0;
  if (SetID > 0) akt_set_id_ = SetID;
  // Rows are read before the list is cleared, so a failed read leaves the list as it was.
  std::vector<sqldb::Row> rows;
  try {
    rows = db_->query(kSelectCVsOfSet, {static_cast<long long>(akt_set_id_)});
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
  ListObj.clear();
  ListObj.reserve(rows.size());
  for (const auto& r : rows) {
    ListObj.push_back(List_Entry{CV_List_Text(to_integer(r.integer("CVPageHi")), to_integer(r.integer("CVPageLo")),
                                              to_integer(r.integer("CVNr")), to_integer(r.integer("CVWert"))),
                                 vb::ToLong(r.integer("CVID"))});
  }
  return vb::ToLong(static_cast<long long>(rows.size()));
}

void clsDBConn::DB_Save_CVWert(CVWert_Rec& rec) {
  if (!current()) return;
  // Outside 257..512 the page is forced to 0:1 before the lookup, so those CVs are stored and
  // found under one page; the change also reaches the caller's rec.
  if (rec.CVNr < 257 || rec.CVNr > 512) {
    rec.CVPageHi = 0;
    rec.CVPageLo = 1;
  }
  try {
    sqldb::Transaction t(*db_);
    // The lookup and then the update or insert run in one transaction, so the choice between them
    // matches what is written.
    const auto rows = db_->query(
        "SELECT CVID FROM CVs WHERE SetID = ? AND CVPageHi = ? AND CVPageLo = ? AND CVNr = ?",
        {static_cast<long long>(akt_set_id_), static_cast<long long>(rec.CVPageHi),
         static_cast<long long>(rec.CVPageLo), static_cast<long long>(rec.CVNr)});
    if (rows.empty())
      db_->exec("INSERT INTO CVs (SetID, CVPageHi, CVPageLo, CVNr, CVWert) VALUES (?, ?, ?, ?, ?)",
                {static_cast<long long>(akt_set_id_), static_cast<long long>(rec.CVPageHi),
                 static_cast<long long>(rec.CVPageLo), static_cast<long long>(rec.CVNr),
                 static_cast<long long>(rec.CVWert)});
    else
      db_->exec("UPDATE CVs SET CVWert = ? WHERE CVID = ?",
                {static_cast<long long>(rec.CVWert), rows.front().integer("CVID")});
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_write_failed", e);
  }
}

// Unlike DB_Save_CVWert, this does not force the page to 0:1, so a lookup must pass the page the
// value was stored under. On a hit it fills CVID and CVWert; any exception reads as not found.
bool clsDBConn::DB_Find_CVWert(CVWert_Rec& rec) {
  if (!connected()) return false;
  try {
    const auto rows = db_->query(
        "SELECT CVID, CVWert FROM CVs WHERE SetID = ? AND CVPageHi = ? AND CVPageLo = ? AND CVNr = ?",
        {static_cast<long long>(akt_set_id_), static_cast<long long>(rec.CVPageHi),
         static_cast<long long>(rec.CVPageLo), static_cast<long long>(rec.CVNr)});
    if (rows.empty()) return false;
    const Integer value = to_integer(rows.front().integer("CVWert"));
    rec.CVID = vb::ToLong(rows.front().integer("CVID"));
    rec.CVWert = value;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

CVWert_Rec clsDBConn::DB_Get_CVWert(Long CVID) {
  if (!connected()) return {};
  try {
    const auto rows = db_->query("SELECT CVID, CVPageHi, CVPageLo, CVNr, CVWert FROM CVs WHERE CVID = ?",
                                 {static_cast<long long>(CVID)});
    // An unknown CVID, or any exception, gives a default record.
    if (rows.empty()) return {};
    CVWert_Rec rec = cv_record(rows.front());
    rec.CVID = 0;  // as the row readers hand it out: the caller knows the CVID
    return rec;
  } catch (const std::exception&) {
    return {};
  }
}

void clsDBConn::DB_Del_CVWert(Long CVID) {
  if (!connected()) return;
  try {
    // A single statement, so no transaction is opened.
    db_->exec("DELETE FROM CVs WHERE CVID = ?", {static_cast<long long>(CVID)});
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_write_failed", e);
  }
}

Long clsDBConn::DB_Open_CVList(Long SetID) {
  if (!connected()) return 0;
  // The old snapshot is dropped first, so a read that throws leaves the list closed.
  DB_Close_CVList();
  std::vector<CVWert_Rec> snapshot;
  try {
    // The set's CVs are copied whole; DB_Next_CV hands out this copy, and writes made after this
    // call do not show in it.
    for (const auto& r : db_->query(kSelectCVsOfSet, {static_cast<long long>(SetID)})) snapshot.push_back(cv_record(r));
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
  cv_list_ = std::move(snapshot);
  cv_list_pos_ = 0;
  cv_list_open_ = true;
  return vb::ToLong(static_cast<long long>(cv_list_.size()));
}

CVWert_Rec clsDBConn::DB_Next_CV() {
  if (!connected() || !cv_list_open_) return {};
  // Reading past the end throws. A list with no CVs has no record marked IsLast, so callers go by
  // the count DB_Open_CVList returned.
  if (cv_list_pos_ >= cv_list_.size()) fail("setdesk_db_read_failed");
  CVWert_Rec rec = cv_list_[cv_list_pos_++];
  // CVID is zeroed, as DB_Get_CVWert does.
  rec.CVID = 0;
  rec.IsLast = cv_list_pos_ == cv_list_.size();
  return rec;
}

void clsDBConn::DB_Close_CVList() {
  cv_list_.clear();
  cv_list_pos_ = 0;
  cv_list_open_ = false;
}

// ---- scripts ----

void clsDBConn::Fill_Scripts_of_Set(Long SetID) {
  cls_script_coll& scripts = Project_Scripts();
  // The project's scripts are cleared even when no set is current.
  scripts.Clear();
  if (!current()) return;
  try {
    for (const auto& r : db_->query("SELECT ScriptID, ScriptName FROM Scripte WHERE SetID = ? ORDER BY ScriptID",
                                    {static_cast<long long>(SetID)})) {
      // Each row becomes a new script in the project's collection; its states come from one query
      // per script through fill_states.
      cls_script& s = scripts.AddScript();
      s.set_Name(r.text("ScriptName"));
      s.ScriptID = vb::ToLong(r.integer("ScriptID"));
      s.set_State_Count(fill_states(*db_, s));
    }
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
}

// Inserts under the current set and returns the new rowid; the caller holds the transaction.
Long clsDBConn::insert_script_row(const cls_script& s) {
  db_->exec("INSERT INTO Scripte (SetID, ScriptName) VALUES (?, ?)", {static_cast<long long>(akt_set_id_), s.Name()});
  return vb::ToLong(db_->last_insert_id());
}

// Replaces every state row of id with the script's states 0..State_Count()-1. values is reused for
// each row, with every slot rewritten. The caller holds the transaction, so the delete and the
// inserts land together.
void clsDBConn::write_states(const cls_script& s, Long id) {
  delete_states(*db_, id);
  sqldb::Prepared insert(*db_,
                         "INSERT INTO Scriptstates (ScriptID, State, Command, Par1, Par2, Par3, Par4, Par5, Par6, "
                         "Par7, Info) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::vector<Value> values(11);
  for (Long i = 0; i < s.State_Count(); ++i) {
    const cls_Scriptstate& st = s.ScriptState(i);
    values[0] = static_cast<long long>(id);
    values[1] = static_cast<long long>(i);
    values[2] = static_cast<long long>(st.Command());
    for (Long k = 0; k < 7; ++k) values[3 + static_cast<std::size_t>(k)] = static_cast<long long>(st.Parameter(k));
    values[10] = st.Info();
    insert.exec(values);
  }
}

// Inserts only the script row, with no states; ScriptID is set after the commit, so a failed
// insert leaves it unchanged.
void clsDBConn::DB_Add_Script(Long n) {
  if (!current()) return;
  cls_script& s = Project_Scripts().Item(n);
  try {
    sqldb::Transaction t(*db_);
    const Long id = insert_script_row(s);
    t.commit();
    s.ScriptID = id;
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
}

void clsDBConn::DB_Save_Scriptstates(Long n) {
  if (!current()) return;
  const cls_script& s = Project_Scripts().Item(n);
  try {
    // The old states stay unless every new one is stored.
    sqldb::Transaction t(*db_);
    write_states(s, s.ScriptID);
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
}

// A ScriptID of 0 means the script is not stored yet and gets a new row; otherwise the stored row
// keeps its name and only the states are rewritten. ScriptID is set after the commit.
void clsDBConn::DB_Save_Script(cls_script& s) {
  require_set("setdesk_db_scripts_failed");
  try {
    sqldb::Transaction t(*db_);
    const Long id = s.ScriptID != 0 ? s.ScriptID : insert_script_row(s);
    write_states(s, id);
    t.commit();
    s.ScriptID = id;
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
}

// Every script gets a new row whatever its ScriptID, all in one transaction. The ids reach the
// scripts only after the commit, and on failure fail_write throws before any script changes.
void clsDBConn::DB_Add_Scripts(const std::vector<cls_script*>& scripts) {
  require_set("setdesk_db_scripts_failed");
  std::vector<Long> ids;
  try {
    sqldb::Transaction t(*db_);
    for (const cls_script* s : scripts) {
      ids.push_back(insert_script_row(*s));
      write_states(*s, ids.back());
    }
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
  for (std::size_t i = 0; i < scripts.size(); ++i) scripts[i]->ScriptID = ids[i];
}

void clsDBConn::DB_Save_Script_Name(Long n) {
  if (!current()) return;
  const cls_script& s = Project_Scripts().Item(n);
  try {
    // Renames only a script that belongs to the current set.
    db_->exec("UPDATE Scripte SET ScriptName = ? WHERE SetID = ? AND ScriptID = ?",
              {s.Name(), static_cast<long long>(akt_set_id_), static_cast<long long>(s.ScriptID)});
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
}

void clsDBConn::DB_Del_Scriptstates(Long n) {
  const cls_script& s = Project_Scripts().Item(n);
  // db() throws when no file is open; one statement, so no transaction is used.
  auto& d = db();
  try {
    delete_states(d, s.ScriptID);
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
}

void clsDBConn::DB_Del_Script(Long n) {
  cls_script& s = Project_Scripts().Item(n);
  auto& d = db();
  try {
    // ScriptID is reset only after both deletes are committed, since fail_write throws before that
    // line.
    sqldb::Transaction t(d);
    delete_states(d, s.ScriptID);
    d.exec("DELETE FROM Scripte WHERE ScriptID = ?", {static_cast<long long>(s.ScriptID)});
    t.commit();
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_scripts_failed", e);
  }
  s.ScriptID = 0;
}

Long clsDBConn::DB_Get_Anz_Scripts(Long SetID) {
  if (!current()) return 0;
  try {
    return vb::ToLong(db_->query("SELECT count(*) AS n FROM Scripte WHERE SetID = ?", {static_cast<long long>(SetID)})
                          .front()
                          .integer("n"));
  } catch (const sqldb::Error&) {
    fail("setdesk_db_read_failed");
  }
}

void clsDBConn::Fill_Scripts_in_ScriptsObj(cls_Script_Sets& ScriptSetColl) {
  ScriptSetColl.Clear();
  if (!connected()) return;
  try {
    // All states in one pass, by script (a query per script would scan the table once per script).
    const auto all_states = db_->query(
        "SELECT ScriptID, State, Command, Par1, Par2, Par3, Par4, Par5, Par6, Par7, Info FROM Scriptstates "
        "ORDER BY ScriptID, State");
    // Pointers into all_states, which lives to the end of the try block, grouped by ScriptID in
    // State order.
    std::map<Long, std::vector<const sqldb::Row*>> states_of;
    for (const auto& r : all_states) states_of[vb::ToLong(r.integer("ScriptID"))].push_back(&r);
    // The scripts go with their set's number as the sets themselves are exported: a set without a
    // stored number has the one the list counts for it.
    std::map<long long, long long> number_of;  // SetID -> number
    each_numbered_set(*db_, "SetID, Nummer", [&](const sqldb::Row& r, long long number) {
      number_of[r.integer("SetID")] = number;
      return true;
    });
    // Makes one collection for each set that has scripts, keyed by its SetID text; a SetID with no
    // row in Sets gets Setnummer 0.
    for (const auto& owner : db_->query("SELECT DISTINCT SetID FROM Scripte ORDER BY SetID")) {
      auto coll = std::make_shared<cls_script_coll>();
      coll->SetID = vb::ToLong(owner.integer("SetID"));
      const auto numbered = number_of.find(coll->SetID);
      coll->Setnummer = numbered == number_of.end() ? 0 : vb::ToLong(numbered->second);
      for (const auto& r : db_->query("SELECT ScriptID, ScriptName FROM Scripte WHERE SetID = ? ORDER BY ScriptID",
                                      {static_cast<long long>(coll->SetID)})) {
        auto s = std::make_unique<cls_script>();
        s->set_Name(r.text("ScriptName"));  // a refusal of the export names the script
        s->ScriptID = vb::ToLong(r.integer("ScriptID"));
        // For a script without states, states_of[] inserts an empty group, giving a count of 0.
        s->set_State_Count(fill_states_from(states_of[s->ScriptID], *s));
        s->ScriptID = 0;  // these copies carry states only
        coll->Add(std::move(s));
      }
      ScriptSetColl.Add(coll, std::to_string(coll->SetID));
    }
  } catch (const sqldb::Error& e) {
    fail_write("setdesk_db_read_failed", e);
  }
}

}  // namespace setdesk
