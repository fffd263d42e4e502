// Recording movements and undoing them. Every action reads the feed's stock
// inside the write transaction it saves in, so two feed-outs of one feed
// cannot both take the same kilograms at the same average.
#include <cmath>

#include "core/api/api_error.h"
#include "core/feed/farm_feeds.h"
#include "core/feed_store/feed_store.h"
#include "core/finance/ledger.h"
#include "core/finance/parties.h"
#include "core/finance/record_postings.h"
#include "core/finance/route_input.h"

namespace velmora::feed_store {

namespace {

// A movement ready to insert. g and amount carry the signs the stock takes, and each unset
// optional is stored as null.
struct NewMove {
  std::string feedKey, date, kind;
  Grams g = 0;
  Cents amount = 0;
  std::optional<double> qty, bagKg;
  std::optional<std::string> unit, partyId, paid, entryId, reverses, groupLabel, note, requestKey;
};

// The posting rules name the count kinds by their sign.
std::string postingKind(const std::string& kind) {
  if (kind == "feed_out") return "fed_out";
  if (kind == "count_down") return "count_less";
  if (kind == "count_up") return "count_more";
  return kind;
}

// Read a row field leniently: a missing or wrongly typed value gives an empty string, no string or
// zero instead of throwing.
std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
std::optional<std::string> optStr(const json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}
double num(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

// A key missing from the farm's feed list answers 400 before any stock is read.
const feed::Feed& requireFeed(const feed::FeedList& list, const std::string& key) {
  const feed::Feed* f = list.find(key);
  if (!f) throw api::invalidRequest("That feed is not on this farm.");
  return *f;
}

}  // namespace

// Copies each movement column, null where the row lacks it, so every answer has the same keys;
// without money the four money fields are cleared.
json moveJson(const json& row, bool money) {
  json out = json::object();
  for (const char* k : {"id", "feed_key", "move_date", "kind", "kg", "amount", "qty_typed", "unit_typed", "bag_kg",
                        "party_id", "paid", "entry_id", "reverses_move_id", "group_label", "note", "request_key",
                        "created_by", "created_at"})
    out[k] = row.contains(k) ? row[k] : json(nullptr);
  if (!money)
    for (const char* k : {"amount", "paid", "party_id", "entry_id"}) out[k] = nullptr;
  return out;
}

Stock FeedStore::stock(const std::string& farmId, const std::string& feedKey) {
  // The stock row id is the lowercased farm id and the feed key joined by a colon. A feed with no
  // row yet has a default Stock.
  auto r = sql_.one("SELECT kg, stock_value FROM feed_stock WHERE id = ?", {toLower(farmId) + ":" + feedKey});
  if (!r) return {};
  return Stock{gramsFromKg(num((*r)["kg"])), finance::toCents(num((*r)["stock_value"]))};
}

void FeedStore::saveStock(const std::string& farmId, const std::string& feedKey, const Stock& s) {
  // Inserts on first use and overwrites kg and value after that, keeping one row for each farm and
  // feed.
  sql_.run("INSERT INTO feed_stock (id, farm_id, feed_key, kg, stock_value, updated_at) VALUES (?, ?, ?, ?, ?, ?) "
           "ON CONFLICT(id) DO UPDATE SET kg = excluded.kg, stock_value = excluded.stock_value, "
           "updated_at = excluded.updated_at",
           {toLower(farmId) + ":" + feedKey, farmId, feedKey, kgFromGrams(s.g), finance::fromCents(s.value),
            isoMoment(clock_.nowMillis())});
}

std::optional<json> FeedStore::moveByKey(const std::string& farmId, const std::string& key) {
  return sql_.one("SELECT * FROM feed_moves WHERE farm_id = ? AND request_key = ? LIMIT 1", {farmId, key});
}

std::optional<json> FeedStore::moveById(const std::string& farmId, const std::string& id) {
  return sql_.one("SELECT * FROM feed_moves WHERE farm_id = ? AND id = ?", {farmId, id});
}

bool FeedStore::hasMoves(const std::string& farmId, const std::string& feedKey) {
  return sql_.one("SELECT id FROM feed_moves WHERE farm_id = ? AND feed_key = ? LIMIT 1", {farmId, feedKey})
      .has_value();
}

namespace {

// Writes a movement; a request key or an undo found taken is a repeat.
json insertMove(db::Sql& sql, IdSource& ids, const Clock& clock, const By& by, const NewMove& m) {
  // Checked again inside the write, so a repeat that got past record's early lookup is refused as
  // 409 duplicate instead of being saved twice.
  if (m.requestKey && sql.one("SELECT id FROM feed_moves WHERE farm_id = ? AND request_key = ?", {by.farmId, *m.requestKey}))
    throw api::apiError(409, "duplicate", "This was already saved.");
  // Only one undo may ever point at a movement.
  if (m.reverses &&
      sql.one("SELECT id FROM feed_moves WHERE farm_id = ? AND reverses_move_id = ?", {by.farmId, *m.reverses}))
    throw api::apiError(409, "duplicate", "This was already saved.");
  const std::string id = ids.newId();
  sql.run("INSERT INTO feed_moves (id, farm_id, feed_key, move_date, kind, kg, amount, qty_typed, unit_typed, bag_kg, "
          "party_id, paid, entry_id, reverses_move_id, group_label, note, request_key, created_by, created_at) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {id, by.farmId, m.feedKey, m.date, m.kind, kgFromGrams(m.g), finance::fromCents(m.amount), m.qty, m.unit,
           m.bagKg, m.partyId, m.paid, m.entryId, m.reverses, m.groupLabel, m.note, m.requestKey, by.user,
           isoMoment(clock.nowMillis())});
  // Reads the row back so the answer holds the stored values.
  return *sql.one("SELECT * FROM feed_moves WHERE id = ?", {id});
}

}  // namespace

json FeedStore::record(const By& by, const MoveIn& in, bool money) {
  // A known request key answers its earlier movement before any other check, so a retry never
  // records twice and never fails a check that has changed since.
  if (in.requestKey)
    if (auto found = moveByKey(by.farmId, *in.requestKey)) return moveJson(*found, money);
  // ISO dates compare correctly as strings.
  if (in.date > by.today) throw api::invalidRequest("The date cannot be in the future.");
  const feed::FeedList list = feed::FarmFeeds(sql_, clock_, ids_).list(by.farmId, false);
  const feed::Feed& f = requireFeed(list, in.feedKey);
  const bool count = in.action == "count";
  const Grams g = gramsOf(in.qty, in.unit, in.bagKg);
  // Only a count may be zero, which empties the store; every other action needs above zero.
  if (g <= 0 && !(count && in.qty == 0))
    throw api::invalidRequest(in.unit == "bag" ? "Enter how many bags and what one bag weighs."
                                               : "Enter a quantity above zero.");
  const Stock before = stock(by.farmId, in.feedKey);

  NewMove m;
  m.feedKey = in.feedKey;
  m.date = in.date;
  m.kind = in.action;
  m.note = in.note;
  m.requestKey = in.requestKey;
  // A count to zero keeps no typed quantity, unit or bag weight, which is why its qty_typed reads
  // null.
  if (!(count && in.qty == 0)) {
    m.qty = in.qty;
    m.unit = in.unit;
    if (in.unit == "bag") m.bagKg = in.bagKg;
  }
  Stock after = before;
  bool shortfall = false;
  Grams postedG = g;  // the kilograms the entry names

  if (in.action == "purchase") {
    // The checks run in this order, which decides which message a request with several faults
    // gets.
    const Cents paid = finance::toCents(in.amount.value_or(0));
    if (paid <= 0) throw api::invalidRequest("Enter what it cost, above zero.");
    if (!in.paid) throw api::invalidRequest("Say how it was paid: cash, bank, wallet or on credit.");
    if (*in.paid == "credit" && !in.partyId) throw api::invalidRequest("Buying on credit needs a supplier");
    // A supplier that is not on the farm would leave the books owing nobody.
    if (in.partyId && !finance::Parties(sql_, clock_, ids_).find(by.farmId, *in.partyId))
      throw api::invalidRequest("That supplier is not on this farm.");
    m.g = g;
    m.amount = paid;
    m.paid = in.paid;
    // The record names the supplier only when it is owed; a cash purchase
    // still carries the supplier on its entry's line.
    if (*in.paid == "credit") m.partyId = in.partyId;
    // A purchase raises both kilograms and value: 2 tonnes for 100000 give 2000 kg worth 100000,
    // an average of 50.
    after = {before.g + g, before.value + paid};
  } else if (in.action == "own_crop" || in.action == "other_in") {
    m.g = g;
    // Own crop and other arrivals add kilograms but no value, so they lower the average.
    after = {before.g + g, before.value};
  } else if (in.action == "feed_out" || in.action == "loss") {
    // takeOut gives the cost, the stock left and whether more was taken than held. In the tests,
    // 600 kg taken from 500 kg worth 40000 costs 40000 and leaves -100 kg at 0.
    const TakeOut t = takeOut(before, g);
    m.g = -g;
    m.amount = -t.cost;
    if (in.action == "feed_out") m.groupLabel = in.groupLabel;
    after = t.after;
    shortfall = t.shortfall;
  } else {  // count: what is really in the store now
    // d is what was counted less the books: 1980 counted against 2000 gives -20.
    const Grams d = g - before.g;
    if (d == 0) throw api::invalidRequest("The books already say that much is in the store.");
    m.g = d;
    if (d < 0) {
      // Less than the books comes out like a loss at the average, and the entry names the positive
      // kilograms.
      const TakeOut t = takeOut(before, -d);
      m.kind = "count_down";
      m.amount = -t.cost;
      after = t.after;
      postedG = -d;
    } else {
      // More than the books is valued at the current average: 20 kg at 50 adds 1000.
      const Cents v = valueAtAverage(before, d);
      m.kind = "count_up";
      m.amount = v;
      after = {before.g + d, before.value + v};
      postedG = d;
    }
  }

  finance::Ledger ledger(sql_, clock_, ids_);
  // The posting gets the posting kind and a positive amount. The party goes with any purchase,
  // cash or credit, unlike the record's party_id.
  finance::FeedMove posting{postingKind(m.kind), in.date, f.name, std::string(feed::kindName(f.kind)),
                            kgFromGrams(postedG), m.amount < 0 ? -m.amount : m.amount,
                            m.paid.value_or(""), in.action == "purchase" ? in.partyId : std::nullopt,
                            in.requestKey};
  // The entry is posted before the movement is written so its id can be stored on the row; the
  // entry, the row and the stock save share the caller's transaction.
  m.entryId = finance::RecordPostings(ledger).feedMove({by.farmId, by.user}, posting);

  json row = insertMove(sql_, ids_, clock_, by, m);
  // The stock is saved from the before read at the start of this same call.
  saveStock(by.farmId, in.feedKey, after);
  json out = moveJson(row, money);
  // Only outgoing actions report short.
  if (in.action == "feed_out" || in.action == "loss") out["short"] = shortfall;
  return out;
}

json FeedStore::undo(const By& by, const std::string& moveId, bool money) {
  auto move = moveById(by.farmId, moveId);
  if (!move) throw api::notFound("Record not found");
  return moveJson(undoMove(by, *move), money);
}

json FeedStore::undoMove(const By& by, const json& move) {
  // An undo cannot itself be undone.
  if (!move.value("reverses_move_id", json()).is_null())
    throw api::invalidRequest("This is itself the undo of another record.");
  const std::string id = str(move["id"]);
  // The same check insertMove makes, asked first to give the clearer already_reversed answer.
  if (sql_.one("SELECT id FROM feed_moves WHERE farm_id = ? AND reverses_move_id = ?", {by.farmId, id}))
    throw api::apiError(409, "already_reversed", "This record is already undone.");
  const std::string feedKey = str(move["feed_key"]);
  const Grams g = gramsFromKg(num(move["kg"]));
  const Cents amount = finance::toCents(num(move["amount"]));
  const Stock s = stock(by.farmId, feedKey);
  // The undo subtracts the movement's signed kg and amount, so undoing a feed-out of -30 kg and
  // -3000 adds both back.
  const Stock after{s.g - g, s.value - amount};
  // Only an inbound movement can leave the stock wrong. For example, 100 kg bought for 10000 and
  // 30 fed out leave 70 kg, and undoing the purchase needs 100, so it is refused.
  if (g > 0) {
    if (s.g < g)
      throw api::apiError(409, "not_latest", "Some of this feed has been used since. Undo the later feed-out first.");
    // Also refused when the value would turn negative, or when the kilograms reach zero with value
    // left, since an empty store must be worth nothing.
    if (after.value < 0 || (after.g == 0 && after.value != 0))
      throw api::apiError(409, "not_latest",
                          "The feed bought since or used since has changed what this record is worth. Undo the later "
                          "records first.");
  }
  NewMove u;
  u.feedKey = feedKey;
  // The undo is dated the farm's today and keeps the original kind, party, payment and group.
  u.date = by.today;
  u.kind = str(move["kind"]);
  u.g = -g;
  u.amount = -amount;
  u.partyId = optStr(move["party_id"]);
  u.paid = optStr(move["paid"]);
  u.groupLabel = optStr(move["group_label"]);
  u.note = "Undo";
  u.reverses = id;
  // A movement without an entry, such as a loss with nothing to charge, is undone in kilograms
  // only.
  if (auto entry = optStr(move["entry_id"])) {
    finance::Ledger ledger(sql_, clock_, ids_);
    u.entryId = finance::RecordPostings(ledger).undo({by.farmId, by.user}, *entry, by.today, "Feed store record undone");
  }
  json row = insertMove(sql_, ids_, clock_, by, u);
  saveStock(by.farmId, feedKey, after);
  return row;
}

std::string FeedStore::feedOutFor(const By& by, const std::string& feedKey, const std::string& date, Grams g,
                                  const std::string& groupLabel, const std::string& note,
                                  const std::string& requestKey) {
  MoveIn in;
  in.action = "feed_out";
  in.feedKey = feedKey;
  in.date = date;
  // The grams go in as a typed kg quantity and money is on, so the answer carries the id; every
  // check in record still applies, the request key repeat included.
  in.qty = kgFromGrams(g);
  in.unit = "kg";
  if (!groupLabel.empty()) in.groupLabel = groupLabel;
  if (!note.empty()) in.note = note;
  in.requestKey = requestKey;
  return str(record(by, in, true)["id"]);
}

bool FeedStore::undoFeedOut(const By& by, const std::string& moveId) {
  auto move = moveById(by.farmId, moveId);
  if (!move) throw api::notFound("Record not found");
  // An already undone feed-out answers false, instead of the already_reversed error that undoMove
  // would throw.
  if (sql_.one("SELECT id FROM feed_moves WHERE farm_id = ? AND reverses_move_id = ?", {by.farmId, moveId}))
    return false;
  undoMove(by, *move);
  return true;
}

}  // namespace velmora::feed_store
