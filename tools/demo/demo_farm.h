#pragma once
// A sample farm to explore, test and measure against: the same seed gives
// the same farm. Everything is written through the domain services, so
// every animal bought, born, sold or dead has its entry in the books.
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
  int healthYears = 5;  // years of treatments and vaccinations
};

// Creates the farm in the core's empty data folder and fills it. Throws
// std::runtime_error when the folder already has a farm or cannot be opened.
void makeDemoFarm(Core& core, const DemoOptions& options);

}  // namespace velmora::demo
