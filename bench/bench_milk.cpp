// Milk on the demo farm of 3,000 animals with the large farm's days of
// three milkings (about two million records), each route beside the plain SQL that touches the same rows: saving
// 1,000 rows against one transaction of 1,000 inserts, the day balance, and
// a month of records.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/util/tz.h"
#include "tools/demo/demo_farm.h"
#include "tools/demo/demo_herd.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The bench farm gets as many milk days as the large demo farm. freshDay also counts past this
// number to reach days before the first record.
const int kMilkDays = demo::largeFarm().milkDays;

// Built once by milkFarm and shared by every milk benchmark, so rows saved by one benchmark remain
// for the ones run after it.
struct MilkFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId, today;
  // The first 1,000 animals by tag, filled in by the constructor.
  std::vector<std::string> cows;  // 1,000 animals to save rows for
  // Counted once, at construction, so the records counter shows the book's size before any
  // benchmark adds rows.
  long long records = 0;
  sqlite3* plain = nullptr;

  MilkFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-milk-" + randomHex(4));
    fs::create_directories(dir);
    core = std::make_unique<Core>(CoreOptions{dir.string()});
    demo::DemoOptions o;
    o.animals = 3000;
    // No weights are generated, so setup spends its time on the milk records.
    o.weightsPerAnimal = 0;
    o.milkDays = kMilkDays;
    demo::makeDemoFarm(*core, o);
    core->database()->read([&](db::Sql& sql) {
      auto farm = *sql.one("SELECT id, timezone FROM farms LIMIT 1");
      farmId = farm["id"];
      // Today is the current time taken in the farm's timezone. A timezone that is not a string is
      // passed as an empty string.
      today = farmDate(farm["timezone"].is_string() ? farm["timezone"].get<std::string>() : "", core->clock().nowMillis());
      for (const json& a : sql.all("SELECT id FROM animals ORDER BY tag_id LIMIT 1000")) cows.push_back(a["id"]);
      records = (*sql.one("SELECT COUNT(*) AS n FROM milk_records"))["n"];
    });
    // The plain connection is opened only after the demo farm is written. The 5000 ms busy timeout
    // makes its writes wait, rather than fail, while the Core holds the lock.
    plain = bench::openPlain(dir, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(plain, 5000);
  }
  ~MilkFarm() {
    // The plain connection is closed first, then the Core, and only then is the directory removed.
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

MilkFarm& milkFarm() {
  // A function-local static is built on its first call, which happens before each benchmark's
  // loop, so the long setup is never timed.
  static MilkFarm farm;
  return farm;
}


// Each iteration writes a day of its own, before the milk book begins, so
// every row is a new record.
std::string freshDay(const MilkFarm& f, int& n, int offset) { return demo::daysBefore(f.today, kMilkDays + offset + n++); }

// The body for all 1,000 cows is built while timing is paused. Litres run 5 + (i % 70) / 10, from
// 5.0 to 11.9; for example i = 25 gives 7.5.
void BM_MilkSave1000Route(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Offset 0 with n counting up gives kMilkDays, kMilkDays + 1, and so on days before today.
    const std::string day = freshDay(f, n, 0);
    json rows = json::array();
    for (std::size_t i = 0; i < f.cows.size(); ++i)
      rows.push_back({{"animal_id", f.cows[i]}, {"date", day}, {"session", "morning"}, {"litres", 5 + (i % 70) / 10.0}});
    const auto request = api::requestFromUrl("PUT", "/api/milk/records", json{{"rows", rows}}.dump());
    state.ResumeTiming();
    const auto answer = f.core->handle(request);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
  }
  // Reports the size of the book at setup, not the rows added by this benchmark.
  state.counters["records"] = static_cast<double>(f.records);
}
BENCHMARK(BM_MilkSave1000Route)->Unit(benchmark::kMillisecond);

