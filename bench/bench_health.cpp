// The health data read and one animal's timeline on the large demo farm
// (3,000 animals with five years of treatments and vaccinations), each
// beside the plain SQL that reads the same rows.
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

// The rows of GET /api/health/data, one statement per list; ?1 is the farm.
const std::vector<const char*> kDataSql = {
    "SELECT id, tag_id, sex, dob, life_stage, parity, status FROM animals WHERE farm_id = ?1 ORDER BY tag_id, id",
    "SELECT * FROM breeding_events WHERE farm_id = ?1 ORDER BY date DESC, id DESC LIMIT 500",
    "SELECT * FROM health_events WHERE farm_id = ?1 ORDER BY date DESC, id DESC LIMIT 500",
    "SELECT id, animal_id, template_id, dose_number, date_given, next_due_date, lot_number, lot_id, route, status, "
    "administered_by, notes FROM vaccinations WHERE farm_id = ?1 ORDER BY date_given DESC, id DESC LIMIT 500",
    "SELECT id, template_id, lot_number, manufacturer, expiry_date, quantity_on_hand, standard_dose, cost FROM "
    "vaccine_lots WHERE farm_id = ?1 ORDER BY lot_number, id",
    "SELECT * FROM vaccine_protocol_templates ORDER BY name, id",
    "SELECT * FROM health_products WHERE farm_id = ?1 ORDER BY name, id",
    "SELECT key, value_json FROM health_settings WHERE farm_id = ?1",
    "SELECT * FROM vaccination_campaigns WHERE farm_id = ?1 ORDER BY planned_date DESC, created_at DESC, id DESC",
    "SELECT id, name FROM sync_protocol_templates ORDER BY name, id",
    "SELECT id, animal_id, template_id, start_date, status, created_at FROM sync_protocol_instances WHERE farm_id = ?1 "
    "ORDER BY start_date DESC, id DESC LIMIT 200",
    "SELECT s.* FROM sync_protocol_steps s JOIN sync_protocol_instances i ON i.id = s.instance_id WHERE i.farm_id = ?1 "
    "ORDER BY s.instance_id, s.step_order LIMIT 1000",
};

// The rows of GET /api/health/timeline; ?1 the farm, ?2 the tag.
const std::vector<const char*> kTimelineSql = {
    "SELECT id FROM animals WHERE farm_id = ?1 AND tag_id = ?2 ORDER BY created_at, id LIMIT 1",
    "SELECT h.id, h.date, h.event_type, h.notes FROM health_events h WHERE h.farm_id = ?1 AND h.animal_id = "
    "(SELECT id FROM animals WHERE farm_id = ?1 AND tag_id = ?2) ORDER BY h.date DESC, h.id DESC LIMIT 50",
    "SELECT b.id, b.date, b.event_type, b.outcome, b.notes FROM breeding_events b WHERE b.farm_id = ?1 AND "
    "b.animal_id = (SELECT id FROM animals WHERE farm_id = ?1 AND tag_id = ?2) ORDER BY b.date DESC, b.id DESC LIMIT 50",
    "SELECT v.id, v.date_given, v.template_id, v.next_due_date, v.lot_number, v.notes FROM vaccinations v WHERE "
    "+v.farm_id = ?1 AND v.animal_id = (SELECT id FROM animals WHERE farm_id = ?1 AND tag_id = ?2) ORDER BY "
    "v.date_given DESC, v.id DESC LIMIT 50",
    "SELECT id, name, target_disease FROM vaccine_protocol_templates ORDER BY name, id",
};

// The tag of the animal with the most treatments: the longest timeline.
const std::string& longestTimelineTag() {
  // The lambda runs only on the first call, so the grouping query over every health event stays
  // outside the timed loops; both timeline benchmarks call this before their loops and then get
  // the cached tag.
  static const std::string tag = [] {
    std::string out;
    bench::demoFarm().core->database()->read([&](db::Sql& sql) {
      // Only animals with at least one health event are counted, and ties on the count fall to the
      // smaller tag_id, so every run picks the same animal. The demo farm must hold at least one
      // health event for sql.one to yield a row.
      out = (*sql.one("SELECT a.tag_id FROM animals a JOIN health_events h ON h.animal_id = a.id "
                      "GROUP BY a.id ORDER BY COUNT(*) DESC, a.tag_id LIMIT 1"))["tag_id"];
    });
    return out;
  }();
  return tag;
}


// The request is built once, before the loop, so each iteration times only Core::handle on it,
// with everything that call does to produce the answer.
void BM_HealthDataRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/data");
  // DoNotOptimize keeps each response in use, so building the answer cannot be dropped as dead
  // code.
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_HealthDataRoute)->Unit(benchmark::kMillisecond);

void BM_HealthDataPlainSql(benchmark::State& state) {
  // The twelve statements of kDataSql are given one value, the farm id, for ?1. The two template
  // lists have no parameter.
  bench::timePlainSql(state, bench::demoFarm().plain, kDataSql, {bench::demoFarm().farmId});
}
BENCHMARK(BM_HealthDataPlainSql)->Unit(benchmark::kMillisecond);

void BM_HealthTimelineRoute(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  // The tag of the animal with the most treatments goes into the query string, so the route reads
  // the fullest timeline its LIMIT 50 lists allow.
  const auto request = api::requestFromUrl("GET", "/api/health/timeline?tag=" + longestTimelineTag());
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
// The timeline is timed in microseconds and the data read in milliseconds, so the route and its
// plain SQL can be compared directly in each pair.
BENCHMARK(BM_HealthTimelineRoute)->Unit(benchmark::kMicrosecond);

void BM_HealthTimelinePlainSql(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  // Two values, in order: the farm for ?1 and the same tag the route uses for ?2. The last
  // statement binds neither.
  bench::timePlainSql(state, f.plain, kTimelineSql, {f.farmId, longestTimelineTag()});
}
BENCHMARK(BM_HealthTimelinePlainSql)->Unit(benchmark::kMicrosecond);

// Only the route is timed here; there is no plain SQL counterpart in this file.
void BM_WithdrawalWarnings(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  const auto request = api::requestFromUrl("GET", "/api/health/withdrawal");
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_WithdrawalWarnings)->Unit(benchmark::kMillisecond);

}  // namespace
