#pragma once
// The farm's feed rows (`ration_feeds`): prices, dry matter tests, lab
// values, hidden feeds and the feeds the farm added itself. This service is
// the only one that reads or writes them; the ration, the feed store and TMR
// feeding ask it for the farm's feed list.
#include <optional>
#include <string>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/feed/feed_list.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::feed {

struct PriceChange {
  std::string key;
  std::optional<double> price;  // Rs per unit; none clears the price
  std::string unit;             // kg, maund, bag
  double unitKg = 1;            // the bag's weight
  std::string date;
};

struct FeedChange {
  std::string key;
  bool dmSent = false;
  std::optional<double> dm;         // sent null clears the test
  std::optional<json> overrides;    // replaces the whole object when sent
  std::optional<bool> hidden;
  std::optional<std::string> date;  // of the dry matter test
};

struct CustomFeed {
  std::optional<std::string> key;  // none adds a new feed
  json record;                     // checked record, without its key
};

// kg in one unit of a typed price: 1 for kg, 40 for a maund, the bag's weight.
double kgPerUnit(const std::string& unit, double unitKg);
// Rs per kg, two decimals.
double pricePerKg(double price, const std::string& unit, double unitKg);

class FarmFeeds {
 public:
  FarmFeeds(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // The rows as GET /api/ration answers them, in key order; without money
  // the price and its date are null.
  json rows(const std::string& farmId, bool withMoney);
  // The merged feed list of the farm; without money no feed has a price.
  FeedList list(const std::string& farmId, bool withMoney = true);

  // Each refuses "Feed not found." (400) for a key outside the farm's list.
  // The price per kg set, none when cleared.
  std::optional<double> setPrice(const api::Actor& actor, const PriceChange& in);
  void changeFeed(const api::Actor& actor, const FeedChange& in);
  std::string saveCustom(const api::Actor& actor, const CustomFeed& in);
  // Removes a feed the farm added; a built-in key is refused. The caller
  // checks first that no ration or store record uses it.
  void removeCustom(const api::Actor& actor, const std::string& key);

 private:
  std::optional<json> row(const std::string& farmId, const std::string& key);
  void requireInList(const std::string& farmId, const std::string& key);
  // The row of this key, made with the defaults when the farm has none.
  void ensureRow(const api::Actor& actor, const std::string& key);
  std::string now() const;

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

[[noreturn]] void feedNotFound();

}  // namespace velmora::feed
