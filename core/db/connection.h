/*
 * Connection cannot be copied, because its destructor closes the handle and finalises every cached
 * statement. all, run and each take SQL text and Params and go through the statement cache, while
 * exec runs text directly. Every failure is thrown as DbError carrying SQLite's message.
 */
#pragma once
// A thin owner of one sqlite3 connection with a prepared-statement cache.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/db/sql.h"

namespace velmora::db {

// Every failure of Connection is thrown as this type: an open, a prepare, a bind, a step or an
// exec.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  Connection(const std::string& path, bool readOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  json all(const std::string& sql, const Params& params);
  int run(const std::string& sql, const Params& params);
  void each(const std::string& sql, const Params& params, const std::function<void(const Row&)>& row);
  void exec(const std::string& sql);  // several statements, no parameters
  // The handle stays owned by the connection and closes with it.
  sqlite3* raw() { return db_; }

 private:
  sqlite3_stmt* prepare(const std::string& sql);
  void bind(sqlite3_stmt* st, const Params& params);
  // Always throws DbError with the connection's latest SQLite error message.
  [[noreturn]] void fail(const std::string& what);

  sqlite3* db_ = nullptr;
  // The transparent comparator lets lookups compare without building a key.
  std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

}  // namespace velmora::db
