// The store as the screen reads it: the feeds that can be chosen, every
// stock row and the newest movements.
#include <unordered_set>

#include "core/feed/farm_feeds.h"
#include "core/feed_store/feed_store.h"

namespace velmora::feed_store {

json FeedStore::read(const std::string& farmId, const ReadQuery& q, bool money) {
  json stockRows = json::array();
  std::unordered_set<std::string> held;  // feeds with stock other than 0
  for (const json& r : sql_.all("SELECT feed_key, kg, stock_value FROM feed_stock WHERE farm_id = ? ORDER BY feed_key",
                                {farmId})) {
    const Stock s{gramsFromKg(r["kg"].is_number() ? r["kg"].get<double>() : 0),
                  finance::toCents(r["stock_value"].is_number() ? r["stock_value"].get<double>() : 0)};
    const std::string key = r["feed_key"].is_string() ? r["feed_key"].get<std::string>() : "";
    if (s.g != 0) held.insert(key);
    json row{{"feed_key", key}, {"kg", kgFromGrams(s.g)}, {"value", nullptr}, {"average", nullptr}};
    if (money) {
      row["value"] = finance::fromCents(s.value);
      if (auto avg = averagePerKg(s)) row["average"] = *avg;
    }
    stockRows.push_back(std::move(row));
  }

  json feeds = json::array();
  const feed::FeedList list = feed::FarmFeeds(sql_, clock_, ids_).list(farmId, false);
  for (const feed::Feed& f : list.feeds()) {
    if (list.hidden(f.key) && !held.count(f.key)) continue;
    feeds.push_back(json{{"key", f.key}, {"name", f.name}, {"local", f.local}, {"kind", feed::kindName(f.kind)}});
  }

  // Whether a movement is undone is asked of the table itself, so a
  // movement shows as undone even when its undo falls outside this page;
  // it is asked only of the page's movements, chosen first.
  const std::string order = " ORDER BY m.move_date DESC, m.created_at DESC, m.id";
  const std::string page = std::string("SELECT * FROM feed_moves m WHERE m.farm_id = ?") +
                           (q.feedKey ? " AND m.feed_key = ?" : "") + order + " LIMIT ?";
  const std::string select =
      "SELECT m.*, EXISTS (SELECT 1 FROM feed_moves u WHERE u.farm_id = m.farm_id AND u.reverses_move_id = m.id) "
      "AS undone FROM (" + page + ") m" + order;
  const json rows = q.feedKey ? sql_.all(select, {farmId, *q.feedKey, q.limit}) : sql_.all(select, {farmId, q.limit});
  json moves = json::array();
  for (const json& r : rows) {
    json m = moveJson(r, money);
    m["undone"] = r["undone"] == 1;
    moves.push_back(std::move(m));
  }
  return json{{"feeds", std::move(feeds)}, {"stock", std::move(stockRows)}, {"moves", std::move(moves)}};
}

}  // namespace velmora::feed_store
