#pragma once
// A job the task engine raises from the records. Jobs are never stored: two
// reads over the same records give the same ids, so a screen can tell a job
// it has shown from a new one.
#include <optional>
#include <string>
#include <vector>

#include "core/health/farm_time.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::health::tasks {

// A text the page writes from its catalogues: the key of the sentence and
// the values put into it. The core never builds a sentence itself, so every
// language reads the same job.
struct Words {
  std::string key;
  json values = json::object();
};
json toJson(const Words& w);

struct Task {
  std::string id, domain, ruleId;
  std::optional<std::string> animalId;
  Words title, reason;
  std::optional<std::string> dueDate;  // farm-local date
  std::optional<Millis> dueAt;
  std::optional<std::string> windowStart, windowEnd;
  std::string severity, cadence, actionRoute;
  json meta = json::object();
};

// stop 0, overdue 1, due 2, upcoming 3, info 4, anything else 5.
int severityRank(const std::string& severity);

// The instant the window and the order read a job at: the start of its due
// date on the farm's clock (a job due today is today's all day, whichever
// side of UTC the farm lies), else its due instant; none when it has
// neither.
std::optional<Millis> taskTime(const FarmTime& time, const Task& t);

json toJson(const Task& t);

// Text building shared by the rules.
std::string number(double v);                 // shortest decimal form: 3, 2.5
std::string oneDecimal(double v);             // 12.5, 0.0 reads as 0
std::string urlPart(const std::string& text); // percent-encoded for a query value
std::string groupedRupees(double rupees);     // whole rupees, 1,234,567

}  // namespace velmora::health::tasks
