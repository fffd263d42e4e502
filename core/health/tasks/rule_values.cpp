/*
 * Builds the rule thresholds from stored settings rows. A row whose key starts with "benchmarks_"
 * names a section by the rest of its key. Each field of its object value is looked up in that
 * section's table of setters, and each setter writes one RuleValues field. Anything not
 * recognised, and any value that does not read as a number, leaves the RuleValues default in
 * place. Rows are applied in order, so a later row for the same field wins.
 */
#include "core/health/tasks/rule_values.h"

#include <functional>
#include <map>

#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

using Setter = std::function<void(RuleValues&, const json&)>;

// Wraps a pointer to a RuleValues member in a setter. The value goes through fields::number and is
// written only if that yields a number.
Setter number(double RuleValues::*field) {
  return [field](RuleValues& v, const json& x) {
    if (auto n = fields::number(x)) v.*field = *n;
  };
}

// The preference tiers arrive as one object; a tier it leaves out keeps
// its default.
void pregRateTiers(RuleValues& v, const json& x) {
  // A tiers value that is not an object changes nothing.
  if (!x.is_object()) return;
  const std::pair<const char*, double RuleValues::*> tiers[] = {{"below_target", &RuleValues::prBelowTarget},
                                                                {"acceptable_min", &RuleValues::prAcceptableMin},
                                                                {"good_min", &RuleValues::prGoodMin},
                                                                {"great_min", &RuleValues::prGreatMin}};
  for (const auto& [key, field] : tiers)
    if (x.contains(key)) number(field)(v, x[key]);
}

using Section = std::map<std::string, Setter>;

const std::map<std::string, Section>& sections() {
  // Built once on first use and shared by every call. Keys are matched exactly as written, so the
  // vaccination key must arrive as "dueSoonDays" in that spelling.
  static const std::map<std::string, Section> all = {
      {"breeding",
       {{"vwp_days", number(&RuleValues::vwpDays)},
        {"pd1_days", number(&RuleValues::pd1Days)},
        {"pd1_window_min", number(&RuleValues::pd1WindowMin)},
        {"pd1_window_max", number(&RuleValues::pd1WindowMax)},
        {"pd2_min_days", number(&RuleValues::pd2MinDays)},
        {"pd2_max_days", number(&RuleValues::pd2MaxDays)},
        {"service_rate_min_pct", number(&RuleValues::serviceRateMinPct)},
        {"cr_all_min_pct", number(&RuleValues::crAllMinPct)},
        {"pregnant_by_150dim_pct", number(&RuleValues::pregnantBy150DimPct)},
        {"services_per_conception_target", number(&RuleValues::servicesPerConceptionTarget)},
        {"preg_rate_tiers", pregRateTiers}}},
      {"fresh",
       {{"screen_dim_end", number(&RuleValues::screenDimEnd)},
        {"observe_through_dim", number(&RuleValues::observeThroughDim)},
        {"temp_threshold_c", number(&RuleValues::tempThresholdC)},
        {"ketosis_test_dim_start", number(&RuleValues::ketosisTestDimStart)},
        {"ketosis_test_dim_end", number(&RuleValues::ketosisTestDimEnd)},
        {"bhb_subclinical_mgdl", number(&RuleValues::bhbSubclinicalMgdl)},
        {"bhb_clinical_mgdl", number(&RuleValues::bhbClinicalMgdl)}}},
      {"transition",
       {{"clinical_ketosis_achievable_pct", number(&RuleValues::clinicalKetosisAchievablePct)},
        {"clinical_ketosis_alarm_pct", number(&RuleValues::clinicalKetosisAlarmPct)}}},
      {"mastitis",
       {{"clinical_cases_per_100_good", number(&RuleValues::clinicalCasesPer100Good)},
        {"clinical_cases_per_100_excellent", number(&RuleValues::clinicalCasesPer100Excellent)},
        {"bulk_scc_max", number(&RuleValues::bulkSccMax)}}},
      {"hoof",
       {{"trim_at_dim_start", number(&RuleValues::trimAtDimStart)},
        {"trim_at_dim_end", number(&RuleValues::trimAtDimEnd)},
        {"locomotion_alarm_threshold", number(&RuleValues::locomotionAlarmThreshold)},
        {"hoof_check_followup_days", number(&RuleValues::hoofCheckFollowupDays)}}},
      {"dryoff",
       {{"dry_off_days_before_calving", number(&RuleValues::dryOffDaysBeforeCalving)},
        {"close_up_days_before_calving", number(&RuleValues::closeUpDaysBeforeCalving)},
        {"calving_watch_days", number(&RuleValues::calvingWatchDays)}}},
      {"vaccination",
       {{"dueSoonDays", number(&RuleValues::dueSoonDays)},
        {"low_stock_threshold", number(&RuleValues::lowStockThreshold)},
        {"dose_min_gap_days", number(&RuleValues::doseMinGapDays)}}},
      {"sampling", {{"min_n_for_rate_alarm", number(&RuleValues::minNForRateAlarm)}}},
  };
  return all;
}

}  // namespace

RuleValues ruleValues(const std::vector<SettingRow>& rows) {
  // Starts from the defaults, so passing no rows returns them unchanged.
  RuleValues v;
  const std::string prefix = "benchmarks_";
  for (const auto& row : rows) {
    // rfind at position 0 can only match at the start, so this is a prefix test; rows whose value
    // is not an object are skipped as well.
    if (row.key.rfind(prefix, 0) != 0 || !row.value.is_object()) continue;
    // For example, "benchmarks_breeding" selects the breeding section, and {"vwp_days": 50} then
    // sets vwpDays to 50.
    auto section = sections().find(row.key.substr(prefix.size()));
    if (section == sections().end()) continue;
    for (const auto& [key, value] : row.value.items()) {
      auto set = section->second.find(key);
      if (set != section->second.end()) set->second(v, value);
    }
  }
  return v;
}

}  // namespace velmora::health::tasks
