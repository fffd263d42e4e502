#pragma once
// The values the task rules read: defaults, then the farm's `benchmarks_`
// rows laid key by key over their section. A value that is not a number
// keeps the default, so a bad row can never switch a rule off by accident.
#include <string>
#include <vector>

#include "core/util/json.h"

namespace velmora::health::tasks {

struct RuleValues {
  // repro
  double vwpDays = 60, pd1Days = 32, pd1WindowMin = 28, pd1WindowMax = 35, pd2MinDays = 60, pd2MaxDays = 80;
  double serviceRateMinPct = 65, crAllMinPct = 50, pregnantBy150DimPct = 80, servicesPerConceptionTarget = 2;
  double prBelowTarget = 20, prAcceptableMin = 20, prGoodMin = 27, prGreatMin = 35;
  // fresh
  double screenDimEnd = 10, observeThroughDim = 14, tempThresholdC = 39.4;
  double ketosisTestDimStart = 3, ketosisTestDimEnd = 21, bhbSubclinicalMgdl = 14, bhbClinicalMgdl = 27;
  // transition
  double clinicalKetosisAchievablePct = 3, clinicalKetosisAlarmPct = 8;
  // mastitis
  double clinicalCasesPer100Good = 5, clinicalCasesPer100Excellent = 2, bulkSccMax = 150000;
  // hoof
  double trimAtDimStart = 90, trimAtDimEnd = 120, locomotionAlarmThreshold = 2, hoofCheckFollowupDays = 7;
  // dryoff
  double dryOffDaysBeforeCalving = 60, closeUpDaysBeforeCalving = 21, calvingWatchDays = 7;
  // vaccination
  double dueSoonDays = 14, lowStockThreshold = 5, doseMinGapDays = 7;
  // sampling
  double minNForRateAlarm = 12;
};

struct SettingRow {
  std::string key;
  json value;  // the parsed value_json; anything but an object changes nothing
};

// Defaults, then each `benchmarks_<name>` row. The row named `breeding`
// overrides the reproduction values (the engine's `repro` section): it is
// the name a farm's benchmark rows use for them.
RuleValues ruleValues(const std::vector<SettingRow>& rows);

}  // namespace velmora::health::tasks
