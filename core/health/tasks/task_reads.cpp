/*
 * Builds the whole tasks answer for one actor. It reads one snapshot at asOf (else the clock's
 * time) and raises the jobs once. From them it derives the requested horizon's list and a month
 * list, both without the cost review when the actor lacks money access. The first list fills tasks
 * and counts; the month list feeds the 14-day timeline. Activity, fresh cows, tags, templates and
 * treatment marks come straight from the snapshot and the farm's saved thresholds.
 */
#include "core/health/tasks/task_reads.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/health/detail_notes.h"
#include "core/health/tasks/rules.h"
#include "core/health/tasks/treatment_marks.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

const char* kCostReview = "TREATMENT_COST_REVIEW";

json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

// Keeps valid record dates from today back to seven days ago inclusive. Unreadable and future
// dates are dropped.
bool recent(const Snapshot& s, const std::string& date) {
  if (!fields::isRecordDate(date)) return false;
  const int d = daysSince(s, date);
  return d >= 0 && d <= 7;
}

// Each stored template row is copied and gains its dose shape, with absent intervals as null.
json templatesJson(const Snapshot& s) {
  json out = json::array();
  for (const auto& t : s.templates) {
    json row = t.row;
    row["primary_doses"] = t.shape.primaryDoses;
    row["primary_interval_days"] = t.shape.primaryIntervalDays ? json(*t.shape.primaryIntervalDays) : json(nullptr);
    row["booster_interval_days"] = t.shape.boosterIntervalDays ? json(*t.shape.boosterIntervalDays) : json(nullptr);
    out.push_back(std::move(row));
  }
  return out;
}

json counts(const std::vector<Task>& tasks) {
  // Only stop, overdue, due and upcoming get their own counters. Info and unknown severities add
  // only to total and byDomain. The guard stops a severity named "total" or "byDomain" from
  // overwriting those keys.
  json c{{"stop", 0}, {"overdue", 0}, {"due", 0}, {"upcoming", 0}, {"total", tasks.size()}, {"byDomain", json::object()}};
  for (const auto& t : tasks) {
    if (c.contains(t.severity) && t.severity != "total" && t.severity != "byDomain")
      c[t.severity] = c[t.severity].get<int>() + 1;
    // A domain's counter starts at 0 the first time that domain is seen.
    c["byDomain"][t.domain] = c["byDomain"].value(t.domain, 0) + 1;
  }
  return c;
}

}  // namespace

json recentActivity(const Snapshot& s) {
  std::vector<json> rows;
  // Ids are prefixed h:, b: or v: by source, so equal ids from different record kinds stay
  // distinct.
  for (const auto& e : s.health)
    if (recent(s, e.date))
      rows.push_back({{"id", "h:" + e.id}, {"date", e.date}, {"tag", s.tagOf(e.animalId)}, {"type", "treatment"},
                      {"event", e.type}, {"outcome", opt(detailOf(e.details, {"outcome"}))}});
  for (const auto& a : s.animals)
    for (const auto& e : a.events)
      if (recent(s, e.date))
        rows.push_back({{"id", "b:" + e.id}, {"date", e.date}, {"tag", s.tagOf(a.facts.id)}, {"type", "breeding"},
                        {"event", e.type}, {"outcome", opt(e.outcome)}});
  for (const auto& d : s.doses)
    if (recent(s, d.dateGiven)) {
      const VaccineTemplate* t = s.vaccineTemplate(d.templateId);
      rows.push_back({{"id", "v:" + d.id}, {"date", d.dateGiven}, {"tag", s.tagOf(d.animalId)},
                      {"type", "vaccination"},
                      {"event", "vaccination"},
                      {"label", t ? json(t->name) : json(nullptr)}, {"outcome", nullptr}});
    }
  // Newest date first. The sort is stable, so on a tie health rows come before breeding rows and
  // breeding before vaccination. Only the first five rows are kept.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const json& a, const json& b) { return a["date"].get<std::string>() > b["date"].get<std::string>(); });
  json out = json::array();
  for (std::size_t i = 0; i < rows.size() && i < 5; ++i) out.push_back(rows[i]);
  return out;
}

