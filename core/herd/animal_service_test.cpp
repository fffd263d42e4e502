/*
 * Runs AnimalService calls through the HerdFarm fixture and checks the refusals, rows and books
 * entries they leave. refusal() turns a thrown ApiError into its status and JSON body, so messages
 * and codes are compared exactly. The cases cover duplicate tags across letter case and farms, and
 * replayed ids. They also cover parent lookup by id, exact tag and separator-free tag, the record
 * field rules, future dates and clock slack, and the money access that prices and sales need.
 */
#include "core/herd/animal_service.h"

#include <gtest/gtest.h>

#include "core/api/api_error.h"
#include "core/finance/ledger.h"
#include "core/herd/herd_test_farm.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;

// The refusal a call raised, as {status, body}; fails the test when none.
template <class Fn>
std::pair<int, json> refusal(Fn fn) {
  // Only api::ApiError is caught; any other exception escapes and fails the test by itself.
  try {
    fn();
  } catch (const api::ApiError& e) {
    return {e.status(), e.body()};
  }
  // Reached only when fn returned normally; {0, null} then also fails any check made on the
  // result.
  ADD_FAILURE() << "no refusal";
  return {0, nullptr};
}

// Tag, sex and life stage only; with no price, add posts the animal as born.
json cow(const char* tag) { return json{{"tag_id", tag}, {"sex", "female"}, {"life_stage", "milking_cow"}}; }

TEST(AnimalService, SameTagRefusedOnTheFarmAcceptedOnAnother) {
  HerdFarm f;
  f.add(cow("C001"));
  auto [status, body] = refusal([&] { f.add(cow("C001")); });
  EXPECT_EQ(status, 409);
  EXPECT_EQ(body, (json{{"error", "Tag \"C001\" already exists on this farm"}, {"code", "duplicate_tag"}}));
  // Tags compare exactly: another letter case is another tag.
  EXPECT_NO_THROW(f.add(cow("c001")));

  // A second farm is inserted directly, and its owner adds through the service to show that the
  // tag rule holds per farm.
  f.t.core().database()->write([](db::Sql& sql) { sql.run("INSERT INTO farms (id, name) VALUES ('farm-2', 'Other')"); });
  const api::Actor other = api::ownerActor("other-owner", "farm-2");
  EXPECT_NO_THROW(f.write([&](AnimalService& s) { return s.add(other, readNewAnimal(cow("C001"))); }));
  // The exact-case C001 on each farm; the lower-case c001 does not match the = comparison.
  EXPECT_EQ(f.count("animals WHERE tag_id = 'C001'"), 2);
}

TEST(AnimalService, CallerChosenIdIsAReplay) {
  HerdFarm f;
  // Upper-case hex: the answer is the lowercased id, on the first add and on its replay.
  const std::string id = "0a0a0a0a-0000-4000-8000-00000000000A";
  json rec = cow("C002");
  rec["id"] = id;
  rec["purchase_price"] = 85000;
  EXPECT_EQ(f.add(rec), toLower(id));
  rec["tag_id"] = "C003";  // a replay changes nothing, whatever it carries
  EXPECT_EQ(f.add(rec), toLower(id));
  EXPECT_EQ(f.count("animals"), 1);
  EXPECT_EQ(f.one("SELECT tag_id FROM animals")["tag_id"], "C002");
  // One books entry for the price: the replay posted nothing.
  EXPECT_EQ(f.count("fin_entries WHERE source_id = ?", {toLower(id)}), 1);

  f.t.core().database()->write([](db::Sql& sql) { sql.run("INSERT INTO farms (id, name) VALUES ('farm-2', 'Other')"); });
  const api::Actor other = api::ownerActor("other-owner", "farm-2");
  // The same id sent from another farm is not a replay but a 409 conflict.
  auto [status, body] = refusal([&] { f.write([&](AnimalService& s) { return s.add(other, readNewAnimal(rec)); }); });
  EXPECT_EQ(status, 409);
  EXPECT_EQ(body, (json{{"error", "This record id is already used."}, {"code", "id_conflict"}}));
}

