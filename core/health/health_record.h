#pragma once
// The recording path that treatments, vaccination doses and breeding events
// share: the field checks, the record id and device timestamp, and finding
// the animal. Every step refuses with the words the person sees.
#include <optional>
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::health {

struct RecordHeader {
  std::optional<std::string> id;          // lower case
  std::optional<std::string> recordedAt;  // ISO UTC text
  std::optional<std::string> animalId;    // lower case
  std::optional<std::string> animalTag;   // as typed
};

struct RecordAnimal {
  std::string id;
  std::string tag;  // the tag typed, else the stored one
};

// 403 without a code unless the actor records health.
void requireHealthRecord(const api::Actor& actor, const std::string& message);
// Savable texts, real dates, a cost that fits, a whole dose number.
// Every text of the body can be saved (no NUL, clean UTF-8), else 400
// naming the field; run before anything else refuses the request.
void checkSavableTexts(const json& body);
// The dates a record may carry; each, when given, must be text holding a
// real date (checkRecordFields).
inline constexpr const char* kRecordDateKeys[] = {"date", "withdrawal_end_date", "followup_date", "date_given"};
void checkRecordFields(const json& body);
// The rule for a date that follows the record's own day (a withdrawal end, a
// follow-up): on or after `from` and at most `maxDays` after it, else 400
// naming the field.
void refuseDayAfter(const char* key, const std::optional<std::string>& day, const std::string& from, int maxDays);
// The id, the device timestamp (refused when over a day ahead of `clock`)
// and the animal's id.
RecordHeader readRecordHeader(const json& body, const Clock& clock);
// By id (the stored tag), else by tag regardless of case (the typed tag).
RecordAnimal findRecordAnimal(db::Sql& sql, const std::string& farmId, const RecordHeader& header);

// The start every record shares, in this order: the right to record
// (refused with `refusal`), the body's field checks, its header, its animal.
struct OpenedRecord {
  json input;  // the body, or an empty object when it is not one
  RecordHeader header;
  RecordAnimal animal;
};
OpenedRecord openRecord(db::Sql& sql, const Clock& clock, const api::Actor& actor, const json& raw,
                        const std::string& refusal);

// A body field as text for the record: trimmed text, a number or a boolean
// as text; none when absent, null or empty.
std::optional<std::string> fieldText(const json& body, const char* key);
// Refuses text longer than `max` characters with "Check the {key} ...".
std::optional<std::string> limitedText(const json& body, const char* key, std::size_t max);

[[noreturn]] void refuseVanished();
inline constexpr const char* kIdConflict = "This record id is already used.";

}  // namespace velmora::health
