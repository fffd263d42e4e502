/*
 * Drives TreatmentRecorder on a HealthFarm fixture in two ways: through the page's route (f.treat,
 * or POST /api/health-record) and directly with a chosen actor (f.record). The tests check the
 * stored row and notes, the ledger entries, the withdrawal warnings the record leads to, each
 * refusal's status and body, and that a repeated id is a replay that writes nothing.
 */
#include <gtest/gtest.h>

#include "core/health/health_test_farm.h"
#include "core/health/withdrawal.h"
#include "core/util/record_fields.h"

namespace velmora::health {
namespace {

using testing::HealthFarm;
using testing::refusalOf;

// Gives an actor only a Health level and the money flag, so each rights check can be tried alone.
api::Actor actorWith(const std::string& farmId, api::Level health, bool money) {
  api::Access a = api::emptyAccess();
  a[api::Area::Health] = health;
  a.money = money;
  return api::Actor{"vet-user", farmId, "worker", a};
}

// The tag is typed in lower case, the days come once as a number and once as text, and the cost
// comes as decimal text, to show that each form is accepted.
TEST(Treatments, RecordsWithDetailsCostAndWithdrawal) {
  HealthFarm f;
  auto r = f.treat({{"animal_tag", "c001"}, {"event_type", "mastitis"}, {"date", "2025-12-12"},
                    {"admin_time", "21:30"}, {"administered_by", "Dr Amin"}, {"drug", "Oxytet"}, {"dose", "20 ml"},
                    {"milk_withdrawal_days", 3}, {"meat_withdrawal_days", "28"}, {"cost", "1500.50"},
                    {"notes", "front left"}, {"outcome", ""}});
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.body["animal_tag"], "c001");  // as typed
  // Nothing is missing here, and the route's answer is expected to carry no warnings key at all.
  EXPECT_FALSE(r.body.contains("warnings"));
  const json row = f.one("SELECT * FROM health_events WHERE id = ?", {r.body["id"].get<std::string>()});
  EXPECT_EQ(row["animal_id"], f.cow);
  EXPECT_EQ(row["event_type"], "mastitis");
  // The cost text "1500.50" is stored as the number 1500.5.
  EXPECT_EQ(row["cost"], 1500.5);
  // The details follow kTreatmentDetailKeys order, not the order sent; the empty outcome is
  // dropped and the free note comes last.
  EXPECT_EQ(row["notes"], "admin_time: 21:30 | administered_by: Dr Amin | drug: Oxytet | dose: 20 ml | "
                          "milk_withdrawal_days: 3 | meat_withdrawal_days: 28 | front left");
  // Exactly one ledger entry points at this event.
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'health_event' AND source_id = ?", {r.body["id"].get<std::string>()}), 1);

