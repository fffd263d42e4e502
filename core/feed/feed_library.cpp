/*
 * Builds the built-in feed library once, from a constant table compiled in from a data include,
 * and converts each row to a Feed with the kind's defaults filled in. library holds the Feed
 * vector for the program's life. libraryFeed indexes that vector by key and libraryJson caches its
 * JSON form; each is built on its first call from library().
 */
#include "core/feed/feed_library.h"

#include <sstream>
#include <unordered_map>

namespace velmora::feed {

namespace {

struct Row {
  const char* key;
  const char* name;
  const char* local;
  Kind kind;
  const char* src;
  bool legume, aflatoxinRisk, inorganicP;
  double caAbs, shrink, price;  // -1: the kind's default, or no guide price
  const char* priceNote;
  const char* est;  // keys separated by blanks
  // The sixteen values follow kValueKeys order: dm first, then the lab values.
  double values[16];
  double limitKgDay, limitPctDm;  // -1: none
  const char* why;
  const char* warn;
};

constexpr Row kRows[] = {
#include "core/feed/feed_library_data.inc"
};

// Must match the column order of values in each row; a shift here would move every nutrient into
// the wrong field.
constexpr const char* kValueKeys[16] = {"dm", "cp", "rup", "ndf", "adf", "starch", "fat", "ash",
                                        "ca", "p",  "mg",  "k",   "na",  "cl",     "s",   "de"};

Feed fromRow(const Row& r) {
  Feed f;
  f.key = r.key;
  f.name = r.name;
  f.local = r.local;
  f.kind = r.kind;
  f.forage = isForageKind(r.kind);
  f.legume = r.legume;
  for (int i = 0; i < 16; ++i) *f.value(kValueKeys[i]) = r.values[i];
  // A -1 caAbs or shrink takes the same kind defaults that feedFromRecord uses.
  f.caAbs = r.caAbs >= 0 ? r.caAbs : r.legume ? 0.3 : f.forage ? 0.4 : 0.6;
  f.inorganicP = r.inorganicP;
  if (r.price >= 0) f.price = r.price;
  f.priceNote = r.priceNote;
  f.shrink = r.shrink >= 0 ? r.shrink : kindShrink(r.kind);
  f.src = r.src;
  std::istringstream est(r.est);
  // est is split on whitespace, so an empty string gives no entries.
  for (std::string k; est >> k;) f.est.push_back(k);
  if (r.limitKgDay >= 0) f.limit.kgDay = r.limitKgDay;
  if (r.limitPctDm >= 0) f.limit.pctDm = r.limitPctDm;
  f.limit.why = r.why;
  f.warn = r.warn;
  f.aflatoxinRisk = r.aflatoxinRisk;
  return f;
}

}  // namespace

const std::vector<Feed>& library() {
  // Built once on the first call and never changed afterwards, which keeps the pointers and
  // string_views handed out below valid.
  static const std::vector<Feed> feeds = [] {
    std::vector<Feed> all;
    for (const Row& r : kRows) all.push_back(fromRow(r));
    return all;
  }();
  return feeds;
}

const Feed* libraryFeed(std::string_view key) {
  // The keys are views into the static vector's strings; with a duplicate key, emplace keeps the
  // first feed.
  static const std::unordered_map<std::string_view, const Feed*> byKey = [] {
    std::unordered_map<std::string_view, const Feed*> m;
    for (const Feed& f : library()) m.emplace(f.key, &f);
    return m;
  }();
  auto it = byKey.find(key);
  return it == byKey.end() ? nullptr : it->second;
}

json libraryJson() {
  static const json all = [] {
    json a = json::array();
    for (const Feed& f : library()) a.push_back(toJson(f));
    return a;
  }();
  // Returns a copy of the cached array on each call.
  return all;
}

}  // namespace velmora::feed
