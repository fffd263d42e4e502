#pragma once
// The farm's drug library (`health_products`) and its health settings rows
// (`health_settings`).
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::health {

class HealthLibrary {
 public:
  HealthLibrary(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}
  // POST /api/health/products: answers the new product's id.
  std::string addProduct(const api::Actor& actor, const json& input);
  // PUT /api/health/settings: the three threshold objects, each replacing
  // the farm's row of its key.
  void saveThresholds(const api::Actor& actor, const json& input);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

inline constexpr const char* kProductClasses[] = {"vaccine", "antibiotic", "anti-inflammatory", "hormone", "other"};

}  // namespace velmora::health
