/*
 * Drives the herd routes end to end through a TestCore farm and checks status codes, answer bodies
 * and stored rows. RouteFarm seeds a cow and a calf whose dam is named by tag, and each test
 * builds its own farm, so no state passes between tests. The tests cover adding through selling
 * and deleting, a table of refusals with their exact messages, how a purchase is posted by how it
 * was paid, and replaying a weight with a client id.
 */
#include <gtest/gtest.h>

#include "core/herd/herd_test_farm.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;

// Has the form of a uuid but matches no row, so routes get past the id check and answer not found.
constexpr const char* kUnknown = "00000000-0000-4000-8000-0000000000ff";

struct RouteFarm : HerdFarm {
  std::string cowId, calfId;
  RouteFarm() {
    // The cow's price is sent as text and paid from the bank.
    auto a = t.call("POST", "/api/animals",
                    json{{"tag_id", "C001"}, {"sex", "female"}, {"life_stage", "milking_cow"}, {"breed", "Sahiwal"},
                         {"purchase_price", "85000"}, {"paid_from", "bank"}});
    cowId = a.body["animal_id"];
    // The calf names its dam by tag with surrounding spaces and sends parity as the text "0",
    // which wholeNumberOf turns into 0.
    calfId = t.call("POST", "/api/animals",
                    json{{"tag_id", "K001"}, {"sex", "male"}, {"life_stage", "calf"}, {"dam_id", " C001 "},
                         {"parity", "0"}})
                 .body["animal_id"];
  }
};

TEST(HerdRoutes, AddListOpenWeighAndSell) {
  RouteFarm f;
  auto list = f.t.call("GET", "/api/animals");
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["animals"].size(), 2u);
  // Expects the cow first and exactly these keys in this order, so any change to the listed
  // columns or their order fails here.
  EXPECT_EQ(list.body["animals"][0]["tag_id"], "C001");
  std::vector<std::string> keys;
  for (auto& [k, v] : list.body["animals"][0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "farm_id", "tag_id", "breed", "sex", "life_stage", "dob", "status",
                                            "parity", "notes", "created_at"}));

  // The upper-cased id must still find the calf.
  auto calf = f.t.call("GET", "/api/animal/" + toUpper(f.calfId));
  ASSERT_EQ(calf.status, 200);
  // The dam tag given at creation is resolved to the cow's id, with a dam object holding its tag;
  // no sire gives null.
  EXPECT_EQ(calf.body["animal"]["dam_id"], f.cowId);
  EXPECT_EQ(calf.body["animal"]["dam"], (json{{"tag_id", "C001"}}));
  EXPECT_EQ(calf.body["animal"]["sire"], nullptr);
  EXPECT_EQ(calf.body["animal"]["parity"], 0);

  // kg is sent as text and read back rounded to 402.3.
  auto w = f.t.call("POST", "/api/animal/" + f.cowId + "/weight", json{{"date", "2025-12-10"}, {"kg", "402.26"}});
  ASSERT_EQ(w.status, 200);
  EXPECT_EQ(w.body["ok"], true);
  auto ws = f.t.call("GET", "/api/animal/" + f.cowId + "/weight");
  EXPECT_EQ(ws.body["weights"][0]["kg"], 402.3);
  EXPECT_EQ(ws.body["weights"][0]["date"], "2025-12-10");

  auto sold = f.t.call("POST", "/api/animal/" + f.cowId + "/event",
                       json{{"event", "sale"}, {"amount", "90000"}, {"reason", "low_milk"}, {"paid_into", "bank"}});
  EXPECT_EQ(sold.status, 200);
  EXPECT_EQ(sold.body, (json{{"ok", true}, {"animal_id", f.cowId}, {"status", "sold"}}));
  // After the sale only the calf is active; the next call, with a trailing slash, is expected to
  // reach the same list route.
  EXPECT_EQ(f.t.call("GET", "/api/animals?status=active").body["animals"].size(), 1u);
  EXPECT_EQ(f.t.call("GET", "/api/animals/?status=sold").body["animals"][0]["tag_id"], "C001");

  // farm_id in a patch body is ignored, so the calf stays on this farm.
  auto patched = f.t.call("PATCH", "/api/animal/" + f.calfId, json{{"notes", "weaned"}, {"farm_id", "elsewhere"}});
  EXPECT_EQ(patched.body["animal"]["notes"], "weaned");
  EXPECT_EQ(f.one("SELECT farm_id FROM animals WHERE id = ?", {f.calfId})["farm_id"], f.farmId);

  auto gone = f.t.call("DELETE", "/api/animal/" + f.calfId);
  EXPECT_EQ(gone.status, 200);
  // The calf was never weighed, so nothing is removed from animal_weights.
  EXPECT_EQ(gone.body["removed"]["animal_weights"], 0);
}

