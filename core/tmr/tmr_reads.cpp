// GET /api/tmr: the groups with their batch, due dry matter tests and
// today's feedings, the herd's suggestions and the last week's feedings.
#include <algorithm>
#include <map>

#include "core/feed/farm_feeds.h"
#include "core/ration/ration_service.h"
#include "core/tmr/tmr_service.h"
#include "core/util/dates.h"

namespace velmora::tmr {

namespace {

// Gives the empty string for any value that is not a string, including null and missing fields, so
// the comparisons below never throw.
std::string str(const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

}  // namespace

// Lists the ration's forage feeds whose dry matter test is due: never tested, or last tested 7 or
// more days before today. For example, with today 2025-12-13, a test on 2025-12-07 gives 6 days
// and the feed is not due; a test on 2025-12-06 gives 7 days and it is.
json TmrService::dmDue(const std::vector<ration::Line>& lines, const feed::FeedList& feeds, const json& feedRows,
                       const std::string& today) {
  struct Due {
    std::string key;
    std::optional<std::string> last;
    std::optional<int> days;
  };
  std::vector<Due> due;
  for (const auto& l : lines) {
    // Lines with zero, negative or NaN kg are skipped, since the comparison is false for all
    // three.
    if (!(l.kg > 0)) continue;
    const feed::Feed* f = feeds.find(l.feed);
    if (!f || !f->forage) continue;
    // A feed that appears on several ration lines is listed once.
    if (std::any_of(due.begin(), due.end(), [&](const Due& d) { return d.key == l.feed; })) continue;
    std::optional<std::string> last;
    // The date kept is the dm_on of the last matching row in feedRows order; rows whose date fails
    // isCalendarDate are ignored.
    for (const json& r : feedRows)
      if (str(r["feed_key"]) == l.feed && r["dm_on"].is_string() && isCalendarDate(r["dm_on"].get<std::string>()))
        last = r["dm_on"].get<std::string>();
    std::optional<int> days;
    // daysBetween only ever gets dates that passed isCalendarDate.
    if (last) days = daysBetween(*last, today);
    if (!last || *days >= 7) due.push_back({l.feed, last, days});
  }
  // Never tested first, then the oldest test first.
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    // An untested feed sorts before a tested one; two untested feeds compare equal, so stable_sort
    // keeps them in ration order.
    if (!a.last || !b.last) return !a.last && b.last;
    // "YYYY-MM-DD" strings sort as text in date order.
    return *a.last < *b.last;
  });
  json out = json::array();
  for (const auto& d : due)
    out.push_back(json{{"feed_key", d.key}, {"last", d.last ? json(*d.last) : json(nullptr)},
                       {"days", d.days ? json(*d.days) : json(nullptr)}});
  return out;
}

// Groups are built before feedings are read, so `names` can give each feeding its group name and
// each group's `today` list can be filled. Suggestions come last, from the finished groups.
json TmrService::read(const By& by, bool storeOn) {
  feed::FarmFeeds farmFeeds(sql_, clock_, ids_);
  const feed::FeedList feeds = farmFeeds.list(by.farmId, false);
  const json feedRows = farmFeeds.rows(by.farmId, false);
  json feedList = json::array();
  // Hidden feeds are left out of this list but stay in `feeds`, so batches and feedings that use
  // them still resolve.
  for (const feed::Feed& f : feeds.feeds())
    if (!feeds.hidden(f.key))
      feedList.push_back(json{{"key", f.key}, {"name", f.name}, {"local", f.local}, {"kind", feed::kindName(f.kind)}});

  ration::RationService rations(sql_, clock_, ids_);
  json rationList = json::array();
  for (const json& r : rations.list(by.farmId, false))
    rationList.push_back(json{{"id", r["id"]}, {"name", r["name"]}, {"in_use", r["in_use"]}});

  std::map<std::string, std::string> names;
  json groups = json::array();
  // Active groups come first (a null active counts as active), then by name ignoring case, with id
  // as the tiebreak.
  for (const json& r : sql_.all("SELECT id FROM feeding_groups WHERE farm_id = ? "
                                "ORDER BY COALESCE(active, 1) <> 0 DESC, lower(name), id",
                                {by.farmId})) {
    json g = *group(by.farmId, str(r["id"]));
    names[str(g["id"])] = str(g["name"]);
    g["ration"] = nullptr;
    g["batch"] = nullptr;
    g["dm_due"] = json::array();
    // Ration, batch and dm_due keep their null or empty values when the group has no ration id or
    // the ration is not found.
    if (g["ration_id"].is_string())
      if (auto ration = rations.find(by.farmId, str(g["ration_id"]))) {
        g["ration"] = json{{"id", ration->id}, {"name", ration->name}};
        // A missing head or allowance counts as 0 in the batch.
        const double head = g["head"].is_number() ? g["head"].get<double>() : 0;
        const double allowance = g["allowance"].is_number() ? g["allowance"].get<double>() : 0;
        g["batch"] = toJson(batchFor(ration->lines, feeds, head, allowance));
        // Archived groups get a batch but no dry matter reminders.
        if (g["active"].get<bool>()) g["dm_due"] = dmDue(ration->lines, feeds, feedRows, by.today);
      }
    g["today"] = json::array();
    groups.push_back(std::move(g));
  }

  json recent = json::array();
  // Covers from seven days before today onward, newest first, at most 200 rows.
  for (const json& r : sql_.all("SELECT * FROM tmr_feedings WHERE farm_id = ? AND feed_date >= ? "
                                "ORDER BY feed_date DESC, created_at DESC, id LIMIT 200",
                                {by.farmId, addDays(by.today, -7)})) {
    const std::string groupId = str(r["group_id"]);
    // A feeding whose group is not among this farm's groups gets an empty group name.
    json f = feedingJson(r, feeds, names.count(groupId) ? names[groupId] : "");
    // Only today's feedings that are not undone go into their group's `today`; every row, undone
    // or not, goes into `recent`.
    if (str(r["feed_date"]) == by.today && r["undone_at"].is_null())
      for (json& g : groups)
        if (g["id"] == groupId) g["today"].push_back(f);
    recent.push_back(std::move(f));
  }
  const json suggested = suggestions(by.farmId, groups);
  return json{{"feeds", std::move(feedList)}, {"feed_store", storeOn},       {"rations", std::move(rationList)},
              {"groups", std::move(groups)},  {"suggestions", suggested},    {"recent", std::move(recent)}};
}

}  // namespace velmora::tmr
