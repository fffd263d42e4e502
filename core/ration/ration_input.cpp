/*
 * Reads a POST /api/ration body into a RationPost. readRationPost checks that the body is an
 * object with a string action, and readAction fills in only the fields that action uses, through
 * fields::Reader or the small helpers here, each of which calls checkTheValues on a wrong shape.
 * Any 400 ApiError raised while reading becomes the single "Please check the values" answer, and
 * other errors pass through unchanged. readFeedRecord builds a new record from checked fields
 * alone.
 */
#include "core/ration/ration_input.h"

#include <cmath>
#include <regex>

#include "core/api/api_error.h"
#include "core/feed/feed.h"
#include "core/util/record_fields.h"

namespace velmora::ration {

namespace {

using fields::Reader;

// A feed key is 1 to 60 lowercase letters, digits or underscores; the pattern is compiled once.
bool isFeedKey(const std::string& key) {
  static const std::regex shape("[a-z0-9_]{1,60}");
  return std::regex_match(key, shape);
}

// Refuses a field that is missing, is not a string, or is not shaped as a feed key.
std::string feedKey(const json& b, const char* field) {
  if (!b.contains(field) || !b[field].is_string() || !isFeedKey(b[field].get<std::string>())) checkTheValues();
  return b[field].get<std::string>();
}

// Only a JSON boolean passes; 1 or "true" is refused.
bool flag(const json& b, const char* key) {
  if (!b.contains(key) || !b[key].is_boolean()) checkTheValues();
  return b[key].get<bool>();
}

// The most a lab value may be: protein counts urea's 281 %, energy is Mcal.
double mostOf(std::string_view key) { return key == "cp" ? 300 : key == "de" ? 8 : 100; }

// Each key must be one of feed::kLabValues, with a finite number from 0 up to mostOf(key); for
// example cp 320 or de 9 is refused. An empty object reads as an empty object.
json readOverrides(const json& o) {
  if (!o.is_object()) checkTheValues();
  json out = json::object();
  for (const auto& [k, v] : o.items()) {
    const bool known = std::any_of(feed::kLabValues.begin(), feed::kLabValues.end(), [&](auto* x) { return k == x; });
    auto n = fields::number(v);
    if (!known || !n || !std::isfinite(*n) || *n < 0 || *n > mostOf(k)) checkTheValues();
    out[k] = *n;
  }
  return out;
}

// A farm's own feed record, checked field by field; what is stored is the
// checked record, never the body as sent.
json readFeedRecord(const json& f) {
  if (!f.is_object()) checkTheValues();
  Reader r(f);
  json out;
  out["name"] = r.text("name", 1, 60);
  // local is kept only when it is sent and not empty.
  if (auto local = r.optText("local", 40); local && !local->empty()) out["local"] = *local;
  const std::string kind = r.oneOf("kind", std::vector<std::string_view>{"green", "silage", "hay", "straw", "grain",
                                                                          "protein", "byproduct", "compound", "fat",
                                                                          "mineral", "additive"});
  out["kind"] = kind;
  out["forage"] = flag(f, "forage");
  if (r.has("legume")) out["legume"] = flag(f, "legume");
  out["dm"] = r.decimal("dm", 6, 1, 100);
  // Every lab value is required, each capped by mostOf.
  for (const char* k : feed::kLabValues) out[k] = r.decimal(k, 6, 0, mostOf(k));
  out["caAbs"] = r.decimal("caAbs", 6, 0, 1);
  if (r.has("inorganicP")) out["inorganicP"] = flag(f, "inorganicP");
  // A record that carries a price is refused; the tests pass one with a null price and refuse one
  // with 10. The stored price is always null.
  if (r.has("price")) checkTheValues();
  out["price"] = nullptr;
  out["shrink"] = r.decimal("shrink", 6, 0, 60);
  const auto src = r.optText("src", 60);
  // The source defaults to "Farm" when it is absent or empty.
  out["src"] = src && !src->empty() ? *src : "Farm";
  if (r.has("aflatoxinRisk")) out["aflatoxinRisk"] = flag(f, "aflatoxinRisk");
  // A sent key is only checked to be a string of at most 60 characters; it is not copied into the
  // record.
  if (r.has("key") && (!f["key"].is_string() || f["key"].get<std::string>().size() > 60)) checkTheValues();
  return out;
}

// in_use defaults to false, and a note of up to 300 characters is kept only when it is not empty.
RationInput readRation(const json& b) {
  Reader r(b);
  RationInput in;
  in.id = r.optId("id");
  in.name = r.text("name", 1, 60);
  if (!b.contains("grp")) checkTheValues();
  in.grp = readGroup(b["grp"]);
  if (!b.contains("lines")) checkTheValues();
  in.lines = readLines(b["lines"]);
  in.inUse = r.has("in_use") ? flag(b, "in_use") : false;
  if (auto note = r.optText("note", 300); note && !note->empty()) in.note = *note;
  return in;
}

// Dispatches on the action already copied into p, and each branch fills only that action's fields;
// an unknown action is refused.
void readAction(const json& b, RationPost& p) {
  Reader r(b);
  const std::string& a = p.action;
  if (a == "ration") {
    p.ration = readRation(b);
  } else if (a == "in_use") {
    p.id = r.id("id");
    p.inUse = flag(b, "in_use");
  } else if (a == "delete_ration") {
    p.id = r.id("id");
  } else if (a == "price") {
    p.price.key = feedKey(b, "feed_key");
    p.price.price = r.optDecimal("price", 6, 0, 10000000);
    p.price.unit = r.oneOf("price_unit", std::vector<std::string_view>{"kg", "maund", "bag"});
    // unit_kg is 1 to 100 and defaults to 1 when it is absent.
    p.price.unitKg = r.optDecimal("unit_kg", 6, 1, 100).value_or(1);
    p.price.date = r.date("date");
  } else if (a == "feed") {
    p.feedChange.key = feedKey(b, "feed_key");
    // dmSent tells a dm sent as null, which clears the dry matter, from a dm left out, which keeps
    // it.
    p.feedChange.dmSent = r.present("dm");
    p.feedChange.dm = r.optDecimal("dm", 6, 1, 100);
    if (r.present("overrides")) p.feedChange.overrides = readOverrides(b["overrides"]);
    if (r.has("hidden")) p.feedChange.hidden = flag(b, "hidden");
    p.feedChange.date = r.optDate("date");
  } else if (a == "custom_feed") {
    // feed_key is only read when sent, so a custom feed can be sent without one.
    if (r.has("feed_key")) p.custom.key = feedKey(b, "feed_key");
    if (!b.contains("feed")) checkTheValues();
    p.custom.record = readFeedRecord(b["feed"]);
  } else if (a == "delete_feed") {
    p.feedKey = feedKey(b, "feed_key");
  } else if (a == "evaluate" || a == "suggest") {
    if (!b.contains("grp") || !b.contains("lines")) checkTheValues();
    p.grp = readGroup(b["grp"]);
    p.lines = readLines(b["lines"]);
    if (a == "suggest" && r.has("extra")) {
      // extra holds at most 200 entries, each a string shaped as a feed key.
      if (!b["extra"].is_array() || b["extra"].size() > 200) checkTheValues();
      for (const json& k : b["extra"]) {
        if (!k.is_string() || !isFeedKey(k.get<std::string>())) checkTheValues();
        p.extra.push_back(k.get<std::string>());
      }
    }
    // The allowance is 0 to 20 percent with two places, and defaults to 3.
    if (a == "evaluate") p.allowance = r.optDecimal("allowance", 2, 0, 20).value_or(3);
  } else {
    checkTheValues();
  }
}

}  // namespace

RationPost readRationPost(const std::optional<json>& body) {
  // The action is checked before anything else, so a body without one is refused whatever else it
  // holds.
  if (!body || !body->is_object() || !body->contains("action") || !(*body)["action"].is_string()) checkTheValues();
  RationPost p;
  p.action = (*body)["action"].get<std::string>();
  try {
    readAction(*body, p);
  } catch (const api::ApiError& e) {
    // Every 400 raised while reading is answered with the same words; errors with other statuses
    // are rethrown as they are.
    if (e.status() == 400) checkTheValues();
    throw;
  }
  return p;
}

}  // namespace velmora::ration
