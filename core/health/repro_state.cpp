/*
 * Derives breeding facts in memory from an animal's events: the herd reports' breeding status, the
 * task engine's reproductive state, and the list of lactations. Each entry point first puts the
 * events in date order through dateOrdered, then takes the distinct calving dates from that order.
 * Report dates are counted on one shared calendar, while reproState counts whole days in the
 * farm's own time. reproState takes its predicted calving from breedingStatus, so both readings
 * give the same expected calving.
 */
#include "core/health/repro_state.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <set>
#include <string_view>

#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::health {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Built once on first use and shared by calendarDaysBetween and addCalendarDays, so report dates
// are counted the same way whatever the farm's zone.
const FarmTime& utcCalendar() {
  static const FarmTime utc("");
  return utc;
}

// Sex is compared without case, so "Female" counts; an animal with no recorded sex is never female
// here.
bool isFemale(const AnimalFacts& a) { return a.sex && toLower(*a.sex) == "female"; }

// The life stages whose animals carry a breeding status; an animal without
// a stage is rated too.
bool ratedStage(const std::optional<std::string>& stage) {
  if (!stage || stage->empty()) return true;
  for (const char* s : {"breeding_age", "first_calf_heifer", "mature_cow", "milking_cow", "dry_cow", "heifer"})
    if (*stage == s) return true;
  return false;
}

// The latest event of a type among `ordered` (oldest first), optionally only
// those after `after`.
std::optional<BreedingEventFacts> latestOf(const std::vector<BreedingEventFacts>& ordered, const char* type,
                                           const std::optional<std::string>& after = std::nullopt) {
  // Walks from the newest end, so the first match is the latest; within one date that is the
  // lowest id, given the order comesBefore makes.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
    if (it->type == type && (!after || it->date > *after)) return *it;
  return std::nullopt;
}

std::vector<std::string> calvingDates(const std::vector<BreedingEventFacts>& ordered) {
  std::vector<std::string> out;
  for (const auto& e : ordered)
    if (e.type == "calving" && (out.empty() || out.back() != e.date)) out.push_back(e.date);
  return out;
}

}  // namespace

bool isBuffaloBreed(const std::optional<std::string>& breed) {
  if (!breed) return false;
  // A substring test after lower-casing: "Murrah cross" counts as buffalo, and a missing breed
  // never does.
  const std::string b = toLower(*breed);
  for (const char* name : {"buffalo", "nili", "ravi", "kundi", "murrah"})
    if (contains(b, name)) return true;
  return false;
}

int heiferBreedingAgeDays(const std::optional<std::string>& breed, const ReproValues& values) {
  return isBuffaloBreed(breed) ? values.buffaloHeiferBreedingAgeDays : values.heiferBreedingAgeDays;
}

int gestationDays(const std::optional<std::string>& breed) { return isBuffaloBreed(breed) ? 310 : 280; }
int standardLactationDays(const std::optional<std::string>& breed) { return isBuffaloBreed(breed) ? 270 : 305; }