TEST(HerdRoutes, Refusals) {
  RouteFarm f;
  const std::string cow = "/api/animal/" + f.cowId;
  // plain builds error-only answers from the first-reading refusals; coded adds the code carried
  // by later checks.
  auto plain = [](const char* m) { return json{{"error", m}}; };
  auto coded = [](const char* code, const std::string& m) { return json{{"error", m}, {"code", code}}; };
  const json female{{"tag_id", "N1"}, {"sex", "female"}, {"life_stage", "heifer"}};
  // Merges extra fields onto a valid heifer so each case changes only what it tests.
  auto with = [&](json extra) {
    json b = female;
    b.update(extra);
    return b;
  };
  struct Case {
    std::string method, path;
    json body;
    int status;
    json answer;
  } cases[] = {
      {"POST", "/api/animals", json::object(), 400, plain("Tag ID is required")},
      {"POST", "/api/animals", json::array(), 400, plain("Tag ID is required")},
      {"POST", "/api/animals", {{"tag_id", "N1"}, {"sex", "cow"}}, 400, plain("A valid sex (female/male) is required")},
      {"POST", "/api/animals", {{"tag_id", "N1"}, {"sex", "male"}}, 400, plain("A valid life stage is required")},
      {"POST", "/api/animals", with({{"purchase_price", 0}}), 400, plain("Purchase price must be a positive number")},
      {"POST", "/api/animals", with({{"purchase_price", "abc"}}), 400, plain("Purchase price must be a positive number")},
      {"POST", "/api/animals", with({{"paid_from", "card"}}), 400, plain("Choose how the animal was paid for")},
      {"POST", "/api/animals", with({{"purchase_price", 0.004}}), 400,
       coded("invalid_request", "Check the purchase price and try again.")},
      {"POST", "/api/animals", with({{"parity", "many"}}), 400, coded("invalid_request", "Check the parity and try again.")},
      {"POST", "/api/animals", with({{"date", "2025-12-15"}}), 400,
       coded("invalid_request", "The date cannot be in the future.")},
      {"POST", "/api/animals", with({{"recorded_at", "2025-12-15T00:00:00Z"}}), 400,
       coded("clock_ahead", "The time this was recorded is in the future. Check the phone clock.")},
      {"POST", "/api/animals", with({{"tag_id", "C001"}}), 409,
       coded("duplicate_tag", "Tag \"C001\" already exists on this farm")},
      {"POST", "/api/animals", with({{"sire_id", "B9"}}), 400, plain("Sire tag \"B9\" not found on this farm")},
      {"GET", "/api/animals?status=ALL", nullptr, 400, coded("invalid_request", "Choose a status.")},
      {"GET", "/api/animal/abc", nullptr, 404, coded("not_found", "Animal not found")},
      {"GET", std::string("/api/animal/") + kUnknown, nullptr, 404, coded("not_found", "Animal not found")},
      {"PATCH", cow, json::array(), 400, coded("invalid_request", "Send the fields to change.")},
      {"PATCH", "/api/animal/abc", json::object(), 400, coded("invalid_request", "Invalid animal")},
      {"PATCH", cow, json::object(), 400, coded("invalid_request", "Nothing to change.")},
      {"PATCH", cow, {{"sex", "cow"}}, 400, coded("invalid_request", "Check the sex and try again.")},
      {"PATCH", cow, {{"tag_id", nullptr}}, 400, coded("invalid_request", "Check the tag id and try again.")},
      {"PATCH", cow, {{"status", nullptr}}, 400, coded("invalid_request", "Check the status and try again.")},
      {"PATCH", cow, {{"parity", 31}}, 400, coded("invalid_request", "Check the parity and try again.")},
      {"PATCH", cow, {{"status", "dead"}}, 409,
       coded("use_exit_event",
             "To record a sale, cull or death use the Sell / Cull / Death action on the animal's own page, so it is "
             "posted to the books.")},
      {"PATCH", cow, {{"tag_id", "K001"}}, 409, coded("duplicate_tag", "Tag \"K001\" already exists on this farm")},
      {"PATCH", std::string("/api/animal/") + kUnknown, {{"notes", "x"}}, 404, coded("not_found", "Animal not found")},
      {"DELETE", "/api/animal/abc", nullptr, 400, coded("invalid_request", "Invalid animal")},
      {"DELETE", cow, nullptr, 409,
       coded("animal_in_use",
             "Animal C001 cannot be deleted: another animal or a financial record still refers to it.")},
      {"GET", "/api/animal/abc/weight", nullptr, 400, coded("invalid_request", "Invalid animal")},
      {"GET", std::string("/api/animal/") + kUnknown + "/weight", nullptr, 404, coded("not_found", "Animal not found")},
      {"POST", cow + "/weight", {{"date", "2025-12-10"}}, 400,
       coded("invalid_request", "Enter the weight in kg and the date.")},
      {"POST", cow + "/weight", {{"date", "10/12/2025"}, {"kg", 300}}, 400,
       coded("invalid_request", "Enter the weight in kg and the date.")},
      {"POST", cow + "/weight", {{"date", "2025-12-10"}, {"kg", 2001}}, 400,
       coded("invalid_request", "Enter the weight in kg and the date.")},
      {"POST", cow + "/weight", {{"date", "2025-12-10"}, {"kg", 300}, {"method", "eye"}}, 400,
       coded("invalid_request", "Enter the weight in kg and the date.")},
      {"POST", cow + "/weight", {{"date", "2025-12-10"}, {"kg", 0.04}}, 400,
       coded("invalid_request", "Check the kg and try again.")},
      {"POST", cow + "/weight", {{"date", "2025-12-15"}, {"kg", 300}}, 400,
       coded("invalid_request", "The date cannot be in the future.")},
      {"POST", cow + "/weight", {{"date", "2025-02-30"}, {"kg", 300}}, 400,
       coded("invalid_request", "Check the date and try again.")},
      {"POST", cow + "/event", {{"event", "sale"}, {"amount", 1}, {"reason", "bored"}}, 400,
       plain("Choose a reason from the list")},
      {"POST", cow + "/event", {{"event", "sale"}, {"amount", 1}, {"paid_into", "own_money"}}, 400,
       plain("Choose where the money was received")},
      {"POST", cow + "/event", {{"event", "gift"}}, 400, plain("event must be 'sale', 'death' or 'cull'")},
      {"POST", cow + "/event", {{"event", "cull"}}, 400, plain("Sale amount is required and must be positive")},
      {"POST", cow + "/event", {{"event", "sale"}, {"amount", "-5"}}, 400,
       plain("Sale amount is required and must be positive")},
      {"POST", cow + "/event", {{"event", "sale"}, {"amount", 0.001}}, 400,
       coded("invalid_request", "Check the amount and try again.")},
      {"POST", std::string("/api/animal/") + kUnknown + "/event", {{"event", "death"}}, 404, plain("Animal not found")},
  };
  // A null case body sends an empty request body; any other body is sent as JSON text.
  for (const auto& c : cases) {
    auto r = f.t.call(c.method, c.path, c.body.is_null() ? std::string() : c.body.dump());
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(r.body, c.answer) << c.method << " " << c.path << " " << c.body;
  }
  // None of the refusals wrote anything.
  EXPECT_EQ(f.count("animals"), 2);
  // No refused weight was stored, and the cow, refused a death for an unknown id path, is still
  // active.
  EXPECT_EQ(f.count("animal_weights"), 0);
  EXPECT_EQ(f.one("SELECT status FROM animals WHERE id = ?", {f.cowId})["status"], "active");

  // The first death succeeds; a second exit for the same animal is refused with 409
  // already_exited.
  f.t.call("POST", cow + "/event", json{{"event", "death"}});
  auto again = f.t.call("POST", cow + "/event", json{{"event", "death"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["code"], "already_exited");
}

// How a bought animal was paid decides the credit line: a money account, the
// owner's capital, or on credit the supplier's payable.
TEST(HerdRoutes, PurchaseIsPostedAsItWasPaid) {
  // A farm without the seeded animals, so only these purchases post entries.
  HerdFarm f;
  // The supplier is created through the finance route so a credit purchase can name it.
  const std::string supplier =
      f.t.call("POST", "/api/finance/parties", json{{"kind", "supplier"}, {"name", "Mandi Traders"}}).body["party"]["id"];
  struct Case {
    const char* tag;
    json paid;  // extra body fields
    const char* creditAccount;
    bool owedToSupplier;
  } cases[] = {
      {"P1", json::object(), "1000", false},  // not said: cash, as before
      {"P2", {{"paid_from", "bank"}}, "1010", false},
      {"P3", {{"paid_from", "wallet"}}, "1020", false},
      {"P4", {{"paid_from", "own_money"}}, "3000", false},
      {"P5", {{"paid_from", "credit"}, {"supplier_id", supplier}}, "2000", true},
  };
  // Each 60000 purchase must post one credit line to the expected account. Only the purchase on
  // credit carries the supplier as party.
  for (const auto& c : cases) {
    json body{{"tag_id", c.tag}, {"sex", "female"}, {"life_stage", "milking_cow"}, {"purchase_price", "60000"}};
    body.update(c.paid);
    auto a = f.t.call("POST", "/api/animals", body);
    ASSERT_EQ(a.status, 200) << c.tag << " " << a.body.dump();
    const json credit = f.one(
        "SELECT a.code, l.party_id, l.credit FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id JOIN fin_entries e "
        "ON e.id = l.entry_id WHERE e.source_id = ? AND l.credit > 0",
        {a.body["animal_id"].get<std::string>()});
    EXPECT_EQ(credit["code"], c.creditAccount) << c.tag;
    EXPECT_EQ(credit["credit"], 60000.0) << c.tag;
    EXPECT_EQ(credit["party_id"], c.owedToSupplier ? json(supplier) : json(nullptr)) << c.tag;
  }
  auto owed = f.t.call("GET", "/api/finance/parties/" + supplier);
  // A negative balance is what the farm owes, here the one credit purchase of 60000.
  EXPECT_EQ(owed.body["party"]["balance"], -60000.0) << "the farm owes the supplier for the animal";

  const json credit{{"tag_id", "P9"}, {"sex", "female"}, {"life_stage", "heifer"}, {"purchase_price", 5000},
                    {"paid_from", "credit"}};
  // Sends a 5000 credit purchase of P9 with the given extra fields.
  auto refused = [&](json extra) {
    json b = credit;
    b.update(extra);
    return f.t.call("POST", "/api/animals", b);
  };
  struct Refusal {
    json extra;
    std::string error;
  } refusals[] = {
      {json::object(), "Buying on credit needs a supplier"},
      {{{"supplier_id", kUnknown}}, "That supplier is not on this farm."},
      {{{"supplier_id", "not-an-id"}}, "Check the supplier id and try again."},
  };
  // Each refusal answers 400 with its own message.
  for (const auto& r : refusals) {
    auto a = refused(r.extra);
    EXPECT_EQ(a.status, 400) << r.extra;
    EXPECT_EQ(a.body["error"], r.error) << r.extra;
  }
  // All three refusals leave P9 unadded.
  EXPECT_EQ(f.count("animals WHERE tag_id = 'P9'"), 0) << "a refused purchase adds no animal";
  json unpriced = credit;
  unpriced.erase("purchase_price");
  // With no price, buying on credit needs no supplier and is accepted.
  EXPECT_EQ(f.t.call("POST", "/api/animals", unpriced).status, 200) << "without a price nothing is owed";
}

TEST(HerdRoutes, WeightReplayAndConflict) {
  RouteFarm f;
  const json w{{"id", "11111111-1111-4111-8111-111111111111"}, {"date", "2025-12-10"}, {"kg", 300}};
  // Posting the same weight id twice returns the same id both times and stores one row.
  EXPECT_EQ(f.t.call("POST", "/api/animal/" + f.cowId + "/weight", w).body["id"], w["id"]);
  EXPECT_EQ(f.t.call("POST", "/api/animal/" + f.cowId + "/weight", w).body["id"], w["id"]);
  EXPECT_EQ(f.count("animal_weights"), 1);
  // The same id sent for another animal is a conflict, not a replay.
  auto other = f.t.call("POST", "/api/animal/" + f.calfId + "/weight", w);
  EXPECT_EQ(other.status, 409);
  EXPECT_EQ(other.body, (json{{"error", "This record id is already used."}, {"code", "id_conflict"}}));
}

}  // namespace
}  // namespace velmora::herd
