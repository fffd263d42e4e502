#pragma once
// A farm's feed list: the library with the farm's own rows laid over it.
// Every ration, store and TMR computation reads feeds through this list.
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/feed/feed.h"

namespace velmora::feed {

// One of the farm's feed rows as the merge needs it.
struct FarmRow {
  FarmRow() = default;
  explicit FarmRow(std::string feedKey) : key(std::move(feedKey)) {}
  std::string key;
  std::optional<json> custom;      // the farm's own record, or none for a built-in feed
  std::optional<double> pricePerKg;
  std::optional<double> dm;        // a tested dry matter %
  json overrides = json::object();  // lab values replacing the table values
  bool hidden = false;
};

class FeedList {
 public:
  FeedList() = default;
  // The library, then each row in key order: its base (own record, else the
  // built-in feed; a row with neither is ignored) with the lab values over
  // it, the tested dry matter and the farm's price (else the guide price).
  explicit FeedList(const std::vector<FarmRow>& rows);

  const std::vector<Feed>& feeds() const { return feeds_; }
  const Feed* find(std::string_view key) const;
  bool hidden(std::string_view key) const { return hidden_.count(std::string(key)) > 0; }
  // Drops every price and price note: the list a person without money sees.
  void withoutPrices();

 private:
  std::vector<Feed> feeds_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_set<std::string> hidden_;
};

}  // namespace velmora::feed
