#pragma once
// GET /api/health/tasks: the job list of a horizon with its counts, and
// what other readers take beside it (recent activity, the fresh-cow check
// list, the fortnight ahead, the tags and the vaccine protocol shapes).
#include <optional>
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/health/tasks/task_list.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::health::tasks {

struct TaskQuery {
  Horizon horizon = Horizon::Today;
  std::string domain;            // empty: all
  std::optional<Millis> asOf;    // none: now
};

json tasksAnswer(db::Sql& sql, const Clock& clock, const api::Actor& actor, const TaskQuery& q);

// The parts of the answer beside the list, each from the same snapshot.
json recentActivity(const Snapshot& s);
json freshCows(const Snapshot& s);
json fortnight(const Snapshot& s, const std::vector<Task>& monthTasks);

}  // namespace velmora::health::tasks
