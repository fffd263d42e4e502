#pragma once
// The feed store: what of each feed is in store, what it is worth at the
// running average cost, and every movement behind it. Owns `feed_stock` and
// `feed_moves`; no other service reads or writes them. A movement with
// money posts its entry through the finance postings in the caller's
// transaction, so the movement, its entry and the stock stand or fall
// together. Movements are never changed: an undo is a later movement with
// the opposite signs, and both stay.
#include <optional>
#include <string>

#include "core/db/sql.h"
#include "core/feed_store/store_rules.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::feed_store {

// Who records, and the farm's day for the records that take "today".
struct By {
  std::string farmId;
  std::string user;
  std::string today;
};

// One recording action as checked by the route: purchase, own_crop,
// other_in, feed_out, loss or count.
struct MoveIn {
  std::string action;
  std::string feedKey;
  std::string date;
  double qty = 0;  // three decimals as typed
  std::string unit;
  std::optional<double> bagKg;
  std::optional<double> amount;  // purchase
  std::optional<std::string> paid, partyId;
  std::optional<std::string> groupLabel, note, requestKey;
};

struct ReadQuery {
  std::optional<std::string> feedKey;
  int limit = 100;
};

class FeedStore {
 public:
  FeedStore(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // GET /api/feed-store without `can`: feeds, stock and moves.
  json read(const std::string& farmId, const ReadQuery& q, bool money);

  // Records one movement; answers it as `record` (with `short` for a
  // feed-out or a loss). A request key already used answers its movement.
  json record(const By& by, const MoveIn& in, bool money);
  // Undoes a movement; answers the undo movement.
  json undo(const By& by, const std::string& moveId, bool money);

  // A feeding takes a feed out at the running average as a feed-out
  // movement; answers the movement's id. The caller has checked its own
  // rights: these skip the store's abilities.
  std::string feedOutFor(const By& by, const std::string& feedKey, const std::string& date, Grams g,
                         const std::string& groupLabel, const std::string& note, const std::string& requestKey);
  // Undoes the feed-out of a feeding; false when it was already undone.
  bool undoFeedOut(const By& by, const std::string& moveId);

  // Whether the feed has any movement: a feed with stock in the books is
  // hidden, never deleted.
  bool hasMoves(const std::string& farmId, const std::string& feedKey);

 private:
  Stock stock(const std::string& farmId, const std::string& feedKey);
  void saveStock(const std::string& farmId, const std::string& feedKey, const Stock& s);
  std::optional<json> moveByKey(const std::string& farmId, const std::string& key);
  std::optional<json> moveById(const std::string& farmId, const std::string& id);
  json undoMove(const By& by, const json& move);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// A movement row as the routes answer it; money fields null without money.
json moveJson(const json& row, bool money);

}  // namespace velmora::feed_store
