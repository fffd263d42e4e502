#pragma once
// What the crop service's parts share: a sowing as stored, its label, the
// money its field holds and the next sequence number of its records.
#include <map>
#include <optional>
#include <string>

#include "core/db/sql.h"
#include "core/finance/money.h"
#include "core/util/json.h"

namespace velmora::crops {

struct Sowing {
  std::string id, fieldId, fieldName, crop, seasonLabel, status, plannedSowOn;
  std::optional<std::string> sownOn, plannedHarvestOn, endedOn, notes;
  double acres = 0, expectedTPerAcre = 0;
  double fieldAcres = 0;
  std::string tenure;
  std::optional<double> rent;
  bool ended() const { return status == "finished" || status == "abandoned"; }
  // The day the crop's steps count from: sown, else planned.
  const std::string& startOn() const { return sownOn ? *sownOn : plannedSowOn; }
};

std::string text(const json& v);
std::optional<std::string> optText(const json& v);
double number(const json& v);

std::optional<Sowing> findSowing(db::Sql& sql, const std::string& farmId, const std::string& sowingId);
// 400 "That crop is not on this farm." when it is not.
Sowing requireSowing(db::Sql& sql, const std::string& farmId, const std::string& sowingId);
// "{crop name}, {field name} ({season label})", as memos name a crop.
std::string sowingLabel(const Sowing& s);

// Per category, the paise the sowing's field still holds: its costs that
// are not direct expenses less what its cuts and losses released (undo rows
// count with their own, negative, sign). `through` limits to records dated
// on or before that day.
std::map<std::string, finance::Cents> heldCents(db::Sql& sql, const std::string& farmId, const std::string& sowingId,
                                                const std::optional<std::string>& through = std::nullopt);
// Only the categories above 0.
json heldJson(const std::map<std::string, finance::Cents>& held);

// The newest rate paid for each item (ignoring case) and unit, over the
// farm's costs that have a rate and a unit, an amount above 0 and are
// neither undo rows nor undone: item, unit, rate and date.
json lastRates(db::Sql& sql, const std::string& farmId);

// One more than the highest sequence of the sowing's costs and cuts.
long long nextSeq(db::Sql& sql, const std::string& farmId, const std::string& sowingId);

// SQL that sums an amount column in whole paise.
inline std::string paiseSum(const std::string& column) {
  return "COALESCE(SUM(CAST(ROUND(" + column + " * 100) AS INTEGER)), 0)";
}

}  // namespace velmora::crops
