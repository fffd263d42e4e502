// The animal list and one animal on a farm of 3,000 animals with 30,000
// weights, each beside the plain SQL that reads the same rows: the gap is
// what the router, the permission check and the JSON answer cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "tools/demo/demo_farm.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

constexpr const char* kListSql =
    "SELECT id, farm_id, tag_id, breed, sex, life_stage, dob, status, parity, notes, created_at FROM animals "
    "WHERE farm_id = ? ORDER BY tag_id, id";
constexpr const char* kOneSql =
    "SELECT a.id, a.farm_id, a.tag_id, a.breed, a.sex, a.life_stage, a.dob, a.status, a.parity, a.notes, "
    "a.created_at, a.sire_id, a.dam_id, s.tag_id, d.tag_id FROM animals a LEFT JOIN animals s ON s.id = a.sire_id "
    "LEFT JOIN animals d ON d.id = a.dam_id WHERE a.id = ? AND a.farm_id = ?";

// Made once for every herd benchmark; removed when the program ends.
struct BigFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId, animalId;
  sqlite3* plain = nullptr;

  BigFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-herd-" + randomHex(4));
    fs::create_directories(dir);
    CoreOptions o;
    o.dataDir = dir.string();
    core = std::make_unique<Core>(o);
    demo::makeDemoFarm(*core, {3000, 10, 0, 1});
    core->database()->read([&](db::Sql& sql) {
      auto calf = sql.one("SELECT id, farm_id FROM animals WHERE dam_id IS NOT NULL ORDER BY tag_id LIMIT 1");
      animalId = (*calf)["id"];
      farmId = (*calf)["farm_id"];
    });
    plain = bench::openPlain(dir);
  }
  ~BigFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

BigFarm& bigFarm() {
  static BigFarm farm;
  return farm;
}

// Steps through every row and touches every column, as an answer would.

void BM_AnimalsRoute(benchmark::State& state) {
  BigFarm& f = bigFarm();
  const auto request = api::requestFromUrl("GET", "/api/animals");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_AnimalsRoute)->Unit(benchmark::kMillisecond);

void BM_AnimalsPlainSql(benchmark::State& state) {
  BigFarm& f = bigFarm();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.plain, kListSql, -1, &st, nullptr);
  sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_TRANSIENT);
  for (auto _ : state) benchmark::DoNotOptimize(bench::readAll(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_AnimalsPlainSql)->Unit(benchmark::kMillisecond);

void BM_AnimalRoute(benchmark::State& state) {
  BigFarm& f = bigFarm();
  const auto request = api::requestFromUrl("GET", "/api/animal/" + f.animalId);
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_AnimalRoute)->Unit(benchmark::kMicrosecond);

void BM_AnimalPlainSql(benchmark::State& state) {
  BigFarm& f = bigFarm();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.plain, kOneSql, -1, &st, nullptr);
  sqlite3_bind_text(st, 1, f.animalId.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, f.farmId.c_str(), -1, SQLITE_TRANSIENT);
  for (auto _ : state) benchmark::DoNotOptimize(bench::readAll(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_AnimalPlainSql)->Unit(benchmark::kMicrosecond);

}  // namespace
