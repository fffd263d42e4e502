/*
 * Exercises the tasks answer end to end through the TaskFarm fixture, which writes records at day
 * offsets from today and reads the answer at a fixed farm-clock moment. The cases check which
 * rules each horizon yields and where, the sort order, the domain filter, and the farm setting
 * overrides. They also check deduplication by id, query refusal, the answer's key set, hiding
 * money-only jobs, the activity, fresh-cow and fortnight sections, and the treatment marks.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/health/tasks/task_reads.h"
#include "core/health/tasks/task_test_farm.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {
namespace {

using testing::at;
using testing::TaskFarm;
using testing::urlEncoded;
using testing::withRule;

// A set, so the assertions ignore order and repeats.
std::set<std::string> rulesOf(const json& answer) {
  std::set<std::string> out;
  for (const auto& t : answer["tasks"]) out.insert(t["ruleId"].get<std::string>());
  return out;
}

// Every read below uses 10:00 on the farm's clock by default, passed URL-encoded as asOf.
std::string asOf(const char* time = "10:00") { return "&asOf=" + urlEncoded(at(time)); }

TEST(TaskList, HorizonsRunTheirRulesInTheirWindow) {
  TaskFarm f;
  // Milk held for 30 days: a stop job in every horizon whatever its date.
  f.health(f.cow, "treatment", -1, "drug: Oxy | milk_withdrawal_days: 30");
  const std::string c2 = f.cowWith("C002");
  f.breeding(c2, "service", -277);  // pregnant: calving in 3 days
  f.breeding(c2, "pregnancy_check", -240, std::string("pregnant"));
  const std::string c3 = f.cowWith("C003");
  f.breeding(c3, "calving", -150);
  f.breeding(c3, "service", -33);  // PD1 due; and served over 21 days ago without a check
  // Dose 1 is scheduled 20 days ahead for one cow and 40 for the other. The month window reaches
  // 37 days ahead, so only the first appears.
  f.dose(f.cow, testing::kBlackleg, 1, 20, "scheduled");
  f.dose(c2, testing::kBlackleg, 1, 40, "scheduled");

  const json today = f.tasks("horizon=today" + asOf());
  // Only the stop job passes today's window. The calving due in three days lies outside the today
  // rules and outside today's span.
  EXPECT_EQ(rulesOf(today), (std::set<std::string>{"WITHDRAWAL_MILK"}));
  // Treatment a day ago plus 30 milk days puts the due date 29 days ahead.
  EXPECT_EQ(today["tasks"][0]["dueDate"], TaskFarm::day(29));
  const json week = f.tasks("horizon=week" + asOf());
  // The week reaches 14 days ahead and runs the today and week rules. The scheduled doses belong
  // to the month rule and are too far off anyway.
  EXPECT_EQ(rulesOf(week), (std::set<std::string>{"WITHDRAWAL_MILK", "CALVING_WATCH", "PD1_DUE", "OPEN_PAST_VWP_NOT_BRED"}));
  const json month = f.tasks("horizon=month" + asOf());
  const json scheduled = withRule(month, "VACCINATION_DUE");
  ASSERT_EQ(scheduled.size(), 1u);  // 20 days ahead is in the month; 40 is not
  EXPECT_EQ(scheduled[0]["dueDate"], TaskFarm::day(20));
  EXPECT_EQ(withRule(month, "REPRO_KPI_REVIEW").size(), 1u);
  // A query without a horizon is answered as today.
  EXPECT_EQ(f.tasks("asOf=" + urlEncoded(at("10:00")))["horizon"], "today");
}

TEST(TaskList, SortedBySeverityThenDateThenTitleWithCounts) {
  TaskFarm f;
  const std::string b = f.cowWith("B001"), c = f.cowWith("C002");
  f.breeding(f.cow, "service", -277);  // due, 3 days ahead
  f.breeding(b, "service", -278);      // due, 2 days ahead
  f.breeding(c, "service", -278);      // due, 2 days ahead
  f.health(f.cow, "treatment", -1, "milk_withdrawal_days: 3");
  // domain=calving keeps only CALVING_ rules and drops the withdrawal job. Equal severity sorts by
  // date, then tag: B001 and C002 at two days, then C001 at three.
  const json week = f.tasks("horizon=week&domain=calving" + asOf());
  std::vector<json> titles;
  for (const auto& t : week["tasks"]) titles.push_back(t["title"]["values"]);
  EXPECT_EQ(titles, (std::vector<json>{{{"tag", "B001"}, {"days", 2}}, {{"tag", "C002"}, {"days", 2}},
                                       {{"tag", "C001"}, {"days", 3}}}));
  const json all = f.tasks("horizon=today" + asOf());
  // Stop ranks first.
  EXPECT_EQ(all["tasks"][0]["severity"], "stop");
  EXPECT_EQ(all["counts"]["stop"], 1);
  // total counts every listed job, whatever its severity.
  EXPECT_EQ(all["counts"]["total"], all["tasks"].size());
  EXPECT_EQ(all["counts"]["byDomain"]["treatment"], 1);
}

TEST(TaskList, DomainKeepsItsOwnJobsAndRulesNamedAfterIt) {
  TaskFarm f;
  f.lot("L1", 0, std::nullopt);
  f.dose(f.cow, testing::kFmd, 1, -10);
  f.health(f.cow, "treatment", -1, "milk_withdrawal_days: 3");
  f.breeding(f.cow, "service", -220);  // dry-off today
  const json vaccination = f.tasks("horizon=month&domain=vaccination" + asOf());
  // VACCINE_LOW_STOCK does not start with VACCINATION_ and belongs to the inventory domain, so
  // only the dose job remains.
  EXPECT_EQ(rulesOf(vaccination), (std::set<std::string>{"VACCINATION_DOSE_DUE"}));
  EXPECT_EQ(vaccination["domain"], "vaccination");
  EXPECT_EQ(rulesOf(f.tasks("horizon=month&domain=inventory" + asOf())),
            (std::set<std::string>{"VACCINE_LOW_STOCK"}));
  const auto treatment = rulesOf(f.tasks("horizon=month&domain=treatment" + asOf()));
  // DRY_OFF_DUE and the reviews do not start with TREATMENT_, so they must carry "treatment" as
  // their own domain to appear here.
  for (const char* rule : {"WITHDRAWAL_MILK", "DRY_OFF_DUE", "MASTITIS_REVIEW", "TREATMENT_COST_REVIEW"})
    EXPECT_TRUE(treatment.count(rule)) << rule;
  // The vaccination dose job is excluded from the treatment domain.
  EXPECT_FALSE(treatment.count("VACCINATION_DOSE_DUE"));
  // The requested domain name is echoed back in the answer.
  EXPECT_EQ(f.tasks("horizon=month&domain=all" + asOf())["domain"], "all");
}

TEST(TaskList, FarmOverridesReplaceRuleValues) {
  TaskFarm f;
  f.breeding(f.cow, "calving", -40);
  f.breeding(f.cow, "heat", -1);
  f.lot("L1", 8, std::nullopt);
  // Before the overrides, a lot with 8 left raises no low-stock job.
  EXPECT_EQ(withRule(f.tasks("horizon=month" + asOf()), "HEAT_WATCH")[0]["severity"], "info");
  EXPECT_TRUE(withRule(f.tasks("horizon=month" + asOf()), "VACCINE_LOW_STOCK").empty());
  // A non-numeric pd1_days, an unknown settings group and a value that is not JSON must still let
  // the answer be built.
  f.setting("benchmarks_breeding", R"({"vwp_days": 30, "pd1_days": "soon"})");
  f.setting("benchmarks_vaccination", R"({"low_stock_threshold": 10})");
  f.setting("benchmarks_unknown", R"({"vwp_days": 99})");
  f.setting("benchmarks_fresh", "not json");
  const json month = f.tasks("horizon=month" + asOf());
  const json heat = withRule(month, "HEAT_WATCH");
  ASSERT_EQ(heat.size(), 1u);
  EXPECT_EQ(heat[0]["title"], (json{{"key", "tasks.HEAT_WATCH.title"}, {"values", {{"tag", "C001"}}}}));
  // days is the time since the heat, dim comes from the calving 40 days ago, and vwp is the farm's
  // override of 30, given as text.
  EXPECT_EQ(heat[0]["reason"], (json{{"key", "tasks.HEAT_WATCH.reason"},
                                     {"values", {{"days", 1}, {"dim", 40}, {"vwp", "30"}}}}));
  EXPECT_EQ(withRule(month, "VACCINE_LOW_STOCK")[0]["title"]["values"],
            (json{{"vaccine", "Foot-and-mouth (FMD)"}, {"lot", "L1"}, {"left", "8"}}));
}

TEST(TaskList, OneJobPerId) {
  TaskFarm f;
  // Two animals that reached this PC under one tag: their dry-off jobs are
  // one job, as the id is made from the tag.
  for (int i = 0; i < 2; ++i) {
    const std::string id = f.newId();
    f.sql("INSERT INTO animals (id, farm_id, tag_id, sex, life_stage, status) VALUES (?, ?, 'D9', 'female', "
          "'milking_cow', 'active')",
          {id, f.farmId});
    // A service 220 days ago puts dry-off today for each animal.
    f.breeding(id, "service", -220);
  }
  const json dryOff = withRule(f.tasks("horizon=week" + asOf()), "DRY_OFF_DUE");
  ASSERT_EQ(dryOff.size(), 1u);
  // The id is rule, tag and date, so both animals' jobs share one id and deduplication leaves one.
  EXPECT_EQ(dryOff[0]["id"], "DRY_OFF_DUE:D9:" + TaskFarm::day(0));
}

TEST(TaskRoute, RefusesBadQueriesAndAnswersItsShape) {
  TaskFarm f;
  auto bad = f.t.call("GET", "/api/health/tasks?horizon=year");
  EXPECT_EQ(bad.status, 400);
  // An unknown horizon is refused with the list of accepted names.
  EXPECT_EQ(bad.body, (json{{"error", "horizon must be one of: today,week,month"}}));
  bad = f.t.call("GET", "/api/health/tasks?asOf=yesterday");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["code"], "invalid_request");
  // A moment without a zone offset is refused.
  EXPECT_EQ(f.t.call("GET", "/api/health/tasks?asOf=2026-03-10T10:00:00").status, 400);  // no zone

  f.health(f.cow, "treatment", -1, "drug: Oxy | milk_withdrawal_days: 3");
  const json a = f.tasks("horizon=week" + asOf());
  std::set<std::string> keys;
  for (const auto& [k, v] : a.items()) keys.insert(k);
  // The complete set of top-level keys; a new key must be added here.
  EXPECT_EQ(keys, (std::set<std::string>{"ok", "horizon", "domain", "asOf", "farmTimezone", "tasks", "counts",
                                         "activity", "freshCows", "timeline", "tags", "templates",
                                         "treatmentMarks"}));
  EXPECT_EQ(a["asOf"], "2026-03-10T05:00:00.000Z");
  EXPECT_EQ(a["farmTimezone"], "Asia/Karachi");
  EXPECT_EQ(a["tags"][f.cow], "C001");
  const json milk = a["tasks"][0];
  // The id ends in the dueAt milliseconds. dueAt at 01:00 UTC is 06:00 on the farm's clock, which
  // is five hours ahead, matching the first safe milking time. dueDate is the farm-local day.
  EXPECT_EQ(milk, (json{{"id", "WITHDRAWAL_MILK:" + f.cow + ":1773277200000"},
                        {"domain", "treatment"},
                        {"ruleId", "WITHDRAWAL_MILK"},
                        {"animalId", f.cow},
                        {"title", {{"key", "tasks.WITHDRAWAL_MILK.title"}, {"values", {{"tag", "C001"}}}}},
                        {"reason",
                         {{"key", "tasks.WITHDRAWAL_MILK.reason"},
                          {"values", {{"drug", "Oxy"}, {"date", "2026-03-12"}, {"time", "06:00"}}}}},
                        {"dueDate", "2026-03-12"},
                        {"dueAt", "2026-03-12T01:00:00.000Z"},
                        {"windowStart", "2026-03-10"},
                        {"windowEnd", nullptr},
                        {"severity", "stop"},
                        {"cadence", "daily"},
                        {"actionRoute", "/health/treatments?withdrawal=" + f.cow},
                        {"meta",
                         {{"meat_safe_date", nullptr},
                          {"milk_days", 3},
                          {"meat_days", nullptr},
                          {"first_safe_milking_time", "06:00"},
                          {"drug", "Oxy"}}}}));
  const json fmd = a["templates"][std::size_t(0)];
  // Template rows carry the dose-shape fields that the answer adds to each stored row.
  EXPECT_TRUE(fmd.contains("primary_doses") && fmd.contains("booster_interval_days"));
}

TEST(TaskRoute, CostReviewOnlyForThoseWhoSeeMoney) {
  TaskFarm f;
  // A treatment costing 1234567.4 rupees, expected back as grouped whole rupees.
  f.health(f.cow, "treatment", 0, "drug: Oxy", 1234567.4);
  TaskQuery q{Horizon::Month, "", *fields::parseMoment(at("10:00"))};
  auto answerFor = [&](const api::Actor& actor) {
    json out;
    // tasksAnswer is called directly so the same query can be read as different actors.
    f.t.core().database()->read([&](db::Sql& sql) { out = tasksAnswer(sql, f.t.clock, actor, q); });
    return out;
  };
  const json owner = answerFor(f.owner);
  const json cost = withRule(owner, "TREATMENT_COST_REVIEW");
  ASSERT_EQ(cost.size(), 1u);
  EXPECT_EQ(cost[0]["reason"]["values"]["rupees"], "1,234,567");
  EXPECT_EQ(cost[0]["severity"], "overdue");
  bool inTimeline = false;
  for (const auto& e : owner["timeline"]) inTimeline |= e["label"]["key"] == "tasks.TREATMENT_COST_REVIEW.title";
  EXPECT_TRUE(inTimeline);

  const json worker = answerFor(api::Actor{"w", f.farmId, "worker", api::findTemplate("worker")->access});
  EXPECT_TRUE(withRule(worker, "TREATMENT_COST_REVIEW").empty());
  for (const auto& e : worker["timeline"]) EXPECT_NE(e["label"]["key"], "tasks.TREATMENT_COST_REVIEW.title");
  // Exactly one job, the cost review, separates the two answers.
  EXPECT_EQ(worker["tasks"].size() + 1, owner["tasks"].size());
}

TEST(TaskRoute, ActivityFreshCowsAndFortnight) {
  TaskFarm f;
  // Calving three days ago puts the cow inside the fresh-cow span of days in milk.
  f.breeding(f.cow, "calving", -3);
  f.health(f.cow, "fresh_screen", -1, "temp: 38.9");
  f.health(f.cow, "mastitis", -9, "outcome: recovering");
  f.dose(f.cow, testing::kFmd, 1, -2);
  const json a = f.tasks("horizon=month" + asOf());
  // The mastitis nine days ago is older than the activity window. The rest come newest first: the
  // screen a day ago, the dose two days ago, then the calving.
  ASSERT_EQ(a["activity"].size(), 3u);
  EXPECT_EQ(a["activity"][0]["id"].get<std::string>().substr(0, 2), "h:");
  EXPECT_EQ(a["activity"][1]["label"], "Foot-and-mouth (FMD)");
  EXPECT_EQ(a["activity"][2]["event"], "calving");
  ASSERT_EQ(a["freshCows"].size(), 1u);
  const json fresh = a["freshCows"][0];
  EXPECT_EQ(fresh["dim"], 3);
  EXPECT_EQ(fresh["lastScreenDate"], TaskFarm::day(-1));
  ASSERT_EQ(fresh["checks"].size(), 7u);
  // Checks run oldest first and end today, which is still open, while yesterday's screen marks
  // that day done.
  EXPECT_EQ(fresh["checks"][6], (json{{"date", TaskFarm::day(0)}, {"done", false}}));
  EXPECT_EQ(fresh["checks"][5], (json{{"date", TaskFarm::day(-1)}, {"done", true}}));
  // The fortnight: by date; dose 2 of FMD falls 19 days ahead, beyond it.
  std::string last;
  for (const auto& e : a["timeline"]) {
    EXPECT_GE(e["date"].get<std::string>(), last);
    last = e["date"];
    // Every timeline entry lies within 14 days ahead.
    EXPECT_LE(e["date"].get<std::string>(), TaskFarm::day(14));
  }
  EXPECT_FALSE(a["timeline"].empty());
}

// The treatment cards' marks come from the core: the defaults, with the
// farm's thresholds laid over them key by key (numbers or numeric text).
TEST(TaskRoute, TreatmentMarksFollowTheFarmsThresholds) {
  TaskFarm f;
  // Without asOf, the answer is read at the fixture clock's current time.
  const json defaults = f.tasks("horizon=month")["treatmentMarks"];
  EXPECT_EQ(defaults["LAMENESS_REVIEW"], (json{{"ok", 2}, {"alarm", 4}}));
  EXPECT_EQ(defaults["MASTITIS_REVIEW"], (json{{"ok", 5}, {"alarm", 10}, {"great", 2}}));
  EXPECT_EQ(defaults["METRITIS_REVIEW"], (json{{"ok", 5}, {"alarm", 10}}));
  const auto saved = f.t.call("PUT", "/api/health/settings",
                              json{{"breeding", json::object()},
                                   {"vaccination", json::object()},
                                   {"treatment", {{"lamenessGoal", 3}, {"lamenessIntervene", "6"},
                                                  {"mastitisFirstMonthIntervene", 12}, {"metritisGoal", "soon"}}}});
  ASSERT_EQ(saved.status, 200) << saved.body.dump();
  const json marks = f.tasks("horizon=month&domain=treatment")["treatmentMarks"];
  EXPECT_EQ(marks["LAMENESS_REVIEW"], (json{{"ok", 3}, {"alarm", 6}}));
  EXPECT_EQ(marks["MASTITIS_REVIEW"], (json{{"ok", 5}, {"alarm", 12}, {"great", 2}}));
  EXPECT_EQ(marks["METRITIS_REVIEW"], (json{{"ok", 5}, {"alarm", 10}}));  // not a number: the default holds
  // Rules with no saved threshold keep their defaults.
  EXPECT_EQ(marks["KETOSIS_REVIEW"], defaults["KETOSIS_REVIEW"]);
}

}  // namespace
}  // namespace velmora::health::tasks
