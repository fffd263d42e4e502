// Recording a feeding and undoing it. With the feed store on, the feed-outs
// of every fed feed, their entries and the feeding are saved together in
// the request's transaction, or none of them is.
#include <cmath>
#include <map>

#include "core/api/api_error.h"
#include "core/feed/farm_feeds.h"
#include "core/feed_store/feed_store.h"
#include "core/ration/ration_service.h"
#include "core/tmr/tmr_service.h"
#include "core/util/json_text.h"
#include "core/util/record_fields.h"

namespace velmora::tmr {

namespace {

// A value of the wrong type reads as an empty string or 0 rather than throwing.
std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }
double num(const json& v) { return v.is_number() ? v.get<double>() : 0.0; }

// Keeps only objects that have both feed_key and kg, and drops anything else without error.
std::vector<FedLine> linesOf(const json& stored) {
  std::vector<FedLine> out;
  if (!stored.is_array()) return out;
  for (const json& l : stored)
    if (l.is_object() && l.contains("feed_key") && l.contains("kg")) out.push_back({str(l["feed_key"]), num(l["kg"])});
  return out;
}

// The column holds JSON text. Anything that is not a string, or does not parse to an array, reads
// as an empty array, so a damaged value shows no lines.
json storedArray(const json& text) {
  if (!text.is_string()) return json::array();
  auto parsed = parseOutsideJson(text.get<std::string>());
  return parsed && parsed->is_array() ? *parsed : json::array();
}

feed_store::By storeBy(const By& by) { return feed_store::By{by.farmId, by.user, by.today}; }

}  // namespace

// The total is the sum of the fed lines. The intake comes from that total, the refusal, the head
// count and the dry matter of what was fed, and is null whenever intakeOf returns none.
json TmrService::feedingJson(const json& r, const feed::FeedList& feeds, const std::string& groupName) {
  const json planned = storedArray(r["planned"]);
  const json fed = storedArray(r["fed"]);
  const auto lines = linesOf(fed);
  double total = 0;
  for (const auto& l : lines) total += l.kg;
  const int head = r["head"].is_number() ? r["head"].get<int>() : 0;
  std::optional<double> refused;
  if (r["refused_kg"].is_number()) refused = r["refused_kg"].get<double>();
  json intake = nullptr;
  if (auto in = intakeOf(total, refused, head, dmPctOf(lines, feeds)))
    intake = json{{"as_fed", in->asFed}, {"dm", in->dm ? json(*in->dm) : json(nullptr)}};
  return json{{"id", r["id"]},
              {"group_id", r["group_id"]},
              {"feed_date", r["feed_date"]},
              {"planned", planned},
              {"fed", fed},
              {"as_planned", r["as_planned"].is_number() && r["as_planned"].get<double>() != 0},
              {"head", r["head"]},
              {"refused_kg", r["refused_kg"]},
              {"ration_id", r["ration_id"]},
              {"ration_name", r["ration_name"]},
              {"note", r["note"]},
              {"request_key", r["request_key"]},
              {"created_by", r["created_by"]},
              {"created_at", r["created_at"]},
              {"undone_at", r["undone_at"]},
              {"total_kg", fields::storeRound(total)},
              {"intake", intake},
              {"group_name", groupName}};
}

