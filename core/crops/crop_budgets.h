#pragma once
// Crop budgets: the spending planned for a coming season of a crop, per
// acre and per month, set against what the season actually cost. Owns
// `crop_budgets` and `crop_budget_lines`. Budgets never touch the books.
#include <string>

#include "core/crops/crop_inputs.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::crops {

class CropBudgets {
 public:
  CropBudgets(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Every budget with its lines, totals and the season's actual figures;
  // newest planned sowing first, then id.
  json list(const std::string& farmId);
  // The lines an earlier season of the crop suggests: `from` and `lines`.
  json draft(const std::string& farmId, const std::string& crop, const std::string& season);
  // Creates or changes the budget, its lines replaced as a whole; its id.
  std::string save(const std::string& farmId, const BudgetIn& in);
  void remove(const std::string& farmId, const std::string& id);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The budget's figures from its lines: perAcre, total, perTonne,
// byCategory and byMonth.
json budgetTotals(const std::vector<BudgetLine>& lines, double acres, double target, const std::string& plannedSowOn);

}  // namespace velmora::crops