  auto w = f.t.call("GET", "/api/health/withdrawal");
  ASSERT_EQ(w.body["warnings"].size(), 2u);
  const json& milk = w.body["warnings"][0];
  // The warning names the animal by its stored tag C001, not the c001 typed.
  EXPECT_EQ(milk["title"], (json{{"key", "tasks.WITHDRAWAL_MILK.title"}, {"values", {{"tag", "C001"}}}}));
  // The milk end is the treatment day 2025-12-12 plus 3 days.
  EXPECT_EQ(milk["reason"]["values"], (json{{"drug", "Oxytet"}, {"date", "2025-12-15"}, {"time", "22:00"}}));
  const json& meat = w.body["warnings"][1];
  EXPECT_EQ(meat["title"]["key"], "tasks.WITHDRAWAL_MEAT.title");
  // The meat end is 2025-12-12 plus 28 days, 2026-01-09, and the days are echoed as text.
  EXPECT_EQ(meat["reason"]["values"], (json{{"drug", "Oxytet"}, {"date", "2026-01-09"}, {"days", "28"}}));
}

// A cost says how it was paid, as the finance forms do: from the bank, or
// owed to a supplier of this farm; a supplier elsewhere is refused.
TEST(Treatments, CostIsPaidAsTheRecordSays) {
  HealthFarm f;
  // One supplier is on this farm and one belongs to another farm, to test the farm check in
  // costPaid.
  f.t.core().database()->write([&](db::Sql& sql) {
    sql.run("INSERT INTO fin_parties (id, farm_id, kind, name, is_active) VALUES "
            "('9a2f1c3e-0000-4000-8000-000000000001', ?, 'supplier', 'Vet store', 1), "
            "('9a2f1c3e-0000-4000-8000-000000000002', 'elsewhere', 'supplier', 'Other', 1)",
            {f.farmId});
  });
  const json base{{"animal_tag", "C001"}, {"date", "2025-12-12"}, {"drug", "Oxytet"}, {"dose", "20 ml"},
                  {"administered_by", "Dr Amin"}, {"milk_withdrawal_days", 3}, {"cost", 1500}};
  // Finds the credit side of the event's entry: the account it came from and, on credit, the party
  // it is owed to.
  auto creditLine = [&](const json& answer) {
    return f.one("SELECT a.code, l.party_id FROM fin_lines l JOIN fin_accounts a ON a.id = l.account_id "
                 "JOIN fin_entries e ON e.id = l.entry_id WHERE e.source_id = ? AND l.credit > 0",
                 {answer["id"].get<std::string>()});
  };
  json bank = base;
  bank["paid_from"] = "bank";
  const auto byBank = f.treat(bank);
  ASSERT_EQ(byBank.status, 200) << byBank.body;
  // A cash payment and a bank payment must credit different accounts.
  const json cashLine = creditLine(f.treat(base).body);
  EXPECT_NE(creditLine(byBank.body)["code"], cashLine["code"]);

  json credit = base;
  credit["paid_from"] = "credit";
  credit["supplier_id"] = "9a2f1c3e-0000-4000-8000-000000000001";
  const auto owed = f.treat(credit);
  ASSERT_EQ(owed.status, 200) << owed.body;
  // On credit the amount is owed to the chosen supplier.
  EXPECT_EQ(creditLine(owed.body)["party_id"], "9a2f1c3e-0000-4000-8000-000000000001");

  credit["supplier_id"] = "9a2f1c3e-0000-4000-8000-000000000002";
  const auto elsewhere = f.treat(credit);
  // A supplier of another farm is refused with the invalid-request message.
  EXPECT_EQ(elsewhere.status, 400);
  EXPECT_EQ(elsewhere.body["error"], "That supplier is not on this farm.");
  credit.erase("supplier_id");
  // Credit without any supplier is refused too.
  EXPECT_EQ(f.treat(credit).status, 400);
  EXPECT_EQ(f.count("health_events"), 3);  // the refused ones left nothing behind
}

// Each case lists the expected warnings and the exact notes, flag included.
TEST(Treatments, IncompleteRecordFlag) {
  HealthFarm f;
  struct Case {
    json fields;
    std::vector<std::string> missing;
    const char* notes;
  };
  // The first case lacks all but the drug. The second shows that a cost of 0 counts as given while
  // 0 milk days is no withdrawal, though the 0 still appears in the notes. The third shows that a
  // blank cost is missing, that an end date alone satisfies the withdrawal, and that the free note
  // comes before the flag.
  const Case cases[] = {
      {{{"drug", "Oxytet"}},
       {"dose", "administered_by", "cost", "withdrawal (milk or meat)"},
       "drug: Oxytet | incomplete_record: dose,administered_by,cost,withdrawal (milk or meat)"},
      {{{"drug", "X"}, {"dose", "1"}, {"administered_by", "Ali"}, {"cost", 0}, {"milk_withdrawal_days", 0}},
       {"withdrawal (milk or meat)"},
       "administered_by: Ali | drug: X | dose: 1 | milk_withdrawal_days: 0 | incomplete_record: withdrawal (milk or meat)"},
      {{{"drug", "X"}, {"dose", "1"}, {"administered_by", "Ali"}, {"cost", ""}, {"withdrawal_end_date", "2025-12-20"},
        {"notes", "note"}},
       {"cost"},
       "administered_by: Ali | drug: X | dose: 1 | note | incomplete_record: cost"},
  };
  // All cases share one farm and one animal; each writes its own event under a fresh id.
  for (const Case& c : cases) {
    json fields = c.fields;
    fields["animal_tag"] = "C001";
    auto r = f.treat(fields);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body["warnings"], c.missing);
    EXPECT_EQ(f.one("SELECT notes FROM health_events WHERE id = ?", {r.body["id"].get<std::string>()})["notes"],
              c.notes);
  }
}

