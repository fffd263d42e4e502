#pragma once
// One entry of a farm's feed list: the values a ration, the feed store and a
// TMR batch read of a feed. The feed key is the shared name of a feed across
// the ration, the store and TMR feeding.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/json.h"

namespace velmora::feed {

enum class Kind { Green, Silage, Hay, Straw, Grain, Protein, Byproduct, Compound, Fat, Mineral, Additive };

// Kinds in their display order.
inline constexpr std::array<Kind, 11> kKinds = {Kind::Green,   Kind::Silage,    Kind::Hay,      Kind::Straw,
                                                 Kind::Grain,   Kind::Protein,   Kind::Byproduct, Kind::Compound,
                                                 Kind::Fat,     Kind::Mineral,   Kind::Additive};
std::string_view kindName(Kind k);  // "green", "byproduct", ...
std::optional<Kind> kindOf(std::string_view name);
std::string_view kindLabel(Kind k);  // "Green fodder", ...
double kindShrink(Kind k);           // % lost between buying and the manger
bool isForageKind(Kind k);           // green, silage, hay, straw

// The fifteen values a lab report can replace, in the order screens show them.
inline constexpr std::array<const char*, 15> kLabValues = {"cp", "rup", "ndf", "adf", "starch", "fat", "ash", "ca",
                                                           "p",  "mg",  "k",   "na",  "cl",     "s",   "de"};

struct Limit {
  std::optional<double> kgDay;  // most kg as fed a head a day
  std::optional<double> pctDm;  // most % of the ration's dry matter
  std::string why;
};

struct Feed {
  std::string key, name, local;
  Kind kind = Kind::Grain;
  bool forage = false, legume = false;
  // Per kg of dry matter, % except de (Mcal per kg of dry matter); dm is %
  // as fed and rup % of the crude protein.
  double dm = 0, cp = 0, rup = 0, ndf = 0, adf = 0, starch = 0, fat = 0, ash = 0, ca = 0, p = 0, mg = 0, k = 0, na = 0,
         cl = 0, s = 0, de = 0;
  double caAbs = 0.6;
  bool inorganicP = false;
  std::optional<double> price;  // Rs per kg as fed
  std::string priceNote;
  double shrink = 3;
  std::string src;
  std::vector<std::string> est;
  Limit limit;
  std::string warn;
  bool aflatoxinRisk = false;

  // A value by its key ("cp", "de", "dm", ...); none for another key.
  double* value(std::string_view key);
  double valueOf(std::string_view key) const;
};

// The record as the page and the farm's custom rows hold it.
json toJson(const Feed& f);
// A stored custom record; values outside its shape read as 0 or absent, so
// an old row never stops the list from loading.
Feed feedFromRecord(const json& record);

// Cost of a feed per kg of dry matter (price over what reaches the manger
// and its dry matter); none without a price or dry matter.
std::optional<double> costPerKgDm(const Feed& f);
std::optional<double> costPerMcal(const Feed& f);
std::optional<double> costPerKgProtein(const Feed& f);

}  // namespace velmora::feed
