#pragma once
// The body of POST /api/ration read into one typed action. Any field
// outside its shape or range refuses the whole body with "Please check the
// values and try again.".
#include <optional>
#include <string>
#include <vector>

#include "core/feed/farm_feeds.h"
#include "core/ration/group.h"
#include "core/ration/ration_service.h"

namespace velmora::ration {

struct RationPost {
  std::string action;
  RationInput ration;                // ration
  std::string id;                    // in_use, delete_ration
  bool inUse = false;                // in_use
  feed::PriceChange price;           // price
  feed::FeedChange feedChange;       // feed
  feed::CustomFeed custom;           // custom_feed
  std::string feedKey;               // delete_feed
  Group grp;                         // evaluate, suggest
  std::vector<Line> lines;           // evaluate, suggest
  std::vector<std::string> extra;    // suggest: other feeds it may use
  double allowance = 3;              // evaluate: the feeding sheet's extra for leftovers, %
};

RationPost readRationPost(const std::optional<json>& body);

}  // namespace velmora::ration
