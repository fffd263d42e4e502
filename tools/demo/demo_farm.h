#pragma once
// A sample farm to explore, test and measure against: the same seed gives
// the same farm. Everything is written through the domain services, so
// every animal bought, born, sold or dead has its entry in the books. It is
// a farm a newcomer believes: money in hand, the milk sold near the milk
// recorded, disease figures mostly inside their guide ranges, and only a
// few animals under withdrawal on any day.
#include <cstdint>

namespace velmora {
class Core;
}

namespace velmora::demo {

struct DemoOptions {
  int animals = 120;
  int weightsPerAnimal = 6;
  int ledgerEntries = 0;
  std::uint64_t seed = 1;
  int milkDays = 0;  // days of milk records back from today
  int healthYears = 5;  // years of treatments, vaccinations and breeding events
};

// The large farm of the benchmarks and of `velmora demo --large`: 3,000
// animals with ten weights each, 100,000 entries in the books (about ten
// years of a busy farm's books, spread over three years so that a year's
// statements read a heavy share of them) and 600 days of three milkings,
// about two million milk records.
DemoOptions largeFarm();

// Creates the farm in the core's empty data folder and fills it. Throws
// std::runtime_error when the folder already has a farm or cannot be opened.
void makeDemoFarm(Core& core, const DemoOptions& options);

}  // namespace velmora::demo
