#pragma once
// The demo farm's breeding records: for every cow and heifer old enough,
// years of heats, services, pregnancy checks and calvings that follow one
// another as on a real farm (a waiting period after calving, a check about
// a month after each service, open cows served again, pregnant ones calving
// a gestation later), written through the breeding recorder in batches.
#include <cstdint>
#include <string>

#include "core/api/actor.h"
#include "core/db/database.h"
#include "core/util/clock.h"
#include "core/util/ids.h"

namespace velmora::demo {

struct BreedingPlan {
  std::string today;  // the farm's date; nothing is dated after it
  int years = 5;
  std::uint64_t seed = 1;
};

// Answers the number of events written.
int makeDemoBreeding(db::Database& db, const Clock& clock, IdSource& ids, const api::Actor& owner,
                     const BreedingPlan& plan);

}  // namespace velmora::demo
