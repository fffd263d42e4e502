/*
 * Checks the task rules one case at a time. Each RuleCase names a rule id and gives a Records
 * function that writes breeding, health, vaccine or protocol rows for the fixture cow. It also
 * gives a moment on the fixed day and the severity her job should carry, or none. The
 * parameterized test builds a fresh TaskFarm, applies the records, and reads the month job list at
 * that moment. It then keeps only the case's rule and expects exactly one task with that severity,
 * or an empty list. A second test turns the cow into a never-calved heifer of several breeds and
 * ages to check the not-bred job's wording and meta.
 */
#include <gtest/gtest.h>

#include "core/health/tasks/task_test_farm.h"

namespace velmora::health::tasks {
namespace {

using testing::at;
using testing::Records;
using testing::TaskFarm;
using testing::withRule;

// One rule, the records of one cow (C001, a milking cow), the farm time on
// the day asked about, and the severity of her job, or none.
struct RuleCase {
  const char* name;
  const char* rule;
  Records records;
  // An hh:mm on the fixed day in farm time; at() turns it into a full moment at +05:00, so the
  // same records can be asked about before and after a cut-off within one day.
  const char* time;
  const char* severity;  // nullptr: the rule raises nothing
};

// gtest uses PrintTo when it prints a parameter in a failure message, so a failing case shows its
// name rather than a dump of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleFires : public ::testing::TestWithParam<RuleCase> {};

// Each case runs on its own TaskFarm, so no row from another case can change which jobs appear.
TEST_P(RuleFires, OnItsFixtureAndNotOnItsNearMiss) {
  const RuleCase& c = GetParam();
  TaskFarm f;
  c.records(f, f.cow);
  // The month horizon lets jobs that lie days ahead, such as calvings marked upcoming, appear at
  // all. The moment is url-encoded because a raw '+' in a query string reads as a space.
  const json answer = f.tasks("horizon=month&asOf=" + testing::urlEncoded(at(c.time)));
  const json found = withRule(answer, c.rule);
  // A null severity means the rule must raise nothing for this cow, not merely nothing at another
  // severity; the whole filtered list must be empty.
  if (!c.severity) {
    EXPECT_EQ(found, json::array()) << c.name;
    return;
  }
  // ASSERT rather than EXPECT stops the case before found[0] is read on a wrong count, and the
  // message dumps every task of the answer to show what fired instead.
  ASSERT_EQ(found.size(), 1u) << c.name << "\n" << answer["tasks"].dump(1);
  EXPECT_EQ(found[0]["severity"], c.severity) << found[0].dump();
}

// Breeding events and their day counts relative to the day asked about.
Records calvedServed(int calving, int service) {
  return [=](TaskFarm& f, const std::string& cow) {
    f.breeding(cow, "calving", calving);
    f.breeding(cow, "service", service);
  };
}
// Each tuple is (event type, day offset, outcome); a nullptr outcome is written as NULL rather
// than as an empty text.
Records events(std::vector<std::tuple<const char*, int, const char*>> list) {
  return [=](TaskFarm& f, const std::string& cow) {
    for (const auto& [type, day, outcome] : list)
      f.breeding(cow, type, day, outcome ? std::optional<std::string>(outcome) : std::nullopt);
  };
}
// Writes one health event whose notes use the "key: value | key: value" form the cases give, such
// as "followup_date: ..." or "milk_withdrawal_days: 3".
Records treated(const char* type, int day, const char* notes) {
  return [=](TaskFarm& f, const std::string& cow) { f.health(cow, type, day, notes); };
}
// Ignores the cow: it adds farm-wide lot L1 for the default template, expiring expiresIn days
// after the day asked about, so only stock rules can react to it.
Records withLot(double quantity, int expiresIn) {
  return [=](TaskFarm& f, const std::string&) { f.lot("L1", quantity, TaskFarm::day(expiresIn)); };
}
// A pregnancy: a service `daysAgo` with no check; she calves 280 days after it.
Records servedAgo(int daysAgo) { return events({{"service", -daysAgo, nullptr}}); }

// Most rules come as pairs of a case that fires and a near miss just past a boundary. PD1 differs
// only between 10:00 and 12:00, so the moment within the day counts. Calving moves from overdue
// (280 days after service) to due (277), then upcoming (275), then none (272). Vaccine stock flips
// between 5 and 6 doses and between 30 and 31 days to expiry. FMD dose 1 given 10 days ago with a
// 21-day interval leaves dose 2 due in 11 days.
const RuleCase kCases[] = {
    // Pregnancy checks count whole farm days from the service.
    {"PD1 at 31.4 days", "PD1_DUE", calvedServed(-150, -31), "10:00", nullptr},
    {"PD1 at 31.5 days", "PD1_DUE", calvedServed(-150, -31), "12:00", "due"},
    {"PD1 past its window", "PD1_DUE", calvedServed(-150, -36), "10:00", "overdue"},
    {"PD2 at 60 days", "PD2_DUE", calvedServed(-150, -60), "10:00", "due"},
    {"PD1 after any check", "PD1_DUE",
     events({{"calving", -150, nullptr}, {"service", -33, nullptr}, {"pregnancy_check", -1, "open"}}), "10:00", nullptr},
    {"PD for a service before her calving", "PD2_DUE", calvedServed(-100, -380), "10:00", nullptr},
    {"resync 7 days after an open check", "RESYNC_DUE",
     events({{"service", -40, nullptr}, {"pregnancy_check", -7, "open"}}), "10:00", "due"},
    {"resync 8 days after", "RESYNC_DUE", events({{"service", -40, nullptr}, {"pregnancy_check", -8, "open"}}),
     "10:00", nullptr},
    {"resync once served again", "RESYNC_DUE",
     events({{"service", -40, nullptr}, {"pregnancy_check", -3, "open"}, {"service", -1, nullptr}}), "10:00", nullptr},
    // Heats.
    {"heat yesterday past VWP", "HEAT_WATCH", events({{"calving", -70, nullptr}, {"heat", -1, nullptr}}), "10:00",
     "due"},
    {"heat yesterday before VWP", "HEAT_WATCH", events({{"calving", -40, nullptr}, {"heat", -1, nullptr}}), "10:00",
     "info"},
    {"heat two days ago", "HEAT_WATCH", events({{"calving", -70, nullptr}, {"heat", -2, nullptr}}), "10:00", nullptr},
    {"heat already served", "HEAT_WATCH",
     events({{"calving", -70, nullptr}, {"heat", -1, nullptr}, {"service", 0, nullptr}}), "10:00", nullptr},
    // The calving and the jobs before it, from a service 280 days before.
    {"calving predicted today", "CALVING_WATCH", servedAgo(280), "10:00", "overdue"},
    {"calving in 3 days", "CALVING_WATCH", servedAgo(277), "10:00", "due"},
    {"calving in 5 days", "CALVING_WATCH", servedAgo(275), "10:00", "upcoming"},
    {"calving in 8 days", "CALVING_WATCH", servedAgo(272), "10:00", nullptr},
    {"no calving without a pregnancy", "CALVING_WATCH",
     events({{"service", -280, nullptr}, {"pregnancy_check", -250, "open"}}), "10:00", nullptr},
    {"dry-off target today", "DRY_OFF_DUE", servedAgo(220), "10:00", "due"},
    {"dry-off target 3 days past", "DRY_OFF_DUE", servedAgo(223), "10:00", "overdue"},
    {"dry-off target 4 days past", "DRY_OFF_DUE", servedAgo(224), "10:00", nullptr},
    {"dry-off target in 7 days", "DRY_OFF_DUE", servedAgo(213), "10:00", "upcoming"},
    {"close-up move today", "CLOSE_UP_MOVE", servedAgo(259), "10:00", "due"},
    // Treatment follow-ups: from 00:00 UTC of the date, overdue from noon.
    {"follow-up today before noon", "TREATMENT_DOSE_DUE", treated("treatment", -5, "followup_date: 2026-03-10"),
     "10:00", "due"},
    {"follow-up today after noon", "TREATMENT_DOSE_DUE", treated("mastitis", -5, "followup_date: 2026-03-10"),
     "13:00", "overdue"},
    {"follow-up of a cured case", "TREATMENT_DOSE_DUE",
     treated("treatment", -5, "outcome: cured | followup_date: 2026-03-09"), "10:00", nullptr},
    {"follow-up tomorrow", "TREATMENT_DOSE_DUE", treated("treatment", -5, "followup_date: 2026-03-11"), "10:00",
     nullptr},
    {"follow-up not a date", "TREATMENT_DOSE_DUE", treated("treatment", -5, "followup_date: next week"), "10:00",
     nullptr},
    // Fresh cows.
    {"fresh cow unscreened", "FRESH_SCREEN", events({{"calving", -5, nullptr}}), "10:00", "due"},
    {"fresh cow screened today", "FRESH_SCREEN",
     [](TaskFarm& f, const std::string& cow) {
       // A calving 5 days ago makes her a fresh cow; the fresh_screen event dated today is what
       // must clear FRESH_SCREEN.
       f.breeding(cow, "calving", -5);
       f.health(cow, "fresh_screen", 0);
     },
     "10:00", nullptr},
    {"ketosis test due", "KETOSIS_TEST", events({{"calving", -5, nullptr}}), "10:00", "due"},
    {"ketosis tested", "KETOSIS_TEST",
     [](TaskFarm& f, const std::string& cow) {
       // A ketosis event 2 days ago falls after this calving, so it counts as her test and
       // KETOSIS_TEST stays silent.
       f.breeding(cow, "calving", -5);
       f.health(cow, "ketosis", -2, "symptoms: BHB 15");
     },
     "10:00", nullptr},
    {"ketosis tested last lactation", "KETOSIS_TEST",
     [](TaskFarm& f, const std::string& cow) {
       // This ketosis event is 300 days old, before the calving 5 days ago; a test from the last
       // lactation must not count, so the job is due again.
       f.health(cow, "ketosis", -300, "bhb: 15");
       f.breeding(cow, "calving", -5);
     },
     "10:00", "due"},
    {"postpartum exam", "POSTPARTUM_EXAM_30DIM", events({{"calving", -28, nullptr}}), "10:00", "due"},
    {"postpartum exam late", "POSTPARTUM_EXAM_30DIM", events({{"calving", -32, nullptr}}), "10:00", "overdue"},
    {"postpartum exam after a check", "POSTPARTUM_EXAM_30DIM",
     events({{"calving", -32, nullptr}, {"pregnancy_check", -1, "open"}}), "10:00", nullptr},
    // Cows not bred.
    {"open, never served", "OPEN_PAST_VWP_NOT_BRED", events({{"calving", -90, nullptr}}), "10:00", "overdue"},
    {"open, served 25 days ago", "OPEN_PAST_VWP_NOT_BRED", calvedServed(-70, -25), "10:00", "due"},
    {"open, served 10 days ago", "OPEN_PAST_VWP_NOT_BRED", calvedServed(-70, -10), "10:00", nullptr},
    {"pregnant check before her calving", "OPEN_PAST_VWP_NOT_BRED",
     events({{"pregnancy_check", -100, "pregnant"}, {"calving", -90, nullptr}}), "10:00", "overdue"},
    // Hooves.
    {"locomotion 3", "LAME_FOLLOWUP", treated("locomotion_score", -2, "score: 3 (lame)"), "10:00", "due"},
    {"locomotion 1", "LAME_FOLLOWUP", treated("locomotion_score", -2, "score: 1"), "10:00", nullptr},
    {"locomotion unreadable", "LAME_FOLLOWUP", treated("lameness", -2, "score: bad"), "10:00", nullptr},
    // Protocol steps.
    {"step today", "SYNC_STEP_DUE", [](TaskFarm& f, const std::string& cow) { f.step(cow, 0); }, "10:00", "due"},
    {"step two days late", "SYNC_STEP_DUE", [](TaskFarm& f, const std::string& cow) { f.step(cow, -2); }, "10:00",
     "overdue"},
    {"step done", "SYNC_STEP_DUE", [](TaskFarm& f, const std::string& cow) { f.step(cow, -2, true); }, "10:00",
     nullptr},
    {"step tomorrow", "SYNC_STEP_DUE", [](TaskFarm& f, const std::string& cow) { f.step(cow, 1); }, "10:00", nullptr},
    // Vaccine stock.
    {"lot out of stock", "VACCINE_LOW_STOCK", withLot(0, 200), "10:00", "overdue"},
    {"lot with 5 doses", "VACCINE_LOW_STOCK", withLot(5, 200), "10:00", "due"},
    {"lot with 6 doses", "VACCINE_LOW_STOCK", withLot(6, 200), "10:00", nullptr},
    {"lot expiring in 7 days", "VACCINE_STOCK_EXPIRY", withLot(100, 7), "10:00", "overdue"},
    {"lot expiring in 14 days", "VACCINE_STOCK_EXPIRY", withLot(100, 14), "10:00", "due"},
    {"lot expiring in 30 days", "VACCINE_STOCK_EXPIRY", withLot(100, 30), "10:00", "upcoming"},
    {"lot expiring in 31 days", "VACCINE_STOCK_EXPIRY", withLot(100, 31), "10:00", nullptr},
    {"lot expired", "VACCINE_STOCK_EXPIRY", withLot(100, -1), "10:00", nullptr},
    // Vaccination: FMD is two doses 21 days apart.
    {"FMD dose 2 due in 11 days", "VACCINATION_DOSE_DUE",
     [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kFmd, 1, -10); }, "10:00", "due"},
    {"FMD dose 2 given", "VACCINATION_DOSE_DUE",
     [](TaskFarm& f, const std::string& cow) {
       // Dose 1 ten days ago would make dose 2 due; recording dose 2 today must clear it.
       f.dose(cow, testing::kFmd, 1, -10);
       f.dose(cow, testing::kFmd, 2, 0);
     },
     "10:00", nullptr},
    {"FMD dose 2 late", "VACCINATION_DOSE_DUE",
     [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kFmd, 1, -25); }, "10:00", "overdue"},
    {"FMD dose 1 next due passed", "VACCINATION_DUE",
     [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kFmd, 1, -25, "given", TaskFarm::day(-4)); },
     "10:00", "overdue"},
    {"FMD dose 1 next due, dose 2 given", "VACCINATION_DUE",
     [](TaskFarm& f, const std::string& cow) {
       // Dose 1 carries a next-due date already passed. The case expects nothing because the later
       // dose 2, with its next due 147 days ahead, supersedes it.
       f.dose(cow, testing::kFmd, 1, -25, "given", TaskFarm::day(-4));
       f.dose(cow, testing::kFmd, 2, -3, "given", TaskFarm::day(147));
     },
     "10:00", nullptr},
    {"dose scheduled ahead", "VACCINATION_DUE",
     [](TaskFarm& f, const std::string& cow) { f.dose(cow, testing::kBlackleg, 1, 3, "scheduled"); }, "10:00",
     "upcoming"},
    // Withdrawal.
    {"milk withdrawal running", "WITHDRAWAL_MILK", treated("treatment", -1, "drug: Oxy | milk_withdrawal_days: 3"),
     "10:00", "stop"},
    {"milk withdrawal over", "WITHDRAWAL_MILK", treated("treatment", -10, "drug: Oxy | milk_withdrawal_days: 3"),
     "10:00", nullptr},
    {"meat withdrawal running", "WITHDRAWAL_MEAT", treated("treatment", -1, "drug: Oxy | meat_withdrawal_days: 28"),
     "10:00", "stop"},
    {"meat withdrawal of 0 days, given later today", "WITHDRAWAL_MEAT",
     treated("treatment", 0, "drug: Oxy | admin_time: 22:00 | meat_withdrawal_days: 0"), "10:00", nullptr},
    // Reviews: one cow in withdrawal is above the mark 0 and within 2.
    {"withdrawal review", "WITHDRAWAL_REVIEW", treated("treatment", -1, "milk_withdrawal_days: 3"), "10:00", "due"},
    {"withdrawal review, nobody held", "WITHDRAWAL_REVIEW", [](TaskFarm&, const std::string&) {}, "10:00", "info"},
};

