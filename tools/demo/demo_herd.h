#pragma once
// The animals of the demo farm, planned from the seed before anything is
// written: their records, weights and exits.
#include <optional>
#include <string>
#include <vector>

#include "tools/demo/demo_random.h"
#include "core/util/json.h"

namespace velmora::demo {

struct PlannedWeight {
  std::string date;
  double kg;
  std::string method;
};

struct PlannedAnimal {
  json record;  // the add-animal record
  std::vector<PlannedWeight> weights;  // oldest first
  std::optional<json> exit;            // the exit record without its animal id
};

// `today` is the farm's date; every date planned is on or before it.
std::vector<PlannedAnimal> planHerd(DemoRandom& rnd, int animals, int weightsPerAnimal, const std::string& today);

// The date `days` before `date` (YYYY-MM-DD).
std::string daysBefore(const std::string& date, int days);

}  // namespace velmora::demo
