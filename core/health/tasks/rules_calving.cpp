// The jobs before a calving: drying off, the move to the calving pen and
// the calving watch. Only a pregnancy predicts a calving, so none of them
// reaches an animal that is not carrying a calf.
#include <cmath>

#include "core/health/tasks/rules.h"

namespace velmora::health::tasks {

namespace {

struct Target {
  std::string date;
  int days;  // from today to the target date
};

// The date N days before her predicted calving, and how far it lies from
// today; none outside the rule's -3 to 7 days.
std::optional<Target> beforeCalving(const Snapshot& s, const HerdAnimal& a, double n) {
  if (!considered(a) || !a.repro.predictedCalving) return std::nullopt;
  const Millis at = s.time.startOf(*a.repro.predictedCalving) - static_cast<Millis>(std::llround(n)) * kDayMs;
  Target t{s.time.dateOf(at), 0};
  t.days = s.time.daysBetween(s.today, t.date);
  if (t.days < -3 || t.days > 7) return std::nullopt;
  return t;
}

const char* targetSeverity(int d) { return d == 0 ? "due" : d < 0 ? "overdue" : "upcoming"; }

// Whether a record of `type` stands for this pregnancy: dated on or after
// the service (else the check) her predicted calving rests on.
bool recordedForThisPregnancy(const Snapshot& s, const HerdAnimal& a, const char* type) {
  const auto& since = a.repro.lastService ? a.repro.lastService : a.repro.lastPregCheck;
  return hasHealthRecordSince(s, a.facts.id, type, since ? since->date : std::string());
}

}  // namespace

void calvingWatch(const Snapshot& s, Tasks& out) {
  for (const auto& a : s.animals) {
    if (!considered(a) || !a.repro.predictedCalving) continue;
    const std::string& date = *a.repro.predictedCalving;
    const int d = s.time.daysBetween(s.today, date);
    if (d < 0 || d > s.values.calvingWatchDays) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "CALVING_WATCH", "calving", "daily");
    t.id = "CALVING_WATCH:" + a.facts.id + ":" + date;
    t.title = {"tasks.CALVING_WATCH.title", {{"tag", tag}, {"days", d}}};
    t.reason = {"tasks.CALVING_WATCH.reason", {{"date", date}, {"days", d}, {"dim", a.repro.dim ? *a.repro.dim : -1}}};
    t.dueDate = date;
    t.severity = d == 0 ? "overdue" : d <= 3 ? "due" : "upcoming";
    t.actionRoute = "/health/breeding?log=calving&tag=" + urlPart(tag);
    out.push_back(std::move(t));
  }
}

// A cow already standing dry in the register, or recorded as dried off for
// this pregnancy, has been dried off.
void dryOffDue(const Snapshot& s, Tasks& out) {
  const double n = s.values.dryOffDaysBeforeCalving;
  for (const auto& a : s.animals) {
    if (a.facts.lifeStage == "dry_cow") continue;
    const auto target = beforeCalving(s, a, n);
    if (!target || recordedForThisPregnancy(s, a, kDryOffType)) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "DRY_OFF_DUE", "treatment", "weekly");
    t.id = "DRY_OFF_DUE:" + tag + ":" + target->date;
    t.title = {"tasks.DRY_OFF_DUE.title", {{"tag", tag}}};
    // Her days in milk when she has a number other than 0; else the days
    // before calving the farm dries off at (dim -1).
    const int dim = a.repro.dim && *a.repro.dim != 0 ? *a.repro.dim : -1;
    t.reason = {"tasks.DRY_OFF_DUE.reason",
                {{"date", target->date}, {"days", target->days}, {"dim", dim}, {"before", number(n)}}};
    t.dueDate = target->date;
    t.severity = targetSeverity(target->days);
    t.actionRoute = "/health/treatments?tag=" + urlPart(tag);
    t.meta = {{"target_date", target->date}};
    out.push_back(std::move(t));
  }
}

void closeUpMove(const Snapshot& s, Tasks& out) {
  for (const auto& a : s.animals) {
    const auto target = beforeCalving(s, a, s.values.closeUpDaysBeforeCalving);
    if (!target || recordedForThisPregnancy(s, a, kCloseUpType)) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "CLOSE_UP_MOVE", "calving", "weekly");
    t.id = "CLOSE_UP_MOVE:" + tag + ":" + target->date;
    t.title = {"tasks.CLOSE_UP_MOVE.title", {{"tag", tag}}};
    t.reason = {"tasks.CLOSE_UP_MOVE.reason", {{"date", target->date}, {"days", target->days}}};
    t.dueDate = target->date;
    t.severity = targetSeverity(target->days);
    t.actionRoute = "/health/vaccination?tag=" + urlPart(tag);
    t.meta = {{"target_date", target->date}};
    out.push_back(std::move(t));
  }
}

}  // namespace velmora::health::tasks
