/*
 * Checks a route's Need against the actor before its handler runs, and throws the first refusal in
 * a fixed order: section, role, area levels, then ability.
 */
#include "core/api/need.h"

#include <algorithm>

#include "core/api/api_error.h"

namespace velmora::api {

void checkNeed(const Need& need, const Actor& actor, db::Sql& sql) {
  if (need.section) requireSection(actor, sql, *need.section);
  if (!need.roles.empty() && std::find(need.roles.begin(), need.roles.end(), actor.role) == need.roles.end())
    throw apiErrorNoCode(403, need.roleMessage);
  if (!need.anyOf.empty()) {
    const bool held = std::any_of(need.anyOf.begin(), need.anyOf.end(),
                                  [&](const AreaLevel& n) { return hasLevel(actor.access[n.area], n.level); });
    // No entry is held, so requireAccess on the first entry always throws, using that entry's area
    // and level in its words.
    if (!held) requireAccess(actor, need.anyOf.front().area, need.anyOf.front().level, need.message);
  }
  if (need.ability) requireAbility(actor, need.ability->first, need.ability->second);
}

}  // namespace velmora::api
