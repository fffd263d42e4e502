// The monthly reviews: one job per herd health figure, its severity taken
// from the figure's state. Rates are worked out over the snapshot's events.
#include <cmath>
#include <set>

#include "core/health/tasks/rules.h"
#include "core/util/ids.h"

namespace velmora::health::tasks {

namespace {

// A herd figure as the reviews report it. value is the rate or count, n the cases behind it, and
// denominator what it is taken over. ok and alarm are the thresholds, read upwards when
// higherBetter is set, and add() fills in state.
struct Figure {
  double value = 0, n = 0, denominator = 0;
  std::string unit, formula;
  double ok = 0, alarm = 0;
  bool higherBetter = false;
  // Below this denominator a figure is rated insufficient_data instead of being judged.
  double minN = 12;
  std::string state;
};

// The engine's state of a figure.
std::string stateOf(const Figure& f) {
  // No cases counts as no data even over a large denominator, so 0 cases in 50 cows gives no_data,
  // not ok.
  if (f.denominator <= 0 || f.n == 0) return "no_data";
  if (f.denominator < f.minN) return "insufficient_data";
  if (f.higherBetter) return f.value >= f.ok ? "ok" : f.value >= f.alarm ? "watch" : "alarm";
  // Lower is better here: with ok 2 and alarm 4, a value of 3 is watch and 5 is alarm.
  return f.value <= f.ok ? "ok" : f.value <= f.alarm ? "watch" : "alarm";
}

// A percentage or rate with one decimal; 0 over an empty denominator.
double rate(double count, double of) { return of > 0 ? std::round(count / of * 1000) / 10 : 0; }

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A review's title and reason are the catalogue's `tasks.{rule}.title` and
// `.reason`; the reason gets `values` and the figure's state.
void add(const Snapshot& s, Tasks& out, const char* rule, Figure f, json values) {
  // The state is set first because both the reason values and the severity read it.
  f.state = stateOf(f);
  Task t;
  // The rule name is also the task id, so each call adds one herd-level task for its rule.
  t.id = rule;
  t.ruleId = rule;
  t.domain = "treatment";
  t.cadence = "monthly";
  t.title = {std::string("tasks.") + rule + ".title", json::object()};
  values["state"] = f.state;
  t.reason = {std::string("tasks.") + rule + ".reason", std::move(values)};
  t.dueDate = s.today;
  // Only alarm and watch raise the severity; ok, no_data and insufficient_data all give info.
  t.severity = f.state == "alarm" ? "overdue" : f.state == "watch" ? "due" : "info";
  t.actionRoute = "/health/treatments";
  t.meta = {{"kpi",
             {{"value", f.value},
              {"n", f.n},
              {"denominator", f.denominator},
              {"unit", f.unit},
              {"formula", f.formula},
              {"state", f.state}}}};
  out.push_back(std::move(t));
}

// Types are matched exactly, not by part.
int countTypes(const Snapshot& s, std::initializer_list<const char*> types) {
  int n = 0;
  for (const auto& e : s.health)
    for (const char* type : types)
      if (e.type == type) ++n;
  return n;
}

// A lower-better count per 100 cows with its "{count} cases in {P} cows" reason.
void incidence(const Snapshot& s, Tasks& out, const char* rule, int count, int cows, double ok, double alarm) {
  // count and cows become n and denominator, so the sampling minimum from the settings is compared
  // with the number of cows.
  Figure f{rate(count, cows), static_cast<double>(count), static_cast<double>(cows), "cases/100",
           "cases / eligible cows × 100", ok, alarm, false, s.values.minNForRateAlarm, ""};
  add(s, out, rule, f, {{"count", count}, {"cows", cows}});
}

void reproKpi(const Snapshot& s, Tasks& out, int eligible) {
  const auto& v = s.values;
  // The window is the last 84 days, dated on the farm clock. ISO dates compare correctly as text,
  // so anything earlier is skipped.
  const std::string since = s.time.dateOf(s.now - 84 * kDayMs);
  std::set<std::string> served;
  int services = 0, pregnantChecks = 0;
  for (const auto& a : s.animals)
    for (const auto& e : a.events) {
      if (e.date < since) continue;
      if (e.type == "service") {
        ++services;
        // served holds animal ids, so a cow served twice adds two services but only one served
        // animal.
        served.insert(a.facts.id);
      }
      if (e.type == "pregnancy_check" && e.outcome && has(toLower(*e.outcome), "pregnant")) ++pregnantChecks;
    }
  const double serviceRate = rate(static_cast<double>(served.size()), eligible);
  const double conception = rate(pregnantChecks, services);
  // The rate is the service rate times the conception rate over 100, kept to one decimal. For
  // example, 10 of 40 eligible served gives 25.0, 6 pregnant of 12 services gives 50.0, and
  // together they give 12.5.
  Figure f{std::round(serviceRate * conception / 100 * 10) / 10, static_cast<double>(served.size()),
           static_cast<double>(eligible), "%", "21-day PR = (bred/eligible) × conception rate", v.prGreatMin,
           v.prBelowTarget, true, v.minNForRateAlarm, ""};
  add(s, out, "REPRO_KPI_REVIEW", f,
      {{"pr", number(f.value)},
       {"served", served.size()},
       {"eligible", eligible},
       {"cr", number(conception)},
       {"pregnant", pregnantChecks},
       {"services", services},
       {"target", number(v.prGreatMin)}});
}

}  // namespace

void monthlyReviews(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  const double minN = v.minNForRateAlarm;
  int cows = 0, eligible = 0, freshFemales = 0, trimWindow = 0;
  // cows counts active females, and eligible those of them past the waiting period. The
  // days-in-milk counts below also include inactive females.
  for (const auto& a : s.animals) {
    if (considered(a)) {
      ++cows;
      if (a.repro.pastVwp) ++eligible;
    }
    if (!a.female || !a.repro.dim) continue;
    if (*a.repro.dim <= 21) ++freshFemales;
    // Both trim bounds are inclusive.
    if (*a.repro.dim >= v.trimAtDimStart && *a.repro.dim <= v.trimAtDimEnd) ++trimWindow;
  }
  // The breeding review is pushed first, then each health review in the order written.
  reproKpi(s, out, eligible);

  // Cases are counted over every health event in the snapshot but rated per fresh female, meaning
  // 21 days in milk or fewer.
  const int transition = countTypes(s, {"metritis", "milk_fever", "ketosis", "displaced_abomasum", "retained_placenta"});
  add(s, out, "TRANSITION_REVIEW",
      {rate(transition, freshFemales), static_cast<double>(transition), static_cast<double>(freshFemales), "%",
       "transition disease cases / fresh cows × 100", v.clinicalKetosisAchievablePct, v.clinicalKetosisAlarmPct, false,
       minN, ""},
      {{"count", transition}, {"fresh", freshFemales}, {"alarm", number(v.clinicalKetosisAlarmPct)}});

  int mastitis = 0, closed = 0, cured = 0;
  for (const auto& e : s.health) {
    if (e.type != "mastitis") continue;
    ++mastitis;
    const std::string notes = toLower(e.notes.value_or(""));
    // A case counts as closed if its notes mention any of the four words. Only "cured" or
    // "recovered" count as cured, so cured never exceeds closed.
    if (has(notes, "cured") || has(notes, "recovered") || has(notes, "resolved") || has(notes, "closed")) ++closed;
    if (has(notes, "cured") || has(notes, "recovered")) ++cured;
  }
  // Example: 10 cases with 6 closed, 4 of them cured, leave 4 open and a cure rate of 66.7. That
  // lies between alarm 60 and ok 80, so it rates watch once closed reaches the sampling minimum.
  const int open = mastitis - closed;
  add(s, out, "MASTITIS_REVIEW",
      {rate(mastitis, cows), static_cast<double>(mastitis), static_cast<double>(cows), "cases/100",
       "cases / eligible cows × 100", v.clinicalCasesPer100Good, v.clinicalCasesPer100Excellent, false, minN, ""},
      {{"count", mastitis},
       {"closed", closed},
       {"open", open},
       {"cure", number(rate(cured, closed))},
       {"scc", number(v.bulkSccMax)}});
  add(s, out, "MASTITIS_CURE_REVIEW",
      {rate(cured, closed), static_cast<double>(cured), static_cast<double>(closed), "%",
       "cured / closed (" + std::to_string(open) + " open) × 100", 80, 60, true, minN, ""},
      {{"cured", cured}, {"closed", closed}, {"open", open}, {"counted", cured + open}, {"cows", cows}});

  int treatments = 0;
  // "treatment" must match exactly, while the other names match any type that contains them.
  for (const auto& e : s.health)
    if (e.type == "treatment" || has(e.type, "mastitis") || has(e.type, "lameness") || has(e.type, "ketosis") ||
        has(e.type, "milk_fever") || has(e.type, "metritis"))
      ++treatments;
  add(s, out, "TREATMENT_REVIEW",
      {rate(treatments, cows), static_cast<double>(treatments), static_cast<double>(cows), "cases/100",
       "cases / eligible cows × 100", 5, 10, false, minN, ""},
      {{"count", treatments}, {"cows", cows}});

  int milkHeld = 0, meatHeld = 0;
  for (const auto& [animal, w] : s.withdrawal) {
    // Only hold times still after now count; an animal with no time for a product is not held for
    // it.
    if (w.firstSafeMilking && *w.firstSafeMilking > s.now) ++milkHeld;
    if (w.meatSafeAt && *w.meatSafeAt > s.now) ++meatHeld;
  }
  // Only milk holds make up the value; meat holds appear in the reason alone. With ok 0 and alarm
  // 2, one held cow rates watch and three rate alarm.
  add(s, out, "WITHDRAWAL_REVIEW",
      {static_cast<double>(milkHeld), static_cast<double>(milkHeld), static_cast<double>(cows), "cows",
       "count (min-sample rule applies)", 0, 2, false, 1, ""},
      {{"milk", milkHeld}, {"meat", meatHeld}});

  incidence(s, out, "LAMENESS_REVIEW", countTypes(s, {"lameness"}), cows, 2, 4);
  incidence(s, out, "KETOSIS_REVIEW", countTypes(s, {"ketosis", "ketosis_test"}), cows, 1, 2);
  incidence(s, out, "MILKFEVER_REVIEW", countTypes(s, {"milk_fever"}), cows, 1, 3);
  incidence(s, out, "METRITIS_REVIEW", countTypes(s, {"metritis", "retained_placenta"}),
            cows, 5, 10);

  // Summed in whole paise, so the total is the same however many events.
  long long paise = 0;
  for (const auto& e : s.health) paise += std::llround(e.cost * 100);
  // The sum is converted back to rupees only once, after all events are added.
  const double rupees = static_cast<double>(paise) / 100;
  add(s, out, "TREATMENT_COST_REVIEW",
      {rupees, rupees, static_cast<double>(cows), "Rs", "count (min-sample rule applies)", 0, 0, false, 1, ""},
      {{"rupees", groupedRupees(rupees)}});

  const std::string window = number(v.trimAtDimStart) + "-" + number(v.trimAtDimEnd);
  // The denominator is the count itself, with a minimum of 1, so any cow in the window is enough
  // to rate it. 1 to 10 cows is watch, more is alarm, and none is no_data.
  add(s, out, "HOOF_TRIM_LIST",
      {static_cast<double>(trimWindow), static_cast<double>(trimWindow), static_cast<double>(trimWindow), "cows",
       "cows in " + window + " DIM trim window", 0, 10, false, 1, ""},
      {{"count", trimWindow}, {"window", window}});
}

}  // namespace velmora::health::tasks
