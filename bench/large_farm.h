#pragma once
// A large farm for the benchmarks: a real farm made through the core, then
// every table a backup holds filled in bulk with rows of the declared
// column types, the big record tables in realistic proportions.
#include <cstdint>
#include <string>

namespace velmora::bench {

struct LargeFarm {
  std::string farmId;
  std::int64_t records = 0;  // rows in the tables a backup holds
};

LargeFarm makeLargeFarm(const std::string& dataDir);

}  // namespace velmora::bench
