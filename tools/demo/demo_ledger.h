#pragma once
// The demo farm's books: a large ledger of random, balanced entries for
// benchmarks and for exploring the statements. The same seed gives the same
// books. Entries are written in bulk with the ledger's own rules (whole
// paise, one voucher sequence, reversals that swap sides) so reports over
// them read like a real farm's.
#include <cstdint>
#include <string>

#include "core/db/database.h"
#include "core/util/clock.h"
#include "core/util/ids.h"

namespace velmora::demo {

struct LedgerPlan {
  std::string farmId;
  std::string today;  // YYYY-MM-DD; entries spread over the three years before it
  int entries = 0;
  std::uint64_t seed = 1;
};

// Adds the farm's chart when missing, a few buyers, suppliers, workers and
// a lender, then `entries` entries (about 2 in 100 of them reversals), in
// write transactions of a few thousand entries each.
void makeDemoLedger(db::Database& db, const Clock& clock, IdSource& ids, const LedgerPlan& plan);

}  // namespace velmora::demo
