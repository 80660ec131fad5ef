/*
 * Wraps Qt's QSQLITE driver: each Database owns one named Qt connection, and query, exec and
 * Prepared run statements on it, converting parameters and result cells between Value and
 * QVariant. Results come back as Row objects that share one column-name list and look values up by
 * name. Open and create both end in open_connection, which checks that the file really is a
 * database before leaving it open; close removes the connection so the same object can open again.
 * Failures are thrown as Error with Qt's text and SQLite's result codes.
 */
#include "common/platform/sql_db.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <atomic>

#include "common/platform/vb.h"

namespace sqldb {

namespace {

// Gives each Database its own Qt connection name; Qt keys connections by name, so two objects with
// one name would share a connection.
std::atomic<int> g_next_connection{1};

QVariant to_variant(const Value& v) {
  if (const auto* n = std::get_if<long long>(&v)) return QVariant(static_cast<qlonglong>(*n));
  if (const auto* s = std::get_if<std::string>(&v)) return QVariant(QString::fromStdString(*s));
  // Any other Value, monostate included, binds as a null QVariant.
  return QVariant();
}

Value from_variant(const QVariant& v) {
  // SQL NULL becomes monostate before the type switch, so a null integer cell stays null rather
  // than reading as 0.
  if (v.isNull()) return std::monostate{};
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // A bool becomes 0 or 1.
    case QMetaType::Bool:
      return static_cast<long long>(v.toLongLong());
    case QMetaType::Double:
      // A real that no 64-bit whole number holds stays a text, which reads as no number.
      try {
        // Fix truncates toward zero: 2.7 reads as 2 and -2.7 as -2.
        return vb::CLngLng(vb::Fix(v.toDouble()));
      } catch (const vb::OverflowError&) {
        return v.toString().toStdString();
      }
    default:
      return v.toString().toStdString();
  }
}

std::string sql_describe(const QSqlError& e) { return e.text().toStdString(); }

// The failure as an Error with SQLite's primary and extended result codes (the driver gives the
// extended one).
Error sql_error(const QSqlError& e, const std::string& prefix = {}) {
  bool ok = false;
  const int code = e.nativeErrorCode().toInt(&ok);
  // The low byte of an extended code is its primary code, e.g. 2067 & 0xFF = 19; a native code
  // that is not a number gives 0 for both.
  return Error(prefix + sql_describe(e), ok ? (code & 0xFF) : 0, ok ? code : 0);
}

}  // namespace

// ---- Row ----

std::size_t Row::index_of(const std::string& column) const {
  // Linear search by name: the first matching column wins when a result repeats a name, and a
  // missing name throws rather than giving a default.
  for (std::size_t i = 0; i < names_->size(); ++i)
    if ((*names_)[i] == column) return i;
  throw Error("no column " + column + " in the result");
}

const Value& Row::value(const std::string& column) const { return values_[index_of(column)]; }

bool Row::is_null(const std::string& column) const {
  return std::holds_alternative<std::monostate>(value(column));
}

long long Row::integer(const std::string& column) const {
  const Value& v = value(column);
  if (const auto* n = std::get_if<long long>(&v)) return *n;
  // Text is parsed with QString::toLongLong, which yields 0 for text that is not a whole number;
  // null also gives 0.
  if (const auto* s = std::get_if<std::string>(&v)) return QString::fromStdString(*s).toLongLong();
  return 0;
}

std::string Row::text(const std::string& column) const {
  const Value& v = value(column);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  // Integers come back in decimal; null gives an empty string.
  if (const auto* n = std::get_if<long long>(&v)) return std::to_string(*n);
  return {};
}

// ---- Database ----

Database::Database() : name_("sqldb_" + std::to_string(g_next_connection++)) {}

// Closing here removes the named connection from Qt's registry.
Database::~Database() { close(); }

void Database::open_connection(const std::string& path, int lock_wait_ms) {
  // Any earlier connection of this object is removed first, since the same name is reused.
  close();
  {
    // The QSqlDatabase handle lives only in this block, so no copy of it is left when
    // removeDatabase runs.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", QString::fromStdString(name_));
    db.setDatabaseName(QString::fromStdString(path));
    // The busy timeout makes a locked database wait up to lock_wait_ms before a statement fails.
    QString options = QString("QSQLITE_BUSY_TIMEOUT=%1").arg(lock_wait_ms);
    // A file marked read-only is opened read-only, also for a user whom permissions do not stop.
    const QFileInfo info(QString::fromStdString(path));
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) options += ";QSQLITE_OPEN_READONLY";
    db.setConnectOptions(options);
    if (!db.open()) {
      Error why = sql_error(db.lastError(), "cannot open " + path + ": ");
      // Dropping the handle before removeDatabase leaves no open copy of the connection being
      // removed.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QString::fromStdString(name_));
      throw why;
    }
  }
  // Marked open before the checks because exec and query refuse a closed database; a failing check
  // undoes it through close.
  open_ = true;
  path_ = path;
  try {
    exec("PRAGMA foreign_keys = ON");
    // SQLite reads the file lazily: a file that is no database fails here.
    query("SELECT count(*) AS n FROM sqlite_master");
  } catch (...) {
    close();
    throw;
  }
}

void Database::open(const std::string& path, int lock_wait_ms) {
  // open requires an existing regular file; create below requires that nothing exists at the path.
  if (!QFileInfo(QString::fromStdString(path)).isFile()) throw Error("no database file " + path);
  open_connection(path, lock_wait_ms);
}

void Database::create(const std::string& path) {
  if (QFileInfo::exists(QString::fromStdString(path))) throw Error("the file " + path + " exists");
  open_connection(path, kLockWaitMs);
}

