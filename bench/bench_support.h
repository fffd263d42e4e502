#pragma once
// What the benchmarks share: the demo farm they read (made once per run for
// each set of options, so the breeding, health and task benchmarks read one
// and the same farm), a second plain connection to its database, and the
// plain-SQL timer that reads the same rows a route reads, touching every
// column as an answer would.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/core.h"
#include "tools/demo/demo_farm.h"

namespace velmora::bench {

// Opens `dataDir`/velmora.db read-only (or as `flags` say); throws when it cannot.
sqlite3* openPlain(const std::filesystem::path& dataDir, int flags = SQLITE_OPEN_READONLY);
std::size_t readAll(sqlite3_stmt* st);

struct BenchFarm {
  std::filesystem::path dir;
  std::unique_ptr<Core> core;
  std::string farmId;
  sqlite3* plain = nullptr;  // read-only
  explicit BenchFarm(const demo::DemoOptions& options);
  ~BenchFarm();
  BenchFarm(const BenchFarm&) = delete;
  BenchFarm& operator=(const BenchFarm&) = delete;
};

// The large herd most reads are measured on: 3,000 animals, two weights
// each and five years of health and breeding records.
demo::DemoOptions largeHerd();
// The farm made with `options`, made the first time it is asked for.
BenchFarm& demoFarm(const demo::DemoOptions& options = largeHerd());

// Each iteration reads every row of every statement; ?1 is bound to
// `binds[0]`, ?2 to `binds[1]` and so on, where the statement has them.
void timePlainSql(benchmark::State& state, sqlite3* db, const std::vector<const char*>& statements,
                  const std::vector<std::string>& binds);

}  // namespace velmora::bench
