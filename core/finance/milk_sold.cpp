#include "core/finance/milk_sold.h"

#include <cmath>

namespace velmora::finance {

long long milkSoldThousandths(db::Sql& sql, const std::string& farmId, const std::string& day) {
  long long sum = 0;
  for (const json& l : sql.all("SELECT l.quantity, l.credit FROM fin_entries e JOIN fin_lines l ON l.entry_id = e.id "
                               "JOIN fin_accounts a ON a.id = l.account_id WHERE e.farm_id = ? AND e.entry_date = ? "
                               "AND a.code = '4000' AND a.farm_id = e.farm_id AND l.quantity IS NOT NULL",
                               {farmId, day})) {
    const long long q = std::llround(l["quantity"].get<double>() * 1000);
    const bool credit = l["credit"].is_number() && l["credit"].get<double>() > 0;
    sum += credit ? q : -q;
  }
  return sum;
}

std::optional<double> milkSalePrice(db::Sql& sql, const std::string& farmId, const std::string& afterDay) {
  const json r = sql.all("SELECT SUM(l.credit) AS amount, SUM(l.quantity) AS litres FROM fin_entries e JOIN fin_lines l "
                         "ON l.entry_id = e.id JOIN fin_accounts a ON a.id = l.account_id WHERE e.farm_id = ? AND "
                         "e.entry_date > ? AND a.code = '4000' AND a.farm_id = e.farm_id AND l.unit = 'L' AND "
                         "l.credit > 0 AND l.quantity > 0",
                         {farmId, afterDay})[0];
  if (!r["litres"].is_number() || !(r["litres"].get<double>() > 0) || !r["amount"].is_number()) return std::nullopt;
  return r["amount"].get<double>() / r["litres"].get<double>();
}

}  // namespace velmora::finance
