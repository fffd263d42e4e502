#pragma once
// The crop reports: what each crop cost per acre and per tonne, one season
// of a crop against another, the agriculture accounts of a period, and the
// budgets. Each read computes its figures from the stored rows of the
// moment; sums are taken in whole paise and grams, and every row counts,
// undo rows included, so an undone record and its undo cancel.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/finance/money.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::crops {

using ReportQuery = std::map<std::string, std::string>;

// GET /api/crops/reports: the report the query names, or 400, written into
// the read's answer (the costing row by row).
void writeCropReport(JsonOut& out, db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                     const std::string& today, const ReportQuery& query);
// Every report but the costing, as one value.
json cropReport(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId, const std::string& today,
                const ReportQuery& query);

// ---- what the reports share (crop_seasons_read.cpp)

struct CostLine {
  std::string category, item, unit;
  std::optional<double> quantity;
  finance::Cents amount = 0;
  std::optional<int> dayOffset;
};

struct SeasonFigures {
  std::vector<CostLine> lines;  // in sequence order
  double acres = 0;
  long long grams = 0;  // cut rows only
};

// One per crop and season among the sowings that are not planned: crop,
// season_label, acres, start; newest start first, then crop, season.
json farmSeasons(db::Sql& sql, const std::string& farmId);
SeasonFigures seasonFigures(db::Sql& sql, const std::string& farmId, const std::string& crop,
                            const std::string& season);

// Whole rupees, halves up.
long long wholeRupees(double rupees);
double roundTo(double v, int places);

void writeCosting(JsonOut& out, db::Sql& sql, const std::string& farmId, const std::string& today,
                  const std::optional<std::string>& season, const std::optional<std::string>& crop);
json compareReport(db::Sql& sql, const std::string& farmId, const std::string& crop,
                   const std::optional<std::string>& a, const std::optional<std::string>& b);
json accountsReport(db::Sql& sql, const Clock& clock, IdSource& ids, const std::string& farmId,
                    const std::string& from, const std::string& to);

}  // namespace velmora::crops