json freshCows(const Snapshot& s) {
  // A health event counts as a check when any of these words occurs in its lowercased type or
  // notes.
  static const char* kChecks[] = {"fresh_screen", "observation", "temp", "appetite", "milk", "discharge", "bhb"};
  std::vector<std::string> week;
  // Seven dates, from six days ago up to today, oldest first.
  for (int i = 6; i >= 0; --i) week.push_back(s.time.addDays(s.today, -i));
  std::vector<std::pair<int, json>> rows;
  for (const auto& a : s.animals) {
    // Only considered animals with 0 to 21 days in milk are listed.
    if (!considered(a) || !a.repro.dim || *a.repro.dim < 0 || *a.repro.dim > 21) continue;
    std::optional<std::string> last;
    std::set<std::string> checked;
    for (const HealthEvent* e : s.healthOf(a.facts.id)) {
      const std::string seen = toLower(e->type) + "\n" + toLower(e->notes.value_or(""));
      if (std::none_of(std::begin(kChecks), std::end(kChecks),
                       [&](const char* w) { return seen.find(w) != std::string::npos; }))
        continue;
      checked.insert(e->date);
      // Dates are compared as text to find the latest check.
      if (!last || e->date > *last) last = e->date;
    }
    json checks = json::array();
    for (const auto& day : week) checks.push_back({{"date", day}, {"done", checked.count(day) > 0}});
    rows.emplace_back(*a.repro.dim, json{{"id", a.facts.id}, {"tag", s.tagOf(a.facts.id)}, {"dim", *a.repro.dim},
                                         {"lastScreenDate", opt(last)}, {"checks", checks}});
  }
  // Fewest days in milk first; animals with equal days keep snapshot order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json out = json::array();
  for (auto& r : rows) out.push_back(std::move(r.second));
  return out;
}

json fortnight(const Snapshot& s, const std::vector<Task>& monthTasks) {
  std::vector<const Task*> ahead;
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& t : monthTasks) {
    if (!t.dueDate) continue;
    const auto at = taskTime(s.time, t);
    if (!at) continue;
    // Days from now, rounded to the nearest. At 10:00, today's start is −0.42 days and rounds to
    // 0, so it is kept; tomorrow's start is +0.58 and rounds to 1; yesterday's start is −1.42 and
    // rounds to −1, so it is dropped.
    const int d = static_cast<int>(std::floor(static_cast<double>(*at - s.now) / kDayMs + 0.5));
    // One entry per pair of due day and id.
    if (d < 0 || d > 14 || !seen.insert({t.dueDate->substr(0, 10), t.id}).second) continue;
    ahead.push_back(&t);
  }
  std::stable_sort(ahead.begin(), ahead.end(), [](const Task* a, const Task* b) {
    // Due dates compare as text, then by severity rank; the stable sort keeps month order for full
    // ties.
    if (*a->dueDate != *b->dueDate) return *a->dueDate < *b->dueDate;
    return severityRank(a->severity) < severityRank(b->severity);
  });
  json out = json::array();
  for (const Task* t : ahead)
    out.push_back({{"date", t->dueDate->substr(0, 10)}, {"label", toJson(t->title)}, {"severity", t->severity},
                   {"domain", t->domain}});
  return out;
}

json tasksAnswer(db::Sql& sql, const Clock& clock, const api::Actor& actor, const TaskQuery& q) {
  const Millis now = q.asOf.value_or(clock.nowMillis());
  const Snapshot s = readSnapshot(sql, clock, actor.farmId, now);
  const auto hidden = [&](const Task& t) { return !actor.access.money && t.ruleId == kCostReview; };

  // Both lists slice this one Raised, so the rules run once per answer.
  const Raised raised = raise(s);
  auto list = taskList(s, raised, q.horizon, q.domain);
  std::erase_if(list, hidden);
  // For a month query the filtered list is copied. Otherwise a month list is built from the same
  // jobs, so the timeline covers the month's rules whatever horizon was asked.
  auto month = q.horizon == Horizon::Month ? list : taskList(s, raised, Horizon::Month, q.domain);
  std::erase_if(month, hidden);

  json tasks = json::array();
  for (const auto& t : list) tasks.push_back(toJson(t));
  json tags = json::object();
  // Maps every animal in the snapshot to its tag, not only animals that have jobs.
  for (const auto& a : s.animals) tags[a.facts.id] = s.tagOf(a.facts.id);
  return json{{"ok", true},
              {"horizon", horizonName(q.horizon)},
              {"domain", q.domain.empty() ? "all" : q.domain},
              {"asOf", isoMoment(now)},
              {"farmTimezone", s.time.zone().empty() ? "UTC" : s.time.zone()},
              {"tasks", tasks},
              {"counts", counts(list)},
              {"activity", recentActivity(s)},
              {"freshCows", freshCows(s)},
              {"timeline", fortnight(s, month)},
              {"tags", tags},
              {"templates", templatesJson(s)},
              {"treatmentMarks", treatmentMarks(treatmentThresholds(sql, actor.farmId))}};
}

}  // namespace velmora::health::tasks
