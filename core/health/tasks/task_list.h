#pragma once
// The job list of one farm for a horizon: the rules of the horizon run over
// one snapshot, then the window, the domain, the order and one job per id.
#include <optional>
#include <string>
#include <vector>

#include "core/health/tasks/task.h"
#include "core/health/tasks/task_snapshot.h"

namespace velmora::health::tasks {

enum class Horizon { Today, Week, Month };
std::optional<Horizon> horizonNamed(const std::string& name);
const char* horizonName(Horizon h);

// Every job the month's rules raise, in rule order, before the window; the
// today rules' jobs come first, then the week's, so a shorter horizon's
// jobs are a front part of the list.
struct Raised {
  std::vector<Task> tasks;
  std::size_t todayEnd = 0, weekEnd = 0;
};
Raised raise(const Snapshot& s);
// Whether the job stands in the horizon's window at the moment asked about.
bool inWindow(const Snapshot& s, Horizon h, const Task& t);
// Whether the job belongs to the domain (its own, or a rule named after it).
bool inDomain(const Task& t, const std::string& domain);
// The list as answered: windowed, of the domain (empty: all), ordered by
// severity, then time (none last), then title, with each id once.
std::vector<Task> taskList(const Snapshot& s, const Raised& raised, Horizon h, const std::string& domain);
std::vector<Task> taskList(const Snapshot& s, Horizon h, const std::string& domain);

}  // namespace velmora::health::tasks