// Sends each body through the combined health-record route and expects the exact status and body.
// Every case is refused, so nothing may be written.
TEST(Treatments, Refusals) {
  HealthFarm f;
  struct Case {
    json body;
    int status;
    json answer;
  };
  // Messages without a code, as from apiErrorNoCode.
  auto plain = [](const std::string& m) { return json{{"error", m}}; };
  // Messages that carry the invalid_request code.
  auto invalid = [](const std::string& m) { return json{{"error", m}, {"code", "invalid_request"}}; };
  // The cases run from the route's own checks (category, tag, animal) through event type, date,
  // cost, notes and withdrawal days to the date rules, ending with the vaccination dates handled
  // by the same route.
  const Case cases[] = {
      {{{"animal_tag", "C001"}}, 400, plain("category must be one of: breeding, vaccination, treatment")},
      {{{"category", "surgery"}, {"animal_tag", "C001"}}, 400,
       plain("category must be one of: breeding, vaccination, treatment")},
      {{{"category", "treatment"}}, 400, plain("animal_tag is required")},
      {{{"category", "treatment"}, {"animal_tag", "C999"}}, 404, plain("Animal \"C999\" not found on this farm")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"event_type", "  "}}, 400, plain("event_type is required")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", "2025-02-30"}}, 400,
       invalid("date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"cost", "100000000"}}, 400,
       invalid("cost must be a number that fits (at most 99999999.99)")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"cost", -5}}, 400, invalid("cost cannot be below zero")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"notes", std::string("a\0b", 3)}}, 400,
       invalid("notes contains a character that cannot be saved")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"milk_withdrawal_days", "3651"}}, 400,
       invalid("Check the milk withdrawal days and try again.")},
      // Every date is text holding a real date, not in the future; the end
      // of a withdrawal and a follow-up lie after the day given.
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", true}, {"cost", 100}}, 400,
       invalid("date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", 1e308}, {"cost", 100}}, 400,
       invalid("date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", 20260231}}, 400,
       invalid("date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", "2999-12-31"}, {"cost", 100}}, 400,
       invalid("The date cannot be in the future.")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"withdrawal_end_date", true}}, 400,
       invalid("withdrawal_end_date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"withdrawal_end_date", "2999-12-31"}}, 400,
       invalid("Check the withdrawal end date and try again.")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"date", "2025-12-10"}, {"withdrawal_end_date", "2025-12-09"}},
       400, invalid("Check the withdrawal end date and try again.")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"followup_date", 1e308}}, 400,
       invalid("followup_date must be a real date written as YYYY-MM-DD")},
      {{{"category", "treatment"}, {"animal_tag", "C001"}, {"followup_date", "2999-12-31"}}, 400,
       invalid("Check the followup date and try again.")},
      {{{"category", "vaccination"}, {"animal_tag", "C001"}, {"template_id", testing::kFmd}, {"date_given", true}}, 400,
       invalid("date_given must be a real date written as YYYY-MM-DD")},
      {{{"category", "vaccination"}, {"animal_tag", "C001"}, {"template_id", testing::kFmd},
        {"date_given", "2999-12-31"}},
       400, invalid("Check the date given and try again.")},
  };
  // One loop, so a case that wrongly saved something would show up in the counts after it.
  for (const Case& c : cases) {
    auto r = f.t.call("POST", "/api/health-record", c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body, c.answer) << c.body;
  }
  // A refused cost posts nothing and saves nothing.
  EXPECT_EQ(f.count("health_events"), 0);
  // The vaccination cases must leave no dose behind either.
  EXPECT_EQ(f.count("vaccinations"), 0);
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'health_event'"), 0);
}

// The View level fails openRecord's rights check, and any positive cost needs money.
TEST(Treatments, RightsAndMoney) {
  HealthFarm f;
  const json base{{"animal_tag", "C001"}, {"drug", "X"}};
  auto withCost = [&](json cost) {
    json b = base;
    b["cost"] = cost;
    return b;
  };
  // The refusal carries openRecord's message and no code.
  EXPECT_EQ(refusalOf([&] { f.record(actorWith(f.farmId, api::Level::View, true), base); }),
            (std::pair<int, json>{403, json{{"error", "You cannot record health events. Ask the farm owner."}}}));
  const auto noMoney = actorWith(f.farmId, api::Level::Record, false);
  // Even the smallest positive cost, 0.01, needs money.
  EXPECT_EQ(refusalOf([&] { f.record(noMoney, withCost("0.01")); }).first, 403);
  // A cost of 0 needs no money and posts nothing.
  EXPECT_EQ(f.record(noMoney, withCost(0))["replayed"], false);
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'health_event'"), 0);
}

