/*
 * Builds and caches the demo farms the benchmarks read, and times raw SQL against them. demoFarm
 * keys each farm by six option fields, so a second request with equal options returns the same
 * BenchFarm, which lives until the program exits. A BenchFarm creates a temp data directory, fills
 * it through Core and the demo generator, records the first farm id, and opens a second sqlite
 * handle on the same file. timePlainSql prepares and binds once, then steps every statement to its
 * end on each iteration through readAll.
 */
#include "bench/bench_support.h"

#include <map>
#include <stdexcept>
#include <tuple>

#include "core/util/ids.h"

namespace velmora::bench {

namespace fs = std::filesystem;

sqlite3* openPlain(const fs::path& dataDir, int flags) {
  sqlite3* db = nullptr;
  // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed before
  // throwing.
  if (sqlite3_open_v2((dataDir / "velmora.db").c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open the bench farm");
  }
  // The floor runs under the program's own settings (database.cpp): the
  // same page cache, and statement journals in memory, which the ledger's
  // and the milk's totals triggers write on every insert.
  const bool writes = (flags & SQLITE_OPEN_READWRITE) != 0;
  // A negative cache_size is in KiB: -32768 is 32 MiB for a writable handle, and -16384 is 16 MiB
  // for a read-only one.
  sqlite3_exec(db, writes ? "PRAGMA cache_size=-32768" : "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  return db;
}

std::size_t readAll(sqlite3_stmt* st) {
  std::size_t bytes = 0;
  // Summing every column's byte count makes SQLite produce each value, and the total gives
  // DoNotOptimize a result that depends on all of them.
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
  // The reset keeps the bindings, so the same prepared statement runs again unchanged on the next
  // iteration.
  sqlite3_reset(st);
  return bytes;
}

BenchFarm::BenchFarm(const demo::DemoOptions& options) {
  dir = fs::temp_directory_path() / ("velmora-bench-farm-" + randomHex(4));
  fs::create_directories(dir);
  CoreOptions o;
  o.dataDir = dir.string();
  core = std::make_unique<Core>(o);
  demo::makeDemoFarm(*core, options);
  core->database()->read([&](db::Sql& sql) { farmId = (*sql.one("SELECT id FROM farms LIMIT 1"))["id"]; });
  // Opened only after the demo data is written, and read-only by default, so timed plain reads
  // cannot change the farm.
  plain = openPlain(dir);
}

BenchFarm::~BenchFarm() {
  // Both connections close before the directory goes; the error_code overload keeps a failed
  // removal from throwing out of a destructor.
  sqlite3_close(plain);
  core.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

demo::DemoOptions largeHerd() {
  demo::DemoOptions o;
  o.animals = 3000;
  o.weightsPerAnimal = 2;
  o.healthYears = 5;
  return o;
}

BenchFarm& demoFarm(const demo::DemoOptions& options) {
  using Key = std::tuple<int, int, int, std::uint64_t, int, int>;
  // Function-local static: one farm per distinct option set, each kept until the program exits.
  static std::map<Key, std::unique_ptr<BenchFarm>> farms;
  const Key key{options.animals, options.weightsPerAnimal, options.ledgerEntries,
                options.seed, options.milkDays, options.healthYears};
  // operator[] inserts an empty pointer the first time a key is seen, and the next step builds the
  // farm into it.
  auto& farm = farms[key];
  if (!farm) farm = std::make_unique<BenchFarm>(options);
  return *farm;
}

void timePlainSql(benchmark::State& state, sqlite3* db, const std::vector<const char*>& statements,
                  const std::vector<std::string>& binds) {
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : statements) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    const int wanted = sqlite3_bind_parameter_count(st);
    // Binds past a statement's parameter count are ignored: with three binds and a statement that
    // uses only ?1, just the farm id is bound.
    for (int i = 0; i < wanted && i < static_cast<int>(binds.size()); ++i)
      sqlite3_bind_text(st, i + 1, binds[static_cast<std::size_t>(i)].c_str(), -1, SQLITE_TRANSIENT);
    prepared.push_back(st);
  }
  for (auto _ : state)
    for (sqlite3_stmt* st : prepared) benchmark::DoNotOptimize(readAll(st));
  for (sqlite3_stmt* st : prepared) sqlite3_finalize(st);
}

}  // namespace velmora::bench
