/*
 * Extends Google Benchmark's console reporter. As runs are reported, it records each successful
 * iteration run's CPU time in nanoseconds and keeps the order names were first seen. At Finalize
 * it prints a markdown table that pairs each PlainSql run with its route. routeFor picks the
 * route: an explicit pair from kNamedPairs, otherwise the name up to "PlainSql" with "Route"
 * added, otherwise that stem alone. A row is printed only when both runs were recorded.
 */
#include "bench/ratio_table.h"

#include <algorithm>
#include <cstdio>

namespace velmora::bench {

namespace {

constexpr const char* kPlain = "PlainSql";

// Plain-SQL benchmarks whose route goes by another name.
const std::map<std::string, std::string> kNamedPairs = {
    {"BM_TasksSnapshotPlainSql", "BM_TasksRoute/month"},
    {"BM_ReportAccountNetsPlainSql", "BM_ReportTrialBalance"},
    {"BM_ImportAnimalsPlainSql/iterations:3", "BM_ImportAnimalsXlsx/iterations:3"},
};

std::string timeText(double ns) {
  char buf[32];
  // Times of 1e6 ns or more print in milliseconds, the rest in microseconds: 2.5e6 ns gives "2.5
  // ms", and 850000 ns gives "850 µs".
  if (ns >= 1e6) std::snprintf(buf, sizeof buf, "%.1f ms", ns / 1e6);
  else std::snprintf(buf, sizeof buf, "%.0f µs", ns / 1e3);
  return buf;
}

}  // namespace

std::string routeFor(const std::string& plain, const std::vector<std::string>& names) {
  if (auto it = kNamedPairs.find(plain); it != kNamedPairs.end())
    return std::find(names.begin(), names.end(), it->second) != names.end() ? it->second : std::string();
  const auto at = plain.find(kPlain);
  if (at == std::string::npos) return "";
  // For "BM_AnimalsPlainSql" the stem is "BM_Animals", so "BM_AnimalsRoute" is tried first, then
  // "BM_Animals".
  const std::string stem = plain.substr(0, at);
  for (const std::string& candidate : {stem + "Route", stem})
    if (std::find(names.begin(), names.end(), candidate) != names.end()) return candidate;
  return "";
}

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // Skips errored runs, aggregate rows such as mean and median, and runs with zero iterations.
    if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
    const std::string name = r.benchmark_name();
    // A name seen again gets its time overwritten but keeps its first position in the order.
    if (!cpuNs_.count(name)) order_.push_back(name);
    // Converts from the run's unit to nanoseconds: 2.5 in milliseconds is 2.5 × 1e9 / 1e3 = 2.5e6
    // ns.
    cpuNs_[name] = r.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                   benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
}

void RatioTable::Finalize() {
  ConsoleReporter::Finalize();
  std::vector<std::string> names;
  for (const auto& [name, _] : cpuNs_) names.push_back(name);
  bool header = false;
  for (const std::string& plain : order_) {
    if (plain.find(kPlain) == std::string::npos) continue;
    const std::string route = routeFor(plain, names);
    if (route.empty()) continue;
    if (!header) {
      std::printf("\n| read | route (CPU) | plain SQL (CPU) | ratio |\n|---|---|---|---|\n");
      header = true;
    }
    const double r = cpuNs_[route], p = cpuNs_[plain];
    // The ratio is route time over plain time, so 12 ms against 3 ms prints 4.0×; a plain time of
    // zero prints 0.0.
    std::printf("| %s | %s | %s | %.1f× |\n", route.c_str(), timeText(r).c_str(), timeText(p).c_str(), p > 0 ? r / p : 0.0);
  }
  std::fflush(stdout);
}

}  // namespace velmora::bench
