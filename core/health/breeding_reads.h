#pragma once
// GET /api/health/breeding: every animal's breeding status worked out from
// all her events, the status funnel, the breeding figures and alerts; or,
// for one animal, her status, reproductive state and lactations. Read once,
// derived on each request, never stored.
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/health/breeding_figures.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::health {

class BreedingReads {
 public:
  BreedingReads(db::Sql& sql, const Clock& clock) : sql_(sql), clock_(clock) {}
  json herd(const api::Actor& actor);
  json animal(const api::Actor& actor, const std::string& animalId);

  // Every animal of the farm (or one) with her events in date order.
  std::vector<AnimalBreeding> load(const std::string& farmId, const std::optional<std::string>& animalId = std::nullopt);

 private:
  db::Sql& sql_;
  const Clock& clock_;
};

AnimalFacts animalFactsOf(const json& row);
json statusJson(const BreedingStatus& s);

}  // namespace velmora::health
