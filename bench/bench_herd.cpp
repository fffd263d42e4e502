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

// The first calf whose dam is known: one animal with parents to look up.
const std::string& calfId() {
  static const std::string id = [] {
    std::string out;
    bench::demoFarm().core->database()->read([&](db::Sql& sql) {
      out = (*sql.one("SELECT id FROM animals WHERE dam_id IS NOT NULL ORDER BY tag_id LIMIT 1"))["id"];
    });
    return out;
  }();
  return id;
}

void BM_AnimalsRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/animals");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_AnimalsRoute)->Unit(benchmark::kMillisecond);

void BM_AnimalsPlainSql(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  bench::timePlainSql(state, f.plain, {kListSql}, {f.farmId});
}
BENCHMARK(BM_AnimalsPlainSql)->Unit(benchmark::kMillisecond);

void BM_AnimalRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/animal/" + calfId());
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_AnimalRoute)->Unit(benchmark::kMicrosecond);

void BM_AnimalPlainSql(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  bench::timePlainSql(state, f.plain, {kOneSql}, {calfId(), f.farmId});
}
BENCHMARK(BM_AnimalPlainSql)->Unit(benchmark::kMicrosecond);

}  // namespace
