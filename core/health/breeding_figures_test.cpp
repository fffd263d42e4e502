/*
 * Checks the breeding figures, their states, the funnel and the alerts against small herds built
 * event by event, all measured from the fixed moment kNow. HerdBuilder makes active females of
 * parity 2 and re-sorts each animal's events after every addition, so a test may add events in any
 * order. find picks one of the twelve figures by id, which lets each test assert only the figures
 * it is about.
 */
#include "core/health/breeding_figures.h"

#include <gtest/gtest.h>

namespace velmora::health {
namespace {

const FarmTime kUtc("UTC");
// 10:00 UTC on the last day of June; with a UTC farm, daysAgo(n) dates are whole days before this
// moment.
const Millis kNow = kUtc.at("2026-06-30", 10, 0);

// A negative n gives a date after today, as the alert test does for a step scheduled tomorrow.
std::string daysAgo(int n) { return kUtc.addDays("2026-06-30", -n); }

// Animals are named by tag; each id is "id-" plus the tag, so tags must be unique within a test.
struct HerdBuilder {
  std::vector<AnimalBreeding> herd;
  int ids = 0;
  // Room for every cow of a test, so a cow taken earlier stays where it is.
  HerdBuilder() { herd.reserve(32); }
  // The returned reference points into herd, which holds only because of the reserve above; a test
  // adding a 33rd cow would leave earlier references dangling.
  AnimalBreeding& cow(const std::string& tag, const char* stage = "milking_cow", const char* dob = "2020-01-01") {
    AnimalFacts a;
    a.id = "id-" + tag;
    a.tag = tag;
    a.sex = "female";
    a.lifeStage = stage;
    a.dob = dob;
    a.status = "active";
    a.parity = 2;
    herd.push_back({a, {}});
    return herd.back();
  }
  // Event ids count up from ev1000 across the whole builder; the notes field is always empty.
  void event(AnimalBreeding& a, const char* type, const std::string& date, const char* outcome = nullptr) {
    a.events.push_back({"ev" + std::to_string(1000 + ids++), type, date,
                        outcome ? std::optional<std::string>(outcome) : std::nullopt, std::nullopt});
    // Sorting after each push keeps the date-order precondition of AnimalBreeding even when a test
    // records a later event before an earlier one, as the loss test does.
    a.events = inDateOrder(a.events);
  }
};

// Throwing rather than returning a default makes a renamed or missing figure id fail loudly.
const Figure& find(const std::vector<Figure>& all, const std::string& id) {
  for (const auto& f : all)
    if (f.id == id) return f;
  throw std::runtime_error("no figure " + id);
}

// Three cows calved 70, 85 and 100 days ago, so all are past the 60-day wait; two of them are
// served, giving 2 of 3 = 66.7 with n = 3, below minN 12.
TEST(BreedingFigures, ServiceRateAndThePregnancyRate) {
  HerdBuilder h;
  for (int i = 0; i < 3; ++i) h.event(h.cow("C" + std::to_string(i)), "calving", daysAgo(70 + 15 * i));
  h.event(h.herd[0], "service", daysAgo(3));
  h.event(h.herd[1], "service", daysAgo(20));
  // A cow 40 days in milk is not yet eligible; her service still counts.
  h.event(h.cow("C9"), "calving", daysAgo(40));
  // No pregnancy check is recorded, so the 21-day pregnancy rate stays 0 while the decomposition
  // still counts the 3 eligible cows.
  const auto figures = breedingFigures(h.herd, kNow, BreedingMarks{});
  const auto& rate = find(figures, "breeding.service_rate");
  EXPECT_EQ(rate.n, 3);
  EXPECT_DOUBLE_EQ(rate.value, 66.7);
  EXPECT_EQ(rate.state, "insufficient_data");
  EXPECT_DOUBLE_EQ(find(figures, "breeding.preg_rate_21d").value, 0);
  EXPECT_EQ(decompositionOf(figures).eligible, 3);
}

// A needs three services at 60, 81 and 102 days in milk before her check; B conceives at her only
// service at 70 days in milk.
TEST(BreedingFigures, ConceptionCountsOnePregnancyForTheServicesBeforeIt) {
  HerdBuilder h;
  auto& a = h.cow("A");
  h.event(a, "calving", daysAgo(300));
  h.event(a, "service", daysAgo(240));
  h.event(a, "service", daysAgo(219));
  h.event(a, "service", daysAgo(198));
  h.event(a, "pregnancy_check", daysAgo(160), "pregnant");
  auto& b = h.cow("B");
  h.event(b, "calving", daysAgo(200));
  h.event(b, "service", daysAgo(130));
  h.event(b, "pregnancy_check", daysAgo(98), "pregnant");
  const auto figures = breedingFigures(h.herd, kNow, BreedingMarks{});
  EXPECT_DOUBLE_EQ(find(figures, "breeding.conception_all").value, 50);     // 2 of 4 services
  EXPECT_DOUBLE_EQ(find(figures, "breeding.conception_first").value, 50);   // A's first failed, B's took
  // Four services over two pregnancies give 2, and n counts the pregnancies, not the services.
  EXPECT_DOUBLE_EQ(find(figures, "breeding.services_per_conception").value, 2);
  EXPECT_EQ(find(figures, "breeding.services_per_conception").n, 2);
  EXPECT_DOUBLE_EQ(find(figures, "breeding.days_to_first_service").value, 65);  // 60 and 70
  EXPECT_DOUBLE_EQ(find(figures, "breeding.days_open").value, 121);  // 140 and 102 to the confirming checks
  EXPECT_DOUBLE_EQ(find(figures, "breeding.pregnant_by_150_dim").value, 100);
  // The trend is asserted only for its current, prior and up parts; change is left unchecked.
  const json trend = find(figures, "breeding.conception_all").trend;
  EXPECT_EQ(trend["current"], 50);
  EXPECT_EQ(trend["prior"], 0);
  EXPECT_EQ(trend["up"], true);
}

// L is confirmed pregnant and later found open, which counts as one loss out of the two confirmed
// pregnancies.
TEST(BreedingFigures, PregnancyLossHeatDetectionAndAges) {
  HerdBuilder h;
  auto& lost = h.cow("L", "milking_cow", "2022-01-01");
  h.event(lost, "pregnancy_check", "2026-03-01", "pregnant");
  h.event(lost, "pregnancy_check", "2026-04-01", "open");
  auto& held = h.cow("H", "milking_cow", "2022-01-01");
  h.event(held, "pregnancy_check", "2026-03-01", "pregnant");
  h.event(held, "pregnancy_check", "2026-04-01", "pregnant");
  h.event(held, "heat", "2026-06-01");
  h.event(held, "service", "2026-06-06");
  h.event(lost, "heat", "2026-06-01");
  h.event(lost, "service", "2026-06-07");
  // Born 2024-01-01 and calved 2026-01-01, giving 24 months; the second calving on the same date
  // does not add a second first calving.
  auto& heifer = h.cow("F", "first_calf_heifer", "2024-01-01");
  h.event(heifer, "calving", "2026-01-01");
  h.event(heifer, "calving", "2026-01-01");
  const auto figures = breedingFigures(h.herd, kNow, BreedingMarks{});
  const auto& loss = find(figures, "breeding.pregnancy_loss");
  EXPECT_EQ(loss.n, 2);
  EXPECT_DOUBLE_EQ(loss.value, 50);
  const auto& heat = find(figures, "breeding.heat_detection");
  EXPECT_EQ(heat.n, 2);
  // H is served 5 days after her heat and L 6 days after hers.
  EXPECT_DOUBLE_EQ(heat.value, 50);  // 5 days later counts, 6 does not
  const auto& age = find(figures, "breeding.age_at_first_calving");
  EXPECT_EQ(age.n, 1);
  EXPECT_DOUBLE_EQ(age.value, 24);
  EXPECT_EQ(find(figures, "breeding.calving_interval").n, 0);  // one calving date, no interval
  EXPECT_EQ(find(figures, "breeding.calving_interval").state, "no_data");
}

// A lower-is-better figure with ok 2 and alarm 4: at or below ok is ok, up to and including alarm
// is watch, above alarm is alarm.
TEST(BreedingFigures, StateByMarksAndSample) {
  Figure f;
  f.n = f.minN = 12;
  f.higherBetter = false;
  f.ok = 2;
  f.alarm = 4;
  const std::pair<double, const char*> lower[] = {{2, "ok"}, {3, "watch"}, {4, "watch"}, {4.1, "alarm"}};
  for (const auto& [value, state] : lower) {
    f.value = value;
    EXPECT_EQ(figureState(f), state) << value;
  }
  // Any n above zero but below minN reads as insufficient_data whatever the value; zero reads as
  // no_data.
  f.n = 11;
  EXPECT_EQ(figureState(f), "insufficient_data");
  f.n = 0;
  EXPECT_EQ(figureState(f), "no_data");
  // pr keeps the default minN of 12, so n = 20 is enough for a state.
  Figure pr;
  pr.n = 20;
  // With ok equal to alarm, nothing lies between them, so there is no watch band: 21 is ok and 19
  // is alarm.
  pr.ok = pr.alarm = 20;
  pr.good = 27;
  pr.great = 35;
  const std::pair<double, const char*> higher[] = {{36, "great"}, {30, "good"}, {21, "ok"}, {19, "alarm"}};
  for (const auto& [value, state] : higher) {
    pr.value = value;
    EXPECT_EQ(figureState(pr), state) << value;
  }
}

// One animal per expected stage, plus four that must stay out of the counts: a young heifer, an
// older heifer with no events, a male and a sold cow.
TEST(BreedingFunnel, EachFemaleInOneStage) {
  HerdBuilder h;
  h.cow("DRY", "dry_cow");
  h.event(h.cow("PREG"), "pregnancy_check", daysAgo(10), "pregnant");
  h.event(h.cow("FRESH"), "calving", daysAgo(20));
  h.event(h.cow("LATE"), "calving", daysAgo(290));  // over 280 days: dry
  auto& bred = h.cow("BRED");
  h.event(bred, "calving", daysAgo(120));
  h.event(bred, "service", daysAgo(10));
  auto& open = h.cow("OPEN");
  h.event(open, "calving", daysAgo(120));
  h.event(open, "service", daysAgo(50));
  // OPEN's check found her open, so she falls back to eligible beside ELIG, who calved 90 days ago
  // with no service.
  h.event(open, "pregnancy_check", daysAgo(18), "open");
  h.event(h.cow("ELIG"), "calving", daysAgo(90));
  // 399 days old is under the 400-day limit, so YOUNG is the only young heifer.
  h.cow("YOUNG", "heifer", daysAgo(399).c_str());
  h.cow("OLDER", "heifer", daysAgo(401).c_str());  // no events: not counted, not young
  // Built as a cow and then changed to male, so the sex test alone keeps her out even though she
  // has a service.
  auto& bull = h.cow("BULL");
  bull.animal.sex = "male";
  h.event(bull, "service", daysAgo(10));
  auto& sold = h.cow("SOLD");
  sold.animal.status = "sold";
  h.event(sold, "calving", daysAgo(20));
  // The wait is passed as 60 here rather than read from BreedingMarks.
  const Funnel f = funnelOf(h.herd, kNow, 60);
  EXPECT_EQ(f.dry, 2);
  EXPECT_EQ(f.pregnant, 1);
  EXPECT_EQ(f.fresh, 1);
  EXPECT_EQ(f.bred, 1);
  EXPECT_EQ(f.eligible, 2);
  EXPECT_EQ(f.youngHeifers, 1);
}

// Of the four cows, only DUE reaches the 30-day check mark; SOON is a day short, CHECKED has her
// check and CALVED's service is settled by the later calving.
TEST(BreedingAlerts, ChecksDueAndOverdueSteps) {
  HerdBuilder h;
  h.event(h.cow("DUE"), "service", daysAgo(30));
  h.event(h.cow("SOON"), "service", daysAgo(29));
  auto& checked = h.cow("CHECKED");
  h.event(checked, "service", daysAgo(40));
  h.event(checked, "pregnancy_check", daysAgo(5), "pregnant");
  auto& calved = h.cow("CALVED");  // an old service settled by a calving
  h.event(calved, "service", daysAgo(400));
  h.event(calved, "calving", daysAgo(100));
  // GnRH is due today and not done, PGF is due tomorrow and TAI is marked done, so only GnRH is
  // overdue.
  const std::vector<ProtocolStep> steps{{"GnRH", daysAgo(0), "DUE", std::nullopt},
                                        {"PGF", daysAgo(-1), "SOON", std::nullopt},
                                        {"TAI", daysAgo(3), "SOON", daysAgo(3)}};
  const auto alerts = breedingAlerts(h.herd, steps, kNow, BreedingMarks{});
  // The check alert is listed before the step alert, since alerts are ordered by date.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].key, "breed.alerts.checkDue");
  EXPECT_EQ(alerts[0].tag, "DUE");
  EXPECT_EQ(alerts[0].severity, "warning");
  EXPECT_EQ(alerts[1].key, "breed.alerts.stepOverdue");
  EXPECT_EQ(alerts[1].values, (json{{"step", "GnRH"}}));
  EXPECT_EQ(alerts[1].severity, "overdue");
  // A farm's own check-due days move the alert.
  EXPECT_EQ(breedingAlerts(h.herd, {}, kNow, marksFrom(json{{"pregCheckDueDays", 29}})).size(), 2u);
}

}  // namespace
}  // namespace velmora::health
