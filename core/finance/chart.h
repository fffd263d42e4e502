#pragma once
// The default chart of accounts and making sure a farm's finance rows exist.
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"

namespace velmora::finance {

struct ChartAccount {
  const char* code;
  const char* name;
  const char* rootType;
  const char* accountType;
};

// In the order the farm's accounts are created; reports sort by code.
const std::vector<ChartAccount>& defaultChart();

// Makes sure the settings row, the voucher counter and each default account
// exist for the farm. Existing rows are never changed; outside a write
// transaction (a read request) it does nothing.
void ensureChart(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId);

}  // namespace velmora::finance
