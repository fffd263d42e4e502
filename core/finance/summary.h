#pragma once
// The money summary of the Finance home: money accounts, who owes whom,
// the period's income and costs, and the latest entries.
#include <string>

#include "core/db/sql.h"
#include "core/util/json.h"

namespace velmora::finance {

// `parties` is the farm's party list with balances (Parties::list).
json moneySummary(db::Sql& sql, const std::string& farmId, const std::string& from, const std::string& to,
                  const json& parties);

}  // namespace velmora::finance
