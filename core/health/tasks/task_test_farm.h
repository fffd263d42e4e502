/*
 * Test support for the task engine. TaskFarm extends HealthFarm with helpers that each write one
 * row straight into a table. Ids come from a counter, and dates are given as day offsets from
 * kToday. A case writes its records first and then calls tasks(), which sends the GET and returns
 * the body. withRule cuts that body down to the tasks of one rule.
 */
#pragma once
// Test support for the task engine: a farm (Asia/Karachi, +05:00) whose
// records are written straight into its tables, so a case can place any
// record on any day, and the job list asked for at a chosen moment.
#include <functional>
#include <optional>
#include <string>

#include <cstdio>

#include "core/health/farm_time.h"
#include "core/health/health_test_farm.h"

namespace velmora::health::tasks::testing {

using health::testing::kBlackleg;
using health::testing::kFmd;

// A text or NULL.
inline db::Value orNull(const std::optional<std::string>& v) { return v ? db::Value(*v) : db::Value(nullptr); }

// The day every case is asked about, and a moment of it in farm time.
inline constexpr const char* kToday = "2026-03-10";
// For example, at("12:00") gives kToday followed by "T12:00:00+05:00", the farm's offset.
inline std::string at(const char* hhmm) { return std::string(kToday) + "T" + hhmm + ":00+05:00"; }
// A query value with "+" and ":" escaped.
inline std::string urlEncoded(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '+') out += "%2B";
    else if (c == ':') out += "%3A";
    else out += c;
  }
  return out;
}

struct TaskFarm : health::testing::HealthFarm {
  // The counter is per TaskFarm, so ids are unique within one farm and end in the counter padded
  // to 12 digits.
  int next = 0;
  std::string newId() {
    char buf[40];
    std::snprintf(buf, sizeof buf, "7a5c0000-0000-4000-8000-%012d", ++next);
    return buf;
  }
  // The date `days` after the day asked about (before when negative).
  static std::string day(int days);
  // Each statement runs in its own write call, so a helper's rows are stored before the next
  // helper runs.
  void sql(const std::string& statement, const db::Params& params) {
    t.core().database()->write([&](db::Sql& s) { s.run(statement, params); });
  }
  std::string cowWith(const std::string& tag, const std::string& stage = "milking_cow");
  std::string breeding(const std::string& animal, const std::string& type, int days,
                       const std::optional<std::string>& outcome = std::nullopt);
  std::string health(const std::string& animal, const std::string& type, int days,
                     const std::optional<std::string>& notes = std::nullopt, double cost = 0);
  std::string dose(const std::string& animal, const std::string& templ, int number, int days,
                   const std::string& status = "given", const std::optional<std::string>& nextDue = std::nullopt);
  std::string lot(const std::string& number, double quantity, const std::optional<std::string>& expiry,
                  const std::string& templ = kFmd);
  std::string step(const std::string& animal, int days, bool completed = false);
  void setting(const std::string& key, const std::string& valueJson);

  // GET /api/health/tasks with the query given; the body.
  json tasks(const std::string& query);
};



// What a rule case records for its cow before the task list is read.
using Records = std::function<void(TaskFarm&, const std::string& cow)>;

// Adds days to the kToday date under FarmTime(""); day(-1) is the day before, day(0) the day asked
// about.
inline std::string TaskFarm::day(int days) { return FarmTime("").addDays(kToday, days); }

inline std::string TaskFarm::cowWith(const std::string& tag, const std::string& stage) { return animal(tag, stage); }

// A none outcome is stored as NULL; this returns the new event's id.
inline std::string TaskFarm::breeding(const std::string& animal, const std::string& type, int days,
                               const std::optional<std::string>& outcome) {
  const std::string id = newId();
  sql("INSERT INTO breeding_events (id, farm_id, animal_id, event_type, date, outcome) VALUES (?, ?, ?, ?, ?, ?)",
      {id, farmId, animal, type, day(days), orNull(outcome)});
  return id;
}

inline std::string TaskFarm::health(const std::string& animal, const std::string& type, int days,
                             const std::optional<std::string>& notes, double cost) {
  const std::string id = newId();
  sql("INSERT INTO health_events (id, farm_id, animal_id, event_type, date, notes, cost) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, farmId, animal, type, day(days), orNull(notes), cost});
  return id;
}

// The next-due date is NULL unless given, and no lot number or notes are written.
inline std::string TaskFarm::dose(const std::string& animal, const std::string& templ, int number, int days,
                           const std::string& status, const std::optional<std::string>& nextDue) {
  const std::string id = newId();
  sql("INSERT INTO vaccinations (id, farm_id, animal_id, template_id, dose_number, date_given, next_due_date, status) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {id, farmId, animal, templ, number, day(days), orNull(nextDue), status});
  return id;
}

// created_at is the same fixed text for every lot, so the snapshot's newest-first order of lots
// falls back to id.
inline std::string TaskFarm::lot(const std::string& number, double quantity, const std::optional<std::string>& expiry,
                          const std::string& templ) {
  const std::string id = newId();
  sql("INSERT INTO vaccine_lots (id, farm_id, template_id, lot_number, expiry_date, quantity_on_hand, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {id, farmId, templ, number, orNull(expiry), quantity, "2026-01-01T00:00:00.000Z"});
  return id;
}

// Each step gets its own instance, started 7 days before the step and with no template, so the
// snapshot reads its template name as none. Marking it completed stores the scheduled day as
// completed_date, which keeps it out of the open steps.
inline std::string TaskFarm::step(const std::string& animal, int days, bool completed) {
  const std::string instance = newId(), id = newId();
  sql("INSERT INTO sync_protocol_instances (id, farm_id, animal_id, template_id, start_date, status) "
      "VALUES (?, ?, ?, NULL, ?, 'active')",
      {instance, farmId, animal, day(days - 7)});
  sql("INSERT INTO sync_protocol_steps (id, instance_id, step_order, step_type, scheduled_date, completed_date) "
      "VALUES (?, ?, 1, 'GnRH', ?, ?)",
      {id, instance, day(days), completed ? db::Value(day(days)) : db::Value(nullptr)});
  return id;
}

inline void TaskFarm::setting(const std::string& key, const std::string& valueJson) {
  // Keys starting "benchmarks_" are the ones readSnapshot turns into rule values.
  sql("INSERT INTO health_settings (id, farm_id, key, value_json) VALUES (?, ?, ?, ?)", {newId(), farmId, key, valueJson});
}

// The query is appended after "?" unchanged, so the caller must encode its values.
inline json TaskFarm::tasks(const std::string& query) { return t.call("GET", "/api/health/tasks?" + query).body; }

// Keeps the answer's order of tasks and gives an empty array, not null, when the rule raised
// nothing.
inline json withRule(const json& answer, const std::string& rule) {
  json out = json::array();
  for (const auto& task : answer["tasks"])
    if (task["ruleId"] == rule) out.push_back(task);
  return out;
}

}  // namespace velmora::health::tasks::testing
