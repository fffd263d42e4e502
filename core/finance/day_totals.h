#pragma once
// The books' running totals (`fin_account_days`, `fin_party_days`): their
// tables, the triggers on `fin_lines` that keep them, and their rebuild.
#include "core/db/local_totals_decl.h"

namespace velmora::finance {

db::TotalsSet dayTotals();

}  // namespace velmora::finance
