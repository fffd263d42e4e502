#pragma once
// The reads every health screen starts from: the farm's health data in one
// answer, and one animal's timeline. Money is left out for a person who may
// not see it.
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/json.h"

namespace velmora::health {

class HealthReads {
 public:
  explicit HealthReads(db::Sql& sql) : sql_(sql) {}
  // Both are written straight into the read's answer.
  void writeData(JsonOut& out, const api::Actor& actor);
  void writeTimeline(JsonOut& out, const api::Actor& actor, const std::string& tag);

 private:
  db::Sql& sql_;
};

// The bounds of the health data read and of the timeline.
inline constexpr int kDataEventLimit = 500;
inline constexpr int kDataInstanceLimit = 200;
inline constexpr int kDataStepLimit = 1000;
inline constexpr int kTimelineLimit = 50;

}  // namespace velmora::health
