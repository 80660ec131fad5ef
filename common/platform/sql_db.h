#pragma once
// A small SQLite database layer over Qt Sql (QSQLITE): one named connection per open file,
// statements with bound parameters only, transactions, and the catalogue (tables, columns,
// foreign keys). Values are plain C++: NULL, a whole number or a UTF-8 text. Every failure is a
// sqldb::Error; nothing is shown to the user here.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sqldb {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what, int code = 0, int extended_code = 0)
      : std::runtime_error(what), code_(code), extended_code_(extended_code != 0 ? extended_code : code) {}
  // SQLite's primary result code; 0 when this layer itself refused.
  int code() const { return code_; }
  // SQLite's extended result code (the primary one when there is none).
  int extended_code() const { return extended_code_; }
  // Another connection or program holds a lock on the file.
  bool locked() const { return code_ == 5 || code_ == 6; }
  // The file is no SQLite database.
  bool not_a_database() const { return code_ == 26; }
  // The file is damaged or cut short.
  bool damaged() const { return code_ == 11; }
  // A write found no way to make its journal beside the file: the folder is read-only.
  bool read_only_folder() const { return extended_code_ == 1544; }

 private:
  int code_ = 0;
  int extended_code_ = 0;
};

// NULL, a whole number or a text.
using Value = std::variant<std::monostate, long long, std::string>;

// One row of a result: the values by column name (the names as the statement gives them).
class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
      : names_(std::move(names)), values_(std::move(values)) {}
  bool is_null(const std::string& column) const;
  // NULL reads as 0 and "".
  long long integer(const std::string& column) const;
  std::string text(const std::string& column) const;
  const Value& value(const std::string& column) const;

 private:
  std::size_t index_of(const std::string& column) const;
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Value> values_;
};

struct Foreign_Key {
  std::string name;       // the constraint's name as written in the table's definition ("" when none)
  std::string from;       // column of this table
  std::string table;      // the table it refers to
  std::string to;         // that table's column
  std::string on_delete;  // "NO ACTION", "CASCADE", ...
};

class Database;

// A statement prepared once and run many times (inserts of many rows).
class Prepared {
 public:
  Prepared(Database& db, const std::string& sql);
  ~Prepared();
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  // Runs it with these values; returns the number of rows changed.
  long long exec(const std::vector<Value>& params);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // How long a statement waits for another program's lock before it fails as locked (SQLite's
  // busy time-out, as Qt sets it by default).
  static constexpr int kLockWaitMs = 5000;

  // Opens an existing file (a missing path is an Error; no file is created) with foreign keys
  // enforced, and checks that it is an SQLite database; that check and every later statement wait
  // up to lock_wait_ms for a lock. A file without its owner's write permission is opened
  // read-only. A failure leaves this object closed.
  void open(const std::string& path, int lock_wait_ms = kLockWaitMs);
  // How long every later statement waits for a lock.
  void set_lock_wait(int ms);
  // Creates a new, empty database file (an existing one is an Error) and opens it.
  void create(const std::string& path);
  void close();
  bool is_open() const { return open_; }
  const std::string& path() const { return path_; }
  // The Qt connection name (QSqlDatabase::database) of this file, for a measurement beside it.
  const std::string& connection_name() const { return name_; }

  // A statement that returns rows.
  std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {});
  // A statement that changes something; returns the number of rows changed.
  long long exec(const std::string& sql, const std::vector<Value>& params = {});
  // The key of the last row inserted on this connection.
  long long last_insert_id();

  void begin();
  void commit();
  void rollback();

  // Catalogue, names exactly as stored.
  std::vector<std::string> tables();
  std::vector<std::string> columns(const std::string& table);
  std::vector<Foreign_Key> foreign_keys(const std::string& table);

 private:
  friend class Prepared;
  void open_connection(const std::string& path, int lock_wait_ms);
  std::string name_;  // the Qt connection name
  std::string path_;
  bool open_ = false;
};

// Runs one write operation inside a transaction: rolls back unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.begin(); }
  ~Transaction() {
    if (!done_) {
      try {
        db_.rollback();
      } catch (...) {
      }
    }
  }
  void commit() {
    db_.commit();
    done_ = true;
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace sqldb
