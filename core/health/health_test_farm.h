#pragma once
// Test support for health: a farm with a few animals, calls through the
// local API as the owner, and the recorders inside one write transaction.
#include <string>

#include "core/health/treatments.h"
#include "core/health/vaccinations.h"
#include "core/herd/herd_test_farm.h"

namespace velmora::health::testing {

inline constexpr const char* kFmd = "5ace1b00-0000-4000-8000-000000000011";
inline constexpr const char* kBlackleg = "5ace1b00-0000-4000-8000-000000000001";

struct HealthFarm : herd::testing::HerdFarm {
  std::string cow;  // C001, a milking cow
  HealthFarm() { cow = animal("C001", "milking_cow"); }
  std::string animal(const std::string& tag, const std::string& stage) {
    return t.call("POST", "/api/animals", json{{"tag_id", tag}, {"sex", "female"}, {"life_stage", stage}})
        .body["animal_id"];
  }
  velmora::testing::Answer treat(json fields) {
    fields["category"] = "treatment";
    return t.call("POST", "/api/health-record", fields);
  }
  // The recorder as a linked device's command reaches it, with ids.
  json record(const api::Actor& actor, const json& input) {
    json out;
    t.core().database()->write([&](db::Sql& sql) { out = TreatmentRecorder(sql, t.clock, t.ids).record(actor, input); });
    return out;
  }
  json dose(const api::Actor& actor, const json& input) {
    json out;
    t.core().database()->write(
        [&](db::Sql& sql) { out = Vaccinations(sql, t.clock, t.ids).recordDose(actor, input, "invalid_request"); });
    return out;
  }
};

// The refusal an ApiError carries, for EXPECT_EQ.
template <class Fn>
std::pair<int, json> refusalOf(Fn fn) {
  try {
    fn();
  } catch (const api::ApiError& e) {
    return {e.status(), e.body()};
  }
  return {0, nullptr};
}

}  // namespace velmora::health::testing