TEST(AnimalService, ParentsByTagOrIdMustBeOnTheFarm) {
  HerdFarm f;
  const std::string dam = f.add(cow("D1"));
  json calf = cow("K1");
  calf["life_stage"] = "calf";
  calf["dam_tag"] = "D1";
  const std::string k1 = f.add(calf);
  EXPECT_EQ(f.one("SELECT dam_id, sire_id FROM animals WHERE id = ?", {k1}), (json{{"dam_id", dam}, {"sire_id", nullptr}}));

  struct Case {
    json parents;
    std::string message;
  } cases[] = {
      {{{"sire_tag", "NOPE"}}, "Sire tag \"NOPE\" not found on this farm"},
      {{{"dam_tag", "d1"}}, "Dam tag \"d1\" not found on this farm"},
      {{{"sire_id", "00000000-0000-4000-8000-0000000000ff"}}, "Sire not found on this farm"},
  };
  for (const auto& c : cases) {
    json rec = cow("K2");
    // The price sends add down the purchase path, so the books are also checked for anything left
    // behind.
    rec["purchase_price"] = 1000;
    rec.update(c.parents);
    auto [status, body] = refusal([&] { f.add(rec); });
    EXPECT_EQ(status, 400);
    EXPECT_EQ(body, (json{{"error", c.message}})) << c.parents;
  }
  // Nothing of the refused adds stayed, the books included.
  EXPECT_EQ(f.count("animals"), 2);
  EXPECT_EQ(f.count("fin_entries WHERE memo LIKE '%K2%'"), 0);
}

// A parent typed without the separators of its tag is found, as the list's
// search finds it, unless two tags read alike.
TEST(AnimalService, ParentTagFoundWithoutItsSeparators) {
  HerdFarm f;
  const std::string dam = f.add(cow("PK-0121"));
  // AB-1 and A.B1 share the key AB1, so that key names no single animal.
  f.add(cow("AB-1"));
  f.add(cow("A.B1"));
  struct Case {
    const char* damTag;
    json damId;  // null: refused
  } cases[] = {
      {"PK-0121", dam},
      {"PK0121", dam},
      {"PK 01/21", dam},
      {"pk0121", nullptr},  // letter case still counts
      {"AB1", nullptr},     // two tags read alike: no guess
  };
  // Each case gets a new calf tag (K1, K2 and so on), even when refused, so no case runs into the
  // duplicate-tag rule.
  int n = 0;
  for (const auto& c : cases) {
    json calf = cow(("K" + std::to_string(++n)).c_str());
    calf["life_stage"] = "calf";
    calf["dam_tag"] = c.damTag;
    if (c.damId.is_null()) {
      auto [status, body] = refusal([&] { f.add(calf); });
      EXPECT_EQ(status, 400) << c.damTag;
      continue;
    }
    const std::string id = f.add(calf);
    EXPECT_EQ(f.one("SELECT dam_id FROM animals WHERE id = ?", {id})["dam_id"], c.damId) << c.damTag;
  }
}

