// Every read of the demo farm answers what it answered before its rows were
// written straight into the answer: the recorded answers in test-data/reads
// were taken from the reads that built a JSON document per row, on the same
// seeded farm with the same clock and ids. Keys are compared sorted, so only
// values and their shapes matter.
//
// After a read's answer changes on purpose, record them again with
// VELMORA_RECORD_READS=1 and review the difference before committing it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/testing/temp_farm.h"
#include "tools/demo/demo_farm.h"

namespace velmora::demo {
namespace {

using velmora::testing::TestCore;

struct Read {
  std::string name;  // the file under test-data/reads
  std::string url;   // {animal}, {tag} and {party} are filled from the farm
};

const std::vector<Read>& reads() {
  static const std::vector<Read> kReads{
      {"animals", "/api/animals"},
      {"animals-active", "/api/animals?status=active"},
      {"animal", "/api/animal/{animal}"},
      {"animal-weights", "/api/animal/{animal}/weight"},
      {"animal-money", "/api/finance/animal/{animal}"},
      {"health-data", "/api/health/data"},
      {"health-timeline", "/api/health/timeline?tag={tag}"},
      {"health-withdrawal", "/api/health/withdrawal"},
      {"health-tasks", "/api/health/tasks"},
      {"health-breeding", "/api/health/breeding"},
      {"milk-records", "/api/milk/records?since=2025-12-09&until=2025-12-13"},
      {"milk-days", "/api/milk/days?since=2025-11-01&until=2025-12-13"},
      {"milk-balance", "/api/milk/balance?day=2025-12-10"},
      {"milk-sales", "/api/milk/sales"},
      {"cash-book", "/api/finance/reports?report=cash_book&from=2025-01-01&to=2025-12-13"},
      {"ledger-cash", "/api/finance/reports?report=ledger&account=1000&from=2025-01-01&to=2025-12-13"},
      {"trial-balance", "/api/finance/reports?report=trial_balance&from=2025-01-01&to=2025-12-13"},
      {"profit-loss", "/api/finance/reports?report=profit_loss&from=2025-01-01&to=2025-12-13"},
      {"balance-sheet", "/api/finance/reports?report=balance_sheet&to=2025-12-13"},
      {"ageing", "/api/finance/reports?report=ageing&to=2025-12-13"},
      {"herd-value", "/api/finance/reports?report=herd_value&to=2025-12-13"},
      {"accounts", "/api/finance/reports?report=accounts"},
      {"summary", "/api/finance/summary"},
      {"parties", "/api/finance/parties"},
      {"party", "/api/finance/parties/{party}"},
      {"period", "/api/finance/period"},
      {"crops", "/api/crops"},
      {"crop-costing", "/api/crops/reports?report=costing"},
      {"ration", "/api/ration"},
      {"farm", "/api/farm"},
  };
  return kReads;
}

std::string recorded(const std::string& name) {
  return std::string(VELMORA_SOURCE_DIR) + "/test-data/reads/" + name + ".json";
}

std::string fill(std::string url, const std::string& hole, const std::string& value) {
  if (auto at = url.find(hole); at != std::string::npos) url.replace(at, hole.size(), value);
  return url;
}

TEST(DemoReads, EveryReadAnswersAsRecorded) {
  TestCore t;
  DemoOptions options;
  options.animals = 60;
  options.weightsPerAnimal = 3;
  options.ledgerEntries = 400;
  options.seed = 3;
  options.milkDays = 30;
  options.healthYears = 1;
  makeDemoFarm(t.core(), options);

  const json animals = t.call("GET", "/api/animals").body["animals"];
  ASSERT_GT(animals.size(), 10u);
  // A cow with a history: the one with the most calvings.
  std::string animal, tag;
  long long most = -1;
  for (const json& a : animals)
    if (a["parity"].is_number() && a["parity"].get<long long>() > most) most = a["parity"], animal = a["id"], tag = a["tag_id"];
  const json parties = t.call("GET", "/api/finance/parties").body;
  std::string party;
  for (const json& p : parties["parties"]) party = p["id"];

  const bool record = std::getenv("VELMORA_RECORD_READS") != nullptr;
  for (const Read& read : reads()) {
    SCOPED_TRACE(read.name);
    const std::string url = fill(fill(fill(read.url, "{animal}", animal), "{tag}", tag), "{party}", party);
    const testing::Answer answer = t.call("GET", url);
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    // Sorted keys: nlohmann::json keeps its objects as ordered maps.
    const nlohmann::json got = nlohmann::json::parse(answer.body.dump());
    if (record) {
      std::ofstream(recorded(read.name)) << got.dump(1) << "\n";
      continue;
    }
    std::ifstream in(recorded(read.name));
    ASSERT_TRUE(in) << "no recorded answer " << recorded(read.name);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json want = nlohmann::json::parse(text.str());
    EXPECT_EQ(got, want) << nlohmann::json::diff(want, got).dump(1).substr(0, 2000);
  }
}

}  // namespace
}  // namespace velmora::demo
