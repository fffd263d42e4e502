/*
 * Works out breeding figures for a herd. It counts animals at each funnel stage, computes
 * performance figures graded against the farm's marks, splits out the pregnancy-rate factors, and
 * lists alerts. Each animal's events are read in vector order, and dates are compared as strings,
 * so events are expected in date order with dates that sort as text. marksFrom reads thresholds
 * from JSON over BreedingMarks defaults. breedingFigures gives each Figure a value, a count n, a
 * direction and thresholds, then figureState grades it, and decompositionOf reads three figures
 * back by id.
 */
#include "core/health/breeding_figures.h"

#include <algorithm>
#include <cmath>

#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::health {

namespace {

double round1(double v) { return std::round(v * 10) / 10; }
double round2(double v) { return std::round(v * 100) / 100; }
// An empty whole gives 0 rather than dividing: pct(1, 3) is 33.3.
double pct(int part, int whole) { return whole > 0 ? round1(100.0 * part / whole) : 0; }
double mean(double total, int count) { return count > 0 ? total / count : 0; }

bool confirms(const BreedingEventFacts& e) { return e.type == "pregnancy_check" && readsPregnant(e.outcome); }

// One shared FarmTime built from an empty string, made on first use and used for every age in days
// here.
const FarmTime& utc() {
  static const FarmTime t("");
  return t;
}

// A service conceived when a confirming check follows it on a later date
// before the animal's next service: a cow served three times and then found
// pregnant took three services for one pregnancy, not three pregnancies.
std::vector<bool> conceived(const std::vector<BreedingEventFacts>& events) {
  std::vector<bool> out(events.size(), false);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].type != "service") continue;
    for (std::size_t j = i + 1; j < events.size(); ++j) {
      // A check on the service's own day does not count. The next service in vector order ends the
      // search.
      if (events[j].date <= events[i].date) continue;
      if (events[j].type == "service") break;
      if (confirms(events[j])) {
        out[i] = true;
        break;
      }
    }
  }
  return out;
}

std::vector<std::string> calvingsOf(const std::vector<BreedingEventFacts>& events) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.type == "calving" && (out.empty() || out.back() != e.date)) out.push_back(e.date);
  return out;
}

// The first event of `type` after `from` and, when given, before `until`.
const BreedingEventFacts* firstAfter(const std::vector<BreedingEventFacts>& events, const std::string& from,
                                     const std::optional<std::string>& until, bool (*is)(const BreedingEventFacts&)) {
  for (const auto& e : events) {
    if (e.date <= from) continue;
    // Stops at the first event on or after `until`, so events past it are never examined.
    if (until && e.date >= *until) break;
    if (is(e)) return &e;
  }
  return nullptr;
}

bool isService(const BreedingEventFacts& e) { return e.type == "service"; }

// good and great are left unset. Only the pregnancy rate fills them in later.
Figure figure(const char* id, const char* unit, double value, int n, bool higher, double ok,
              double alarm, int minN) {
  Figure f;
  f.id = id;
  f.unit = unit;
  f.value = value;
  f.n = n;
  f.minN = minN;
  f.higherBetter = higher;
  f.ok = ok;
  f.alarm = alarm;
  return f;
}

// Takes a number, or a string that is wholly numeric once trimmed. "12 days", "inf" and
// non-objects all give the fallback.
double numberOr(const json& o, const char* key, double fallback) {
  if (!o.is_object() || !o.contains(key)) return fallback;
  const json& v = o[key];
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    try {
      std::size_t used = 0;
      const std::string t = trim(v.get<std::string>());
      const double d = std::stod(t, &used);
      if (used == t.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
  }
  return fallback;
}

}  // namespace

int utcDaysSince(const std::string& date, Millis now) { return farmDaysSince(utc(), date, now); }

// Each key that is missing or unreadable keeps the BreedingMarks default.
BreedingMarks marksFrom(const json& t) {
  BreedingMarks m;
  m.daysToFirstServiceGoal = numberOr(t, "daysToFirstServiceGoal", m.daysToFirstServiceGoal);
  m.daysToFirstServiceIntervene = numberOr(t, "daysToFirstServiceIntervene", m.daysToFirstServiceIntervene);
  m.daysOpenGoal = numberOr(t, "daysOpenGoal", m.daysOpenGoal);
  m.daysOpenIntervene = numberOr(t, "daysOpenIntervene", m.daysOpenIntervene);
  m.calvingIntervalGoalMonths = numberOr(t, "calvingIntervalGoalMonths", m.calvingIntervalGoalMonths);
  m.calvingIntervalInterveneMonths = numberOr(t, "calvingIntervalInterveneMonths", m.calvingIntervalInterveneMonths);
  m.conceptionIntervene = numberOr(t, "conceptionIntervene", m.conceptionIntervene);
  m.heatDetectionGoal = numberOr(t, "heatDetectionGoal", m.heatDetectionGoal);
  m.heatDetectionIntervene = numberOr(t, "heatDetectionIntervene", m.heatDetectionIntervene);
  m.pregCheckDueDays = numberOr(t, "pregCheckDueDays", m.pregCheckDueDays);
  return m;
}

