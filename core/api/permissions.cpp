/*
 * Implements the permission checks used by handlers and by checkNeed. Each check returns quietly
 * when the actor qualifies and otherwise throws an ApiError: 403 forbidden for access, money and
 * plain conditions, and 404 section_off when a farm section is off.
 */
#include "core/api/permissions.h"

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"

namespace velmora::api {

std::string accessRefusal(const Actor& actor, Area area, Level needed) {
  const std::string label(areaLabel(area));
  // Holding at least View means the person sees the area, so the words say what lies beyond them.
  // For example, View held with Record needed gives the look-but-not-record sentence, and Manage
  // needed gives the manage sentence; below View gives no access at all.
  if (actor.access[area] >= Level::View) {
    if (needed == Level::Record) return "You can look at " + label + " but not record in it. Ask the farm owner.";
    return "Only someone who manages " + label + " can do this. Ask the farm owner.";
  }
  return "You do not have access to " + label + ". Ask the farm owner.";
}

void requireAccess(const Actor& actor, Area area, Level needed, const std::string& message) {
  if (hasLevel(actor.access[area], needed)) return;
  throw forbidden(message.empty() ? accessRefusal(actor, area, needed) : message);
}

void requireMoney(const Actor& actor, const std::string& message) {
  if (actor.access.money) return;
  throw forbidden(message.empty() ? "You cannot see money. Ask the farm owner." : message);
}

void require(bool condition, const std::string& message) {
  if (!condition) throw forbidden(message);
}

bool sectionOn(db::Sql& sql, const std::string& farmId, Section section) {
  const farm::FarmSections s = farm::farmSections(sql, farmId);
  // Reads the farm's sections again on every call; any section other than FeedStore reads the tmr
  // flag.
  return section == Section::FeedStore ? s.feedStore : s.tmr;
}

void requireSection(const Actor& actor, db::Sql& sql, Section section) {
  if (sectionOn(sql, actor.farmId, section)) return;
  throw apiError(404, "section_off",
                 "This section is not turned on for this farm. Ask the owner or a manager to turn it on in Settings.");
}

}  // namespace velmora::api
