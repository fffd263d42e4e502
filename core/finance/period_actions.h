#pragma once
// The period's typed postings: starting balances, stock counts,
// depreciation and the animals' base values.
#include <optional>
#include <string>
#include <vector>

#include "core/finance/ledger.h"

namespace velmora::finance {

struct OpeningParty {
  std::string partyId;
  double amount = 0;
  bool owesMe = true;
};

struct Opening {
  std::string key;
  std::string date;
  std::vector<std::pair<std::string, double>> amounts;  // field name, amount
  std::vector<OpeningParty> parties;
};

// Each answers the posted entry's id; a stock count equal to the books
// answers none and posts nothing.
std::string postOpening(Ledger& l, db::Sql& sql, const std::string& farmId, const std::string& user, const Opening& in);
std::optional<std::string> postStockCount(Ledger& l, const std::string& farmId, const std::string& user,
                                          const std::string& key, const std::string& date, const std::string& what,
                                          double counted);
std::string postDepreciation(Ledger& l, const std::string& farmId, const std::string& user, const std::string& key,
                             const std::string& date, double amount);

// Net debit paise of an account over all dates.
std::int64_t accountBalanceCents(db::Sql& sql, const std::string& farmId, const std::string& code);

// Stored base values for animals born on the farm; 0 when missing.
json baseValues(db::Sql& sql, const std::string& farmId);
void saveBaseValues(db::Sql& sql, const std::string& farmId, double calf, double heifer, double adult);

// Rupees rounded to whole and grouped in threes: 1,234,567.
std::string groupedRupees(double amount);

}  // namespace velmora::finance
