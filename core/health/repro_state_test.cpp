/*
 * Tests the breeding and reproduction facts worked out for one animal. breedingStatus is checked
 * against a table of event histories, readsPregnant against outcome words, and reproState against
 * moments on the farm clock. lactations is checked last. Most tests build their inputs with
 * history(), which turns a compact text into events, and cow(), which gives an active female whose
 * breed, stage, parity and birth date can be overridden. Every expected date follows from the
 * event dates given in the case.
 */
#include "core/health/repro_state.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmora::health {
namespace {

// Events written as "type date [outcome]" separated by ";", e.g.
// "calving 2025-03-01; service 2025-05-10; pregnancy_check 2025-06-12 pregnant".
std::vector<BreedingEventFacts> history(const std::string& text) {
  // Ids are given out in input order as e100, e101 and so on, counting only kept events. This lets
  // a test add an event with a lower id such as e001, which sorts before them as text.
  std::vector<BreedingEventFacts> out;
  std::stringstream all(text);
  std::string item;
  int n = 0;
  while (std::getline(all, item, ';')) {
    // Stream extraction reads the type and then the date, skipping the space left after the
    // previous ';'. The rest of the item, leading space included, becomes the outcome.
    std::stringstream one(item);
    BreedingEventFacts e;
    one >> e.type >> e.date;
    std::string outcome;
    std::getline(one, outcome);
    // The rest starts with the separating space, which substr(1) drops: " not pregnant" becomes
    // "not pregnant". A bare space or nothing leaves the outcome unset.
    if (outcome.size() > 1) e.outcome = outcome.substr(1);
    // An item with no type, such as an empty piece after a trailing ';', is skipped before it uses
    // up an id.
    if (e.type.empty()) continue;
    e.id = "e" + std::to_string(100 + n++);
    out.push_back(e);
  }
  return out;
}

// Every fact not passed as an argument is fixed: id a1, tag C001, female, active.
AnimalFacts cow(const char* breed = "Sahiwal", const char* stage = "milking_cow", int parity = 2,
                const char* dob = "2020-01-01") {
  AnimalFacts a;
  a.id = "a1";
  a.tag = "C001";
  a.sex = "female";
  // An empty stage string is stored as an empty value here; the table test turns it into no stage
  // at all.
  a.lifeStage = stage;
  a.breed = breed;
  a.dob = dob;
  a.status = "active";
  a.parity = parity;
  return a;
}

// Maps no value to "", which is how the table writes "nothing expected".
std::string text(const std::optional<std::string>& v) { return v.value_or(""); }

struct StatusCase {
  const char* name;
  AnimalFacts animal;
  const char* events;
  const char* today;
  const char* status;
  const char* expected;  // expected calving, "" for none
  const char* dryOff;
  // Checked even where no status is given, as in the male case, which still counts one service.
  int servicesSinceCalving;
};

// Expected dates follow from the service dates. 2026-03-20 plus 280 days is 2026-12-25, and 60
// days before that is 2026-10-26. For Nili-Ravi, 310 days gives 2027-01-24, with dry-off on
// 2026-11-25.
const StatusCase kStatus[] = {
    {"no events: open, nothing expected", cow(), "", "2026-06-01", "Open", "", "", 0},
    {"served after her last calving, not checked: expected 280 days after the service", cow(),
     "calving 2026-01-10; service 2026-03-20", "2026-04-01", "Served, not checked", "2026-12-25", "2026-10-26", 1},
    {"a buffalo of breed Nili-Ravi carries 310 days, dry-off 60 before", cow("Nili-Ravi"),
     "calving 2026-01-10; service 2026-03-20", "2026-04-01", "Served, not checked", "2027-01-24", "2026-11-25", 1},
    {"a service older than the last calving does not count: open", cow(), "service 2025-04-01; calving 2026-01-10",
     "2026-02-01", "Open", "", "", 0},
    {"a positive check after the service: pregnant", cow(),
     "calving 2026-01-10; service 2026-03-20; pregnancy_check 2026-04-22 pregnant", "2026-05-01", "Pregnant",
     "2026-12-25", "2026-10-26", 1},
    {"an open check after the service: open, no calving expected", cow(),
     "calving 2026-01-10; service 2026-03-20; pregnancy_check 2026-04-22 open", "2026-05-01", "Open", "", "", 1},
    {"served again after an open check: served, counted from the new service", cow(),
     "calving 2026-01-10; service 2026-03-20; pregnancy_check 2026-04-22 open; service 2026-05-05", "2026-05-10",
     "Served, not checked", "2027-02-09", "2026-12-11", 2},
    {"a check before the last service does not count", cow(),
     "service 2026-02-01; pregnancy_check 2026-03-05 pregnant; service 2026-03-10", "2026-03-20",
     "Served, not checked", "2026-12-15", "2026-10-16", 2},
    {"a check without a result does not count", cow(), "service 2026-02-01; pregnancy_check 2026-03-05", "2026-03-20",
     "Served, not checked", "2026-11-08", "2026-09-09", 1},
    {"'not pregnant' written by another device reads as open", cow(),
     "service 2026-02-01; pregnancy_check 2026-03-05 not pregnant", "2026-03-20", "Open", "", "", 1},
    {"a male has no status", [] { auto a = cow(); a.sex = "male"; return a; }(), "service 2026-02-01", "2026-03-20",
     "", "", "", 1},
    {"a calf stage has no status", cow("Sahiwal", "calf", 0), "", "2026-03-20", "", "", "", 0},
    {"an animal without a stage is rated", cow("Sahiwal", ""), "service 2026-02-01", "2026-03-20",
     "Served, not checked", "2026-11-08", "2026-09-09", 1},
};

TEST(BreedingStatus, TableOfHistories) {
  for (const auto& c : kStatus) {
    // All cases run inside one test, so SCOPED_TRACE tags each failure with its case name.
    SCOPED_TRACE(c.name);
    AnimalFacts a = c.animal;
    // An empty stage from cow() is reset to no value. The "without a stage" case therefore reaches
    // breedingStatus with the stage missing rather than blank.
    if (a.lifeStage && a.lifeStage->empty()) a.lifeStage.reset();
    const auto s = breedingStatus(a, history(c.events), c.today);
    EXPECT_EQ(statusLabel(s.status), std::string(c.status));
    EXPECT_EQ(text(s.expectedCalving), c.expected);
    EXPECT_EQ(text(s.dryOffBy), c.dryOff);
    EXPECT_EQ(s.servicesSinceCalving, c.servicesSinceCalving);
  }
}

TEST(BreedingStatus, CalvingsIntervalAndAgeAtFirstCalving) {
  // Two calvings 400 days apart and one 200 days later (a loss, left out of
  // the interval); the same date twice counts once.
  const auto s = breedingStatus(cow("Sahiwal", "milking_cow", 3, "2021-01-01"),
                                history("calving 2023-02-01; calving 2023-02-01; calving 2024-03-07; calving 2024-09-23"),
                                "2024-10-03");
  // The repeated 2023-02-01 calving appears only once.
  EXPECT_EQ(s.calvings, (std::vector<std::string>{"2023-02-01", "2024-03-07", "2024-09-23"}));
  // From 2023-02-01 to 2024-03-07 is 365 days, plus 29 for the leap February, plus 6, which is
  // 400. The 200-day gap to 2024-09-23 is not used.
  EXPECT_EQ(s.calvingIntervalDays, 400);
  // Born 2021-01-01 with a first calving on 2023-02-01 gives 25 months.
  EXPECT_EQ(s.ageAtFirstCalvingMonths, 25);
  // From 2024-09-23 to 2024-10-03 is 10 days.
  EXPECT_EQ(s.daysInMilk, 10);
  // No days in milk for a dry cow or one that has left.
  EXPECT_FALSE(breedingStatus(cow("Sahiwal", "dry_cow"), history("calving 2024-09-23"), "2024-10-03").daysInMilk);
  auto sold = cow();
  sold.status = "sold";
  EXPECT_FALSE(breedingStatus(sold, history("calving 2024-09-23"), "2024-10-03").daysInMilk);
  // An age at first calving under 15 months is not shown.
  EXPECT_FALSE(breedingStatus(cow("Sahiwal", "milking_cow", 1, "2024-01-01"), history("calving 2025-01-01"), "2025-02-01")
                   .ageAtFirstCalvingMonths);
}

TEST(ReadsPregnant, WordsThatConfirmAndDeny) {
  const std::pair<const char*, bool> cases[] = {
      {"pregnant", true},       {"Pregnant", true},     {"PD positive", true}, {"confirmed", true},
      {"not pregnant", false},  {"non-pregnant", false}, {"open", false},      {"negative", false},
      {"empty", false},         {"", false},            {"no", false},         {"pregnancy confirmed", true},
      {"pregnant, knotted cord", true}, {"pregnant_no", true}, {"pregnant (no)", false}};
  // Each failure prints its word. "pregnant_no" and "pregnant (no)" differ only in how "no" is
  // attached, yet expect opposite answers.
  for (const auto& [outcome, pregnant] : cases) EXPECT_EQ(readsPregnant(std::string(outcome)), pregnant) << outcome;
  // A missing outcome reads as not pregnant.
  EXPECT_FALSE(readsPregnant(std::nullopt));
}

// Shorthand for a farm-local moment on a date; minutes default to 0.
Millis at(const FarmTime& t, const char* date, int h, int m = 0) { return t.at(date, h, m); }

TEST(ReproState, TwoCalvingsCountFromTheLatest) {
  const FarmTime t("Asia/Karachi");
  const auto events = history("calving 2025-03-01; calving 2026-05-10");
  const auto r = reproState(cow(), events, at(t, "2026-05-20", 9), t);
  EXPECT_EQ(r.lastCalving, "2026-05-10");
  // 2026-05-10 to 2026-05-20 is 10 days in milk, counted from the later of the two calvings.
  EXPECT_EQ(r.dim, 10);
  EXPECT_TRUE(r.fresh);
  EXPECT_FALSE(r.pastVwp);
  // Fresh ends after 14 days in milk, the waiting period at 60.
  EXPECT_FALSE(reproState(cow(), events, at(t, "2026-05-25", 9), t).fresh);
  EXPECT_FALSE(reproState(cow(), events, at(t, "2026-07-08", 9), t).pastVwp);
  // 2026-07-08 is 59 days in milk and 2026-07-09 is 60, so the waiting period counts as passed
  // from day 60.
  EXPECT_TRUE(reproState(cow(), events, at(t, "2026-07-09", 9), t).pastVwp);
  // A calving predicts nothing; a service after it does.
  EXPECT_FALSE(r.predictedCalving);
  const auto served = history("calving 2025-03-01; calving 2026-05-10; service 2026-07-20");
  // 2026-07-20 plus 280 days is 2027-04-26.
  EXPECT_EQ(reproState(cow(), served, at(t, "2026-07-25", 9), t).predictedCalving, "2027-04-26");
}

TEST(ReproState, CalvingTodayRoundsThePartOfADay) {
  const FarmTime t("Asia/Karachi");
  const auto events = history("calving 2026-05-10");
  EXPECT_EQ(reproState(cow(), events, at(t, "2026-05-10", 11, 59), t).dim, 0);
  // At 11:59 on the calving day the part of a day rounds down to 0; at 12:00 it rounds up to 1.
  EXPECT_EQ(reproState(cow(), events, at(t, "2026-05-10", 12, 0), t).dim, 1);
  EXPECT_TRUE(reproState(cow(), events, at(t, "2026-05-10", 12, 0), t).fresh);
}

TEST(ReproState, LatestEventsAndPregnancy) {
  const FarmTime t("UTC");
  // Two events of one date: the one with the lower id is the latest.
  auto events = history("heat 2026-03-01; service 2026-03-02; pregnancy_check 2026-04-05 pregnant");
  // This event shares its date with the e101 service from history(). "e001" is lower as text, and
  // the test expects it as lastService.
  events.push_back({"e001", "service", "2026-03-02", std::string("second straw"), std::nullopt});
  const auto r = reproState(cow(), events, at(t, "2026-04-10", 10), t);
  EXPECT_EQ(r.lastHeat->date, "2026-03-01");
  EXPECT_EQ(r.lastService->id, "e001");
  EXPECT_TRUE(r.isPregnant);
  EXPECT_FALSE(r.isOpen);
  // 2026-03-02 plus 280 days is 2026-12-07.
  EXPECT_EQ(r.predictedCalving, "2026-12-07");
}

TEST(ReproState, HeifersWaitForAgeAndGetNoCalvingFromBirth) {
  const FarmTime t("UTC");
  // 401 days old, parity 0, no events: eligible to breed.
  const auto old = reproState(cow("Sahiwal", "heifer", 0, "2025-01-01"), {}, at(t, "2026-02-06", 10), t);
  // 2025-01-01 to 2026-02-06 is 365 + 31 + 5 = 401 days.
  EXPECT_EQ(old.ageDays, 401);
  EXPECT_TRUE(old.isHeifer);
  EXPECT_TRUE(old.pastVwp);
  // Three days younger, at 398 days, she is not yet eligible.
  EXPECT_FALSE(reproState(cow("Sahiwal", "heifer", 0, "2025-01-01"), {}, at(t, "2026-02-03", 10), t).pastVwp);
  // A heifer of seven months without a service has no predicted calving, so
  // nothing (calving watch, close-up, dry-off) can count down to one.
  const auto young = reproState(cow("Sahiwal", "heifer", 0, "2025-09-01"), {}, at(t, "2026-04-01", 10), t);
  EXPECT_FALSE(young.predictedCalving);
  EXPECT_FALSE(breedingStatus(cow("Sahiwal", "heifer", 0, "2025-09-01"), {}, "2026-04-01").expectedCalving);
  // Served and confirmed, the same heifer's calving comes from the service.
  const auto served = history("service 2026-05-01; pregnancy_check 2026-06-05 pregnant");
  // 2026-05-01 plus 280 days is 2027-02-05.
  EXPECT_EQ(reproState(cow("Sahiwal", "heifer", 0, "2025-01-01"), served, at(t, "2026-06-10", 10), t).predictedCalving,
            "2027-02-05");
  // A parous milking cow without a recorded calving is eligible too.
  EXPECT_TRUE(reproState(cow("Sahiwal", "milking_cow", 1), {}, at(t, "2026-06-10", 10), t).pastVwp);
  // A parous milking cow with no calving event counts as eligible; a parous dry cow does not.
  EXPECT_FALSE(reproState(cow("Sahiwal", "dry_cow", 1), {}, at(t, "2026-06-10", 10), t).pastVwp);
}

TEST(Lactations, EachCalvingOpensOne) {
  const auto events = history("calving 2024-02-01; calving 2025-03-10");
  // When the fourth argument falls before the first calving, a lactation 0 covers the time up to
  // that calving.
  auto l = lactations(cow("Murrah"), events, "2025-06-01", std::string("2023-11-05"));
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].number, 0);
  EXPECT_EQ(l[0].endKind, LactationEnd::BeforeFirstCalving);
  // Each span ends the day before the next calving, here 2024-01-31 and 2025-03-09.
  EXPECT_EQ(l[0].end, "2024-01-31");
  EXPECT_EQ(l[1].number, 1);
  EXPECT_EQ(l[1].end, "2025-03-09");
  EXPECT_EQ(l[1].endKind, LactationEnd::CalvedAgain);
  // The current lactation runs to today.
  EXPECT_EQ(l[2].end, "2025-06-01");
  EXPECT_EQ(l[2].endKind, LactationEnd::InProgress);
  // Murrah gets a 270-day standard lactation here; the default Sahiwal gets 305.
  EXPECT_EQ(l[2].standardDays, 270);
  auto sold = cow();
  sold.status = "sold";
  sold.exitOn = "2025-05-01";
  // When the fourth argument falls after the first calving, no lactation 0 is made. The open
  // lactation then ends on the exit date instead of today.
  l = lactations(sold, events, "2025-06-01", std::string("2024-02-03"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].end, "2025-05-01");
  EXPECT_EQ(l[1].endKind, LactationEnd::LeftHerd);
  EXPECT_EQ(l[1].standardDays, 305);
  // No calvings and no fourth argument yield no lactations.
  EXPECT_TRUE(lactations(cow(), {}, "2025-06-01", std::nullopt).empty());
}

}  // namespace
}  // namespace velmora::health
