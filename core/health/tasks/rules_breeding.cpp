// The breeding jobs: heats, protocol steps, pregnancy checks, breeding
// again after an open check, cows still not bred, and the check-up after
// calving.
#include <algorithm>
#include <cmath>

#include "core/health/tasks/rules.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

std::string breedingLink(const char* log, const std::string& tag) {
  return std::string("/health/breeding?") + (log ? std::string("log=") + log + "&" : "") + "tag=" + urlPart(tag);
}

// Days in milk, or none (-1) before her first calving: the page words it.
int dimOrNone(const HerdAnimal& a) { return a.repro.dim ? *a.repro.dim : -1; }

}  // namespace

// A heat raises a job the day it is seen and the day after. Once a service
// dated on or after the heat is recorded, or while she is pregnant by a
// check since her last calving, no insemination job stands: the job would
// say "open" and "no service recorded" of a cow that is neither.
void heatWatch(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  for (const auto& a : s.animals) {
    if (!considered(a) || !a.repro.lastHeat) continue;
    const std::string& heat = a.repro.lastHeat->date;
    const int between = s.time.daysBetween(heat, s.today);
    if (between < 0 || between > 1 || s.time.startOf(heat) > s.now) continue;
    const int when = daysSince(s, heat);
    const std::string tag = s.tagOf(a.facts.id);
    const std::string vwp = number(v.vwpDays);
    Task t = animalTask(a.facts.id, "HEAT_WATCH", "breeding", "daily");
    t.dueDate = s.today;
    if (a.repro.pastVwp) {
      const auto service = a.repro.lastService;
      if ((service && service->date >= heat) || pregnantNow(a)) continue;
      t.id = "HEAT_WATCH:" + a.facts.id + ":" + heat;
      t.title = {"tasks.HEAT_WATCH.title", {{"tag", tag}}};
      t.reason = {"tasks.HEAT_WATCH.reason", {{"days", when}, {"dim", dimOrNone(a)}, {"vwp", vwp}}};
      t.dueAt = s.time.startOf(heat);
      t.windowStart = s.today;
      t.windowEnd = s.today;
      t.severity = "due";
      t.actionRoute = breedingLink("service", tag);
    } else {
      t.id = "HEAT_WATCH:record:" + a.facts.id + ":" + heat;
      t.title = {"tasks.HEAT_WATCH.recordTitle", {{"tag", tag}}};
      t.reason = {"tasks.HEAT_WATCH.recordReason",
                  {{"days", when}, {"dim", dimOrNone(a)}, {"age", a.repro.ageDays}, {"vwp", vwp}}};
      t.severity = "info";
      t.actionRoute = breedingLink("heat", tag);
    }
    out.push_back(std::move(t));
  }
}

void syncStepDue(const Snapshot& s, Tasks& out) {
  for (const auto& step : s.steps) {
    if (!step.scheduledDate || !fields::isRecordDate(*step.scheduledDate)) continue;
    const Millis start = s.time.startOf(*step.scheduledDate);
    if (start > s.now) continue;
    const HerdAnimal* a = step.animalId ? s.animal(*step.animalId) : nullptr;
    if (a && !a->active) continue;
    // Given and recorded as a breeding-plan injection on or after its day.
    if (step.animalId && hasHealthRecordSince(s, *step.animalId, kSyncStepType, *step.scheduledDate)) continue;
    const std::string name = step.templateName.value_or("");
    const std::string tag = step.animalId ? s.tagOf(*step.animalId) : "";
    Task t;
    t.ruleId = "SYNC_STEP_DUE";
    t.domain = "breeding";
    t.cadence = "daily";
    t.animalId = step.animalId;
    t.id = "SYNC_STEP_DUE:" + step.id;
    t.title = {"tasks.SYNC_STEP_DUE.title", {{"name", name}, {"step", step.stepType}}};
    t.reason = {"tasks.SYNC_STEP_DUE.reason", {{"name", name},
                                               {"step", step.stepType},
                                               {"date", *step.scheduledDate},
                                               {"days", daysSince(s, *step.scheduledDate)}}};
    t.dueDate = *step.scheduledDate;
    t.severity = start < s.now - kDayMs ? "overdue" : "due";
    t.actionRoute = breedingLink("protocol", tag);
    out.push_back(std::move(t));
  }
}

// A service of this lactation waits for its checks; one before her last
// calving has had its answer in the calf.
void pregnancyChecks(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  for (const auto& a : s.animals) {
    if (!considered(a)) continue;
    const auto service = serviceSinceCalving(a);
    if (!service) continue;
    if (a.repro.lastPregCheck && a.repro.lastPregCheck->date > service->date) continue;
    const int n = daysSince(s, service->date);
    if (n < v.pd1WindowMin) continue;
    const bool second = n >= v.pd2MinDays;
    if (!second && n < v.pd1Days) continue;
    const char* rule = second ? "PD2_DUE" : "PD1_DUE";
    const double target = second ? v.pd2MinDays : v.pd1Days;
    const double min = second ? v.pd2MinDays : v.pd1WindowMin;
    const double max = second ? v.pd2MaxDays : v.pd1WindowMax;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, rule, "breeding", "weekly");
    t.id = std::string(rule) + ":" + a.facts.id + ":" + service->id;
    t.title = {second ? "tasks.PD2_DUE.title" : "tasks.PD1_DUE.title", {{"tag", tag}}};
    t.reason = {"tasks.PD_DUE.reason", {{"date", service->date},
                                        {"days", n},
                                        {"target", number(target)},
                                        {"min", number(min)},
                                        {"max", number(max)}}};
    t.dueDate = s.today;
    t.severity = n > max ? "overdue" : "due";
    t.actionRoute = breedingLink("pregnancy_check", tag);
    t.meta = {{"service_date", service->date}, {"target_days", target}};
    out.push_back(std::move(t));
  }
}

