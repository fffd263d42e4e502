/*
 * Validates and stores one breeding event. record opens the request through openRecord, which
 * checks the actor's rights and finds the animal, then settles the event type, the outcome, the
 * detail notes and the date. It then either answers a replay of an id already stored for the same
 * farm and animal, or inserts a new row. Every refusal is raised before the insert, so a refused
 * request writes nothing.
 */
#include "core/health/breeding_record.h"

#include "core/api/api_error.h"
#include "core/health/detail_notes.h"
#include "core/health/farm_time.h"
#include "core/health/health_record.h"
#include "core/health/withdrawal.h"
#include "core/util/future_day.h"
#include "core/util/record_fields.h"
#include "core/util/ids.h"
#include "core/util/text.h"

namespace velmora::health {

namespace {

bool listed(const std::string& value, std::initializer_list<const char*> list) {
  for (const char* v : list)
    if (value == v) return true;
  return false;
}

// The type is trimmed before matching, so " heat " is taken while a null, a number or an unknown
// word gives 400.
std::string eventTypeOf(const json& input) {
  const std::string type = input.contains("event_type") && input["event_type"].is_string()
                               ? trim(input["event_type"].get<std::string>())
                               : "";
  for (const char* t : kBreedingEventTypes)
    if (type == t) return type;
  throw api::apiErrorNoCode(400, "Invalid breeding event_type");
}

}  // namespace

// Checks use the trimmed, lower-cased text; a check without pregnant or open is refused, while a
// calving may come without an outcome.
std::optional<std::string> breedingOutcome(const std::string& eventType, const std::optional<std::string>& sent) {
  const std::string read = sent ? toLower(trim(*sent)) : "";
  if (eventType == "pregnancy_check") {
    if (read != "pregnant" && read != "open")
      throw api::apiErrorNoCode(400, "A pregnancy check needs a result: pregnant or open");
    return read;
  }
  if (eventType == "calving") {
    if (read.empty()) return std::nullopt;
    if (!listed(read, {"normal", "assisted", "difficult", "stillborn"}))
      throw api::apiErrorNoCode(400, "Calving outcome must be normal, assisted, difficult or stillborn");
    return read;
  }
  // Any other type keeps the text untrimmed, with blank text stored as none.
  if (!sent || trim(*sent).empty()) return std::nullopt;
  return *sent;
}

json BreedingRecorder::record(const api::Actor& actor, const json& raw) {
  const OpenedRecord opened = openRecord(sql_, clock_, actor, raw, "You cannot record breeding events. Ask the farm owner.");
  const json& input = opened.input;
  const RecordHeader& header = opened.header;
  const RecordAnimal& animal = opened.animal;
  const std::string& farmId = actor.farmId;
  const FarmTime time(farmZone(sql_, farmId));

  const std::string eventType = eventTypeOf(input);
  const auto sentOutcome = limitedText(input, "outcome", 100);
  // A heat or a service keeps its outcome exactly as sent (when not blank).
  const bool asSent = (eventType == "heat" || eventType == "service") && sentOutcome && input["outcome"].is_string();
  const auto outcome = asSent ? std::optional(input["outcome"].get<std::string>()) : breedingOutcome(eventType, sentOutcome);
  DetailPairs pairs;
  // Details are written in kBreedingDetailKeys order whatever order they are sent in; each is
  // length-checked at 300.
  for (const char* key : kBreedingDetailKeys) {
    auto v = limitedText(input, key, 300);
    if (v) pairs.emplace_back(key, *v);
  }
  const auto notes = writeDetailNotes(pairs, limitedText(input, "notes", 4000));
  const Millis now = clock_.nowMillis();
  const auto sentDate = fieldText(input, "date");
  // A date that is present but not a proper record date is refused; without one, the farm's today
  // is used.
  if (sentDate && !fields::isRecordDate(*sentDate)) fields::refuse("date");
  const std::string date = sentDate.value_or(time.dateOf(now));
  refuseFutureDay(date, latestRecordDay(now));

  const json answerBase{{"animal_id", animal.id}, {"animal_tag", animal.tag}, {"farm_id", farmId}};
  // The replay check runs after validation, so a resend must still pass every check above.
  if (header.id) {
    if (auto existing = sql_.one("SELECT farm_id, animal_id FROM breeding_events WHERE id = ?", {*header.id})) {
      // The same id on another animal or another farm is a conflict rather than a replay.
      if ((*existing)["farm_id"] == farmId && (*existing)["animal_id"] == animal.id) {
        json a = answerBase;
        a["id"] = *header.id;
        a["replayed"] = true;
        return a;
      }
      throw api::apiError(409, "id_conflict", kIdConflict);
    }
  }
  const std::string id = header.id.value_or(ids_.newId());
  sql_.run("INSERT INTO breeding_events (id, farm_id, animal_id, event_type, date, outcome, notes, created_by, "
           "created_at, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, farmId, animal.id, eventType, date, outcome, notes, actor.userId, isoMoment(now), header.recordedAt});
  json a = answerBase;
  a["id"] = id;
  a["replayed"] = false;
  return a;
}

}  // namespace velmora::health
