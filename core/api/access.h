#pragma once
// Areas, levels, access records and job templates: what a person may do,
// area by area, and the one yes/no that cuts across areas, seeing money.
// Everything here is a pure function of its arguments.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/json.h"

namespace velmora::api {

// Rank order: every comparison goes by the enum's value.
enum class Level { None = 0, View = 1, Record = 2, Manage = 3 };

// The fixed order of the access editor and of summaries.
enum class Area { Herd, Health, Milk, Ration, Feed, Crops, Finance, Reports, Team };
inline constexpr std::size_t kAreaCount = 9;
inline constexpr std::array<Area, kAreaCount> kAreas{Area::Herd,  Area::Health,  Area::Milk,    Area::Ration, Area::Feed,
                                                     Area::Crops, Area::Finance, Area::Reports, Area::Team};

std::string_view areaKey(Area a);    // "herd"
std::string_view areaLabel(Area a);  // "Herd & animals"
std::optional<Area> areaFromKey(std::string_view key);
std::string_view levelKey(Level l);  // "view"
std::optional<Level> levelFromKey(std::string_view key);
// The highest level the area offers that does not exceed `given`
// (reports stop at view, team has no record).
Level allowedLevel(Area a, Level given);

// Always complete: one level per area, plus money.
struct Access {
  std::array<Level, kAreaCount> levels{};
  bool money = false;
  Level operator[](Area a) const { return levels[static_cast<std::size_t>(a)]; }
  Level& operator[](Area a) { return levels[static_cast<std::size_t>(a)]; }
  bool operator==(const Access&) const = default;
};

Access emptyAccess();
// Every area at manage except reports at view; money.
Access ownerAccess();

// Areas in order, then money.
json toJson(const Access& a);

bool hasLevel(Level held, Level needed);
// Builds a complete record from any JSON value; unknown keys and values
// are ignored, levels are capped per area, and any finance access forces
// money on.
Access normalizeAccess(const json& given);
// A's levels rank at least B's everywhere, and B's money implies A's.
bool coversAccess(const Access& a, const Access& b);
// The requested record cut down to what the acting person holds.
Access clampAccess(const Access& requested, const Access& acting);

struct JobTemplate {
  std::string_view key;
  std::string_view label;
  std::string_view role;
  Access access;
};
const std::vector<JobTemplate>& jobTemplates();
const JobTemplate* findTemplate(std::string_view key);
// The first template of that role whose levels and money equal the record.
const JobTemplate* matchTemplate(const Access& a, std::string_view role);

// A member row's stored access as it counts: the owner always has the owner
// record; NULL gives the role's default template; stored records made before
// the feed area existed get a feed level derived from ration and finance.
// `storedAccess` is the column's value (text, or null).
Access effectiveAccess(std::string_view role, const json& storedAccess);

bool isRole(std::string_view role);

}  // namespace velmora::api
