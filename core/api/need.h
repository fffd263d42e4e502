#pragma once
// What a route needs of the actor, where the need does not depend on the
// request's body. The local API checks it before the handler runs, so a
// table of routes can be walked against every job in one test. Needs that
// depend on an action or a field stay in the handler.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/api/actor.h"
#include "core/api/capabilities.h"
#include "core/api/permissions.h"
#include "core/db/sql.h"

namespace velmora::api {

struct AreaLevel {
  Area area;
  Level level;
};

struct Need {
  std::optional<Section> section;            // must be on (404 section_off)
  std::vector<std::string> roles;            // when given, the role must be one of them
  std::string roleMessage;                   // 403 without a code
  std::vector<AreaLevel> anyOf;              // at least one held
  std::string message;                       // refusal for anyOf; empty: requireAccess's own, built from the first
  std::optional<std::pair<Domain, Ability>> ability;
};

// Nothing: any actor (the actor is still decided, so a signed-out PC
// answers 401 first).
inline Need needNothing() { return {}; }
inline Need needAccess(Area area, Level level, std::string message = {}) {
  Need n;
  n.anyOf = {{area, level}};
  n.message = std::move(message);
  return n;
}
inline Need needAnyOf(std::vector<AreaLevel> anyOf, std::string message = {}) {
  Need n;
  n.anyOf = std::move(anyOf);
  n.message = std::move(message);
  return n;
}
inline Need needRole(std::vector<std::string> roles, std::string message) {
  Need n;
  n.roles = std::move(roles);
  n.roleMessage = std::move(message);
  return n;
}
inline Need needAbility(Domain d, Ability ability, std::optional<Section> section = std::nullopt) {
  Need n;
  n.ability = std::pair{d, ability};
  n.section = section;
  return n;
}

// Section first (off is off for everyone), then role, then levels, then
// the ability.
void checkNeed(const Need& need, const Actor& actor, db::Sql& sql);

}  // namespace velmora::api