// Looks up the request key first, then checks the date, group, ration, head count and lines. It
// then records a feed-out for each fed feed when the store is on, and inserts the feeding row.
json TmrService::fed(const By& by, const FedIn& in, bool storeOn) {
  const feed::FeedList feeds = feed::FarmFeeds(sql_, clock_, ids_).list(by.farmId, false);
  // A request key seen before returns the saved feeding as stored, even if this request's input
  // differs, so sending the same request again does not feed twice.
  if (auto found = sql_.one("SELECT * FROM tmr_feedings WHERE farm_id = ? AND request_key = ?", {by.farmId, in.requestKey})) {
    auto g = group(by.farmId, str((*found)["group_id"]));
    return feedingJson(*found, feeds, g ? str((*g)["name"]) : "");
  }
  if (in.date > by.today) throw api::invalidRequest("The date cannot be in the future.");
  auto g = group(by.farmId, in.groupId);
  // An inactive group is refused the same way as a missing one.
  if (!g || !(*g)["active"].get<bool>()) throw api::invalidRequest("That group is not on this farm.");
  const std::string groupName = str((*g)["name"]);
  if (!(*g)["ration_id"].is_string()) throw api::invalidRequest("Choose the ration this group eats first.");
  auto ration = ration::RationService(sql_, clock_, ids_).find(by.farmId, str((*g)["ration_id"]));
  if (!ration) throw api::invalidRequest("The ration of this group is not on this farm any more. Choose another.");

  // Without a sent head count, the group's own count is used. headSent without a value means a
  // head count was sent but could not be read. A count such as 40.5 is refused because its floor
  // differs from it.
  double headSent = in.head.value_or(num((*g)["head"]));
  if ((in.headSent && !in.head) || headSent != std::floor(headSent) || headSent < 1 || headSent > 100000)
    throw api::invalidRequest("Enter how many animals ate, a whole number from 1.");
  const int head = static_cast<int>(headSent);

  // The plan uses the group's allowance. It has no rows when every ration line is 0 kg.
  const Batch batch = batchFor(ration->lines, feeds, head, num((*g)["allowance"]));
  if (batch.rows.empty()) throw api::invalidRequest("The ration of this group has no feeds in it.");
  std::vector<FedLine> planned;
  for (const auto& r : batch.rows) planned.push_back({r.feedKey, r.kg});

  std::vector<FedLine> fed;
  // Repeats of a feed are summed in the order first seen and rounded at each step. Example: grain
  // 2, then grain 1.5, gives one grain line of 3.5. Feeds that total 0 are dropped.
  if (!in.lines.empty()) {
    std::map<std::string, double> byFeed;
    std::vector<std::string> order;
    for (const auto& [key, kg] : in.lines) {
      if (!feeds.find(key)) throw api::invalidRequest("One of the feeds is not on this farm.");
      // A kg that is missing or could not be read is refused as well as one out of range.
      if (!kg || *kg < 0 || *kg > 1000000) throw api::invalidRequest("Enter each feed as kg, zero or more.");
      if (!byFeed.count(key)) order.push_back(key);
      byFeed[key] = fields::storeRound(byFeed[key] + *kg);
    }
    for (const auto& key : order)
      if (byFeed[key] > 0) fed.push_back({key, byFeed[key]});
    if (fed.empty()) throw api::invalidRequest("Nothing was fed. Enter at least one feed above zero.");
  } else {
    // With no lines sent, the plan counts as what was fed, so as_planned comes out true.
    fed = planned;
  }
  // refusedSent without a value means a refusal was sent but could not be read.
  if (in.refusedSent && (!in.refused || *in.refused < 0 || *in.refused > 1000000))
    throw api::invalidRequest("Enter what was left in the bunk as kg, zero or more.");

  json fedJson = json::array();
  feed_store::FeedStore store(sql_, clock_, ids_);
  for (const auto& l : fed) {
    json move = nullptr;
    // The key "tmr:<request key>:<feed key>" ties each feed-out to this feeding and feed. The
    // returned move id is stored on the line so undo can reverse it. With the store off, move_id
    // stays null.
    if (storeOn)
      move = store.feedOutFor(storeBy(by), l.feedKey, in.date, feed_store::gramsFromKg(l.kg), groupName, "TMR",
                              "tmr:" + in.requestKey + ":" + l.feedKey);
    fedJson.push_back(json{{"feed_key", l.feedKey}, {"kg", l.kg}, {"move_id", move}});
  }
  json plannedJson = json::array();
  for (const auto& p : planned) plannedJson.push_back(json{{"feed_key", p.feedKey}, {"kg", p.kg}});

  // A row with this key that appeared since the first lookup gets a 409 instead of a second
  // feeding.
  if (sql_.one("SELECT id FROM tmr_feedings WHERE farm_id = ? AND request_key = ?", {by.farmId, in.requestKey}))
    throw api::apiError(409, "duplicate", "This was already saved.");
  const std::string id = ids_.newId();
  // as_planned is worked out from planned and fed at this point and stored. The refusal is rounded
  // before saving, and a missing refusal is stored as null.
  sql_.run("INSERT INTO tmr_feedings (id, farm_id, group_id, feed_date, planned, fed, as_planned, head, refused_kg, "
           "ration_id, ration_name, note, request_key, created_by, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, by.farmId, in.groupId, in.date, plannedJson.dump(), fedJson.dump(), asPlanned(planned, fed), head,
            in.refused ? std::optional<double>(fields::storeRound(*in.refused)) : std::nullopt, ration->id,
            ration->name, in.note, in.requestKey, by.user, isoMoment(clock_.nowMillis())});
  // The saved row is read back, so the answer shows exactly what was stored.
  return feedingJson(*sql_.one("SELECT * FROM tmr_feedings WHERE id = ?", {id}), feeds, groupName);
}

json TmrService::undo(const By& by, const std::string& id) {
  auto row = sql_.one("SELECT * FROM tmr_feedings WHERE farm_id = ? AND id = ?", {by.farmId, id});
  // Only feedings of this farm are found; an id from another farm answers 404.
  if (!row) throw api::notFound("Record not found");
  // A feeding can be undone only once; a second undo gets a 409.
  if (!(*row)["undone_at"].is_null()) throw api::apiError(409, "already_reversed", "This feeding is already undone.");
  feed_store::FeedStore store(sql_, clock_, ids_);
  // Reverses each stored feed-out. Lines saved with the store off have a null move_id and are
  // skipped.
  for (const json& l : storedArray((*row)["fed"]))
    if (l.is_object() && l.contains("move_id") && l["move_id"].is_string())
      store.undoFeedOut(storeBy(by), l["move_id"].get<std::string>());
  // The row is kept and only marked undone.
  sql_.run("UPDATE tmr_feedings SET undone_at = ? WHERE id = ?", {isoMoment(clock_.nowMillis()), id});
  auto g = group(by.farmId, str((*row)["group_id"]));
  const feed::FeedList feeds = feed::FarmFeeds(sql_, clock_, ids_).list(by.farmId, false);
  return feedingJson(*sql_.one("SELECT * FROM tmr_feedings WHERE id = ?", {id}), feeds, g ? str((*g)["name"]) : "");
}

}  // namespace velmora::tmr
