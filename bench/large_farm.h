#pragma once
// A large farm for the benchmarks: the demo farm of 3,000 animals with their
// weights and postings, made through the services; then every table that the
// generator leaves empty is filled in bulk with rows of the declared column
// types, the big record tables in realistic proportions.
#include <cstdint>
#include <string>

namespace velmora::bench {

struct LargeFarm {
  std::string farmId;
  std::int64_t records = 0;  // rows in the tables a backup holds
};

LargeFarm makeLargeFarm(const std::string& dataDir);

}  // namespace velmora::bench
