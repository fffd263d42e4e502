#pragma once
// How a set of running totals is declared: its tables, the triggers that
// keep them, and the statements that work them out from scratch. Each owner
// declares its own set (finance/day_totals, milk/day_totals); they are
// listed in local_totals.cpp.
#include <string>
#include <vector>

namespace velmora::db {

// Every totals trigger's name begins with "totals__": opening a file drops
// all such triggers and makes the current ones.
struct TotalsTrigger {
  std::string name, body;  // body: what follows CREATE TRIGGER name
};

struct TotalsSet {
  std::string stamp;                  // changes whenever the set is worked out differently
  std::vector<std::string> tables;    // names
  std::vector<std::string> creates;   // CREATE TABLE IF NOT EXISTS …
  std::vector<TotalsTrigger> triggers;
  std::vector<std::string> rebuild;   // run in order over emptied tables
};

}  // namespace velmora::db
