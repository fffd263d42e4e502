// The crop reports over ten years of records on 30 fields (two crops a
// year on each, with their costs, cuts and sales), each beside the plain
// SQL that reads the rows the report is made from. The records are written
// straight into the crop tables in one transaction, so setting up stays
// quick; the reports read only those tables and the books' one balance.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/util/ids.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// 30 fields, 10 years and 2 crops a year give 600 sowings; with 8 costs, 3 cuts and 1 sale each,
// fill writes 7,830 rows counting the fields.
constexpr int kFields = 30;
constexpr int kFirstYear = 2016;
constexpr int kYears = 10;

// Pads n to twelve digits, so 7 gives an id ending -000000000007; all ids share one shape and sort
// in the order they were made.
std::string idOf(long long n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-a000-%012lld", n);
  return buf;
}

// One counter n runs across every table, so no two rows written here share an id, and each
// sowing's children point at the sowing id made just before them.
void fill(db::Sql& sql, const std::string& farmId) {
  long long n = 0;
  // Eight categories at 5,000 each put 40,000 of cost on every sowing, the same total the first
  // cut releases below.
  const char* categories[] = {"land_prep", "seed", "fertiliser", "water", "spray", "labour", "harvesting", "transport"};
  for (int f = 0; f < kFields; ++f) {
    const std::string field = idOf(++n);
    // f % 3 == 0 makes fields 1, 4, 7 … 28 leased, 10 of the 30.
    sql.run("INSERT INTO crop_fields (id, farm_id, name, acres, tenure, rent_per_acre_year, water, is_active, created_at) "
            "VALUES (?, ?, ?, 5, ?, 40000, 'canal', 1, '2016-01-01T00:00:00.000Z')",
            {field, farmId, "Field " + std::to_string(f + 1), f % 3 == 0 ? "leased" : "owned"});
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
      // An April sorghum and an October berseem each year; the Rabi label spans two years, so y =
      // 2016 gives "Rabi 2016-17".
      for (const auto& [crop, month, season] : {std::tuple{"sorghum", "04", "Kharif " + std::to_string(y)},
                                                 std::tuple{"berseem", "10", "Rabi " + std::to_string(y) + "-" +
                                                                                  std::to_string((y + 1) % 100)}}) {
        // Sown on the 5th and cut on the 25th of the same month, with planned dates equal to
        // actual ones; every sowing is finished, so the costing query's status filter drops none.
        const std::string sowing = idOf(++n);
        const std::string sown = std::to_string(y) + "-" + month + "-05";
        const std::string cut = std::to_string(y) + "-" + month + "-25";
        sql.run("INSERT INTO crop_sowings (id, farm_id, field_id, crop, acres, season_label, planned_sow_on, sown_on, "
                "planned_harvest_on, ended_on, expected_t_per_acre, status, created_at) VALUES (?, ?, ?, ?, 4, ?, ?, ?, ?, "
                "?, 20, 'finished', '2016-01-01T00:00:00.000Z')",
                {sowing, farmId, field, crop, season, sown, sown, cut, cut});
        // seq keeps climbing from the costs into the cuts, so in a sowing the costs take 1 to 8
        // and the cuts 9 to 11.
        int seq = 0;
        for (const char* category : categories)
          sql.run("INSERT INTO crop_costs (id, farm_id, sowing_id, seq, cost_date, category, item, quantity, unit, rate, "
                  "amount, paid, direct_expense, created_at) VALUES (?, ?, ?, ?, ?, ?, 'Item', 2, 'bag', 2500, 5000, "
                  "'cash', 0, '2016-01-01T00:00:00.000Z')",
                  {idOf(++n), farmId, sowing, ++seq, sown, category});
        // Only the third cut is final; only the first releases anything, 5,000 per category with
        // released_total 40,000.
        for (int c = 0; c < 3; ++c)
          sql.run("INSERT INTO crop_cuts (id, farm_id, sowing_id, seq, kind, cut_on, kg, final, released, released_total, "
                  "created_at) VALUES (?, ?, ?, ?, 'cut', ?, 20000, ?, ?, ?, '2016-01-01T00:00:00.000Z')",
                  {idOf(++n), farmId, sowing, ++seq, cut, c == 2,
                   c == 0 ? R"({"land_prep":5000,"seed":5000,"fertiliser":5000,"water":5000,"spray":5000,"labour":5000,"harvesting":5000,"transport":5000})"
                          : "{}",
                   c == 0 ? 40000.0 : 0.0});
        sql.run("INSERT INTO crop_sales (id, farm_id, sowing_id, sold_on, what, kg, amount, paid, created_at) "
                "VALUES (?, ?, ?, ?, 'fodder', 5000, 12000, 'cash', '2016-01-01T00:00:00.000Z')",
                {idOf(++n), farmId, sowing, cut});
      }
    }
  }
}