// Calls record directly with a client id and recorded_at, as a device sends them.
TEST(Treatments, ReplaysAndIdConflicts) {
  HealthFarm f;
  const std::string other = f.animal("C002", "dry_cow");
  const std::string id = "6A1F0D3E-2B7C-4C1D-9E8F-0123456789AB";
  const json cmd{{"id", id}, {"animal_id", f.cow}, {"cost", 800}, {"drug", "Penstrep"},
                 {"recorded_at", "2025-12-12T10:00:00+05:00"}};
  const json first = f.record(f.owner, cmd);
  // The id is sent in upper case and answered in lower case.
  EXPECT_EQ(first["id"], toLower(id));
  EXPECT_EQ(first["replayed"], false);
  // The same command again is a replay: no second event and no second posting.
  const json again = f.record(f.owner, cmd);
  EXPECT_EQ(again["id"], toLower(id));
  EXPECT_EQ(again["replayed"], true);
  EXPECT_EQ(f.count("health_events"), 1);
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'health_event'"), 1);  // posted once
  // The +05:00 moment is kept as the same instant in UTC with milliseconds.
  EXPECT_EQ(f.one("SELECT recorded_at FROM health_events")["recorded_at"], "2025-12-12T05:00:00.000Z");

  // The same id for another animal of the same farm is a conflict, not a replay.
  json elsewhere = cmd;
  elsewhere["animal_id"] = other;
  EXPECT_EQ(refusalOf([&] { f.record(f.owner, elsewhere); }),
            (std::pair<int, json>{409, json{{"error", "This record id is already used."}, {"code", "id_conflict"}}}));
  auto with = [&](const char* key, json v) {
    json b{{"animal_id", f.cow}};
    b[key] = v;
    return b;
  };
  // The header checks refuse a bad id, an unreadable moment, a moment too far ahead and an unknown
  // animal, each with its own body.
  EXPECT_EQ(refusalOf([&] { f.record(f.owner, with("id", "not-a-uuid")); }).second["error"], "id must be a uuid");
  EXPECT_EQ(refusalOf([&] { f.record(f.owner, with("recorded_at", "yesterday")); }).second["error"],
            "recorded_at must be an ISO timestamp");
  EXPECT_EQ(refusalOf([&] { f.record(f.owner, with("recorded_at", "2025-12-14T00:00:01Z")); }),
            (std::pair<int, json>{400, json{{"error", "recorded_at is more than a day in the future"},
                                            {"code", "clock_ahead"}}}));
  EXPECT_EQ(refusalOf([&] { f.record(f.owner, with("animal_id", "00000000-0000-4000-8000-0000000000ff")); }),
            (std::pair<int, json>{404, json{{"error", "Animal not found on this farm"}}}));
  // The page's route keeps a treatment's id: the same body again is a replay.
  f.treat({{"animal_tag", "C001"}, {"id", id}});
  // The route's body lacks the drug and cost, yet it is still a replay, since a replay goes by id,
  // farm and animal.
  EXPECT_EQ(f.count("health_events"), 1);
}

// A long withdrawal stays in force however many newer events the farm has.
TEST(Treatments, LongWithdrawalSurvivesSixHundredLaterEvents) {
  HealthFarm f;
  const std::string heifer = f.animal("H001", "heifer");
  // From 2025-11-01, 60 milk days and 90 meat days both run past the fixture's clock.
  auto r = f.treat({{"animal_tag", "C001"}, {"date", "2025-11-01"}, {"drug", "Long acting"},
                    {"milk_withdrawal_days", 60}, {"meat_withdrawal_days", 90}});
  ASSERT_EQ(r.status, 200);
  f.t.core().database()->write([&](db::Sql& sql) {
    TreatmentRecorder rec(sql, f.t.clock, f.t.ids);
    // All 600 events go in one write, dated 2025-12-01 to 2025-12-09 by i % 9.
    for (int i = 0; i < 600; ++i)
      rec.record(f.owner, json{{"animal_id", heifer}, {"date", "2025-12-0" + std::to_string(1 + i % 9)},
                               {"drug", "Vitamin"}, {"event_type", "treatment"}});
  });
  json warnings;
  // Warnings are read at the fixture's current moment, with the farm's whole history present.
  f.t.core().database()->read([&](db::Sql& sql) { warnings = WithdrawalService(sql, f.farmId).warnings(f.t.clock.nowMillis()); });
  std::vector<std::string> rules;
  for (auto& w : warnings)
    if (w["animal_id"] == f.cow) rules.push_back(w["rule"]);
  // The cow keeps both rules, milk before meat.
  EXPECT_EQ(rules, (std::vector<std::string>{"WITHDRAWAL_MILK", "WITHDRAWAL_MEAT"}));
}

