#pragma once
// The feed library built into the program: 81 feeds with their nutrient
// values, limits, advice and a few guide prices. It changes only with the
// program; a farm's prices, tests and lab values sit on top of it.
#include <string_view>
#include <vector>

#include "core/feed/feed.h"

namespace velmora::feed {

// Every built-in feed, in the library's order.
const std::vector<Feed>& library();
// The built-in feed of this key, or none.
const Feed* libraryFeed(std::string_view key);
json libraryJson();

}  // namespace velmora::feed