const char* funnelStageName(FunnelStage stage) {
  switch (stage) {
    case FunnelStage::Fresh: return "fresh";
    case FunnelStage::Eligible: return "eligible";
    case FunnelStage::Bred: return "bred";
    case FunnelStage::Pregnant: return "pregnant";
    case FunnelStage::Dry: return "dry";
    case FunnelStage::NotCounted: break;
  }
  return "";
}

FunnelStage funnelStage(const AnimalBreeding& a, Millis now, int vwpDays) {
  // A life stage beginning with "dry" wins over every event.
  if (a.animal.lifeStage && a.animal.lifeStage->rfind("dry", 0) == 0) return FunnelStage::Dry;
  // Each pointer ends on the last event of its type in vector order.
  const BreedingEventFacts *calving = nullptr, *service = nullptr, *check = nullptr;
  for (const auto& e : a.events) {
    if (e.type == "calving") calving = &e;
    if (e.type == "service") service = &e;
    if (e.type == "pregnancy_check") check = &e;
  }
  if (check && check->outcome && toLower(*check->outcome).find("pregnant") != std::string::npos)
    return FunnelStage::Pregnant;
  // An animal with neither a calving nor a service is not staged. funnelOf counts it as a young
  // heifer when it is under 400 days old.
  if (!calving && !service) return FunnelStage::NotCounted;
  // With vwpDays 50, a cow that calved 30 days ago is Fresh, and one past 280 days is Dry.
  if (calving) {
    const int days = utcDaysSince(calving->date, now);
    if (days < vwpDays) return FunnelStage::Fresh;
    if (days > 280) return FunnelStage::Dry;
  }
  // Bred while no check follows the latest service. A later check that did not confirm sends the
  // animal back to Eligible.
  if (service && (!check || check->date <= service->date)) return FunnelStage::Bred;
  return FunnelStage::Eligible;
}

Funnel funnelOf(const std::vector<AnimalBreeding>& herd, Millis now, int vwpDays) {
  Funnel f;
  for (const auto& a : herd) {
    // Only active animals whose sex reads "female", in any case, are counted.
    if (a.animal.status != "active" || !a.animal.sex || toLower(*a.animal.sex) != "female") continue;
    switch (funnelStage(a, now, vwpDays)) {
      case FunnelStage::Fresh: ++f.fresh; break;
      case FunnelStage::Eligible: ++f.eligible; break;
      case FunnelStage::Bred: ++f.bred; break;
      case FunnelStage::Pregnant: ++f.pregnant; break;
      case FunnelStage::Dry: ++f.dry; break;
      case FunnelStage::NotCounted:
        if (a.animal.dob && utcDaysSince(*a.animal.dob, now) < 400) ++f.youngHeifers;
        break;
    }
  }
  return f;
}

// With no data or too little data, the value is not graded. A higher-better figure climbs from
// alarm through watch, ok, good and great, and watch applies only when alarm sits below ok. A
// lower-better figure with ok 120 and alarm 150 grades 130 as watch and 151 as alarm.
std::string figureState(const Figure& f) {
  if (f.n <= 0) return "no_data";
  if (f.n < f.minN) return "insufficient_data";
  const double v = f.value;
  if (f.higherBetter) {
    if (f.great && v >= *f.great) return "great";
    if (f.good && v >= *f.good) return "good";
    if (v >= f.ok) return "ok";
    if (v >= f.alarm && f.alarm < f.ok) return "watch";
    return "alarm";
  }
  if (v <= f.ok) return "ok";
  if (v <= f.alarm) return "watch";
  return "alarm";
}

