// The health task list for each horizon on the large demo farm (3,000
// animals, five years of treatments, vaccinations and breeding events),
// beside the plain SQL that reads its snapshot.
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

// The snapshot's reads; ?1 is the farm, ?2 the first day a day count can
// still hold a withdrawal, ?3 yesterday.
const std::vector<const char*> kSnapshotSql = {
    "SELECT name, timezone, country_code FROM farms WHERE id = ?1",
    "SELECT key, value_json FROM health_settings WHERE farm_id = ?1 AND key LIKE 'benchmarks\\_%' ESCAPE '\\' "
    "ORDER BY key",
    "SELECT id, tag_id, sex, dob, life_stage, parity, status, breed, exit_on FROM animals WHERE farm_id = ?1 "
    "ORDER BY tag_id, id",
    "SELECT id, animal_id, event_type, date, outcome, notes FROM breeding_events WHERE farm_id = ?1 "
    "ORDER BY date, id DESC",
    "SELECT id, animal_id, event_type, date, notes, cost FROM health_events WHERE farm_id = ?1 "
    "ORDER BY date DESC, id DESC LIMIT 500",
    "SELECT id, animal_id, template_id, dose_number, date_given, next_due_date, lot_number, status, notes FROM "
    "vaccinations WHERE farm_id = ?1 ORDER BY date_given DESC, id DESC LIMIT 500",
    "SELECT id, template_id, lot_number, expiry_date, quantity_on_hand FROM vaccine_lots WHERE farm_id = ?1 "
    "ORDER BY created_at DESC, id DESC",
    "SELECT id, name, target_disease, dose_interval_days, is_core, primary_interval_days, min_age_days FROM "
    "vaccine_protocol_templates ORDER BY name, id",
    "SELECT s.id, s.step_type, s.scheduled_date, i.animal_id, t.name AS template_name FROM sync_protocol_steps s "
    "JOIN sync_protocol_instances i ON i.id = s.instance_id LEFT JOIN sync_protocol_templates t ON "
    "t.id = i.template_id WHERE i.farm_id = ?1 AND s.completed_date IS NULL "
    "ORDER BY s.scheduled_date DESC, s.id DESC LIMIT 1000",
    "SELECT id, animal_id, date, notes, withdrawal_end_date FROM health_events WHERE farm_id = ?1 "
    "AND (date >= ?2 OR withdrawal_end_date >= ?3) AND (withdrawal_end_date IS NOT NULL "
    "OR lower(notes) LIKE '%milk_withdrawal_days%' OR lower(notes) LIKE '%meat_withdrawal_days%' "
    "OR lower(notes) LIKE '%milk_discard_days%' OR lower(notes) LIKE '%meat_withhold_days%' "
    "OR lower(notes) LIKE '%drug%' OR lower(notes) LIKE '%product%') ORDER BY date DESC, id DESC",
    "SELECT name, milk_withdrawal_days, meat_withdrawal_days FROM health_products WHERE farm_id = ?1 "
    "ORDER BY name, id",
};

// The dates the withdrawal statement of the snapshot is bound to.
struct SnapshotDates {
  // Both are dates as SQLite's date() writes them, YYYY-MM-DD, taken from SQLite's own clock
  // rather than the process's.
  std::string since, yesterday;
};

// Computed on the first call and cached in a static. That first call also builds the large demo
// farm through demoFarm if no benchmark has yet.
const SnapshotDates& snapshotDates() {
  static const SnapshotDates dates = [] {
    SnapshotDates out;
    bench::demoFarm().core->database()->read([&](db::Sql& sql) {
      // date('now') is UTC, so these two dates can differ from a farm-local calendar near
      // midnight.
      auto d = sql.one("SELECT date('now', '-3652 days') AS since, date('now', '-1 day') AS yesterday");
      out.since = (*d)["since"];
      out.yesterday = (*d)["yesterday"];
    });
    return out;
  }();
  return dates;
}

// The request is built once, outside the loop. Each iteration runs the whole handle path, and any
// status other than 200 aborts the run with the answer's body as the message.
void BM_TasksRoute(benchmark::State& state, const char* horizon) {
  bench::BenchFarm& f = bench::demoFarm();
  // The horizon is appended to the query string as given; the three registrations below pass plain
  // words that need no escaping.
  const auto request = api::requestFromUrl("GET", std::string("/api/health/tasks?horizon=") + horizon);
  std::size_t size = 0;
  for (auto _ : state) {
    auto answer = f.core->handle(request);
    if (answer.status != 200) throw std::runtime_error(answer.body);
    size = answer.body.size();
    benchmark::DoNotOptimize(answer);
  }
  // Only the last iteration's body size is reported, which assumes the answer's size does not
  // change between iterations.
  state.counters["bytes"] = static_cast<double>(size);
}
// Registered names become BM_TasksRoute/today, /week and /month; the ratio table pairs the month
// one with BM_TasksSnapshotPlainSql.
BENCHMARK_CAPTURE(BM_TasksRoute, today, "today")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TasksRoute, week, "week")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TasksRoute, month, "month")->Unit(benchmark::kMillisecond);

// Every statement gets the farm as ?1; the withdrawal statement also its
// two dates.
void BM_TasksSnapshotPlainSql(benchmark::State& state) {
  bench::BenchFarm& f = bench::demoFarm();
  // snapshotDates() runs before timePlainSql enters the timed loop, so its one-time query is not
  // measured. Statements with only ?1 take just the farm id, because timePlainSql stops binding at
  // each statement's parameter count.
  bench::timePlainSql(state, f.plain, kSnapshotSql, {f.farmId, snapshotDates().since, snapshotDates().yesterday});
}
BENCHMARK(BM_TasksSnapshotPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
