#include "core/db/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "core/db/local_totals.h"
#include "core/db/schema.h"
#include "core/db/schema_local.h"
#include "core/util/ids.h"

namespace velmora::db {

namespace {

std::string ident(const std::string& name) { return "\"" + name + "\""; }

// The access the request was given: the writer inside its transaction, or a
// reader that refuses writes.
class TxSql final : public Sql {
 public:
  explicit TxSql(Connection& c) : c_(c) {}
  json all(const std::string& sql, const Params& p) override { return c_.all(sql, p); }
  int run(const std::string& sql, const Params& p) override { return c_.run(sql, p); }
  bool inTransaction() const override { return true; }
  void each(const std::string& sql, const Params& p, const std::function<void(const Row&)>& row) override {
    c_.each(sql, p, row);
  }

 private:
  Connection& c_;
};

class ReadSql final : public Sql {
 public:
  explicit ReadSql(Connection& c) : c_(c) {}
  json all(const std::string& sql, const Params& p) override { return c_.all(sql, p); }
  int run(const std::string&, const Params&) override { throw DbError("Writes must run in a transaction."); }
  bool inTransaction() const override { return false; }
  void each(const std::string& sql, const Params& p, const std::function<void(const Row&)>& row) override {
    c_.each(sql, p, row);
  }

 private:
  Connection& c_;
};

// Insert-only tables keep nothing readable: each insert lands in a queue
// that only the upload reads, and the table itself is a view that is empty.
void applyInsertOnly(Connection& c, const TableDecl& t) {
  std::string queue = "_velmora_queue_" + t.name;
  std::string cols = "seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT";
  std::string names = "id";
  std::string newValues = "NEW.id";
  for (const auto& col : t.columns) {
    cols += ", " + ident(col.name) + " " + typeName(col.type);
    names += ", " + ident(col.name);
    newValues += ", NEW." + ident(col.name);
  }
  c.exec("CREATE TABLE IF NOT EXISTS " + ident(queue) + " (" + cols + ")");
  auto have = c.all("SELECT name FROM pragma_table_info(?)", {queue});
  std::set<std::string> present;
  for (const auto& r : have) present.insert(r["name"].get<std::string>());
  for (const auto& col : t.columns)
    if (!present.count(col.name))
      c.exec("ALTER TABLE " + ident(queue) + " ADD COLUMN " + ident(col.name) + " " + typeName(col.type));
  // The view and trigger are remade so a new column reaches them.
  c.exec("DROP TRIGGER IF EXISTS " + ident(t.name + "_queue_insert"));
  c.exec("DROP VIEW IF EXISTS " + ident(t.name));
  c.exec("CREATE VIEW " + ident(t.name) + " AS SELECT " + names + " FROM " + ident(queue) + " WHERE 0");
  c.exec("CREATE TRIGGER " + ident(t.name + "_queue_insert") + " INSTEAD OF INSERT ON " + ident(t.name) +
         " BEGIN INSERT INTO " + ident(queue) + " (" + names + ") VALUES (" + newValues + "); END");
}

void addColumns(Connection& c, const std::string& table, const std::vector<Column>& cols) {
  auto have = c.all("SELECT name FROM pragma_table_info(?)", {table});
  std::set<std::string> present;
  for (const auto& r : have) present.insert(r["name"].get<std::string>());
  for (const auto& col : cols)
    if (!present.count(col.name))
      c.exec("ALTER TABLE " + ident(table) + " ADD COLUMN " + ident(col.name) + " " + typeName(col.type));
}

void addIndexes(Connection& c, const std::string& table, const std::vector<Index>& indexes) {
  for (const auto& idx : indexes) {
    std::string list;
    for (const auto& col : idx.columns) list += (list.empty() ? "" : ", ") + ident(col) + " ASC";
    c.exec("CREATE INDEX IF NOT EXISTS " + ident(sqliteIndexName(table, idx.name)) + " ON " + ident(table) + " (" +
           list + ")");
  }
}

void applyTable(Connection& c, const TableDecl& t) {
  std::string cols = "id TEXT PRIMARY KEY";
  for (const auto& col : t.columns) cols += ", " + ident(col.name) + " " + typeName(col.type);
  c.exec("CREATE TABLE IF NOT EXISTS " + ident(t.name) + " (" + cols + ")");
  addColumns(c, t.name, t.columns);
  addIndexes(c, t.name, t.indexes);
}

// Local columns come after every declared table, so their fill may read
// any of them; the partial index keeps the check on each open cheap.
void applyLocal(Connection& c) {
  for (const auto& l : localColumns()) {
    addColumns(c, l.table, l.columns);
    addIndexes(c, l.table, l.indexes);
    c.exec("CREATE INDEX IF NOT EXISTS " + ident(unfilledIndexName(l)) + " ON " + ident(l.table) + " (id) WHERE " +
           l.unfilled);
  }
  TxSql sql(c);
  applyLocalTotals(sql);
}

// The farm's file holds every table, login hashes included: it is created
// readable by its owner alone, and SQLite gives its write-ahead log and
// shared-memory files the same mode. Files an older build left readable by
// others are narrowed.
void keepOwnerOnly(const std::string& path) {
  if (path.empty() || path[0] == ':' || path.rfind("file:", 0) == 0) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  for (const std::string& p : {path, path + "-wal", path + "-shm"}) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) ::chmod(p.c_str(), 0600);
  }
}

}  // namespace

