/*
 * Reads and writes a farm's rows in ration_feeds, each keyed by farm and feed key. A row holds the
 * farm's price, dry matter test, lab overrides and hidden flag and, for a feed the farm made, the
 * whole feed record as JSON text. rows answers the stored values as JSON, while list turns the
 * same rows into FarmRow values for FeedList to lay over the built-in library. The writers check a
 * key with requireInList and create a default row with ensureRow when there is none. They then
 * update only the columns the change carries and stamp who changed it and when from the injected
 * clock.
 */
#include "core/feed/farm_feeds.h"

#include <algorithm>

#include "core/api/api_error.h"
#include "core/feed/feed_library.h"
#include "core/util/json_text.h"
#include "core/util/record_fields.h"

namespace velmora::feed {

namespace {

// One column list shared by rows, list and row, so the JSON answer and the FeedList read the same
// fields; row prepends id to it.
constexpr const char* kColumns =
    "feed_key, custom, price_per_kg, price_unit, unit_kg, price_on, dm, dm_on, overrides, hidden";

// Stored JSON text read back; anything unreadable counts as absent.
std::optional<json> parsedOrNone(const json& text) {
  // Non-string values such as SQL NULL give none before any parse is tried.
  if (!text.is_string()) return std::nullopt;
  return parseOutsideJson(text.get<std::string>());
}

std::optional<double> numberOrNone(const json& v) {
  return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
}

json answerRow(const json& r, bool withMoney) {
  // A stored overrides value that is missing, unreadable or parses to something other than an
  // object is answered as {}, so clients can always treat it as an object.
  json overrides = parsedOrNone(r["overrides"]).value_or(json::object());
  if (!overrides.is_object()) overrides = json::object();
  // custom comes back as null when absent or unreadable; any readable JSON, object or not, is
  // passed on as parsed.
  json custom = parsedOrNone(r["custom"]).value_or(json(nullptr));
  // Without money the price and its date are nulled while dm stays. A missing unit reads as kg
  // with 1 kg per unit, and hidden is true only for a stored number equal to 1.
  return json{{"feed_key", r["feed_key"]},
              {"custom", custom},
              {"price_per_kg", withMoney ? r["price_per_kg"] : json(nullptr)},
              {"price_unit", r["price_unit"].is_string() ? r["price_unit"] : json("kg")},
              {"unit_kg", r["unit_kg"].is_number() ? r["unit_kg"] : json(1)},
              {"price_on", withMoney ? r["price_on"] : json(nullptr)},
              {"dm", r["dm"]},
              {"dm_on", r["dm_on"]},
              {"overrides", overrides},
              {"hidden", r["hidden"].is_number() && r["hidden"].get<int>() == 1}};
}

}  // namespace

void feedNotFound() { throw api::invalidRequest("Feed not found."); }

double kgPerUnit(const std::string& unit, double unitKg) {
  // Any unit other than maund or bag, including an empty or unknown one, counts as kg. A maund is
  // fixed at 40 kg, and a bag weighs whatever the caller sends.
  if (unit == "maund") return 40;
  if (unit == "bag") return unitKg;
  return 1;
}

double pricePerKg(double price, const std::string& unit, double unitKg) {
  // For example Rs 2000 a maund gives 2000 / 40 = 50.00 per kg, and Rs 3500 for a 50 kg bag gives
  // 70.00.
  return fields::roundPlaces(price / kgPerUnit(unit, unitKg), 2);
}

std::string FarmFeeds::now() const { return isoMoment(clock_.nowMillis()); }

json FarmFeeds::rows(const std::string& farmId, bool withMoney) {
  json out = json::array();
  // Ordered by feed key, then id, so the answer is stable when a key has more than one row.
  for (const json& r : sql_.all(std::string("SELECT ") + kColumns +
                                    " FROM ration_feeds WHERE farm_id = ? ORDER BY feed_key, id",
                                {farmId}))
    out.push_back(answerRow(r, withMoney));
  return out;
}

FeedList FarmFeeds::list(const std::string& farmId, bool withMoney) {
  std::vector<FarmRow> rows;
  for (const json& r : sql_.all(std::string("SELECT ") + kColumns + " FROM ration_feeds WHERE farm_id = ? ORDER BY feed_key, id",
                                {farmId})) {
    FarmRow row;
    row.key = r["feed_key"].get<std::string>();
    row.custom = parsedOrNone(r["custom"]);
    // A custom value that parses to anything but an object is dropped, so FeedList sees no custom
    // record for this row.
    if (row.custom && !row.custom->is_object()) row.custom.reset();
    row.pricePerKg = numberOrNone(r["price_per_kg"]);
    row.dm = numberOrNone(r["dm"]);
    row.overrides = parsedOrNone(r["overrides"]).value_or(json::object());
    row.hidden = r["hidden"].is_number() && r["hidden"].get<int>() == 1;
    rows.push_back(std::move(row));
  }
  FeedList list(rows);
  // Prices are stripped after the merge, which also removes the library's guide prices, as the
  // withoutPrices test shows.
  if (!withMoney) list.withoutPrices();
  return list;
}

std::optional<json> FarmFeeds::row(const std::string& farmId, const std::string& key) {
  // Takes the oldest row by id when a key has more than one. id is selected too, so callers get
  // the full row.
  return sql_.one(std::string("SELECT id, ") + kColumns + " FROM ration_feeds WHERE farm_id = ? AND feed_key = ? "
                  "ORDER BY id LIMIT 1",
                  {farmId, key});
}

void FarmFeeds::requireInList(const std::string& farmId, const std::string& key) {
  // Built-in keys pass without a row. Any other key needs a stored row whose custom text parses,
  // so a row holding only prices for a key outside the library is refused.
  if (libraryFeed(key)) return;
  auto r = row(farmId, key);
  if (!r || !parsedOrNone((*r)["custom"])) feedNotFound();
}

void FarmFeeds::ensureRow(const api::Actor& actor, const std::string& key) {
  // Does nothing when a row exists. Otherwise it inserts a row with no price, unit kg, 1 kg per
  // unit, empty overrides and not hidden, so the UPDATEs that follow find a row to change.
  if (row(actor.farmId, key)) return;
  sql_.run("INSERT INTO ration_feeds (id, farm_id, feed_key, custom, price_per_kg, price_unit, unit_kg, price_on, dm, "
           "dm_on, overrides, hidden, updated_by, updated_at) VALUES (?, ?, ?, NULL, NULL, 'kg', 1, NULL, NULL, NULL, "
           "'{}', 0, ?, ?)",
           {ids_.newId(), actor.farmId, key, actor.userId, now()});
}

std::optional<double> FarmFeeds::setPrice(const api::Actor& actor, const PriceChange& in) {
  requireInList(actor.farmId, in.key);
  ensureRow(actor, in.key);
  // unit_kg stores the kg per unit actually used: a maund saves 40 and a kg price saves 1,
  // whatever unitKg was sent.
  const double unitKg = kgPerUnit(in.unit, in.unitKg);
  const std::optional<double> perKg = in.price ? std::optional(pricePerKg(*in.price, in.unit, in.unitKg)) : std::nullopt;
  // price_on takes the date only when a price is set; clearing the price binds an empty db::Value
  // for both columns.
  sql_.run("UPDATE ration_feeds SET price_per_kg = ?, price_unit = ?, unit_kg = ?, price_on = ?, updated_by = ?, "
           "updated_at = ? WHERE farm_id = ? AND feed_key = ?",
           {perKg, in.unit, unitKg, perKg ? db::Value(in.date) : db::Value(), actor.userId, now(), actor.farmId, in.key});
  return perKg;
}

void FarmFeeds::changeFeed(const api::Actor& actor, const FeedChange& in) {
  requireInList(actor.farmId, in.key);
  ensureRow(actor, in.key);
  // dmSent separates a dm left out, which keeps the stored test, from one sent as null, which
  // clears dm. dm_on gets the date only when dm has a value.
  if (in.dmSent)
    sql_.run("UPDATE ration_feeds SET dm = ?, dm_on = ? WHERE farm_id = ? AND feed_key = ?",
             {in.dm, in.dm ? db::Value(in.date) : db::Value(), actor.farmId, in.key});
  // The overrides object is stored whole as JSON text, replacing the previous one rather than
  // merging keys into it.
  if (in.overrides)
    sql_.run("UPDATE ration_feeds SET overrides = ? WHERE farm_id = ? AND feed_key = ?",
             {in.overrides->dump(), actor.farmId, in.key});
  if (in.hidden)
    sql_.run("UPDATE ration_feeds SET hidden = ? WHERE farm_id = ? AND feed_key = ?", {*in.hidden, actor.farmId, in.key});
  // The stamp runs even when the change carried no field, so a bare request still records the
  // actor and the time.
  sql_.run("UPDATE ration_feeds SET updated_by = ?, updated_at = ? WHERE farm_id = ? AND feed_key = ?",
           {actor.userId, now(), actor.farmId, in.key});
}

std::string FarmFeeds::saveCustom(const api::Actor& actor, const CustomFeed& in) {
  json record = in.record;
  // Editing needs an existing custom row of this farm. A built-in key has no custom text and is
  // refused as not found.
  if (in.key) {
    auto r = row(actor.farmId, *in.key);
    if (!r || !parsedOrNone((*r)["custom"])) feedNotFound();
    // The key is written into the record so the stored JSON always names its own row.
    record["key"] = *in.key;
    sql_.run("UPDATE ration_feeds SET custom = ?, updated_by = ?, updated_at = ? WHERE farm_id = ? AND feed_key = ?",
             {record.dump(), actor.userId, now(), actor.farmId, *in.key});
    return *in.key;
  }
  std::string id = ids_.newId();
  // A new id with its dashes removed and lowercased forms the key; for example an id AB-12 becomes
  // farm_ab12. A second new id is drawn below for the row itself.
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string key = "farm_" + id;
  record["key"] = key;
  sql_.run("INSERT INTO ration_feeds (id, farm_id, feed_key, custom, price_per_kg, price_unit, unit_kg, price_on, dm, "
           "dm_on, overrides, hidden, updated_by, updated_at) VALUES (?, ?, ?, ?, NULL, 'kg', 1, NULL, NULL, NULL, "
           "'{}', 0, ?, ?)",
           {ids_.newId(), actor.farmId, key, record.dump(), actor.userId, now()});
  return key;
}

void FarmFeeds::removeCustom(const api::Actor& actor, const std::string& key) {
  auto r = row(actor.farmId, key);
  // A built-in key gets its own refusal, so the caller learns the feed cannot be deleted, while
  // any other key is simply not found.
  if (!r || !parsedOrNone((*r)["custom"])) {
    if (libraryFeed(key)) throw api::invalidRequest("Only a feed the farm added can be deleted.");
    feedNotFound();
  }
  // Removes every row of this key for the farm, and its prices and tests go with it.
  sql_.run("DELETE FROM ration_feeds WHERE farm_id = ? AND feed_key = ?", {actor.farmId, key});
}

}  // namespace velmora::feed