// Empty date strings from the form count as not given; a real end date and follow-up are kept.
TEST(Treatments, DatesTheFormLeavesEmptyAreNoneAndSoundOnesAreKept) {
  HealthFarm f;
  auto r = f.treat({{"animal_tag", "C001"}, {"date", "2025-12-10"}, {"withdrawal_end_date", ""}, {"followup_date", ""},
                    {"drug", "Oxytet"}});
  ASSERT_EQ(r.status, 200) << r.body;
  auto far = f.treat({{"animal_tag", "C001"}, {"date", "2025-12-14"}, {"withdrawal_end_date", "2025-12-20"},
                      {"followup_date", "2025-12-14"}});  // tomorrow is not the future yet
  ASSERT_EQ(far.status, 200) << far.body;
  const json row = f.one("SELECT date, withdrawal_end_date, notes FROM health_events WHERE id = ?",
                         {far.body["id"].get<std::string>()});
  // A typed end date is stored in its own column.
  EXPECT_EQ(row["withdrawal_end_date"], "2025-12-20");
  // The follow-up has no column and is kept only in the detail notes.
  EXPECT_NE(row["notes"].get<std::string>().find("followup_date: 2025-12-14"), std::string::npos);
  // The empty end date is stored as null rather than as empty text.
  EXPECT_EQ(f.one("SELECT withdrawal_end_date FROM health_events WHERE id = ?", {r.body["id"].get<std::string>()})
                ["withdrawal_end_date"],
            nullptr);
}

// The form takes one key when it opens; a save retried after a lost answer
// is a replay: one treatment, one cost in the books.
TEST(Treatments, ARetriedSaveWithItsFormsKeyWritesNothing) {
  HealthFarm f;
  const std::string key = "0b5e0000-0000-4000-8000-00000000aaaa";
  const json body{{"id", key}, {"animal_tag", "C001"}, {"drug", "Oxytet"}, {"cost", 1200}};
  auto first = f.treat(body);
  ASSERT_EQ(first.status, 200) << first.body;
  auto again = f.treat(body);
  ASSERT_EQ(again.status, 200) << again.body;
  EXPECT_EQ(first.body["id"], key);
  EXPECT_EQ(again.body["id"], key);
  // The second save answers with the same id and marks it as a replay.
  EXPECT_EQ(again.body["replayed"], true) << again.body;
  EXPECT_EQ(f.count("health_events"), 1);
  // The cost is posted once, not once per save.
  EXPECT_EQ(f.count("fin_entries WHERE source_type = 'health_event'"), 1);
  // The key of another animal's record is not this one's.
  f.animal("C002", "milking_cow");
  // Reusing the key for another animal is refused as a conflict.
  auto clash = f.treat({{"id", key}, {"animal_tag", "C002"}, {"drug", "Oxytet"}});
  EXPECT_EQ(clash.status, 409);
  EXPECT_EQ(clash.body["code"], "id_conflict");
  EXPECT_EQ(f.count("health_events"), 1);
}

// A typed end date gives a milk warning that ends at 06:00 on that day, and the milk of each day
// is withheld until then.
TEST(Treatments, WarningsEndByThemselvesAndTheDaysMilk) {
  HealthFarm f;
  f.treat({{"animal_tag", "C001"}, {"date", "2025-12-10"}, {"drug", "Penstrep"}, {"withdrawal_end_date", "2025-12-14"}});
  auto at = [&](const char* moment) {
    json out;
    f.t.core().database()->read([&](db::Sql& sql) {
      out = WithdrawalService(sql, f.farmId).warnings(*fields::parseMoment(moment));
    });
    return out;
  };
  EXPECT_EQ(at("2025-12-14T05:59:00+05:00").size(), 1u);  // milk only: a typed end sets no meat withdrawal
  // From 06:00 on the end date the warning is gone.
  EXPECT_EQ(at("2025-12-14T06:00:00+05:00").size(), 0u);
  // The milk of a day follows the same withdrawal: from the treatment's day
  // up to, not including, the first safe milking at 06:00 on the end date.
  f.t.core().database()->read([&](db::Sql& sql) {
    WithdrawalService w(sql, f.farmId);
    const std::set<std::string> all{"morning", "afternoon", "evening"};
    // The treatment's own day is withheld in all three sessions.
    EXPECT_EQ(w.milkWithheldOn("2025-12-10").at(f.cow).sessions, all);
    EXPECT_EQ(w.milkWithheldOn("2025-12-13").at(f.cow).sessions, all);
    // The day before the end names the end day and 06:00 as when milk is safe again.
    EXPECT_EQ(w.milkWithheldOn("2025-12-13").at(f.cow).untilDate, "2025-12-14");
    EXPECT_EQ(w.milkWithheldOn("2025-12-13").at(f.cow).untilTime, "06:00");
    // The end date itself is not withheld, nor is any day before the treatment.
    EXPECT_FALSE(w.milkWithheldOn("2025-12-14").count(f.cow));
    EXPECT_FALSE(w.milkWithheldOn("2025-12-09").count(f.cow));
  });
}

}  // namespace
}  // namespace velmora::health
