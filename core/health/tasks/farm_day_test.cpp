// A job due today is today's job all farm day long, on a farm west of UTC
// as much as east of it: due dates are read on the farm's own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "core/health/tasks/task_test_farm.h"

namespace velmora::health::tasks {
namespace {

using testing::TaskFarm;

struct ZoneCase {
  const char* zone;
  int hour;  // farm time on the day asked about
};

class DueToday : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DueToday, StaysInTodaysList) {
  const ZoneCase& c = GetParam();
  TaskFarm f;
  f.sql("UPDATE farms SET timezone = ? WHERE id = ?", {std::string(c.zone), f.farmId});
  const std::string cow = f.cow;
  f.breeding(cow, "calving", -5);                                    // a fresh cow: screened today
  f.health(cow, "mastitis", -5, "followup_date: 2026-03-10");        // her follow-up is today
  const std::string older = f.cowWith("C002");
  f.health(older, "mastitis", -9, "followup_date: 2026-03-08");      // due two days ago

  const Millis asked = FarmTime(c.zone).at(testing::kToday, c.hour, 0);
  const json answer = f.tasks("horizon=today&asOf=" + testing::urlEncoded(isoMoment(asked)));
  std::vector<std::string> today;
  for (const auto& t : answer["tasks"])
    if (t["dueDate"] == testing::kToday) today.push_back(t["ruleId"]);
  std::sort(today.begin(), today.end());
  EXPECT_EQ(today, (std::vector<std::string>{"FRESH_SCREEN", "TREATMENT_DOSE_DUE"})) << answer["tasks"].dump(1);
  for (const auto& t : answer["tasks"]) EXPECT_NE(t["dueDate"], "2026-03-08") << t.dump();
  EXPECT_EQ(answer["farmTimezone"], c.zone);
}

INSTANTIATE_TEST_SUITE_P(Zones, DueToday,
                         ::testing::Values(ZoneCase{"America/Chicago", 8}, ZoneCase{"America/Chicago", 20},
                                           ZoneCase{"Pacific/Auckland", 8}, ZoneCase{"Pacific/Auckland", 20}),
                         [](const ::testing::TestParamInfo<ZoneCase>& i) {
                           std::string name = i.param.zone;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + "_" + std::to_string(i.param.hour) + "h";
                         });

}  // namespace
}  // namespace velmora::health::tasks
