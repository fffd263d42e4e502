/*
 * CropFarm starts a TestCore, creates a farm with its owner when constructed, and keeps that
 * farm's id for every call. The setup, record, undo, report and sowing helpers call the crop
 * routes with the request bodies the screens send. The field, plan, sown, cost and cut helpers
 * build those bodies and answer the new id or the route's body. The balance, one and count helpers
 * read the books directly inside a read transaction, so a test can check what a route wrote.
 */
#pragma once
// Test support for the crops: a farm over TestCore with its owner, the
// crop routes called as the screens call them, and reads of the books.
#include <string>
#include <vector>

#include "core/testing/temp_farm.h"

namespace velmora::crops::testing {

struct CropFarm {
  velmora::testing::TestCore t;
  std::string farmId;
  // Counter behind key(); each call raises it by one, so no two keys of one farm repeat.
  int keys = 0;

  // The new farm's id comes from the body that createFarm answers.
  CropFarm() { farmId = t.createFarm().body["farmId"].get<std::string>(); }

  // A fresh request key, as a form takes one when opened.
  std::string key() {
    char buf[40];
    // The counter fills the last group, zero-padded to twelve digits: the third call gives
    // "00000000-0000-4000-9000-000000000003", 36 characters, which fits the 40-byte buffer.
    std::snprintf(buf, sizeof buf, "00000000-0000-4000-9000-%012d", ++keys);
    return buf;
  }
  velmora::testing::Answer setup(json body) { return t.call("POST", "/api/crops/setup", body); }
  velmora::testing::Answer record(json body) {
    // A body that carries its own key keeps it; only a body without one gets a fresh key.
    if (!body.contains("key")) body["key"] = key();
    return t.call("POST", "/api/crops/records", body);
  }
  velmora::testing::Answer undo(const std::string& id, const std::string& type, json extra = json::object()) {
    // The type is written last, so it replaces any "type" the caller put in `extra`.
    extra["type"] = type;
    return t.call("POST", "/api/crops/records/" + id + "/undo", extra);
  }
  velmora::testing::Answer report(const std::string& query) { return t.call("GET", "/api/crops/reports?" + query); }
  json sowing(const std::string& id) { return t.call("GET", "/api/crops/sowings/" + id).body; }

  std::string field(const std::string& name, double acres, const std::string& tenure = "owned",
                    std::optional<double> rent = std::nullopt) {
    json b{{"action", "field"}, {"name", name}, {"acres", acres}, {"tenure", tenure}};
    // The rent is sent only when given, so an owned field's body has no rent field.
    if (rent) b["rent_per_acre_year"] = *rent;
    return setup(b).body["id"].get<std::string>();
  }
  std::string plan(const std::string& fieldId, const std::string& crop, double acres, const std::string& date) {
    return setup({{"action", "sowing"}, {"field_id", fieldId}, {"crop", crop}, {"acres", acres}, {"planned_sow_on", date}})
        .body["id"]
        .get<std::string>();
  }
  // Takes two setup calls, planning and then marking sown on the same date, and answers the
  // planned sowing's id.
  std::string sown(const std::string& fieldId, const std::string& crop, double acres, const std::string& date) {
    const std::string id = plan(fieldId, crop, acres, date);
    setup({{"action", "sown"}, {"sowing_id", id}, {"date", date}});
    return id;
  }
  json cost(const std::string& sowingId, const std::string& date, const std::string& category, const std::string& item,
            double amount, json extra = json::object()) {
    json b{{"action", "cost"}, {"sowing_id", sowingId}, {"date", date}, {"category", category}, {"item", item},
           {"amount", amount}, {"paid", "cash"}};
    // `extra` is merged after the defaults, so it can replace any of them, such as "paid" or
    // "date".
    b.update(extra);
    return record(b).body;
  }
  json cut(const std::string& sowingId, const std::string& date, double kg, bool final) {
    return record({{"action", "cut"}, {"sowing_id", sowingId}, {"date", date}, {"kg", kg}, {"final", final}}).body;
  }

  // Debits less credits of an account, all time, in rupees.
  double balance(const std::string& code) {
    double v = 0;
    t.core().database()->read([&](db::Sql& q) {
      // The lines are limited to the account with that code on this farm; COALESCE makes an
      // account without lines read 0.
      v = (*q.one("SELECT COALESCE(SUM(l.debit), 0) - COALESCE(SUM(l.credit), 0) AS v FROM fin_lines l "
                  "JOIN fin_accounts a ON a.id = l.account_id WHERE a.farm_id = ? AND a.code = ?",
                  {farmId, code}))["v"]
              .get<double>();
    });
    return v;
  }
  // Parameters as the answers give them: text or numbers.
  static db::Params params(const std::vector<json>& values) {
    db::Params out;
    for (const auto& v : values) {
      // The integer check comes before the general number check, so whole numbers bind as 64-bit
      // integers and only fractions bind as doubles. Null, booleans and other values bind as SQL
      // NULL.
      if (v.is_string()) out.emplace_back(v.get<std::string>());
      else if (v.is_number_integer()) out.emplace_back(v.get<long long>());
      else if (v.is_number()) out.emplace_back(v.get<double>());
      else out.emplace_back();
    }
    return out;
  }
  json one(const std::string& sql, const std::vector<json>& values = {}) {
    json out;
    // A query that finds no row answers a null json instead of an empty optional.
    t.core().database()->read([&](db::Sql& q) { out = q.one(sql, params(values)).value_or(json()); });
    return out;
  }
  long long count(const std::string& from, const std::vector<json>& params = {}) {
    // `from` is pasted after FROM, so it may carry joins and a WHERE whose ? placeholders are
    // filled from `params`.
    return one("SELECT COUNT(*) AS n FROM " + from, params)["n"].get<long long>();
  }
};

}  // namespace velmora::crops::testing