// The bench farm's data directory, the Core that owns it, the farm's id and a second raw
// connection the plain-SQL benchmarks read through.
struct CropFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string farmId;
  sqlite3* plain = nullptr;

  CropFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-crops-" + randomHex(4));
    fs::create_directories(dir);
    CoreOptions o;
    o.dataDir = dir.string();
    core = std::make_unique<Core>(o);
    // The farm is made through the API, and the id in its answer is the one every fill row and
    // query is bound to.
    auto made = core->handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench","country":"PK"})"));
    if (made.status != 200) throw std::runtime_error("cannot make the bench farm");
    farmId = json::parse(made.body)["farmId"].get<std::string>();
    // plain opens only after the write returns, so its reads find every filled row.
    core->database()->write([&](db::Sql& sql) { fill(sql, farmId); });
    plain = bench::openPlain(dir);
  }
  // The raw connection closes before Core goes; the error_code keeps a failed removal from
  // throwing out of the destructor.
  ~CropFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built when the first benchmark here calls it, shared by all of them, torn down at exit.
CropFarm& cropFarm() {
  static CropFarm farm;
  return farm;
}


// ?1 is the farm, ?2 and ?3 the period.
void plainRows(benchmark::State& state, const std::vector<const char*>& sqls) {
  // Statements are prepared and bound once, before timing, so an iteration costs only stepping
  // through every row of each.
  CropFarm& f = cropFarm();
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : sqls) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.plain, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    sqlite3_bind_text(st, 1, f.farmId.c_str(), -1, SQLITE_TRANSIENT);
    // Only statements with a third parameter take the period; the costing queries use ?1 alone.
    // The literal dates can stay SQLITE_STATIC.
    if (sqlite3_bind_parameter_count(st) >= 3) {
      sqlite3_bind_text(st, 2, "2024-07-01", -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, "2025-06-30", -1, SQLITE_STATIC);
    }
    statements.push_back(st);
  }
  for (auto _ : state)
    for (sqlite3_stmt* st : statements) benchmark::DoNotOptimize(bench::readAll(st));
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
}

void route(benchmark::State& state, const std::string& url) {
  CropFarm& f = cropFarm();
  const auto request = api::requestFromUrl("GET", url);
  // One call before timing, so a non-200 answer stops the run instead of timing an error.
  if (f.core->handle(request).status != 200) throw std::runtime_error("the report refused: " + url);
  for (auto _ : state) benchmark::DoNotOptimize(f.core->handle(request));
}

// today is fixed so the costing answer does not move with the day of the run.
void BM_CropCostingRoute(benchmark::State& state) { route(state, "/api/crops/reports?report=costing&today=2025-12-13"); }
BENCHMARK(BM_CropCostingRoute)->Unit(benchmark::kMillisecond);

void BM_CropCostingPlainSql(benchmark::State& state) {
  plainRows(state, {
                       "SELECT sowing_id, category, amount FROM crop_costs WHERE farm_id = ?1",
                       "SELECT sowing_id, amount FROM crop_sales WHERE farm_id = ?1",
                       "SELECT sowing_id, kg FROM crop_cuts WHERE farm_id = ?1 AND kind = 'cut'",
                       "SELECT s.id, s.crop, s.season_label, s.status, s.acres, s.sown_on, s.planned_sow_on, s.ended_on, "
                       "f.name, f.tenure, f.rent_per_acre_year FROM crop_sowings s LEFT JOIN crop_fields f ON f.id = "
                       "s.field_id WHERE s.farm_id = ?1 AND s.status <> 'planned'",
                   });
}
BENCHMARK(BM_CropCostingPlainSql)->Unit(benchmark::kMillisecond);

void BM_CropAccountsRoute(benchmark::State& state) {
  route(state, "/api/crops/reports?report=accounts&from=2024-07-01&to=2025-06-30");
}
BENCHMARK(BM_CropAccountsRoute)->Unit(benchmark::kMillisecond);

void BM_CropAccountsPlainSql(benchmark::State& state) {
  // With ?2 = 2024-07-01 and ?3 = 2025-06-30 the second query reads 2023-07-02 to 2024-06-30, as
  // 365 days back crosses the leap day. The last two use ?2 only in ?2 <> '', true for a non-empty
  // date, so they read everything up to ?3.
  plainRows(state, {
                       "SELECT category, direct_expense, amount, party_id FROM crop_costs WHERE farm_id = ?1 AND cost_date "
                       "BETWEEN ?2 AND ?3",
                       "SELECT category, amount FROM crop_costs WHERE farm_id = ?1 AND cost_date BETWEEN date(?2, "
                       "'-365 days') AND date(?3, '-365 days')",
                       "SELECT kind, kg, released FROM crop_cuts WHERE farm_id = ?1 AND cut_on BETWEEN ?2 AND ?3",
                       "SELECT what, amount FROM crop_sales WHERE farm_id = ?1 AND sold_on BETWEEN ?2 AND ?3",
                       "SELECT id, acres, sown_on, planned_sow_on, status FROM crop_sowings WHERE farm_id = ?1",
                       "SELECT sowing_id, amount, cost_date FROM crop_costs WHERE farm_id = ?1 AND direct_expense = 0 AND "
                       "cost_date <= ?3 AND ?2 <> ''",
                       "SELECT sowing_id, released_total, cut_on FROM crop_cuts WHERE farm_id = ?1 AND cut_on <= ?3 AND ?2 "
                       "<> ''",
                   });
}
BENCHMARK(BM_CropAccountsPlainSql)->Unit(benchmark::kMillisecond);

}  // namespace