// The statement is prepared once, outside the loop. Its rows use 'evening' and a random 16-hex id.
void BM_MilkSave1000PlainSql(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.plain,
                     "INSERT INTO milk_records (id, farm_id, animal_id, date, session, volume_liters, created_by, "
                     "created_at) VALUES (?, ?, ?, ?, 'evening', ?, 'bench', '2025-01-01T00:00:00.000Z')",
                     -1, &st, nullptr);
  int n = 0;
  for (auto _ : state) {
    // Offset 2000 puts these days well before the ones the route writes, so the two benchmarks do
    // not write the same days unless the route runs 2,000 iterations.
    const std::string day = freshDay(f, n, 2000);
    // One transaction per iteration holds all 1,000 inserts, matching one save through the route.
    sqlite3_exec(f.plain, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < f.cows.size(); ++i) {
      const std::string id = randomHex(16);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      // STATIC is enough for farmId and the cow ids because those strings outlive each step. The
      // id is a loop local, so it needs TRANSIENT.
      sqlite3_bind_text(st, 2, f.farmId.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, f.cows[i].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 4, day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 5, 5 + (i % 70) / 10.0);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(f.plain, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_MilkSave1000PlainSql)->Unit(benchmark::kMillisecond);

void BM_MilkBalanceRoute(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  // Three days before today falls inside the milk book, so the day has records to add up.
  const auto request = api::requestFromUrl("GET", "/api/milk/balance?day=" + demo::daysBefore(f.today, 3));
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_MilkBalanceRoute)->Unit(benchmark::kMicrosecond);

// The same sums in plain SQL: the day's litres, the litres sold in the
// books and the day's use.
void BM_MilkBalancePlainSql(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  const std::string day = demo::daysBefore(f.today, 3);
  sqlite3_stmt* st = nullptr;
  // The three scalar subqueries return one row of three columns. A subquery that matches nothing
  // yields NULL in its column.
  sqlite3_prepare_v2(f.plain,
                     "SELECT (SELECT SUM(volume_liters) FROM milk_records WHERE farm_id = ?1 AND date = ?2), "
                     "(SELECT SUM(l.quantity) FROM fin_entries e JOIN fin_lines l ON l.entry_id = e.id JOIN "
                     "fin_accounts a ON a.id = l.account_id WHERE e.farm_id = ?1 AND e.entry_date = ?2 AND a.code = "
                     "'4000'), (SELECT calves_l + home_l + discarded_l FROM milk_day_use WHERE farm_id = ?1 AND day = ?2)",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, day.c_str(), -1, SQLITE_TRANSIENT);
  // The statement is prepared and bound once, and each iteration only reads its result.
  for (auto _ : state) benchmark::DoNotOptimize(bench::readAll(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_MilkBalancePlainSql)->Unit(benchmark::kMicrosecond);

void BM_MilkMonthRoute(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  const auto request = api::requestFromUrl(
      "GET", "/api/milk/records?since=" + demo::daysBefore(f.today, 30) + "&until=" + f.today);
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}
BENCHMARK(BM_MilkMonthRoute)->Unit(benchmark::kMillisecond);

void BM_MilkMonthPlainSql(benchmark::State& state) {
  MilkFarm& f = milkFarm();
  const std::string since = demo::daysBefore(f.today, 30);
  sqlite3_stmt* st = nullptr;
  // At most 5000 rows are read, newest day first.
  sqlite3_prepare_v2(f.plain,
                     "SELECT id, animal_id, date, session, volume_liters, fat_pct, protein_pct, scc FROM milk_records "
                     "WHERE farm_id = ? AND date >= ? AND date <= ? ORDER BY date DESC LIMIT 5000",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, since.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, f.today.c_str(), -1, SQLITE_TRANSIENT);
  for (auto _ : state) benchmark::DoNotOptimize(bench::readAll(st));
  sqlite3_finalize(st);
}
BENCHMARK(BM_MilkMonthPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
