// Every animal's breeding status, the funnel, the figures and the alerts on
// the large demo farm (3,000 animals, five years of breeding events made by
// the generator), beside the plain SQL that reads the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "tools/demo/demo_farm.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The rows GET /api/health/breeding reads; ?1 is the farm.
const std::vector<const char*> kBreedingSql = {
    "SELECT id, tag_id, sex, dob, life_stage, parity, status, breed, exit_on FROM animals WHERE farm_id = ?1 "
    "ORDER BY tag_id, id",
    "SELECT id, animal_id, event_type, date, outcome, notes FROM breeding_events WHERE farm_id = ?1 "
    "ORDER BY date, id DESC",
    "SELECT value_json FROM health_settings WHERE farm_id = ?1 AND key = 'thresholds_breeding'",
    "SELECT s.step_type, s.scheduled_date, s.completed_date, i.animal_id FROM sync_protocol_steps s JOIN "
    "sync_protocol_instances i ON i.id = s.instance_id WHERE i.farm_id = ?1 AND s.completed_date IS NULL "
    "ORDER BY s.scheduled_date",
};

struct BreedingFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId, animalId;
  long long events = 0;
  sqlite3* plain = nullptr;

  BreedingFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-breeding-" + randomHex(4));
    fs::create_directories(dir);
    CoreOptions o;
    o.dataDir = dir.string();
    core = std::make_unique<Core>(o);
    demo::DemoOptions farm;
    farm.animals = 3000;
    farm.weightsPerAnimal = 2;
    farm.healthYears = 5;
    demo::makeDemoFarm(*core, farm);
    core->database()->read([&](db::Sql& sql) {
      // The cow with the most breeding events.
      auto a = sql.one("SELECT farm_id, animal_id, COUNT(*) AS n FROM breeding_events GROUP BY animal_id "
                       "ORDER BY n DESC, animal_id LIMIT 1");
      farmId = (*a)["farm_id"];
      animalId = (*a)["animal_id"];
      events = (*sql.one("SELECT COUNT(*) AS n FROM breeding_events"))["n"].get<long long>();
    });
    plain = bench::openPlain(dir);
  }
  ~BreedingFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

BreedingFarm& breedingFarm() {
  static BreedingFarm farm;
  return farm;
}


void BM_BreedingHerdRoute(benchmark::State& state) {
  BreedingFarm& f = breedingFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/breeding");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
  state.counters["events"] = static_cast<double>(f.events);
}
BENCHMARK(BM_BreedingHerdRoute)->Unit(benchmark::kMillisecond);

void BM_BreedingHerdPlainSql(benchmark::State& state) {
  BreedingFarm& f = breedingFarm();
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : kBreedingSql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.plain, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_TRANSIENT);
    statements.push_back(st);
  }
  for (auto _ : state)
    for (sqlite3_stmt* st : statements) benchmark::DoNotOptimize(bench::readAll(st));
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
}
BENCHMARK(BM_BreedingHerdPlainSql)->Unit(benchmark::kMillisecond);

void BM_BreedingAnimalRoute(benchmark::State& state) {
  BreedingFarm& f = breedingFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/breeding?animal_id=" + f.animalId);
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_BreedingAnimalRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
