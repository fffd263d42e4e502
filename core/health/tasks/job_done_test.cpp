// Every job a person sees in the job list can be closed from it: its "Done"
// opens a form, and what that form saves makes the rule stop raising it.
// The forms' bodies here are what the page's dialogs send for each rule
// (the page keeps the same table: rule id to form and record type).
#include <gtest/gtest.h>

#include "core/health/tasks/task_test_farm.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {
namespace {

using testing::at;
using testing::Records;
using testing::TaskFarm;
using testing::withRule;

struct DoneCase {
  const char* rule;
  Records raise;    // records that raise the job for C001
  const char* time;  // farm time on the day asked about
  json save;         // the body the job's form posts to /api/health-record
};

void PrintTo(const DoneCase& c, std::ostream* os) { *os << c.rule; }

Records events(std::vector<std::pair<const char*, int>> list) {
  return [=](TaskFarm& f, const std::string& cow) {
    for (const auto& [type, day] : list) f.breeding(cow, type, day);
  };
}

json breeding(const char* type, json more = json::object()) {
  more["category"] = "breeding";
  more["event_type"] = type;
  return more;
}
json treatment(const char* type, json more = json::object()) {
  more["category"] = "treatment";
  more["event_type"] = type;
  return more;
}

const DoneCase kCases[] = {
    {"HEAT_WATCH", events({{"calving", -70}, {"heat", -1}}), "10:00", breeding("service")},
    {"PD1_DUE", events({{"calving", -150}, {"service", -33}}), "10:00",
     breeding("pregnancy_check", {{"outcome", "pregnant"}})},
    {"PD2_DUE", events({{"calving", -150}, {"service", -62}}), "10:00",
     breeding("pregnancy_check", {{"outcome", "open"}})},
    {"RESYNC_DUE",
     [](TaskFarm& f, const std::string& cow) {
       f.breeding(cow, "service", -40);
       f.breeding(cow, "pregnancy_check", -3, "open");
     },
     "10:00", breeding("service")},
    {"OPEN_PAST_VWP_NOT_BRED", events({{"calving", -90}}), "10:00", breeding("service")},
    {"SYNC_STEP_DUE", [](TaskFarm& f, const std::string& cow) { f.step(cow, -2); }, "10:00",
     treatment("sync_step")},
    {"CALVING_WATCH", events({{"service", -277}}), "10:00", breeding("calving", {{"outcome", "normal"}})},
    {"DRY_OFF_DUE", events({{"service", -220}}), "10:00", treatment("dry_off")},
    {"CLOSE_UP_MOVE", events({{"service", -259}}), "10:00", treatment("close_up")},
    {"FRESH_SCREEN", events({{"calving", -5}}), "10:00", treatment("fresh_screen")},
    {"KETOSIS_TEST", events({{"calving", -5}}), "10:00", treatment("bhb_test")},
    {"POSTPARTUM_EXAM_30DIM", events({{"calving", -32}}), "10:00", treatment("postpartum_exam")},
    {"TREATMENT_DOSE_DUE",
     [](TaskFarm& f, const std::string& cow) { f.health(cow, "mastitis", -5, "followup_date: 2026-03-09"); },
     "10:00", treatment("treatment")},
    {"LAME_FOLLOWUP", [](TaskFarm& f, const std::string& cow) { f.health(cow, "lameness", -2, "score: 3 (lame)"); },
     "10:00", treatment("lameness")},
    {"VACCINATION_DOSE_DUE", [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kFmd, 1, -10); },
     "10:00",
     {{"category", "vaccination"}, {"template_id", testing::kFmd}, {"dose_number", 2}}},
    {"VACCINATION_DUE",
     [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kFmd, 1, -25, "given", TaskFarm::day(-4)); },
     "10:00",
     {{"category", "vaccination"}, {"template_id", testing::kFmd}, {"dose_number", 2}}},
};

class DoneClears : public ::testing::TestWithParam<DoneCase> {};

TEST_P(DoneClears, TheJobsFormSavesWhatClosesIt) {
  const DoneCase& c = GetParam();
  TaskFarm f;
  f.t.clock.set(*fields::parseMoment(at(c.time)));
  c.raise(f, f.cow);
  const std::string query = "horizon=month&asOf=" + testing::urlEncoded(at(c.time));
  ASSERT_EQ(withRule(f.tasks(query), c.rule).size(), 1u) << f.tasks(query)["tasks"].dump(1);

  json body = c.save;
  body["animal_tag"] = "C001";  // the dialog opens with her tag and today
  body[body["category"] == "vaccination" ? "date_given" : "date"] = testing::kToday;
  const auto saved = f.t.call("POST", "/api/health-record", body);
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  EXPECT_EQ(withRule(f.tasks(query), c.rule), json::array());
}

INSTANTIATE_TEST_SUITE_P(EveryJob, DoneClears, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DoneCase>& i) { return std::string(i.param.rule); });

}  // namespace
}  // namespace velmora::health::tasks
