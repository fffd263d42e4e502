/*
 * Builds years of breeding events for the farm's active females at a breeding life stage and
 * records them. Each animal's history is simulated by cycles() from a seeded DemoRandom, so the
 * same seed, herd list and today give the same events. Events go into a Writer, which refuses any
 * dated after today; that refusal ends the animal's history. All events are collected before
 * anything is written, then passed to BreedingRecorder in write transactions of kBatch each.
 */
#include "tools/demo/demo_breeding.h"

#include <algorithm>
#include <vector>

#include "core/health/breeding_record.h"
#include "core/health/repro_state.h"
#include "core/herd/animal_service.h"
#include "tools/demo/demo_herd.h"
#include "tools/demo/demo_random.h"

namespace velmora::demo {

namespace {

// Records per write transaction.
constexpr std::size_t kBatch = 1000;
const char* kTechnicians[] = {"Akram (AI)", "Dr Saima", "Naveed (AI)"};
const char* kBulls[] = {"HF-221", "SAH-09", "CHL-14", "NR-502"};

// Only these stages get a history; calves and any other stage are skipped by makeDemoBreeding.
bool breedingStage(const std::string& stage) {
  for (const char* s : {"milking_cow", "dry_cow", "mature_cow", "first_calf_heifer", "heifer", "breeding_age"})
    if (stage == s) return true;
  return false;
}

// Thin wrapper so the date arithmetic below reads as "after(day, n)".
std::string after(const std::string& date, int days) { return health::addCalendarDays(date, days); }

// Holds a reference to plan.today, which must outlive it. add() compares date strings, so this
// orders by day only while every date has one fixed-width, year-first form.
struct Writer {
  std::vector<json> events;
  const std::string& today;
  bool add(json e) {
    if (e["date"].get<std::string>() > today) return false;
    events.push_back(std::move(e));
    return true;
  }
};

// One animal's history from `start` (a calving, or the day a heifer may
// first be served) up to today.
void cycles(DemoRandom& rnd, Writer& w, const std::string& id, const std::optional<std::string>& breed,
            std::string day, bool calvedAtStart) {
  // Looked up once per animal; every calving of this history uses the same gestation.
  const int gestation = health::gestationDays(breed);
  bool calved = calvedAtStart;
  while (day <= w.today) {
    // Only after a calving (or the start treated as one) is the wait added; a heifer's first
    // service day is used as is.
    if (calved) day = after(day, rnd.between(45, 80));  // the waiting period, and a heat or two
    bool pregnant = false;
    std::string conceived;
    // At most five services per cycle; if none takes, the cow leaves the breeding list at the
    // return below.
    for (int service = 0; service < 5 && !pregnant; ++service) {
      // An unseen heat writes no heat event, and the service then falls on the same day.
      const bool seen = rnd.percent(80);
      if (seen && !w.add({{"animal_id", id}, {"event_type", "heat"}, {"date", day},
                          {"detection_method", rnd.percent(70) ? "Visual" : "Tail paint / chalk"}}))
        return;
      const std::string served = after(day, seen ? rnd.between(0, 1) : 0);
      const bool ai = rnd.percent(85);
      json s{{"animal_id", id}, {"event_type", "service"}, {"date", served},
             {"service_type", ai ? "AI" : "Natural (bull)"}, {"semen_batch", kBulls[rnd.between(0, 3)]}};
      if (ai) s["technician"] = kTechnicians[rnd.between(0, 2)];
      if (!w.add(s)) return;
      // Conception is drawn here, before any check, so a service left unchecked can still lead to
      // a calving.
      pregnant = rnd.percent(45);
      // Set on every service, but read only once pregnant, so it holds the service that took.
      conceived = served;
      // The next try is one or two 21-day cycles later, that is 21 or 42 days after the service.
      day = after(served, 21 * rnd.between(1, 2));
      // A few checks are never made; the service then waits unchecked.
      if (rnd.percent(5)) continue;
      if (!w.add({{"animal_id", id}, {"event_type", "pregnancy_check"}, {"date", after(served, rnd.between(28, 40))},
                  {"outcome", pregnant ? "pregnant" : "open"},
                  {"pregnancy_method", rnd.percent(60) ? "Ultrasound" : "Palpation"}}))
        return;
      // Open cows try again; only about half of the pregnant ones get a second check.
      if (!pregnant || !rnd.percent(50)) continue;
      // The second check; a few pregnancies are lost by then.
      pregnant = rnd.percent(95);
      if (!w.add({{"animal_id", id}, {"event_type", "pregnancy_check"}, {"date", after(served, rnd.between(60, 75))},
                  {"outcome", pregnant ? "pregnant" : "open"}}))
        return;
      // A lost pregnancy pushes the next service to 80 to 90 days after this one, replacing the 21
      // or 42 days set above.
      if (!pregnant) day = after(served, rnd.between(80, 90));
    }
    if (!pregnant) return;  // off the breeding list
    // The calving a gestation after the service that took.
    const std::string born = after(conceived, gestation + rnd.between(-5, 5));
    const int calves = rnd.percent(3) ? 2 : 1;
    // Nested draws: normal 85%, assisted 15% × 70% = 10.5%, difficult and stillborn 2.25% each.
    json c{{"animal_id", id}, {"event_type", "calving"}, {"date", born},
           {"outcome", rnd.percent(85) ? "normal" : (rnd.percent(70) ? "assisted" : (rnd.percent(50) ? "difficult" : "stillborn"))},
           {"calf_count", calves},
           {"calf_sex", calves == 1 ? (rnd.percent(50) ? "female" : "male") : "mixed"},
           {"placenta", rnd.percent(92) ? "passed" : "retained"}};
    if (!w.add(c)) return;
    // The loop starts again from the birth with calved set, so the waiting period is added at its
    // head.
    day = born;
    calved = true;
  }
}

}  // namespace

int makeDemoBreeding(db::Database& db, const Clock& clock, IdSource& ids, const api::Actor& owner,
                     const BreedingPlan& plan) {
  // With plan.seed = 1 the generator is seeded with 104745.
  DemoRandom rnd(plan.seed * 104729 + 16);
  json animals;
  // The animal list is read once, in its own read transaction, before any event is written.
  db.read([&](db::Sql& sql) {
    animals = herd::AnimalService(sql, clock, ids).list(owner.farmId, std::string("active"));
  });
  // With the default 5 years this is 1,825 days before today.
  const std::string start = daysBefore(plan.today, plan.years * 365);
  Writer w{{}, plan.today};
  for (const json& a : animals) {
    if (a["sex"] != "female" || !a["life_stage"].is_string() || !breedingStage(a["life_stage"].get<std::string>()))
      continue;
    const std::string id = a["id"].get<std::string>();
    const std::optional<std::string> breed =
        a["breed"].is_string() ? std::optional(a["breed"].get<std::string>()) : std::nullopt;
    // An animal with no date of birth is taken as born 2,000 days ago.
    const std::string dob = a["dob"].is_string() ? a["dob"].get<std::string>() : daysBefore(plan.today, 2000);
    const std::string firstService = after(dob, rnd.between(450, 560));
    const int parity = a["parity"].is_number() ? a["parity"].get<int>() : 0;
    // A cow with calvings whose first service would fall before the records start begins with the
    // waiting period, counted from a day 0 to 365 after the start; no calving event is written for
    // that day.
    if (parity > 0 && firstService < start) {
      // A cow that calved somewhere in the year before the records begin.
      cycles(rnd, w, id, breed, after(start, rnd.between(0, 365)), true);
    } else {
      // Otherwise the history starts at the later of her first service and the start. If that is
      // after today the loop does not run and she gets no events.
      cycles(rnd, w, id, breed, std::max(firstService, start), false);
    }
  }
  // One transaction and one recorder per 1,000 events; 2,500 events make three writes of 1,000,
  // 1,000 and 500.
  for (std::size_t from = 0; from < w.events.size(); from += kBatch)
    db.write([&](db::Sql& sql) {
      health::BreedingRecorder recorder(sql, clock, ids);
      for (std::size_t i = from; i < w.events.size() && i < from + kBatch; ++i) recorder.record(owner, w.events[i]);
    });
  // The count of events collected, each of which was passed to record().
  return static_cast<int>(w.events.size());
}

}  // namespace velmora::demo
