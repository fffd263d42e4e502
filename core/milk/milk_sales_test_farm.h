/*
 * Extends the milk test farm with one buyer party, created when the farm is built, and helpers for
 * the milk sales endpoint. Terms cards and deliveries are posted for that buyer, and the sales
 * list and a party's balance can be read back. Each delivery gets its own request key from a
 * counter.
 */
#pragma once
// Test support for milk sales: the milk test farm with a buyer and quick
// calls of POST /api/milk/sales.
#include <string>

#include "core/milk/milk_test_farm.h"

namespace velmora::milk::testing {

struct SalesFarm : MilkFarm {
  std::string buyer;
  // Counts the keys handed out so far, so the first delivery's key ends in 000000000001.
  int keys = 0;

  SalesFarm() { buyer = addParty("buyer", "Nestle Collection"); }

  std::string addParty(const std::string& kind, const std::string& name) {
    return t.call("POST", "/api/finance/parties", json{{"kind", kind}, {"name", name}}).body["party"]["id"];
  }
  // A fresh request key each call: "10000000-0000-4000-8000-00000000000N".
  std::string newKey() {
    std::string n = std::to_string(++keys);
    // The count is left-padded with zeros to twelve digits: a count of 12 gives 000000000012.
    return "10000000-0000-4000-8000-" + std::string(12 - n.size(), '0') + n;
  }
  velmora::testing::Answer post(json body) { return t.call("POST", "/api/milk/sales", body); }
  velmora::testing::Answer card(const std::string& from, json fields) {
    // The defaults are laid down first, so `fields` can override any of them, including party_id
    // or the weekly cycle.
    json body{{"action", "terms"}, {"party_id", buyer}, {"effective_from", from}, {"cycle", "weekly"}};
    body.update(fields);
    return post(body);
  }
  velmora::testing::Answer deliver(const std::string& day, json fields) {
    // A key passed in `fields` replaces the fresh one, but the counter has still moved on.
    json body{{"action", "delivery"}, {"key", newKey()}, {"party_id", buyer}, {"day", day}};
    body.update(fields);
    return post(body);
  }
  json sales(const std::string& query = "from=2025-11-01&to=2025-12-13") {
    return t.call("GET", "/api/milk/sales?" + query).body;
  }
  double balanceOf(const std::string& party) {
    return t.call("GET", "/api/finance/parties/" + party).body["party"]["balance"].get<double>();
  }
};

}  // namespace velmora::milk::testing
