// Dates of birth and exit are record dates like any other, and parents are
// of the right sex.
#include <gtest/gtest.h>

#include "core/herd/herd_test_farm.h"

namespace velmora::herd {
namespace {

using testing::HerdFarm;

// Posts a female COW1 and a male BULL1 through the API and keeps their ids for the checks below.
struct ParentsFarm : HerdFarm {
  std::string cowId, bullId;
  ParentsFarm() {
    cowId = t.call("POST", "/api/animals", json{{"tag_id", "COW1"}, {"sex", "female"}, {"life_stage", "milking_cow"}})
                .body["animal_id"];
    bullId = t.call("POST", "/api/animals", json{{"tag_id", "BULL1"}, {"sex", "male"}, {"life_stage", "bull"}})
                 .body["animal_id"];
  }
};

TEST(AnimalMends, BirthAndExitDatesAfterTomorrowAreRefused) {
  ParentsFarm f;  // today is 2025-12-13
  const std::string future = "The date cannot be in the future.";
  auto born = f.t.call("POST", "/api/animals", json{{"tag_id", "K9"}, {"sex", "female"}, {"life_stage", "calf"}, {"dob", "2099-12-31"}});
  EXPECT_EQ(born.status, 400);
  EXPECT_EQ(born.body["error"], future);
  auto patched = f.t.call("PATCH", "/api/animal/" + f.cowId, json{{"dob", "2025-12-15"}});
  // 2025-12-15 is refused but 2025-12-14, tomorrow, is accepted, so a date may run one day past
  // today.
  EXPECT_EQ(patched.body["error"], future) << patched.body.dump();
  EXPECT_EQ(f.t.call("PATCH", "/api/animal/" + f.cowId, json{{"dob", "2025-12-14"}}).status, 200);
  const long long entries = f.count("fin_entries");
  auto died = f.t.call("POST", "/api/animal/" + f.cowId + "/event", json{{"event", "death"}, {"date", "2099-12-31"}});
  EXPECT_EQ(died.status, 400);
  EXPECT_EQ(died.body["error"], future);
  // The refused death leaves the animal active and posts nothing to the books.
  EXPECT_EQ(f.one("SELECT status FROM animals WHERE id = ?", {f.cowId})["status"], "active");
  EXPECT_EQ(f.count("fin_entries"), entries);
}

TEST(AnimalMends, ASireIsMaleAndADamFemale) {
  ParentsFarm f;
  struct Case {
    json parents;
    int status;
    // Parents are named by tag here. Where both are wrong, the sire's error is the one reported,
    // and a correct sire with a wrong dam gives the dam's error.
    const char* error;
  } cases[] = {
      {{{"sire_id", "COW1"}}, 400, "The sire must be a male animal."},
      {{{"dam_id", "BULL1"}}, 400, "The dam must be a female animal."},
      {{{"sire_id", "COW1"}, {"dam_id", "COW1"}}, 400, "The sire must be a male animal."},
      {{{"sire_id", "BULL1"}, {"dam_id", "BULL1"}}, 400, "The dam must be a female animal."},
      {{{"sire_id", "BULL1"}, {"dam_id", "COW1"}}, 200, nullptr},
  };
  // n gives each calf a fresh tag, so only the passing case, CALF5, adds an animal.
  int n = 0;
  for (const auto& c : cases) {
    json body{{"tag_id", "CALF" + std::to_string(++n)}, {"sex", "female"}, {"life_stage", "calf"}};
    body.update(c.parents);
    auto a = f.t.call("POST", "/api/animals", body);
    EXPECT_EQ(a.status, c.status) << body.dump() << " → " << a.body.dump();
    if (c.error) {
      EXPECT_EQ(a.body["error"], c.error);
      EXPECT_EQ(a.body["code"], "invalid_request");
    }
  }
  // The service checks ids as it checks tags.
  EXPECT_THROW(f.add(json{{"tag_id", "CALF9"}, {"sex", "male"}, {"life_stage", "calf"}, {"dam_id", f.bullId}}),
               api::ApiError);
  EXPECT_EQ(f.count("animals WHERE tag_id LIKE 'CALF%'"), 1);
}

}  // namespace
}  // namespace velmora::herd