// Once she is served again on or after the open check the job is done.
void resyncDue(const Snapshot& s, Tasks& out) {
  for (const auto& a : s.animals) {
    if (!considered(a) || !a.repro.lastPregCheck) continue;
    const auto& check = *a.repro.lastPregCheck;
    if (check.outcome && toLower(*check.outcome).find("pregnant") != std::string::npos) continue;
    const int n = daysSince(s, check.date);
    if (n < 0 || n > 7) continue;
    if (a.repro.lastService && a.repro.lastService->date >= check.date) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "RESYNC_DUE", "breeding", "weekly");
    t.id = "RESYNC_DUE:" + a.facts.id + ":" + check.id;
    t.title = {"tasks.RESYNC_DUE.title", {{"tag", tag}}};
    // An empty outcome is none: the page says "no result".
    t.reason = {"tasks.RESYNC_DUE.reason",
                {{"outcome", check.outcome.value_or("")}, {"date", check.date}, {"days", n}}};
    t.dueDate = s.today;
    t.severity = "due";
    t.actionRoute = breedingLink("service", tag);
    out.push_back(std::move(t));
  }
}

void openPastVwpNotBred(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  const double late = v.vwpDays + 21;
  for (const auto& a : s.animals) {
    if (!considered(a) || !a.repro.pastVwp || pregnantNow(a)) continue;
    const auto service = serviceSinceCalving(a);
    const std::optional<int> sinceService = service ? std::optional<int>(daysSince(s, service->date)) : std::nullopt;
    if (service ? *sinceService <= 21 : (a.repro.dim && *a.repro.dim <= late)) continue;
    const bool overdue = !a.repro.dim || !sinceService || std::max(*a.repro.dim, *sinceService) > late;
    const std::string tag = s.tagOf(a.facts.id);
    // Days since her last service, -1 when none is recorded.
    const int served = sinceService.value_or(-1);
    // A heifer that never calved is waiting for her first service, not
    // past a waiting period after a calving: she is told apart, so no screen
    // says she calved long ago.
    const bool heifer = !a.repro.lastCalving && a.repro.isHeifer;
    Task t = animalTask(a.facts.id, "OPEN_PAST_VWP_NOT_BRED", "breeding", "weekly");
    t.id = "OPEN_PAST_VWP:" + a.facts.id;
    if (heifer) {
      t.title = {"tasks.OPEN_PAST_VWP_NOT_BRED.heiferTitle", {{"tag", tag}}};
      t.reason = {"tasks.OPEN_PAST_VWP_NOT_BRED.heiferReason",
                  {{"months", std::lround(a.repro.ageDays / 30.44)}, {"served", served}}};
    } else {
      t.title = {"tasks.OPEN_PAST_VWP_NOT_BRED.title", {{"tag", tag}}};
      t.reason = {"tasks.OPEN_PAST_VWP_NOT_BRED.reason",
                  {{"dim", dimOrNone(a)}, {"vwp", number(v.vwpDays)}, {"served", served}}};
    }
    t.dueDate = s.today;
    t.severity = overdue ? "overdue" : "due";
    t.actionRoute = breedingLink(nullptr, tag);
    t.meta = {{"service_rate_min_pct", v.serviceRateMinPct}, {"heifer", heifer}};
    out.push_back(std::move(t));
  }
}

// The check-up is done once it is recorded as what it is (a post-calving
// examination since her last calving), or once the vet has checked her for
// a new pregnancy, which examines her all the same.
void postpartumExam(const Snapshot& s, Tasks& out) {
  for (const auto& a : s.animals) {
    if (!considered(a) || !a.repro.lastCalving || *a.repro.dim < 25 || *a.repro.dim > 35) continue;
    if (a.repro.lastPregCheck && a.repro.lastPregCheck->date > *a.repro.lastCalving) continue;
    if (hasHealthRecordSince(s, a.facts.id, kPostpartumExamType, *a.repro.lastCalving)) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "POSTPARTUM_EXAM_30DIM", "fresh", "weekly");
    t.id = "POSTPARTUM_EXAM:" + a.facts.id;
    t.title = {"tasks.POSTPARTUM_EXAM_30DIM.title", {{"tag", tag}}};
    t.reason = {"tasks.POSTPARTUM_EXAM_30DIM.reason", {{"days", *a.repro.dim}}};
    t.dueDate = s.today;
    t.severity = *a.repro.dim > 30 ? "overdue" : "due";
    t.actionRoute = "/health/treatments?tag=" + urlPart(tag);
    out.push_back(std::move(t));
  }
}

}  // namespace velmora::health::tasks
