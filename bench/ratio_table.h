#pragma once
// The console report of `make bench`, followed by one table: each read
// route beside the plain SQL that reads the same rows, and their ratio.
// A route is paired with the plain-SQL benchmark of the same stem
// (BM_AnimalsRoute with BM_AnimalsPlainSql, BM_ReportLedger with
// BM_ReportLedgerPlainSql), or by the few pairs named in ratio_table.cpp.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velmora::bench {

class RatioTable : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::map<std::string, double> cpuNs_;  // by run name, CPU time of one iteration
  std::vector<std::string> order_;
};

// The route a plain-SQL benchmark is measured against; empty when none.
std::string routeFor(const std::string& plainSqlName, const std::vector<std::string>& names);

}  // namespace velmora::bench
