#pragma once
// The demo farm's health records: a drug library, vaccine lots, and years
// of treatments (some with their cost in the books) and vaccinations of the
// animals still on the farm, all written through the health services. The
// herd's disease rates sit mostly inside the figures' guide ranges, and only
// the few cases of the last days are still under withdrawal.
#include <cstdint>
#include <string>

#include "core/api/actor.h"
#include "core/db/database.h"
#include "core/util/clock.h"
#include "core/util/ids.h"

namespace velmora::demo {

struct HealthPlan {
  std::string today;  // the farm's date; nothing is dated after it
  int years = 5;
  std::uint64_t seed = 1;
};

void makeDemoHealth(db::Database& db, const Clock& clock, IdSource& ids, const api::Actor& owner,
                    const HealthPlan& plan);

}  // namespace velmora::demo