// Makes one pass per animal, adding to herd-wide counters. The figures are built from those totals
// afterwards.
std::vector<Figure> breedingFigures(const std::vector<AnimalBreeding>& herd, Millis now, const BreedingMarks& m) {
  int eligible = 0, recentServices = 0;
  int firstServices = 0, firstConceived = 0, services = 0, servicesConceived = 0;
  int curServices = 0, curConceived = 0, priorServices = 0, priorConceived = 0;
  double firstServiceDays = 0;
  int firstServiceCount = 0, withEvents = 0;
  double openDays = 0;
  int openCount = 0, withCalving = 0;
  double intervalMonths = 0;
  int intervals = 0;
  int by150 = 0, by150Pregnant = 0, lossBase = 0, lost = 0, heats = 0, heatsServed = 0;
  double firstCalvingMonths = 0;
  int firstCalvingCount = 0;
  for (const auto& a : herd) {
    const auto& ev = a.events;
    if (!ev.empty()) ++withEvents;
    const auto calvings = calvingsOf(ev);
    const auto took = conceived(ev);
    for (std::size_t i = 0; i < ev.size(); ++i) {
      const auto& e = ev[i];
      if (e.type == "service") {
        ++services;
        servicesConceived += took[i];
        const int age = utcDaysSince(e.date, now);
        // The 21-day window feeds the service rate. The current year and the year before feed the
        // conception trend.
        if (age >= 0 && age < 21) ++recentServices;
        if (age >= 0 && age < 365) {
          ++curServices;
          curConceived += took[i];
        } else if (age >= 365 && age < 730) {
          ++priorServices;
          priorConceived += took[i];
        }
      }
      if (e.type == "heat") {
        ++heats;
        for (const auto& s : ev) {
          if (s.type != "service") continue;
          const int gap = calendarDaysBetween(e.date, s.date);
          // A heat counts as served when any service of the animal falls 0 to 5 days after it.
          if (gap >= 0 && gap <= 5) {
            ++heatsServed;
            break;
          }
        }
      }
    }
    for (std::size_t c = 0; c < calvings.size(); ++c) {
      const std::optional<std::string> next = c + 1 < calvings.size() ? std::optional(calvings[c + 1]) : std::nullopt;
      for (std::size_t i = 0; i < ev.size(); ++i) {
        // Takes only the first service after each calving and before the next one.
        if (ev[i].type != "service" || ev[i].date <= calvings[c] || (next && ev[i].date >= *next)) continue;
        ++firstServices;
        firstConceived += took[i];
        firstServiceDays += calendarDaysBetween(calvings[c], ev[i].date);
        ++firstServiceCount;
        break;
      }
      if (c > 0) {
        // Months use 30.44 days each, so 365 days gives 12.0.
        intervalMonths += calendarDaysBetween(calvings[c - 1], calvings[c]) / 30.44;
        ++intervals;
      }
    }
    if (!calvings.empty()) {
      const std::string& last = calvings.back();
      ++withCalving;
      const int dim = utcDaysSince(last, now);
      // Eligible means the last calving is at least vwpDays old and under 280 days.
      if (dim >= m.vwpDays && dim < 280) ++eligible;
      const auto* check = firstAfter(ev, last, std::nullopt, confirms);
      // Days open run to the first confirming check after the last calving, or to the first
      // service if no check confirmed.
      const auto* target = check ? check : firstAfter(ev, last, std::nullopt, isService);
      if (target) {
        openDays += calendarDaysBetween(last, target->date);
        ++openCount;
      }
      if (dim >= 150) {
        ++by150;
        by150Pregnant += check != nullptr;
      }
      if (a.animal.dob) {
        firstCalvingMonths += calendarDaysBetween(*a.animal.dob, calvings.front()) / 30.44;
        ++firstCalvingCount;
      }
    }
    // Loss is judged only on animals with two or more checks and at least one confirm. They count
    // as lost when any check after a confirm did not confirm.
    int checks = 0;
    bool confirmedYet = false, lostAfter = false, anyConfirm = false;
    for (const auto& e : ev) {
      if (e.type != "pregnancy_check") continue;
      ++checks;
      if (confirms(e)) {
        confirmedYet = anyConfirm = true;
      } else if (confirmedYet) {
        lostAfter = true;
      }
    }
    if (checks >= 2 && anyConfirm) {
      ++lossBase;
      lost += lostAfter;
    }
  }
  // Services from the last 21 days are counted across the whole herd but divided by the eligible
  // count only.
  const double serviceRate = pct(recentServices, eligible);
  const double crAll = pct(servicesConceived, services);
  const int minN = m.minN;
  std::vector<Figure> out;
  // Pregnancy rate is service rate times conception rate over 100: 50% and 40% give 20.0.
  Figure pr = figure("breeding.preg_rate_21d", "%", round1(serviceRate * crAll / 100), eligible,
                     true, m.prAcceptableMin, m.prBelowTarget, minN);
  pr.good = m.prGoodMin;
  pr.great = m.prGreatMin;
  out.push_back(pr);
  out.push_back(figure("breeding.service_rate", "%", serviceRate, eligible, true, m.serviceRateMin, 20,
                       minN));
  out.push_back(figure("breeding.conception_first", "%", pct(firstConceived, firstServices),
                       firstServices, true, m.crAllMin, m.conceptionIntervene, minN));
  Figure all = figure("breeding.conception_all", "%", crAll, services, true, m.crAllMin,
                      m.conceptionIntervene, minN);
  const double cur = pct(curConceived, curServices), prior = pct(priorConceived, priorServices);
  // The trend appears only when either year has a non-zero rate. "up" means a gain of at least one
  // point.
  if (cur != 0 || prior != 0)
    all.trend = json{{"current", cur}, {"prior", prior}, {"change", round1(cur - prior)}, {"up", round1(cur - prior) >= 1}};
  out.push_back(all);
  // n here is the number of conceptions, and the value is 0 when none conceived.
  out.push_back(figure("breeding.services_per_conception", "#",
                       servicesConceived > 0 ? round2(static_cast<double>(services) / servicesConceived) : 0,
                       servicesConceived, false, m.servicesPerConception, 3, minN));
  // n is the number of animals with any events, not the number of first services averaged.
  out.push_back(figure("breeding.days_to_first_service", "d",
                       round1(mean(firstServiceDays, firstServiceCount)), withEvents, false, m.daysToFirstServiceGoal,
                       m.daysToFirstServiceIntervene, minN));
  out.push_back(figure("breeding.days_open", "d", round1(mean(openDays, openCount)), withCalving, false,
                       m.daysOpenGoal, m.daysOpenIntervene, minN));
  out.push_back(figure("breeding.calving_interval", "mo", round1(mean(intervalMonths, intervals)),
                       intervals, false, m.calvingIntervalGoalMonths, m.calvingIntervalInterveneMonths, minN));
  out.push_back(figure("breeding.pregnant_by_150_dim", "%", pct(by150Pregnant, by150), by150,
                       true, m.pregnantBy150Dim, 60, minN));
  out.push_back(figure("breeding.pregnancy_loss", "%", pct(lost, lossBase), lossBase, false, 5, 10,
                       minN));
  out.push_back(figure("breeding.heat_detection", "%", pct(heatsServed, heats), heats, true,
                       m.heatDetectionGoal, m.heatDetectionIntervene, minN));
  out.push_back(figure("breeding.age_at_first_calving", "mo",
                       round1(mean(firstCalvingMonths, firstCalvingCount)), firstCalvingCount, false, 24, 27, minN));
  for (auto& f : out) f.state = figureState(f);
  return out;
}

