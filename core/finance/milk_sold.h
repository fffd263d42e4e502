#pragma once
// Litres of milk sold on a day, read from the books for the milk balance.
#include <optional>
#include <string>

#include "core/db/sql.h"

namespace velmora::finance {

// The quantities on milk-sales (4000) lines of entries dated `day`, in
// thousandths of a litre: credit lines add, debit lines (returns) subtract.
// An entry that has been reversed counts on no day, and neither does its
// reversal. Lines without a quantity are money only.
long long milkSoldThousandths(db::Sql& sql, const std::string& farmId, const std::string& day);

// The rate of the latest milk sale: credit ÷ quantity of the newest line
// with a quantity of a `milk_sale` entry (newest by date, then voucher),
// naming the buyer when one is given; rounded to 2 decimals.
std::optional<double> latestMilkRate(db::Sql& sql, const std::string& farmId, const std::optional<std::string>& buyerId);
// What a litre of milk sold for over the entries dated after `afterDay`:
// the amount credited on milk-sales lines counted in litres, over their
// litres; none without such lines.
std::optional<double> milkSalePrice(db::Sql& sql, const std::string& farmId, const std::string& afterDay);

}  // namespace velmora::finance
