/*
 * Implements the access model. Fixed tables map each Area and Level to its key and label by enum
 * value. Parsing and building records go through normalizeAccess, which caps levels per area with
 * allowedLevel and turns money on whenever finance is above none. clampAccess and effectiveAccess
 * both end in normalizeAccess, so their results obey the same caps. effectiveAccess resolves a
 * member's stored column: the owner's record is fixed, null takes the role's template, and stored
 * JSON or text is parsed, given a feed level if it lacks one, then normalized.
 */
#include "core/api/access.h"

#include "core/util/json_text.h"

namespace velmora::api {

namespace {

struct AreaInfo {
  std::string_view key;
  std::string_view label;
};

// Indexed by Area's enum value, so the entries must stay in the enum's order.
constexpr std::array<AreaInfo, kAreaCount> kAreaInfo{{
    {"herd", "Herd & animals"},
    {"health", "Health & breeding"},
    {"milk", "Milk"},
    {"ration", "Ration & feed"},
    {"feed", "Feed store"},
    {"crops", "Crops"},
    {"finance", "Finance & milk sales"},
    {"reports", "Performance & reports"},
    {"team", "Team"},
}};

// A level's index here equals its enum value, which levelFromKey relies on when it casts back.
constexpr std::array<std::string_view, 4> kLevelKeys{"none", "view", "record", "manage"};

// Single-letter aliases keep the rows of the template table aligned under their column header.
constexpr Level N = Level::None, V = Level::View, R = Level::Record, M = Level::Manage;

// Levels in area order: herd, health, milk, ration, feed, crops, finance,
// reports, team.
Access record(std::array<Level, kAreaCount> levels, bool money) { return Access{levels, money}; }

}  // namespace

std::string_view areaKey(Area a) { return kAreaInfo[static_cast<std::size_t>(a)].key; }
std::string_view areaLabel(Area a) { return kAreaInfo[static_cast<std::size_t>(a)].label; }

std::optional<Area> areaFromKey(std::string_view key) {
  // A key that is unknown, or differs only in case, gives nullopt.
  for (Area a : kAreas)
    if (areaKey(a) == key) return a;
  return std::nullopt;
}

std::string_view levelKey(Level l) { return kLevelKeys[static_cast<std::size_t>(l)]; }

std::optional<Level> levelFromKey(std::string_view key) {
  for (std::size_t i = 0; i < kLevelKeys.size(); ++i)
    if (kLevelKeys[i] == key) return static_cast<Level>(i);
  return std::nullopt;
}

Level allowedLevel(Area a, Level given) {
  // For reports, View, Record and Manage all become View. For team, only Record drops to View;
  // Manage stays.
  if (a == Area::Reports) return given >= Level::View ? Level::View : Level::None;
  if (a == Area::Team && given == Level::Record) return Level::View;
  return given;
}

Access emptyAccess() { return Access{}; }

// Equal to the manager template's record; reports sit at View because that is their cap.
Access ownerAccess() { return record({M, M, M, M, M, M, M, V, M}, true); }

json toJson(const Access& a) {
  json out = json::object();
  for (Area area : kAreas) out[std::string(areaKey(area))] = std::string(levelKey(a[area]));
  out["money"] = a.money;
  return out;
}

bool hasLevel(Level held, Level needed) { return held >= needed; }

Access normalizeAccess(const json& given) {
  Access out;
  if (!given.is_object()) return out;
  for (Area area : kAreas) {
    auto it = given.find(std::string(areaKey(area)));
    // A missing key or a non-string value leaves that area at None, as does an unknown level word.
    if (it == given.end() || !it->is_string()) continue;
    if (auto level = levelFromKey(it->get<std::string>())) out[area] = allowedLevel(area, *level);
  }
  auto money = given.find("money");
  // Finance access forces money on: {"finance":"view"} with no money key gives money true.
  out.money = (money != given.end() && money->is_boolean() && money->get<bool>()) || out[Area::Finance] > Level::None;
  return out;
}

bool coversAccess(const Access& a, const Access& b) {
  for (Area area : kAreas)
    if (a[area] < b[area]) return false;
  // Money covers when B lacks money or A has it.
  return !b.money || a.money;
}

Access clampAccess(const Access& requested, const Access& acting) {
  Access out = requested;
  for (Area area : kAreas)
    if (acting[area] < out[area]) out[area] = acting[area];
  out.money = requested.money && acting.money;
  // Round-tripping through JSON applies normalizeAccess again, so if the clamped finance stays
  // above none, money comes back on even when requested.money was false.
  return normalizeAccess(toJson(out));
}

const std::vector<JobTemplate>& jobTemplates() {
  // Every template already meets the caps and the finance–money rule, so a normalized record can
  // equal one exactly in matchTemplate.
  static const std::vector<JobTemplate> templates{
      //                                                herd health milk ration feed crops finance reports team
      {"manager", "Manager", "manager", record({M, M, M, M, M, M, M, V, M}, true)},
      {"accountant", "Accountant", "accountant", record({V, N, V, V, V, V, M, V, N}, true)},
      {"worker", "Worker", "worker", record({R, V, R, V, N, R, N, V, N}, false)},
      {"milker", "Milker", "worker", record({V, N, R, N, N, N, N, N, N}, false)},
      {"feeder", "Feed man", "worker", record({V, N, N, V, N, R, N, N, N}, false)},
      {"vet", "Vet / doctor", "worker", record({V, M, V, N, N, N, N, N, N}, false)},
      {"storekeeper", "Store keeper", "worker", record({N, N, N, V, R, N, N, N, N}, false)},
  };
  return templates;
}

const JobTemplate* findTemplate(std::string_view key) {
  for (const auto& t : jobTemplates())
    if (t.key == key) return &t;
  return nullptr;
}

const JobTemplate* matchTemplate(const Access& a, std::string_view role) {
  // The role must match as well, and the milker, feed man, vet and store keeper templates all
  // share the role worker, so a worker's record is told apart by its levels alone.
  for (const auto& t : jobTemplates())
    if (t.role == role && t.access == a) return &t;
  return nullptr;
}

bool isRole(std::string_view role) {
  return role == "owner" || role == "manager" || role == "accountant" || role == "worker";
}

namespace {

// Records stored before the feed area existed carry no `feed` key; they get
// the feed level their ration and finance levels imply, so nobody loses the
// feed store they used to reach through Ration.
json withFeedArea(json stored) {
  // Non-objects, empty objects, and records that already have feed come back unchanged; an empty
  // object later normalizes to every area at None.
  if (!stored.is_object() || stored.empty() || stored.contains("feed")) return stored;
  auto text = [&](const char* key) {
    auto it = stored.find(key);
    return it != stored.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const std::string ration = text("ration"), finance = text("finance");
  const bool financeAboveNone = finance == "view" || finance == "record" || finance == "manage";
  // For example, ration manage gives feed manage; ration view with finance record gives feed view;
  // ration record gives feed none, whatever the finance level.
  if (ration == "manage") stored["feed"] = "manage";
  else if (ration == "view" && financeAboveNone) stored["feed"] = "view";
  else stored["feed"] = "none";
  return stored;
}

}  // namespace

Access effectiveAccess(std::string_view role, const json& storedAccess) {
  if (role == "owner") return ownerAccess();
  if (storedAccess.is_null()) {
    // Each of these three roles is also a template key, so findTemplate finds it.
    if (role == "manager" || role == "accountant" || role == "worker") return findTemplate(role)->access;
    // Any other role with a null column, including an unknown one, gets no access at all.
    return emptyAccess();
  }
  json stored = json::object();
  if (storedAccess.is_string()) {
    // Stored text may come from a restored backup: read as outside input.
    if (auto parsed = parseOutsideJson(storedAccess.get<std::string>())) stored = std::move(*parsed);
  } else {
    stored = storedAccess;
  }
  return normalizeAccess(withFeedArea(std::move(stored)));
}

}  // namespace velmora::api
