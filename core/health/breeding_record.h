#pragma once
// Recording a breeding event: a heat, a service, a pregnancy check or a
// calving of one animal, with its detail notes, in the caller's write
// transaction. Owns the writes of `breeding_events`. A calving changes
// nothing on the animal and makes no calf: calves are added in the herd.
#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::health {

// The breeding detail keys in writing order.
inline constexpr const char* kBreedingDetailKeys[] = {
    "detection_method", "service_type", "event_time", "semen_batch", "technician",
    "pregnancy_method", "calf_count",   "calf_sex",   "calf_tag",    "placenta"};
inline constexpr const char* kBreedingEventTypes[] = {"heat", "service", "pregnancy_check", "calving"};
inline constexpr const char* kCalvingOutcomes[] = {"normal", "assisted", "difficult", "stillborn"};

class BreedingRecorder {
 public:
  BreedingRecorder(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}
  // `input` is the event as a device or the page sends it. Answers id,
  // animal_id, animal_tag, farm_id and replayed.
  json record(const api::Actor& actor, const json& input);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The stored outcome: lower case for a pregnancy check or a calving (each
// checked against its list), as sent for a heat or a service; none when
// empty. Refuses with the words the person sees.
std::optional<std::string> breedingOutcome(const std::string& eventType, const std::optional<std::string>& sent);

}  // namespace velmora::health
