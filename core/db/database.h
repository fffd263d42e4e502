#pragma once
// The farm database file: one writer connection that runs every write
// transaction in turn, and a small pool of readers that see committed data
// (WAL). Opening applies the declared tables; nothing is ever dropped.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/db/connection.h"
#include "core/db/sql.h"

namespace velmora::db {

class Database {
 public:
  // Opens (creating when absent) the file at `path` and applies the schema.
  explicit Database(const std::string& path);
  ~Database();

  const std::string& path() const { return path_; }
  // Made once when the file is first made; kept inside it.
  const std::string& clientId() const { return clientId_; }

  // Runs `fn` inside BEGIN IMMEDIATE … COMMIT; rolls back when it throws.
  void write(const std::function<void(Sql&)>& fn);
  // Runs `fn` on a reader inside one read transaction: every statement sees
  // the same committed state, whatever is committed meanwhile.
  void read(const std::function<void(Sql&)>& fn);

  // Number of declared farm tables present in the file.
  int tableCount();

 private:
  std::unique_ptr<Connection> takeReader();
  void giveBack(std::unique_ptr<Connection> c);

  std::string path_;
  std::string clientId_;
  std::mutex writeLock_;
  std::unique_ptr<Connection> writer_;
  std::mutex poolLock_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

// Creates what the declaration has and the file lacks: tables, columns,
// indexes. Existing rows read NULL in new columns.
void applySchema(Connection& c);

// Name of the SQLite index that holds a declared index (index names are
// per table in the declaration but global in SQLite).
std::string sqliteIndexName(const std::string& table, const std::string& index);

}  // namespace velmora::db
