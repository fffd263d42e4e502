// The finance reads over a farm with a large ledger: the summary and each
// statement, as the page asks for them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/api/http.h"
#include "core/app/core.h"
#include "core/util/json.h"
#include "core/util/tz.h"
#include "tools/demo/demo_ledger.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

constexpr int kEntries = 100000;

// One farm for every finance benchmark, made on first use and removed at exit.
struct LedgerFarm {
  fs::path dir;
  std::unique_ptr<Core> core;
  std::string today;
  LedgerFarm() {
    dir = fs::temp_directory_path() / ("velmora-bench-ledger-" + randomHex(4));
    fs::create_directories(dir);
    core = std::make_unique<Core>(CoreOptions{dir.string()});
    auto made = core->handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench Farm","country":"PK"})"));
    const json farm = json::parse(made.body);
    today = farmDate(farm.value("timezone", ""), core->clock().nowMillis());
    demo::makeDemoLedger(*core->database(), core->clock(), core->ids(),
                         demo::LedgerPlan{farm["farmId"], today, kEntries, 1});
  }
  ~LedgerFarm() {
    core.reset();
    fs::remove_all(dir);
  }
};

LedgerFarm& farm() {
  static LedgerFarm f;
  return f;
}

void run(benchmark::State& state, const std::string& url) {
  Core& core = *farm().core;
  auto request = api::requestFromUrl("GET", url);
  for (auto _ : state) {
    auto answer = core.handle(request);
    if (answer.status != 200) state.SkipWithError(answer.body.c_str());
    benchmark::DoNotOptimize(answer);
  }
}

// A year's period ending today, as the Statements screen asks for it.
std::string period() {
  const std::string& t = farm().today;
  return "&from=" + std::to_string(std::stoi(t.substr(0, 4)) - 1) + t.substr(4) + "&to=" + t;
}

void BM_FinanceSummary(benchmark::State& s) { run(s, "/api/finance/summary"); }
void BM_ReportCashBook(benchmark::State& s) { run(s, "/api/finance/reports?report=cash_book" + period()); }
void BM_ReportLedger(benchmark::State& s) { run(s, "/api/finance/reports?report=ledger&account=4000" + period()); }
void BM_ReportTrialBalance(benchmark::State& s) { run(s, "/api/finance/reports?report=trial_balance" + period()); }
void BM_ReportProfitLoss(benchmark::State& s) { run(s, "/api/finance/reports?report=profit_loss" + period()); }
void BM_ReportBalanceSheet(benchmark::State& s) { run(s, "/api/finance/reports?report=balance_sheet" + period()); }
void BM_ReportAgeing(benchmark::State& s) { run(s, "/api/finance/reports?report=ageing" + period()); }
void BM_ReportHerdValue(benchmark::State& s) { run(s, "/api/finance/reports?report=herd_value" + period()); }
void BM_ReportAccounts(benchmark::State& s) { run(s, "/api/finance/reports?report=accounts"); }

}  // namespace

BENCHMARK(BM_FinanceSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCashBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLedger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportTrialBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProfitLoss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBalanceSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAgeing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportHerdValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAccounts)->Unit(benchmark::kMillisecond);
