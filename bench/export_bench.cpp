// The farm-data download of the large farm (bench/large_farm.h: the demo's
// 3,000 animals and every table filled), beside the plain way to the same
// files: `sqlite3 -csv` of every table the download writes, then `zip`.
// Peak memory of the download is how far this process's high-water mark
// rose during the run (reset before each); of the plain way, the largest
// child process's max RSS.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/large_farm.h"
#include "core/api/http.h"
#include "core/app/core.h"
#include "core/db/schema.h"
#include "core/export/download_tables.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Built on first use and shared by both benchmarks: one large farm under a temp root, plus a Core
// opened over it.
struct Fixture {
  // The process id in the name keeps two concurrent runs from sharing or deleting each other's
  // directory.
  fs::path root = fs::temp_directory_path() / ("velmora-bench-export-" + std::to_string(getpid()));
  fs::path farmDir = root / "farm";
  fs::path docs = root / "docs";
  bench::LargeFarm farm;
  std::unique_ptr<Core> core;

  Fixture() {
    fs::create_directories(docs);
    farm = bench::makeLargeFarm(farmDir.string());
    // Set before Core is made, so the documents directory Core sees lies inside the temp root and
    // is removed with it.
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    core = std::make_unique<Core>(CoreOptions{farmDir.string()});
  }
  // Core is released before the tree is removed, so its database is closed first; as a static,
  // this runs at program exit.
  ~Fixture() {
    core.reset();
    fs::remove_all(root);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// "VmRSS" or "VmHWM" of this process, in MiB.
double statusMiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}

// On Linux, writing 5 to clear_refs resets VmHWM to the current RSS, so each iteration's peak is
// measured from its own start.
void resetHighWater() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_FarmDataDownloadLargeFarm(benchmark::State& state) {
  Fixture& f = fixture();
  double growth = 0, zipMiB = 0, rows = 0;
  for (auto _ : state) {
    resetHighWater();
    // Read after the reset, so the growth in each iteration is VmHWM minus this starting RSS.
    const double before = statusMiB("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const api::Response r = f.core->handle(api::requestFromUrl("POST", "/api/farm/export"));
    const auto end = std::chrono::steady_clock::now();
    if (r.status != 200) throw std::runtime_error("the download failed: " + r.body.substr(0, 300));
    // Manual time covers only the handle call; the reset, the /proc reads and the cleanup stay out
    // of it.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // The largest growth over the three iterations is kept. The zip size and row count come from
    // the last iteration.
    growth = std::max(growth, statusMiB("VmHWM") - before);
    zipMiB = static_cast<double>(r.body.size()) / (1024.0 * 1024.0);
    for (const auto& [k, v] : r.headers)
      if (k == "X-Export-Rows") rows = std::stod(v);
    // The exports folder is cleared between iterations, so each download starts from an empty
    // documents directory.
    fs::remove_all(f.docs / "Velmora exports");
  }
  state.counters["peak_growth_MiB"] = growth;
  state.counters["zip_MiB"] = zipMiB;
  state.counters["rows"] = rows;
}
BENCHMARK(BM_FarmDataDownloadLargeFarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainSqliteCsvAndZipLargeFarm(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path out = f.root / "plain";
  std::string script = "set -e; cd '" + out.string() + "'; ";
  const std::string db = (f.farmDir / "velmora.db").string();
  // Only tables the download places as sections are dumped, so both ways write the same set of
  // tables.
  for (const auto& place : exporting::placeTables(db::farmTables())) {
    if (place.fate != exporting::TableFate::Section) continue;
    script += "sqlite3 -csv -header -readonly '" + db + "' \"SELECT * FROM " + place.table + " WHERE farm_id = '" +
              f.farm.farmId + "'\" > " + place.table + ".csv; ";
  }
  // The zip runs inside the output directory, so it archives the CSV files just written.
  script += "zip -q -r farm.zip .";
  for (auto _ : state) {
    fs::create_directories(out);
    const fs::path run = f.root / "plain.sh";
    std::ofstream(run) << script;
    const auto start = std::chrono::steady_clock::now();
    // The timed span includes starting the shell, one sqlite3 process per table, and zip.
    if (std::system(("sh '" + run.string() + "'").c_str()) != 0) throw std::runtime_error("the plain export failed");
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Removing the output also removes farm.zip, so the next zip does not pick up the previous
    // archive.
    fs::remove_all(out);
  }
  rusage usage{};
  // RUSAGE_CHILDREN reports the largest max RSS among waited-for child processes, over all
  // iterations, in kB on Linux; dividing by 1024 gives MiB.
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_PlainSqliteCsvAndZipLargeFarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