// A missing id leaves that part at its default. A repeated id keeps the last one.
Decomposition decompositionOf(const std::vector<Figure>& figures) {
  Decomposition d;
  for (const auto& f : figures) {
    if (f.id == "breeding.service_rate") {
      d.serviceRate = f.value;
      d.eligible = f.n;
    }
    if (f.id == "breeding.conception_all") d.conceptionRate = f.value;
    if (f.id == "breeding.preg_rate_21d") d.pregnancyRate = f.value;
  }
  return d;
}

std::vector<BreedingAlert> breedingAlerts(const std::vector<AnimalBreeding>& herd,
                                          const std::vector<ProtocolStep>& steps, Millis now,
                                          const BreedingMarks& marks) {
  std::vector<BreedingAlert> out;
  // A step counts as overdue from its scheduled day onward, until it has a completed date.
  for (const auto& s : steps)
    if (!s.completedDate && utcDaysSince(s.scheduledDate, now) >= 0)
      out.push_back({"breed.alerts.stepOverdue", {{"step", s.stepType}}, "overdue", s.scheduledDate, s.animalTag});
  const int due = static_cast<int>(std::lround(marks.pregCheckDueDays));
  // Only each animal's latest service still waits for a check: a calving or
  // a later service settles the ones before it.
  for (const auto& a : herd) {
    const BreedingEventFacts* service = nullptr;
    for (const auto& e : a.events) {
      if (e.type == "service") service = &e;
      // A calving after the latest service clears it, so no check is due.
      if (e.type == "calving" && service && e.date > service->date) service = nullptr;
    }
    if (!service || utcDaysSince(service->date, now) < due) continue;
    const bool checked = std::any_of(a.events.begin(), a.events.end(), [&](const BreedingEventFacts& c) {
      // A check on the service day itself counts as checked.
      return c.type == "pregnancy_check" && c.date >= service->date;
    });
    if (!checked) out.push_back({"breed.alerts.checkDue", json::object(), "warning", service->date, a.animal.tag});
  }
  // The stable sort keeps step alerts ahead of check alerts on the same date. The cap then keeps
  // only the 12 earliest.
  std::stable_sort(out.begin(), out.end(), [](const BreedingAlert& a, const BreedingAlert& b) { return a.date < b.date; });
  if (out.size() > 12) out.resize(12);
  return out;
}

}  // namespace velmora::health