bool readsPregnant(const std::optional<std::string>& outcome) {
  if (!outcome) return false;
  const std::string o = toLower(*outcome);
  // Without one of the three stems the outcome is not pregnant, whatever else it says; with one,
  // the loop below still looks for a denying word.
  if (!contains(o, "pregnan") && !contains(o, "positive") && !contains(o, "confirm")) return false;
  // Whole words: runs of letters, digits and underscores.
  static const std::set<std::string, std::less<>> denials = {"not", "non", "no", "open", "negative", "empty"};
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  // Splits the outcome into whole words: "not pregnant" and "non-pregnant" (the hyphen ends the
  // word "non") both hold a denial, while "confirmed pregnant" reads as pregnant.
  for (std::size_t i = 0; i < o.size();) {
    if (!isWord(o[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < o.size() && isWord(o[end])) ++end;
    if (denials.count(std::string_view(o).substr(i, end - i))) return false;
    i = end;
  }
  return true;
}

namespace {

bool comesBefore(const BreedingEventFacts& a, const BreedingEventFacts& b) {
  if (a.date != b.date) return a.date < b.date;
  // Ids are compared as text.
  return a.id > b.id;
}

// The events in date order: the same vector when it already is (as the
// breeding read loads them), else a sorted copy kept in `copy`.
const std::vector<BreedingEventFacts>& dateOrdered(const std::vector<BreedingEventFacts>& events,
                                                   std::vector<BreedingEventFacts>& copy) {
  // When the input is already in order, its own reference comes back, so a caller must keep `copy`
  // alive for as long as it uses the result.
  if (std::is_sorted(events.begin(), events.end(), comesBefore)) return events;
  copy = inDateOrder(events);
  return copy;
}

}  // namespace

std::vector<BreedingEventFacts> inDateOrder(std::vector<BreedingEventFacts> events) {
  std::stable_sort(events.begin(), events.end(), comesBefore);
  return events;
}

const char* statusLabel(BreedingStatusKind kind) {
  switch (kind) {
    case BreedingStatusKind::Pregnant: return "Pregnant";
    case BreedingStatusKind::Open: return "Open";
    case BreedingStatusKind::ServedNotChecked: return "Served, not checked";
    case BreedingStatusKind::None: break;
  }
  return "";
}

int calendarDaysBetween(const std::string& a, const std::string& b) { return utcCalendar().daysBetween(a, b); }
std::string addCalendarDays(const std::string& date, int days) { return utcCalendar().addDays(date, days); }

BreedingStatus breedingStatus(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events,
                              const std::string& today) {
  std::vector<BreedingEventFacts> copy;
  const auto& ordered = dateOrdered(events, copy);
  BreedingStatus s;
  s.calvings = calvingDates(ordered);
  if (!s.calvings.empty()) s.lastCalving = s.calvings.back();
  // Events dated on the last calving's own day, the calving included, do not count as since it;
  // with no calving, every event counts.
  const auto since = [&](const BreedingEventFacts& e) { return !s.lastCalving || e.date > *s.lastCalving; };
  for (const auto& e : ordered) {
    if (!since(e)) continue;
    if (e.type == "service") {
      ++s.servicesSinceCalving;
      s.lastService = e.date;
    }
    if (e.type == "heat") s.lastHeat = e.date;
  }
  // The check that counts: the latest with a result on or after the last
  // service (without a service since calving, the latest since calving).
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
    if (it->type != "pregnancy_check" || !since(*it) || !it->outcome || trim(*it->outcome).empty()) continue;
    if (s.lastService && it->date < *s.lastService) break;
    s.countedCheck = *it;
    break;
  }
  // Males and animals in unrated stages get None, though the dates and counts above are still
  // filled in.
  if (!isFemale(animal) || !ratedStage(animal.lifeStage)) {
    s.status = BreedingStatusKind::None;
  } else if (s.countedCheck) {
    s.status = readsPregnant(s.countedCheck->outcome) ? BreedingStatusKind::Pregnant : BreedingStatusKind::Open;
  } else {
    s.status = s.lastService ? BreedingStatusKind::ServedNotChecked : BreedingStatusKind::Open;
  }
  const bool pregnancy = s.status == BreedingStatusKind::Pregnant || s.status == BreedingStatusKind::ServedNotChecked;
  // Open never gives a calving date. Example: a service on 2025-01-10, not buffalo, plus 280 days
  // gives 2025-10-17, and dry-off 60 days earlier gives 2025-08-18.
  if (pregnancy && s.lastService) {
    s.expectedCalving = addCalendarDays(*s.lastService, gestationDays(animal.breed));
    s.dryOffBy = addCalendarDays(*s.expectedCalving, -kDryOffDaysBeforeCalving);
  }
  const bool inMilk = (!animal.status || *animal.status == "active") && animal.lifeStage != "dry_cow";
  // Only an animal that is active, or has no status, and is not at the dry_cow stage gets days in
  // milk.
  if (s.lastCalving && inMilk) s.daysInMilk = calendarDaysBetween(*s.lastCalving, today);
  int gaps = 0, total = 0;
  for (std::size_t i = 1; i < s.calvings.size(); ++i) {
    const int gap = calendarDaysBetween(s.calvings[i - 1], s.calvings[i]);
    // Gaps under 250 days are left out: gaps of 120, 380 and 400 days average (380 + 400) / 2 =
    // 390.
    if (gap < 250) continue;
    ++gaps;
    total += gap;
  }
  if (gaps > 0) s.calvingIntervalDays = static_cast<int>(std::lround(static_cast<double>(total) / gaps));
  if (animal.dob && !s.calvings.empty()) {
    // Months are days divided by 30.44, rounded: 700 days gives 23, while 420 days gives 14, which
    // is under 15 and so not reported.
    const int months = static_cast<int>(std::lround(calendarDaysBetween(*animal.dob, s.calvings.front()) / 30.44));
    if (months >= 15) s.ageAtFirstCalvingMonths = months;
  }
  return s;
}

int farmDaysSince(const FarmTime& time, const std::string& date, Millis now) {
  // Rounds half up: 36 hours after the farm-local start of `date` is 1.5 days and counts as 2; a
  // `now` before that start can give a negative count.
  return static_cast<int>(std::floor(static_cast<double>(now - time.startOf(date)) / kDayMs + 0.5));
}

ReproState reproState(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events, Millis now,
                      const FarmTime& time, const ReproValues& values) {
  std::vector<BreedingEventFacts> copy;
  const auto& ordered = dateOrdered(events, copy);
  ReproState r;
  // Without a birth date ageDays stays 0, so the heifer age test below fails while the breeding
  // ages are positive.
  if (animal.dob) r.ageDays = farmDaysSince(time, *animal.dob, now);
  r.calvings = calvingDates(ordered);
  if (!r.calvings.empty()) {
    r.lastCalving = r.calvings.back();
    r.dim = farmDaysSince(time, *r.lastCalving, now);
  }
  // These are the latest of each type over all events, not only those since the last calving as in
  // breedingStatus.
  r.lastService = latestOf(ordered, "service");
  r.lastPregCheck = latestOf(ordered, "pregnancy_check");
  r.lastHeat = latestOf(ordered, "heat");
  // Reads only the newest check, whatever its date, looking for "pregnant" in its outcome.
  r.isPregnant = r.lastPregCheck && r.lastPregCheck->outcome && contains(toLower(*r.lastPregCheck->outcome), "pregnant");
  r.isOpen = !r.isPregnant;
  const bool female = isFemale(animal);
  r.isHeifer = female && animal.parity && *animal.parity < 1;
  // From the calving day through freshDays after it: days 0 to 14 with the default values.
  r.fresh = female && r.dim && *r.dim >= 0 && *r.dim <= values.freshDays;
  if (r.dim) {
    r.pastVwp = *r.dim >= values.vwpDays;
  } else {
    // With no calving recorded, a milking_cow of parity 1 or more is pastVwp at once; a heifer is
    // pastVwp once her age reaches her breed's breeding age, by default 400 days, or 730 for
    // buffalo.
    const bool cow = animal.parity && *animal.parity >= 1 && animal.lifeStage == "milking_cow";
    r.pastVwp = cow || (r.isHeifer && r.ageDays >= heiferBreedingAgeDays(animal.breed, values));
  }
  // Only a pregnancy predicts a calving: the same reading as the breeding
  // status, on the farm's today.
  r.predictedCalving = breedingStatus(animal, events, time.dateOf(now)).expectedCalving;
  return r;
}

std::vector<Lactation> lactations(const AnimalFacts& animal, const std::vector<BreedingEventFacts>& events,
                                  const std::string& today, const std::optional<std::string>& firstMilkDay) {
  std::vector<BreedingEventFacts> copy;
  const auto calvings = calvingDates(dateOrdered(events, copy));
  // The animal counts as gone only when her status is set and not active and an exit date is
  // recorded; otherwise the last lactation runs to today.
  const bool left = animal.status && *animal.status != "active" && animal.exitOn && !animal.exitOn->empty();
  const std::string lastDay = left ? *animal.exitOn : today;
  const LactationEnd lastKind = left ? LactationEnd::LeftHerd : LactationEnd::InProgress;
  const int standard = standardLactationDays(animal.breed);
  std::vector<Lactation> out;
  // Milk recorded before the first calving, or with no calving at all, forms lactation 0; it ends
  // the day before the first calving, or else on the last day like the others.
  if (firstMilkDay && (calvings.empty() || *firstMilkDay < calvings.front())) {
    Lactation before{0, *firstMilkDay, lastDay, LactationEnd::BeforeFirstCalving, standard};
    if (!calvings.empty()) before.end = addCalendarDays(calvings.front(), -1);
    out.push_back(before);
  }
  for (std::size_t i = 0; i < calvings.size(); ++i) {
    Lactation l{static_cast<int>(i) + 1, calvings[i], lastDay, lastKind, standard};
    // Example: calvings on 2023-03-01 and 2024-04-10 give lactation 1 from 2023-03-01 to
    // 2024-04-09, ended by calving again, and lactation 2 from 2024-04-10 to today or the exit
    // date.
    if (i + 1 < calvings.size()) {
      l.end = addCalendarDays(calvings[i + 1], -1);
      l.endKind = LactationEnd::CalvedAgain;
    }
    out.push_back(l);
  }
  return out;
}

}  // namespace velmora::health
