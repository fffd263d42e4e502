#pragma once
// Test support: groups and feed lists for the ration computations.
#include <initializer_list>
#include <utility>

#include "core/feed/feed_list.h"
#include "core/ration/group.h"

namespace velmora::ration::testing {

inline Group milkingCows(double milk = 20) {
  Group g;
  g.milk = milk;
  return g;
}

inline Group dryFar() {
  Group g;
  g.cls = Stage::DryFar;
  g.milk = 0;
  return g;
}

// The library alone: no farm rows.
inline feed::FeedList libraryOnly() { return feed::FeedList(std::vector<feed::FarmRow>{}); }

// The library with the farm's prices in Rs per kg as fed.
inline feed::FeedList priced(std::initializer_list<std::pair<const char*, double>> prices) {
  std::vector<feed::FarmRow> rows;
  for (auto [key, price] : prices) {
    feed::FarmRow r{key};
    r.pricePerKg = price;
    rows.push_back(r);
  }
  return feed::FeedList(rows);
}

}  // namespace velmora::ration::testing