std::string sqliteIndexName(const std::string& table, const std::string& index) { return table + "__" + index; }

void applySchema(Connection& c) {
  c.exec("BEGIN IMMEDIATE");
  try {
    c.exec("CREATE TABLE IF NOT EXISTS _velmora_meta (key TEXT PRIMARY KEY, value TEXT)");
    for (const auto& t : farmTables()) {
      if (t.insertOnly) applyInsertOnly(c, t);
      else applyTable(c, t);
    }
    applyLocal(c);
    c.exec("COMMIT");
  } catch (...) {
    c.exec("ROLLBACK");
    throw;
  }
}

namespace {
// Page caches in KiB (a negative size): enough for a large farm's hot
// indexes, small beside a modest PC's memory.
constexpr const char* kWriterCache = "PRAGMA cache_size=-32768";
constexpr const char* kReaderCache = "PRAGMA cache_size=-16384";
}  // namespace

Database::Database(const std::string& path) : path_(path) {
  keepOwnerOnly(path);
  writer_ = std::make_unique<Connection>(path, false);
  auto& w = *writer_;
  auto mode = w.all("PRAGMA journal_mode=WAL", {});
  if (mode.empty() || mode[0]["journal_mode"] != "wal") throw DbError("The database could not use its write-ahead log.");
  // FULL keeps every committed write on disk even if the power goes.
  w.exec("PRAGMA synchronous=FULL");
  w.exec("PRAGMA foreign_keys=OFF");
  // The books' indexes of a large farm do not fit SQLite's 2 MiB default:
  // every write would read its index pages back from the file.
  w.exec(kWriterCache);
  // A row's savepoint (an import keeps each row or none of it) journals in
  // memory rather than through a temporary file.
  w.exec("PRAGMA temp_store=MEMORY");
  applySchema(w);
  auto id = w.all("SELECT value FROM _velmora_meta WHERE key = 'client_id'", {});
  if (id.empty() || !id[0]["value"].is_string() || id[0]["value"].get<std::string>().empty()) {
    clientId_ = uuidV4();
    w.run("INSERT OR REPLACE INTO _velmora_meta (key, value) VALUES ('client_id', ?)", {clientId_});
  } else {
    clientId_ = id[0]["value"].get<std::string>();
  }
}

Database::~Database() = default;

void Database::write(const std::function<void(Sql&)>& fn) {
  std::lock_guard<std::mutex> lock(writeLock_);
  writer_->exec("BEGIN IMMEDIATE");
  TxSql sql(*writer_);
  try {
    fn(sql);
    writer_->exec("COMMIT");
  } catch (...) {
    try {
      writer_->exec("ROLLBACK");
    } catch (...) {
      // The transaction is gone already (SQLite rolls back on some errors).
    }
    throw;
  }
}

std::unique_ptr<Connection> Database::takeReader() {
  {
    std::lock_guard<std::mutex> lock(poolLock_);
    if (!readers_.empty()) {
      auto c = std::move(readers_.back());
      readers_.pop_back();
      return c;
    }
  }
  auto c = std::make_unique<Connection>(path_, true);
  c->exec(kReaderCache);
  return c;
}

void Database::giveBack(std::unique_ptr<Connection> c) {
  std::lock_guard<std::mutex> lock(poolLock_);
  if (readers_.size() < 4) readers_.push_back(std::move(c));
}

// A read of several statements (a stock and its moves, a statement and its
// totals) must answer figures that stood together: every statement of one
// read sees the one committed state its first statement saw.
void Database::read(const std::function<void(Sql&)>& fn) {
  auto c = takeReader();
  c->exec("BEGIN");
  ReadSql sql(*c);
  try {
    fn(sql);
    c->exec("COMMIT");
  } catch (...) {
    try {
      c->exec("ROLLBACK");
    } catch (...) {
      // Nothing was written; a reader whose transaction is gone is still sound.
    }
    giveBack(std::move(c));
    throw;
  }
  giveBack(std::move(c));
}

int Database::tableCount() {
  int n = 0;
  read([&](Sql& sql) {
    for (const auto& t : farmTables())
      if (sql.one("SELECT 1 AS x FROM sqlite_master WHERE name = ? AND type IN ('table', 'view')", {t.name})) ++n;
  });
  return n;
}

}  // namespace velmora::db
