#pragma once
// The feeding sheet: how much of each feed to load for the whole group, in
// the order a feeder loads a mixer, with the small minerals weighed and
// blended first as one premix.
#include <string>
#include <vector>

#include "core/feed/feed_list.h"
#include "core/ration/group.h"

namespace velmora::ration {

struct SheetPart {
  std::string key, name;
  double kgHead = 0, batch = 0;
};

struct SheetRow {
  std::string key, name;
  double kgHead = 0, batch = 0, running = 0;
  std::vector<SheetPart> parts;  // the premix's parts
};

struct FeedingSheet {
  std::vector<SheetRow> rows;
  double kgHead = 0, batch = 0, dmPct = 0, water = 0;
};

inline constexpr double kDefaultAllowancePct = 3;
inline constexpr double kDefaultWetMixDmPct = 50;

FeedingSheet feedingSheet(const std::vector<Line>& lines, const feed::FeedList& feeds, double head,
                          double allowancePct = kDefaultAllowancePct, double targetDmPct = kDefaultWetMixDmPct);
json toJson(const FeedingSheet& s);

}  // namespace velmora::ration
