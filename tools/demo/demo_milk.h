#pragma once
// The demo farm's milk book: every milk-eligible animal of the herd milked
// three times a day while in milk, back `days` days from today, saved
// through the milk service a thousand rows at a time.
#include <cstdint>
#include <string>

#include "core/api/actor.h"

namespace velmora {
class Core;
}

namespace velmora::demo {

struct MilkPlan {
  std::string today;
  int days = 0;
  std::uint64_t seed = 1;
};

// Answers the number of records written.
std::int64_t makeDemoMilk(Core& core, const api::Actor& owner, const MilkPlan& plan);

}  // namespace velmora::demo