// Changes the wait of the open connection only; the next open_connection sets it again from its
// own argument.
void Database::set_lock_wait(int ms) { exec("PRAGMA busy_timeout = " + std::to_string(ms)); }

void Database::close() {
  // Closing an object that was never opened, or closing twice, only clears the flag.
  if (!QSqlDatabase::contains(QString::fromStdString(name_))) {
    open_ = false;
    return;
  }
  {
    QSqlDatabase db = QSqlDatabase::database(QString::fromStdString(name_), false);
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(QString::fromStdString(name_));
  open_ = false;
}

namespace {

QSqlQuery run(const std::string& name, bool open, const std::string& sql, const std::vector<Value>& params) {
  if (!open) throw Error("the database is not open");
  QSqlQuery q(QSqlDatabase::database(QString::fromStdString(name), false));
  // Forward-only lets the driver step through rows without caching them; rows are read once, in
  // order.
  q.setForwardOnly(true);
  if (!q.prepare(QString::fromStdString(sql))) throw sql_error(q.lastError());
  // Parameters bind positionally, the n-th Value to the n-th placeholder.
  for (const Value& p : params) q.addBindValue(to_variant(p));
  if (!q.exec()) throw sql_error(q.lastError());
  return q;
}

}  // namespace

// ---- Prepared ----

struct Prepared::Impl {
  QSqlQuery q;
};

Prepared::Prepared(Database& db, const std::string& sql) : impl_(std::make_unique<Impl>()) {
  if (!db.open_) throw Error("the database is not open");
  impl_->q = QSqlQuery(QSqlDatabase::database(QString::fromStdString(db.name_), false));
  // A statement that does not prepare fails here, at construction, not at the first exec.
  if (!impl_->q.prepare(QString::fromStdString(sql))) throw sql_error(impl_->q.lastError());
}

Prepared::~Prepared() = default;

long long Prepared::exec(const std::vector<Value>& params) {
  // Values bind by 0-based position on each exec.
  for (std::size_t i = 0; i < params.size(); ++i) impl_->q.bindValue(static_cast<int>(i), to_variant(params[i]));
  if (!impl_->q.exec()) throw sql_error(impl_->q.lastError());
  return impl_->q.numRowsAffected();
}

std::vector<Row> Database::query(const std::string& sql, const std::vector<Value>& params) {
  QSqlQuery q = run(name_, open_, sql, params);
  const QSqlRecord rec = q.record();
  // One name list is shared by every Row of the result, so no row copies the names.
  auto names = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < rec.count(); ++i) names->push_back(rec.fieldName(i).toStdString());
  std::vector<Row> rows;
  while (q.next()) {
    std::vector<Value> values;
    values.reserve(names->size());
    // Cells are converted by position, matching the names gathered above.
    for (int i = 0; i < rec.count(); ++i) values.push_back(from_variant(q.value(i)));
    rows.emplace_back(names, std::move(values));
  }
  // An error while stepping ends the loop like the last row would, so it is checked afterwards and
  // thrown instead of returning a partial result.
  if (q.lastError().isValid()) throw sql_error(q.lastError());
  return rows;
}

long long Database::exec(const std::string& sql, const std::vector<Value>& params) {
  QSqlQuery q = run(name_, open_, sql, params);
  return q.numRowsAffected();
}

long long Database::last_insert_id() {
  const auto rows = query("SELECT last_insert_rowid() AS id");
  // last_insert_rowid is per connection, so this sees only inserts made through this Database.
  return rows.empty() ? 0 : rows.front().integer("id");
}

void Database::begin() { exec("BEGIN"); }
void Database::commit() { exec("COMMIT"); }
void Database::rollback() { exec("ROLLBACK"); }

std::vector<std::string> Database::tables() {
  std::vector<std::string> out;
  // sqlite_ internal tables are left out; the rest come in the rowid order of sqlite_master.
  for (const Row& r : query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))
    out.push_back(r.text("name"));
  return out;
}

std::vector<std::string> Database::columns(const std::string& table) {
  std::vector<std::string> out;
  // Column names in declaration order (cid).
  for (const Row& r : query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table})) out.push_back(r.text("name"));
  return out;
}

std::vector<Foreign_Key> Database::foreign_keys(const std::string& table) {
  std::vector<Foreign_Key> out;
  for (const Row& r : query("SELECT \"from\" AS f, \"table\" AS t, \"to\" AS c, on_delete AS d FROM pragma_foreign_key_list(?)",
                            {table}))
    out.push_back(Foreign_Key{"", r.text("f"), r.text("t"), r.text("c"), r.text("d")});
  // SQLite keeps constraint names only in the table's definition.
  const auto def = query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
  if (!def.empty()) {
    const std::string sql = def.front().text("sql");
    for (auto& fk : out) {
      const std::string marker = "FOREIGN KEY (" + fk.from + ")";
      const auto at = sql.find(marker);
      // Takes the last CONSTRAINT before the FOREIGN KEY clause of this column.
      const auto c = at == std::string::npos ? std::string::npos : sql.rfind("CONSTRAINT ", at);
      if (c == std::string::npos) continue;
      // 11 is the length of "CONSTRAINT "; for "CONSTRAINT fk_a FOREIGN KEY (x)" start is 11, end
      // is 15 and the name is fk_a.
      const auto start = c + 11;
      const auto end = sql.find(' ', start);
      // A name is kept only when the space ending it lies before the FOREIGN KEY marker; otherwise
      // fk.name stays empty.
      if (end != std::string::npos && end < at) fk.name = sql.substr(start, end - start);
    }
  }
  return out;
}

}  // namespace sqldb
