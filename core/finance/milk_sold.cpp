#include "core/finance/milk_sold.h"

#include <cmath>

#include "core/finance/money.h"

namespace velmora::finance {

long long milkSoldThousandths(db::Sql& sql, const std::string& farmId, const std::string& day) {
  // An undone sale is reversed on the day it is undone, not on its own day:
  // counting the reversal by its date would keep the milk sold on the
  // sale's day and take it off the undo's day. So an entry that has been
  // reversed counts nowhere, and neither does its reversal.
  long long sum = 0;
  for (const json& l : sql.all("SELECT l.quantity, l.credit FROM fin_entries e JOIN fin_lines l ON l.entry_id = e.id "
                               "JOIN fin_accounts a ON a.id = l.account_id WHERE e.farm_id = ? AND e.entry_date = ? "
                               "AND a.code = '4000' AND a.farm_id = e.farm_id AND l.quantity IS NOT NULL "
                               "AND e.reverses_entry_id IS NULL AND NOT EXISTS (SELECT 1 FROM fin_entries r "
                               "WHERE r.farm_id = e.farm_id AND r.reverses_entry_id = e.id)",
                               {farmId, day})) {
    const long long q = std::llround(l["quantity"].get<double>() * 1000);
    const bool credit = l["credit"].is_number() && l["credit"].get<double>() > 0;
    sum += credit ? q : -q;
  }
  return sum;
}

std::optional<double> latestMilkRate(db::Sql& sql, const std::string& farmId, const std::optional<std::string>& buyerId) {
  auto row = sql.one(
      "SELECT l.credit, l.quantity FROM fin_entries e JOIN fin_lines l ON l.entry_id = e.id WHERE e.farm_id = ? "
      "AND e.kind = 'milk_sale' AND l.quantity > 0 AND (?2 IS NULL OR l.party_id = lower(?2)) "
      "ORDER BY e.entry_date DESC, e.voucher_no DESC, l.line_no LIMIT 1",
      {farmId, buyerId});
  if (!row) return std::nullopt;
  const double credit = (*row)["credit"].is_number() ? (*row)["credit"].get<double>() : 0;
  return fromCents(toCents(credit / (*row)["quantity"].get<double>()));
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
