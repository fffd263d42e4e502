/*
 * Exercises breeding recording through POST /api/health-record and directly through
 * BreedingRecorder inside write transactions, then reads the results back through GET
 * /api/health/breeding. BreedingFarm, built on HealthFarm, fills in the breeding category and the
 * cow C001, so each case lists only the fields it tests. The farm's today is 2025-12-13, which
 * fixes the default date and the day-in-milk counts below.
 */
#include "core/health/breeding_record.h"

#include <gtest/gtest.h>

#include "core/health/health_test_farm.h"

namespace velmora::health {
namespace {

using testing::HealthFarm;
using testing::refusalOf;

struct BreedingFarm : HealthFarm {
  velmora::testing::Answer breed(json fields) {
    fields["category"] = "breeding";
    if (!fields.contains("animal_tag")) fields["animal_tag"] = "C001";
    return t.call("POST", "/api/health-record", fields);
  }
  json stored(const velmora::testing::Answer& a) {
    return one("SELECT event_type, date, outcome, notes, animal_id FROM breeding_events WHERE id = ?",
               {a.body["id"].get<std::string>()});
  }
};

// Each case pairs the sent fields with the stored outcome and notes; null means the column is left
// empty.
TEST(BreedingRecord, EachTypeWithItsOutcomeAndDetails) {
  BreedingFarm f;
  const long long entries = f.count("fin_entries");
  struct Case {
    json fields;
    json outcome;
    json notes;
  };
  // Outcomes are kept raw for a heat, lower-cased for checks and calvings; notes list details in
  // key order with the free notes last.
  const Case cases[] = {
      {{{"event_type", " heat "}, {"detection_method", "Visual"}, {"event_time", "06:30"}, {"outcome", " Standing "}},
       " Standing ", "detection_method: Visual | event_time: 06:30"},
      {{{"event_type", "service"},
        {"service_type", "AI"},
        {"semen_batch", "HF-221"},
        {"technician", "Akram"},
        {"event_time", "18:00"},
        {"notes", " evening "}},
       nullptr, "service_type: AI | event_time: 18:00 | semen_batch: HF-221 | technician: Akram | evening"},
      {{{"event_type", "pregnancy_check"}, {"outcome", "Pregnant"}, {"pregnancy_method", "Ultrasound"}}, "pregnant",
       "pregnancy_method: Ultrasound"},
      {{{"event_type", "pregnancy_check"}, {"outcome", " OPEN "}}, "open", nullptr},
      {{{"event_type", "calving"}, {"calf_count", 2}, {"calf_sex", "mixed"}, {"calf_tag", "C101"}, {"placenta", "retained"}},
       nullptr, "calf_count: 2 | calf_sex: mixed | calf_tag: C101 | placenta: retained"},
      {{{"event_type", "calving"}, {"outcome", "Assisted"}}, "assisted", nullptr},
  };
  for (const auto& c : cases) {
    auto r = f.breed(c.fields);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body["ok"], true);
    EXPECT_EQ(r.body["animal_tag"], "C001");
    const json row = f.stored(r);
    EXPECT_EQ(row["outcome"], c.outcome) << c.fields;
    EXPECT_EQ(row["notes"], c.notes) << c.fields;
    EXPECT_EQ(row["date"], "2025-12-13");  // the farm's today by default
    EXPECT_EQ(row["animal_id"], f.cow);
  }
  // A calving changes nothing on the animal and adds no calf.
  EXPECT_EQ(f.count("animals"), 1);
  // Parity stays null and the life stage unchanged even after two calvings.
  EXPECT_EQ(f.one("SELECT parity, life_stage FROM animals WHERE id = ?", {f.cow}),
            (json{{"parity", nullptr}, {"life_stage", "milking_cow"}}));
  EXPECT_EQ(f.count("fin_entries"), entries);  // nothing is posted
}

// Every case must fail with its status and exact body, and the table afterwards must still be
// empty.
TEST(BreedingRecord, RefusalsWriteNothing) {
  BreedingFarm f;
  auto plain = [](const std::string& m) { return json{{"error", m}}; };
  const std::pair<json, std::pair<int, json>> cases[] = {
      {{{"event_type", "abortion"}}, {400, plain("Invalid breeding event_type")}},
      {{{"event_type", nullptr}}, {400, plain("Invalid breeding event_type")}},
      {{{"event_type", "pregnancy_check"}}, {400, plain("A pregnancy check needs a result: pregnant or open")}},
      {{{"event_type", "pregnancy_check"}, {"outcome", "maybe"}},
       {400, plain("A pregnancy check needs a result: pregnant or open")}},
      {{{"event_type", "calving"}, {"outcome", "twins"}},
       {400, plain("Calving outcome must be normal, assisted, difficult or stillborn")}},
      {{{"event_type", "heat"}, {"animal_tag", "C999"}}, {404, plain("Animal \"C999\" not found on this farm")}},
      {{{"event_type", "heat"}, {"date", "2025-12-15"}},
       {400, json{{"error", "The date cannot be in the future."}, {"code", "invalid_request"}}}},
      {{{"event_type", "heat"}, {"date", 20251201}},
       {400, json{{"error", "date must be a real date written as YYYY-MM-DD"}, {"code", "invalid_request"}}}},
      {{{"event_type", "heat"}, {"technician", std::string(301, 'x')}},
       {400, json{{"error", "Check the technician and try again."}, {"code", "invalid_request"}}}},
  };
  for (const auto& [fields, answer] : cases) {
    auto r = f.breed(fields);
    EXPECT_EQ(r.status, answer.first) << fields;
    EXPECT_EQ(r.body, answer.second) << fields;
  }
  EXPECT_EQ(f.count("breeding_events"), 0);
  // Tomorrow is still taken (a clock a little behind).
  EXPECT_EQ(f.breed({{"event_type", "heat"}, {"date", "2025-12-14"}}).status, 200);
}

TEST(BreedingRecord, DeviceCommandsReplayAndRights) {
  BreedingFarm f;
  // A fixed id stands for a device command that may be sent twice.
  const std::string id = "7d1e2c3b-0000-4000-8000-00000000b001";
  const json input{{"id", id}, {"animal_id", f.cow}, {"event_type", "service"}, {"date", "2025-12-01"}};
  json first, again;
  // Each call runs in its own write transaction, as the recorder expects its caller to provide
  // one.
  f.t.core().database()->write([&](db::Sql& sql) { first = BreedingRecorder(sql, f.t.clock, f.t.ids).record(f.owner, input); });
  f.t.core().database()->write([&](db::Sql& sql) { again = BreedingRecorder(sql, f.t.clock, f.t.ids).record(f.owner, input); });
  EXPECT_EQ(first["replayed"], false);
  EXPECT_EQ(again["replayed"], true);
  EXPECT_EQ(again["id"], id);
  EXPECT_EQ(f.count("breeding_events"), 1);
  // Reusing the id for C002 must be refused with 409 rather than treated as a replay.
  const std::string other = f.animal("C002", "heifer");
  json moved = input;
  moved["animal_id"] = other;
  auto conflict = refusalOf([&] {
    f.t.core().database()->write([&](db::Sql& sql) { BreedingRecorder(sql, f.t.clock, f.t.ids).record(f.owner, moved); });
  });
  EXPECT_EQ(conflict.first, 409);
  EXPECT_EQ(conflict.second["code"], "id_conflict");
  api::Access viewOnly = api::emptyAccess();
  viewOnly[api::Area::Health] = api::Level::View;
  // View-only health access is refused with the recorder's own message.
  auto refused = refusalOf([&] {
    f.t.core().database()->write([&](db::Sql& sql) {
      BreedingRecorder(sql, f.t.clock, f.t.ids).record(api::Actor{"w", f.farmId, "worker", viewOnly}, input);
    });
  });
  EXPECT_EQ(refused, (std::pair<int, json>{403, json{{"error", "You cannot record breeding events. Ask the farm owner."}}}));
}

TEST(BreedingRead, StatusChangesWithEachEvent) {
  BreedingFarm f;
  auto state = [&] { return f.t.call("GET", "/api/health/breeding?animal_id=" + f.cow).body; };
  // With no events, the cow already reads as Open with no expected calving.
  EXPECT_EQ(state()["status"], "Open");
  EXPECT_EQ(state()["expected_calving"], nullptr);
  ASSERT_EQ(f.breed({{"event_type", "calving"}, {"date", "2025-08-01"}, {"outcome", "normal"}}).status, 200);
  ASSERT_EQ(f.breed({{"event_type", "service"}, {"date", "2025-10-20"}}).status, 200);
  json s = state();
  EXPECT_EQ(s["status"], "Served, not checked");
  // The expected calving is 280 days after the 2025-10-20 service, and 134 days in milk runs from
  // 2025-08-01 to 2025-12-13.
  EXPECT_EQ(s["expected_calving"], "2026-07-27");
  EXPECT_EQ(s["predicted_calving"], "2026-07-27");
  EXPECT_EQ(s["dim"], 134);
  ASSERT_EQ(f.breed({{"event_type", "pregnancy_check"}, {"date", "2025-11-22"}, {"outcome", "open"}}).status, 200);
  s = state();
  EXPECT_EQ(s["status"], "Open");
  EXPECT_EQ(s["predicted_calving"], nullptr);
  // The single lactation runs from the calving to today and is still in progress.
  EXPECT_EQ(s["lactations"], (json::array({{{"number", 1},
                                            {"start", "2025-08-01"},
                                            {"end", "2025-12-13"},
                                            {"end_kind", "in_progress"},
                                            {"standard_days", 305}}})));
  // The herd read: the cow in the funnel and a figure list.
  const json herd = f.t.call("GET", "/api/health/breeding").body;
  EXPECT_EQ(herd["animals"][0]["tag"], "C001");
  // At 134 days in milk, past the 60-day wait and found open, she counts as eligible.
  EXPECT_EQ(herd["animals"][0]["stage"], "eligible");
  EXPECT_EQ(herd["funnel"]["eligible"], 1);
  EXPECT_EQ(herd["figures"].size(), 12u);
  EXPECT_EQ(f.t.call("GET", "/api/health/breeding?animal_id=7d1e2c3b-0000-4000-8000-00000000ffff").status, 404);
}

}  // namespace
}  // namespace velmora::health
