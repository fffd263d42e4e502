/*
 * Shared checks and lookups for saving a health record: permission, savable text, field formats,
 * the record's header and the animal it concerns. openRecord runs them in order: access, field
 * checks, header, animal. It hands back the body as an object together with what it read. The
 * other helpers read optional text fields and bound lengths and day ranges, throwing an API error
 * on failure.
 */
#include "core/health/health_record.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/api/permissions.h"
#include "core/health/detail_notes.h"
#include "core/health/farm_time.h"
#include "core/herd/animal_service.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::health {

namespace {

constexpr Millis kDay = 86400000;

api::ApiError invalid(const std::string& m) { return api::invalidRequest(m); }

bool savable(const std::string& t) { return t.find('\0') == std::string::npos && isCleanUtf8(t); }

// Walks every string, nested ones included. Members are reported by their own key and array items
// by the array's path, so an error names the innermost key.
void checkSavable(const std::string& path, const json& v) {
  if (v.is_string() && !savable(v.get<std::string>())) throw invalid(path + " contains a character that cannot be saved");
  if (v.is_object())
    for (auto& [k, item] : v.items()) checkSavable(k, item);
  if (v.is_array())
    for (const auto& item : v) checkSavable(path, item);
}

}  // namespace

void requireHealthRecord(const api::Actor& actor, const std::string& message) {
  if (!api::hasLevel(actor.access[api::Area::Health], api::Level::Record)) throw api::apiErrorNoCode(403, message);
}

void checkSavableTexts(const json& body) {
  for (auto& [key, v] : body.items()) checkSavable(key, v);
}

void checkRecordFields(const json& body) {
  checkSavableTexts(body);
  // Every date of a record is a real date written as text. A cleared field
  // of a form comes as empty text and means none; anything else (true, a
  // number, 20260231) is refused, never saved as its text.
  for (const char* key : kRecordDateKeys) {
    if (!body.contains(key) || body[key].is_null()) continue;
    if (body[key].is_string() && trim(body[key].get<std::string>()).empty()) continue;
    if (!body[key].is_string() || !fields::isRecordDate(body[key].get<std::string>()))
      throw invalid(std::string(key) + " must be a real date written as YYYY-MM-DD");
  }
  if (body.contains("cost") && !body["cost"].is_null() &&
      !(body["cost"].is_string() && trim(body["cost"].get<std::string>()).empty())) {
    auto n = fields::number(body["cost"]);
    // Rounding to cents comes first, so -0.004 rounds to zero and is not refused as negative.
    if (!n || std::abs(fields::roundPlaces(*n, 2)) > 99999999.99)
      throw invalid("cost must be a number that fits (at most 99999999.99)");
    // A cost is money paid out; a negative one would post money in.
    if (fields::roundPlaces(*n, 2) < 0) throw invalid("cost cannot be below zero");
  }
  if (body.contains("dose_number") && !body["dose_number"].is_null()) {
    auto n = fields::number(body["dose_number"]);
    // The bound keeps the whole number inside a 32-bit int; 2.0 passes and 2.5 does not.
    if (!n || *n != std::floor(*n) || std::abs(*n) > 2147483647) throw invalid("dose_number must be a whole number");
  }
}

RecordHeader readRecordHeader(const json& body, const Clock& clock) {
  RecordHeader h;
  if (body.contains("id") && !body["id"].is_null()) {
    if (!body["id"].is_string() || !isUuid(body["id"].get<std::string>())) throw invalid("id must be a uuid");
    // Stored lower-case, so ids that differ only in letter case become one.
    h.id = toLower(body["id"].get<std::string>());
  }
  if (body.contains("recorded_at") && !body["recorded_at"].is_null()) {
    const auto at = body["recorded_at"].is_string() ? fields::parseMoment(trim(body["recorded_at"].get<std::string>()))
                                                     : std::nullopt;
    if (!at) throw invalid("recorded_at must be an ISO timestamp");
    // A moment more than a day past the server clock is refused with its own code; any past moment
    // passes.
    if (*at > clock.nowMillis() + kDay)
      throw api::apiError(400, "clock_ahead", "recorded_at is more than a day in the future");
    h.recordedAt = isoMoment(*at);
  }
  if (body.contains("animal_id") && !body["animal_id"].is_null()) {
    if (!body["animal_id"].is_string() || !isUuid(body["animal_id"].get<std::string>()))
      throw invalid("animal_id must be a uuid");
    h.animalId = toLower(body["animal_id"].get<std::string>());
  }
  if (auto tag = fieldText(body, "animal_tag")) {
    if (utf16Length(*tag) > 50) fields::refuse("animal_tag");
    h.animalTag = *tag;
  }
  return h;
}

RecordAnimal findRecordAnimal(db::Sql& sql, const std::string& farmId, const RecordHeader& header) {
  herd::AnimalService animals(sql, systemClock(), randomIds());
  // An id, when given, wins over a tag. The tag answered is then the animal's stored tag, or empty
  // text when it has none.
  if (header.animalId) {
    auto a = animals.find(farmId, *header.animalId);
    if (!a) throw api::apiErrorNoCode(404, "Animal not found on this farm");
    return {*header.animalId, (*a)["tag_id"].is_string() ? (*a)["tag_id"].get<std::string>() : ""};
  }
  if (!header.animalTag || header.animalTag->empty()) throw api::apiErrorNoCode(400, "animal_tag is required");
  auto id = animals.findIdByTagAnyCase(farmId, *header.animalTag);
  if (!id) throw api::apiErrorNoCode(404, "Animal \"" + *header.animalTag + "\" not found on this farm");
  // The tag matched in any letter case, and the tag answered is the text as sent.
  return {*id, *header.animalTag};
}

std::optional<std::string> fieldText(const json& body, const char* key) {
  if (!body.contains(key)) return std::nullopt;
  // Numbers and booleans become text too; null, objects, arrays and text that trims to nothing
  // read as absent.
  auto t = detailText(body[key]);
  if (!t) return std::nullopt;
  const std::string out = trim(*t);
  if (out.empty()) return std::nullopt;
  return out;
}

void refuseDayAfter(const char* key, const std::optional<std::string>& day, const std::string& from, int maxDays) {
  if (!day) return;
  // An empty zone reads as UTC, so this is plain calendar arithmetic. YYYY-MM-DD text compares
  // correctly as strings.
  const FarmTime utc("");
  if (*day < from || *day > utc.addDays(from, maxDays)) fields::refuse(key);
}

std::optional<std::string> limitedText(const json& body, const char* key, std::size_t max) {
  auto t = fieldText(body, key);
  if (t && utf16Length(*t) > max) fields::refuse(key);
  return t;
}

void refuseVanished() {
  throw api::apiErrorNoCode(400,
                            "This record refers to something that is not on this farm (the animal or the vaccine). "
                            "Check it and try again.");
}

OpenedRecord openRecord(db::Sql& sql, const Clock& clock, const api::Actor& actor, const json& raw,
                        const std::string& refusal) {
  requireHealthRecord(actor, refusal);
  OpenedRecord r;
  // A body that is not an object reads as empty, so the animal lookup later refuses it for lacking
  // animal_tag.
  r.input = raw.is_object() ? raw : json::object();
  checkRecordFields(r.input);
  r.header = readRecordHeader(r.input, clock);
  r.animal = findRecordAnimal(sql, actor.farmId, r.header);
  return r;
}

}  // namespace velmora::health
