// Backup and restore of a large farm, each run as its own `velmora backup`
// or `velmora restore` process so that its peak memory (the kernel's max
// RSS of that child) is the backup's alone. Wall time is the manual time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "bench/large_farm.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  double seconds = 0;
  double peakMiB = 0;
};

// Runs the program with `args`, its Documents folder set to `docs`.
Run runVelmora(const std::vector<std::string>& args, const fs::path& docs) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    std::vector<char*> argv;
    std::string bin = VELMORA_BIN;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("velmora " + args.front() + " failed");
  const auto end = std::chrono::steady_clock::now();
  return Run{std::chrono::duration<double>(end - start).count(), usage.ru_maxrss / 1024.0};
}

// One large farm and one backup of it, made once for both benchmarks.
struct Fixture {
  fs::path root = fs::temp_directory_path() / ("velmora-bench-backup-" + std::to_string(getpid()));
  fs::path farmDir = root / "farm";
  fs::path docs = root / "docs";
  velmora::bench::LargeFarm farm;
  fs::path backup;

  Fixture() {
    fs::create_directories(docs);
    farm = velmora::bench::makeLargeFarm(farmDir.string());
    runVelmora({"backup", "--data", farmDir.string()}, docs);
    for (const auto& e : fs::directory_iterator(docs / "Velmora backups")) backup = e.path();
  }
  ~Fixture() { fs::remove_all(root); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void report(benchmark::State& state, double peak, double records) {
  state.counters["peak_rss_MiB"] = peak;
  state.counters["records"] = records;
  state.counters["file_MiB"] = static_cast<double>(fs::file_size(fixture().backup)) / (1024.0 * 1024.0);
}

void BM_BackupLargeFarm(benchmark::State& state) {
  Fixture& f = fixture();
  double peak = 0;
  for (auto _ : state) {
    const fs::path docs = f.root / "docs-run";
    fs::create_directories(docs);
    const Run run = runVelmora({"backup", "--data", f.farmDir.string()}, docs);
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMiB);
    fs::remove_all(docs);
  }
  report(state, peak, static_cast<double>(f.farm.records));
}
BENCHMARK(BM_BackupLargeFarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreLargeFarm(benchmark::State& state) {
  Fixture& f = fixture();
  double peak = 0;
  for (auto _ : state) {
    const fs::path into = f.root / "restored";
    const Run run = runVelmora({"restore", f.backup.string(), "--data", into.string()}, f.docs);
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMiB);
    fs::remove_all(into);
  }
  report(state, peak, static_cast<double>(f.farm.records));
}
BENCHMARK(BM_RestoreLargeFarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
