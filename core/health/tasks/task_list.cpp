/*
 * Builds a farm's job list for one horizon. raise runs the today, week and month rule groups in
 * that order into one vector and records where each group ends. taskList keeps the front part for
 * the horizon, filters by time window and domain, then sorts and keeps one job per id. Callers
 * that need two horizons can pass one Raised to both calls, so the rules run once.
 */
#include "core/health/tasks/task_list.h"

#include <algorithm>
#include <unordered_set>

#include "core/health/tasks/rules.h"
#include "core/util/ids.h"

namespace velmora::health::tasks {

// Names are matched exactly and case matters; any other name yields nullopt, so the caller can
// refuse the query.
std::optional<Horizon> horizonNamed(const std::string& name) {
  if (name == "today") return Horizon::Today;
  if (name == "week") return Horizon::Week;
  if (name == "month") return Horizon::Month;
  return std::nullopt;
}

const char* horizonName(Horizon h) {
  switch (h) {
    case Horizon::Today: return "today";
    case Horizon::Week: return "week";
    case Horizon::Month: return "month";
  }
  // Only reached for a value outside the three enumerators.
  return "";
}

Raised raise(const Snapshot& s) {
  using Rule = void (*)(const Snapshot&, Tasks&);
  // The order of these arrays fixes the order of jobs in Raised, and each group's jobs sit after
  // the previous group's.
  static const Rule today[] = {withdrawalMilk, withdrawalMeat, treatmentDoseDue, freshScreen,
                               heatWatch,      syncStepDue,    calvingWatch};
  static const Rule week[] = {pregnancyChecks, resyncDue,    openPastVwpNotBred, postpartumExam,
                              ketosisTest,     dryOffDue,    closeUpMove,        lameFollowup,
                              vaccineStockExpiry, vaccineLowStock, vaccinationDoseDue};
  static const Rule month[] = {monthlyReviews, vaccinationDue};
  Raised out;
  for (Rule r : today) r(s, out.tasks);
  // The boundaries are taken right after each group, so tasks[0, todayEnd) holds exactly the today
  // rules' jobs.
  out.todayEnd = out.tasks.size();
  for (Rule r : week) r(s, out.tasks);
  out.weekEnd = out.tasks.size();
  for (Rule r : month) r(s, out.tasks);
  return out;
}

bool inWindow(const Snapshot& s, Horizon h, const Task& t) {
  const auto at = taskTime(s.time, t);
  // Stop jobs and jobs with no time pass in every horizon.
  if (!at || t.severity == "stop") return true;
  const Millis start = s.time.startOf(s.today);
  // Today runs from the start of today to the start of tomorrow, with one second of slack on each
  // side, so a job stamped at the start of tomorrow still counts.
  if (h == Horizon::Today) return *at >= start - 1000 && *at <= s.time.startOf(s.time.addDays(s.today, 1)) + 1000;
  const Millis ahead = (h == Horizon::Week ? 7 : 30) * kDayMs;
  // Week and month both reach seven days back, so recently overdue jobs stay. They reach forward
  // 7+7 = 14 days for week and 7+30 = 37 days for month. A job 40 days ahead therefore falls
  // outside the month.
  return *at >= start - 7 * kDayMs && *at <= start + 7 * kDayMs + ahead;
}

bool inDomain(const Task& t, const std::string& domain) {
  if (domain.empty()) return true;
  if (t.domain == domain) return true;
  std::string prefix;
  // The domain is uppercased and given a trailing underscore to form a rule-id prefix: "calving"
  // becomes "CALVING_", which matches CALVING_WATCH.
  for (char c : domain) prefix += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  prefix += '_';
  return t.ruleId.rfind(prefix, 0) == 0;
}

std::vector<Task> taskList(const Snapshot& s, Horizon h, const std::string& domain) {
  return taskList(s, raise(s), h, domain);
}

std::vector<Task> taskList(const Snapshot& s, const Raised& raised, Horizon h, const std::string& domain) {
  // Picks the front part of raised.tasks that the horizon's rules produced.
  const std::size_t end = h == Horizon::Today  ? raised.todayEnd
                          : h == Horizon::Week ? raised.weekEnd
                                               : raised.tasks.size();
  std::vector<Task> list;
  for (std::size_t i = 0; i < end; ++i) {
    const Task& t = raised.tasks[i];
    if (inWindow(s, h, t) && inDomain(t, domain)) list.push_back(t);
  }
  // On equal dates, jobs go by the animal's tag as a person reads it (case
  // does not split two tags), then by the kind of job.
  std::vector<std::pair<std::optional<Millis>, std::string>> keys;
  std::vector<std::size_t> order(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    order[i] = i;
    // The secondary key is the lowercased "tag" title value (empty when absent), a newline, then
    // the title key. The newline sorts below printable characters, so tag "b" comes before "b1".
    keys.emplace_back(taskTime(s.time, list[i]), toLower(list[i].title.values.value("tag", std::string())) + '\n' + list[i].title.key);
  }
  // A stable sort keeps rule order among jobs that tie on every key.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int ra = severityRank(list[a].severity), rb = severityRank(list[b].severity);
    if (ra != rb) return ra < rb;
    const auto& ta = keys[a].first;
    const auto& tb = keys[b].first;
    // A job with a time sorts before one without.
    if (ta.has_value() != tb.has_value()) return ta.has_value();
    if (ta && *ta != *tb) return *ta < *tb;
    return keys[a].second < keys[b].second;
  });
  std::vector<Task> out;
  std::unordered_set<std::string> seen;
  for (std::size_t i : order)
    if (seen.insert(list[i].id).second) out.push_back(std::move(list[i]));
  return out;
}

}  // namespace velmora::health::tasks