// Creates one test per entry of kCases; gtest names them by index, and PrintTo supplies the case
// name in failure output.
INSTANTIATE_TEST_SUITE_P(Rules, RuleFires, ::testing::ValuesIn(kCases));

// A heifer that never calved is not told she "calved long ago", and a
// buffalo heifer waits for breeding until she is about two years old.
TEST(NotBredYet, HeifersAreToldApartAndBuffaloWaitLonger) {
  struct Heifer {
    const char* breed;
    int ageDays;
    const char* title;  // nullptr: no job
  };
  const Heifer cases[] = {
      {"Nili-Ravi", 456, nullptr},  // the 15-month buffalo yearling
      {"Kundhi (buffalo)", 740, "tasks.OPEN_PAST_VWP_NOT_BRED.heiferTitle"},
      {"Sahiwal", 456, "tasks.OPEN_PAST_VWP_NOT_BRED.heiferTitle"},
      {"Sahiwal", 380, nullptr},
  };
  for (const Heifer& h : cases) {
    SCOPED_TRACE(std::string(h.breed) + " " + std::to_string(h.ageDays));
    TaskFarm f;
    // Rewrites the fixture cow in place as a parity-0 yearling born ageDays before the day asked
    // about. No calving is written, so she has never calved.
    f.sql("UPDATE animals SET breed = ?, dob = ?, parity = 0, life_stage = 'yearling' WHERE id = ?",
          {std::string(h.breed), TaskFarm::day(-h.ageDays), f.cow});
    // Each heifer case gets a fresh farm, so the UPDATE of one case cannot leak into the next.
    const json found = withRule(f.tasks("horizon=month&asOf=" + testing::urlEncoded(at("10:00"))), "OPEN_PAST_VWP_NOT_BRED");
    if (!h.title) {
      EXPECT_EQ(found, json::array());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["title"]["key"], h.title);
    EXPECT_EQ(found[0]["meta"]["heifer"], true);
    EXPECT_EQ(found[0]["reason"]["key"], "tasks.OPEN_PAST_VWP_NOT_BRED.heiferReason");
  }
  // A separate farm whose cow calved 90 days ago checks the other branch: meta.heifer false and
  // the cow's own title key.
  TaskFarm f;  // a cow that calved keeps the cow's words
  f.breeding(f.cow, "calving", -90);
  const json cow = withRule(f.tasks("horizon=month&asOf=" + testing::urlEncoded(at("10:00"))), "OPEN_PAST_VWP_NOT_BRED");
  ASSERT_EQ(cow.size(), 1u);
  EXPECT_EQ(cow[0]["meta"]["heifer"], false);
  EXPECT_EQ(cow[0]["title"]["key"], "tasks.OPEN_PAST_VWP_NOT_BRED.title");
}

}  // namespace
}  // namespace velmora::health::tasks
