// Benchmarks over a temporary farm: router dispatch, opening the database,
// and the herd routes on a large farm (bench_herd.cpp).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/ratio_table.h"
#include "core/api/http.h"
#include "core/app/core.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

fs::path freshDir(const char* name) {
  fs::path dir = fs::temp_directory_path() / (std::string("velmora-bench-") + name + "-" + randomHex(4));
  fs::create_directories(dir);
  return dir;
}

void BM_GetFarm(benchmark::State& state) {
  fs::path dir = freshDir("farm");
  {
    Core core(CoreOptions{dir.string()});
    core.handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Bench Farm","country":"PK"})"));
    auto request = api::requestFromUrl("GET", "/api/farm");
    for (auto _ : state) benchmark::DoNotOptimize(core.handle(request));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_GetFarm);

void BM_OpenDatabase(benchmark::State& state) {
  fs::path dir = freshDir("open");
  { db::Database first((dir / "velmora.db").string()); }
  for (auto _ : state) {
    db::Database again((dir / "velmora.db").string());
    benchmark::DoNotOptimize(again.clientId());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

}  // namespace

// The usual console report, then the table of every read beside its plain SQL.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  velmora::bench::RatioTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