TEST(AnimalService, RecordRulesNameTheFirstFailingField) {
  struct Case {
    json change;
    std::string field;
  } cases[] = {
      {{{"purchase_price", 0.004}}, "purchase price"},  // 0.00 after rounding
      {{{"purchase_price", 1000000000.01}}, "purchase price"},
      {{{"tag_id", std::string(51, 'A')}}, "tag id"},
      {{{"tag_id", "   "}}, "tag id"},
      {{{"parity", 31}}, "parity"},
      {{{"parity", 1.5}}, "parity"},
      {{{"dob", "2025-02-29"}}, "dob"},
      {{{"dob", "1899-12-31"}}, "dob"},
      {{{"recorded_at", "2025-12-12T10:00:00"}}, "recorded at"},  // no offset
      {{{"paid_from", "card"}}, "paid from"},
      {{{"notes", std::string("a\0b", 3)}}, "notes"},
      {{{"sire_id", "C001"}}, "sire id"},
  };
  // Each case breaks one field of an otherwise valid cow and expects the refusal to name that
  // field.
  for (const auto& c : cases) {
    json rec = cow("C1");
    rec.update(c.change);
    auto [status, body] = refusal([&] { readNewAnimal(rec); });
    EXPECT_EQ(body, (json{{"error", "Check the " + c.field + " and try again."}, {"code", "invalid_request"}}))
        << c.change;
  }
  // A weight rounds to one place before its bounds: 0.04 is 0.0.
  auto [status, body] = refusal(
      [] { readWeight({{"animal_id", "00000000-0000-4000-8000-000000000001"}, {"date", "2025-12-01"}, {"kg", 0.04}}); });
  EXPECT_EQ(body["error"], "Check the kg and try again.");
  // 0.05 rounds up to 0.1 and passes.
  EXPECT_EQ(readWeight({{"animal_id", "00000000-0000-4000-8000-000000000001"}, {"date", "2025-12-01"}, {"kg", 0.05}}).kg,
            0.1);
  // Blanks around a tag are trimmed before it is stored.
  EXPECT_EQ(readNewAnimal(json{{"tag_id", " T "}, {"sex", "male"}, {"life_stage", "bull"}, {"recorded_at",
                                                                                             "2025-12-12T10:00:00+05:00"}})
                .tagId,
            "T");
}

TEST(AnimalService, DatesAndClockAhead) {
  HerdFarm f;  // now: 2025-12-13T00:00Z
  const std::string id = f.add(cow("W1"));
  auto weigh = [&](const char* date, const char* recordedAt = nullptr) {
    json w{{"animal_id", id}, {"date", date}, {"kg", 300}};
    if (recordedAt) w["recorded_at"] = recordedAt;
    return f.write([&](AnimalService& s) { return s.weigh(f.owner, readWeight(w)); });
  };
  EXPECT_NO_THROW(weigh("2025-12-14"));  // tomorrow (UTC) is accepted
  EXPECT_EQ(refusal([&] { weigh("2025-12-15"); }).second,
            (json{{"error", "The date cannot be in the future."}, {"code", "invalid_request"}}));
  EXPECT_NO_THROW(weigh("2025-12-13", "2025-12-14T00:00:00.000Z"));  // exactly a day ahead
  // One millisecond past the day of slack is refused with clock_ahead.
  EXPECT_EQ(refusal([&] { weigh("2025-12-13", "2025-12-14T00:00:00.001Z"); }).second,
            (json{{"error", "The time this was recorded is in the future. Check the phone clock."}, {"code", "clock_ahead"}}));
  json later = cow("W2");
  later["date"] = "2025-12-15";
  // add applies the same future-day rule to its books date.
  EXPECT_EQ(refusal([&] { f.add(later); }).second["error"], "The date cannot be in the future.");
}

TEST(AnimalService, PriceAndSaleNeedMoney) {
  HerdFarm f;
  api::Actor noMoney = f.owner;
  // The owner's access with money turned off.
  noMoney.access.money = false;
  json bought = cow("M1");
  bought["purchase_price"] = 50000;
  EXPECT_EQ(refusal([&] { f.write([&](AnimalService& s) { return s.add(noMoney, readNewAnimal(bought)); }); }),
            (std::pair<int, json>{403, json{{"error", "Only someone who sees money can enter what an animal cost. Leave "
                                                      "the price empty, or ask the farm owner."},
                                            {"code", "forbidden"}}}));
  // Without a price, no money access is needed.
  const std::string id = f.write([&](AnimalService& s) { return s.add(noMoney, readNewAnimal(cow("M1"))); });
  json sale{{"animal_id", id}, {"event", "sale"}, {"amount", 1000}};
  EXPECT_EQ(refusal([&] { f.write([&](AnimalService& s) { return s.exit(noMoney, readExit(sale)); }); }).second["error"],
            "Only someone who sees money can record a sale or cull: its price goes into the books. Ask the farm owner.");
  json death{{"animal_id", id}, {"event", "death"}};
  // A death carries no price, so it needs no money access; the call answers the new status.
  EXPECT_EQ(f.write([&](AnimalService& s) { return s.exit(noMoney, readExit(death)); }), "dead");
}

}  // namespace
}  // namespace velmora::herd
