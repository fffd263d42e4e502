#pragma once
// The milk's running totals (`milk_day_totals`): the table, the triggers on
// `milk_records` that keep it under the slot rule, and its rebuild.
#include "core/db/local_totals_decl.h"

namespace velmora::milk {

db::TotalsSet dayTotals();

}  // namespace velmora::milk
