#pragma once
// Recording a treatment: one health event of one animal, its detail notes,
// the incomplete-record flag and its cost in the books, all in the caller's
// write transaction. Owns `health_events`.
#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::health {

// The treatment detail keys in writing order.
inline constexpr const char* kTreatmentDetailKeys[] = {
    "admin_time", "administered_by", "protocol", "quarter", "symptoms",          "drug",
    "dose",       "route",           "treated_by", "milk_withdrawal_days", "meat_withdrawal_days", "outcome",
    "followup_date", "vet"};

class TreatmentRecorder {
 public:
  TreatmentRecorder(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}
  // `input` is the treatment as a device or the page sends it. Answers id,
  // animal_id, animal_tag, farm_id, replayed and warnings (missing fields).
  json record(const api::Actor& actor, const json& input);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The fields a treatment lacks, in the order the flag lists them.
std::vector<std::string> missingTreatmentFields(const json& input, bool costGiven);

}  // namespace velmora::health
