#pragma once
// Vaccinations: one dose of one animal (with one dose taken from its lot in
// the same write), vaccine lots with their stock, and campaigns that give a
// dose to every animal of a herd group, all or nothing. Owns `vaccinations`,
// `vaccine_lots` and `vaccination_campaigns`; reads the shared templates.
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/health/farm_time.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::health {

// The latest day a dose may be dated (as a scheduled one) at `now`.
std::string latestScheduledDose(Millis now);

struct DoseFields {
  std::optional<std::string> id, recordedAt;
  std::string templateId;
  int doseNumber = 1;
  std::string dateGiven;
  std::optional<std::string> lotNumber, route, notes;
};

struct DoseOutcome {
  std::string id;
  bool replayed = false;
  std::string status;
  std::optional<std::string> nextDueDate, lotId;
  std::vector<std::string> errors, warnings;
  bool duplicate = false;  // an error is a duplicate dose
};

class Vaccinations {
 public:
  Vaccinations(db::Sql& sql, const Clock& clock, IdSource& ids);

  // One dose of an animal named in the input (the recording path). Answers
  // id, animal_id, animal_tag, farm_id, replayed, status, next_due_date,
  // warnings. `unknownTemplateCode`: the code of the unknown-template
  // refusal, empty for none.
  json recordDose(const api::Actor& actor, const json& input, const std::string& unknownTemplateCode);
  // POST /api/vaccination, `plan` and `implement`.
  json planCampaign(const api::Actor& actor, const json& input);
  json implementCampaign(const api::Actor& actor, const json& input);
  // POST /api/health/lots.
  std::string addLot(const api::Actor& actor, const json& input);

 private:
  json templateRow(const std::string& templateId, const std::string& unknownCode);
  // Steps that check and write one dose; throws nothing for a dose error,
  // which comes back in the outcome with nothing written.
  DoseOutcome giveDose(const api::Actor& actor, const std::string& animalId, const DoseFields& dose,
                       const json& templ);
  std::optional<json> replayOf(const std::string& animalId, const DoseFields& dose);
  std::string today();

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
  std::string farmId_;
  std::optional<FarmTime> time_;
};

// The dose-check refusal: 409 when an error is a duplicate dose or the dose
// is one of a campaign (`animalId` given), else 400, with "Validation
// failed", the errors and the warnings.
[[noreturn]] void refuseDose(const DoseOutcome& o, const std::optional<std::string>& animalId);

}  // namespace velmora::health
