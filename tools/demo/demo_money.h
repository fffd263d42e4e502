#pragma once
// The demo farm's money, written through the milk and finance services as a
// farmer would type it: the milk of the milk book sold (less what the calves
// drank and the house used), the buyers' payments, the running costs of
// those days, and starting balances large enough that money in hand never
// runs out on any day.
#include <cstdint>
#include <string>

#include "core/api/actor.h"

namespace velmora {
class Core;
}

namespace velmora::demo {

struct MoneyPlan {
  std::string today;
  int days = 0;  // the days of the milk book, back from today
  std::uint64_t seed = 1;
};

// Call after every other part of the farm is written: the starting balances
// cover what those parts paid.
void makeDemoMoney(Core& core, const api::Actor& owner, const MoneyPlan& plan);

}  // namespace velmora::demo
