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

// The cow with the most breeding events, and how many the farm holds.
struct BreedingFacts {
  std::string animalId;
  long long events = 0;
};

const BreedingFacts& breedingFacts() {
  static const BreedingFacts facts = [] {
    BreedingFacts out;
    bench::demoFarm().core->database()->read([&](db::Sql& sql) {
      out.animalId = (*sql.one("SELECT animal_id, COUNT(*) AS n FROM breeding_events GROUP BY animal_id "
                               "ORDER BY n DESC, animal_id LIMIT 1"))["animal_id"];
      out.events = (*sql.one("SELECT COUNT(*) AS n FROM breeding_events"))["n"].get<long long>();
    });
    return out;
  }();
  return facts;
}


void BM_BreedingHerdRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/breeding");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
  state.counters["events"] = static_cast<double>(breedingFacts().events);
}
BENCHMARK(BM_BreedingHerdRoute)->Unit(benchmark::kMillisecond);

void BM_BreedingHerdPlainSql(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  bench::timePlainSql(state, f.plain, kBreedingSql, {f.farmId});
}
BENCHMARK(BM_BreedingHerdPlainSql)->Unit(benchmark::kMillisecond);

void BM_BreedingAnimalRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/breeding?animal_id=" + breedingFacts().animalId);
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_BreedingAnimalRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
