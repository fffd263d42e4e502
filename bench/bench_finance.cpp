// The finance reads on the large farm (`velmora demo --large`: 3,000 animals
// and 100,000 entries), each beside the plain SQL that reads the same rows:
// the same queries run through the SQLite C API, one prepared statement
// each, every row and column read. The gap is what the route, the figures
// worked out in C++ and the JSON answer cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/bench_finance_sql.h"
#include "bench/bench_support.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/farm/farm_service.h"
#include "core/util/json.h"
#include "tools/demo/demo_farm.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// One farm for every finance benchmark, made on first use and removed at exit.
struct LedgerFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  // The farm id, the period and the account ids by code that bind fills the plain queries from.
  bench::PlainParams params;
  sqlite3* plain = nullptr;

  LedgerFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-ledger-" + randomHex(4));
    fs::create_directories(dir);
    core = std::make_unique<Core>(CoreOptions{dir.string()});
    // The large demo farm is written into the new data directory before anything reads it.
    demo::makeDemoFarm(*core, demo::largeFarm());
    core->database()->read([&](db::Sql& sql) {
      // The demo's farm id is read back from the device_owner row with id 'owner'.
      params.farmId = (*sql.one("SELECT farm_id FROM device_owner WHERE id = 'owner'"))["farm_id"].get<std::string>();
      // to is the farm's own today, so the period follows the day the benchmark runs.
      params.to = farm::FarmService(sql, core->clock(), core->ids()).today(params.farmId);
      // Maps each account code to its id for binds named "account:CODE".
      for (const auto& a : sql.all("SELECT id, code FROM fin_accounts WHERE farm_id = ?", {params.farmId}))
        params.accounts[a["code"].get<std::string>()] = a["id"].get<std::string>();
    });
    // A year's period ending today, as the Statements screen asks for it.
    params.from = std::to_string(std::stoi(params.to.substr(0, 4)) - 1) + params.to.substr(4);
    // The first of to's month: to = 2025-12-13 gives 2025-12-01, where the summary's month sums
    // start.
    params.monthFrom = params.to.substr(0, 8) + "01";
    plain = bench::openPlain(dir);
  }
  // Closes the raw connection first, then Core, then removes the directory without throwing.
  ~LedgerFarm() {
    sqlite3_close(plain);
    core.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built on the first call from any benchmark here and shared by all of them.
LedgerFarm& farm() {
  static LedgerFarm f;
  return f;
}

// A non-200 answer marks the benchmark skipped with the answer body as its message, rather than
// throwing.
void route(benchmark::State& state, const std::string& url) {
  Core& core = *farm().core;
  auto request = api::requestFromUrl("GET", url);
  for (auto _ : state) {
    auto answer = core.handle(request);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
    benchmark::DoNotOptimize(answer);
  }
}

// Puts the one period on every report URL; with to = 2025-12-13, report("ageing") asks for
// from=2024-12-13&to=2025-12-13.
std::string report(const std::string& name) {
  const auto& p = farm().params;
  return "/api/finance/reports?report=" + name + "&from=" + p.from + "&to=" + p.to;
}

// Prepares and binds each query once, then each iteration steps every statement to its end; a
// query that will not prepare skips the benchmark with SQLite's message.
void plain(benchmark::State& state, const std::vector<bench::PlainQuery>& queries) {
  LedgerFarm& f = farm();
  std::vector<sqlite3_stmt*> statements;
  for (const auto& q : queries) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.plain, q.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(f.plain));
      return;
    }
    bench::bind(st, q, f.params);
    statements.push_back(st);
  }
  for (auto _ : state)
    for (auto* st : statements) benchmark::DoNotOptimize(bench::readAll(st));
  for (auto* st : statements) sqlite3_finalize(st);
}

// Each route sits beside the plain SQL of its rows under the same name plus PlainSql.
void BM_FinanceSummary(benchmark::State& s) { route(s, "/api/finance/summary"); }
void BM_FinanceSummaryPlainSql(benchmark::State& s) { plain(s, bench::summarySql()); }
void BM_ReportCashBook(benchmark::State& s) { route(s, report("cash_book")); }
void BM_ReportCashBookPlainSql(benchmark::State& s) { plain(s, bench::cashBookSql()); }
// Route and plain SQL both read account 4000.
void BM_ReportLedger(benchmark::State& s) { route(s, report("ledger") + "&account=4000"); }
void BM_ReportLedgerPlainSql(benchmark::State& s) { plain(s, bench::ledgerSql("4000")); }
void BM_ReportTrialBalance(benchmark::State& s) { route(s, report("trial_balance")); }
void BM_ReportBalanceSheet(benchmark::State& s) { route(s, report("balance_sheet")); }
// Two ways to the same per-account nets up to to: from the day totals, and from every line joined
// to its entry.
void BM_ReportAccountNetsPlainSql(benchmark::State& s) { plain(s, bench::accountNetsSql()); }
void BM_ReportAccountNetsJoinedPlainSql(benchmark::State& s) { plain(s, bench::accountNetsJoinedSql()); }
void BM_ReportProfitLoss(benchmark::State& s) { route(s, report("profit_loss")); }
void BM_ReportProfitLossPlainSql(benchmark::State& s) { plain(s, bench::profitLossSql()); }
void BM_ReportAgeing(benchmark::State& s) { route(s, report("ageing")); }
void BM_ReportAgeingPlainSql(benchmark::State& s) { plain(s, bench::ageingSql()); }
void BM_ReportHerdValue(benchmark::State& s) { route(s, report("herd_value")); }
void BM_ReportHerdValuePlainSql(benchmark::State& s) { plain(s, bench::herdValueSql()); }
// The accounts report is asked for with no period.
void BM_ReportAccounts(benchmark::State& s) { route(s, "/api/finance/reports?report=accounts"); }

}  // namespace

// Every finance benchmark reports in milliseconds.
BENCHMARK(BM_FinanceSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinanceSummaryPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCashBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCashBookPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLedger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLedgerPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTrialBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBalanceSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAccountNetsPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAccountNetsJoinedPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProfitLoss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProfitLossPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAgeing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAgeingPlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportHerdValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportHerdValuePlainSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAccounts)->Unit(benchmark::kMillisecond);
