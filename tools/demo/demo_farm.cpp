/*
 * Makes a sample farm through the Core, so the books follow from the same services the page uses.
 * It refuses a folder that failed to open or already has a farm, then creates the farm through the
 * API handler and takes its owner and its own today. After saving base values it adds the herd,
 * then the ledger, then health and breeding events (only when healthYears is above zero), then
 * milk, and money last. Each generator gets options.seed, so the same options give the same farm.
 */
#include "tools/demo/demo_farm.h"

#include <stdexcept>

#include "core/api/actor.h"
#include "core/app/core.h"
#include "core/finance/period_actions.h"
#include "core/herd/animal_service.h"
#include "core/util/tz.h"
#include "tools/demo/demo_breeding.h"
#include "tools/demo/demo_health.h"
#include "tools/demo/demo_herd.h"
#include "tools/demo/demo_ledger.h"
#include "tools/demo/demo_milk.h"
#include "tools/demo/demo_money.h"

namespace velmora::demo {

namespace {

// Animals per write transaction: large enough to be quick, small enough
// that the page stays answerable while a big farm is made.
constexpr std::size_t kBatch = 200;

// Each batch of up to 200 planned animals goes in one write transaction. Weights and the exit are
// written with the id that add() answered, so they must follow it within the batch.
void addHerd(Core& core, const api::Actor& owner, const std::vector<PlannedAnimal>& herd) {
  for (std::size_t start = 0; start < herd.size(); start += kBatch) {
    core.database()->write([&](db::Sql& sql) {
      herd::AnimalService animals(sql, core.clock(), core.ids());
      for (std::size_t i = start; i < herd.size() && i < start + kBatch; ++i) {
        const PlannedAnimal& a = herd[i];
        const std::string id = animals.add(owner, herd::readNewAnimal(a.record));
        for (const PlannedWeight& w : a.weights)
          animals.weigh(owner, herd::readWeight({{"animal_id", id}, {"date", w.date}, {"kg", w.kg}, {"method", w.method}}));
        if (a.exit) {
          // The planned exit is copied so the animal's new id can be set without changing the
          // plan.
          json e = *a.exit;
          e["animal_id"] = id;
          animals.exit(owner, herd::readExit(e));
        }
      }
    });
  }
}

}  // namespace

// Fields in order: animals, weights per animal, ledger entries, seed, milk days; healthYears keeps
// its default of 5.
DemoOptions largeFarm() { return DemoOptions{3'000, 10, 100'000, 1, 600}; }

void makeDemoFarm(Core& core, const DemoOptions& options) {
  // Any phase other than Error or Ready goes on to create the farm.
  const Core::Phase phase = core.phase();
  if (phase == Core::Phase::Error) throw std::runtime_error("The data folder could not be opened: " + core.openError());
  if (phase == Core::Phase::Ready) throw std::runtime_error("This data folder already has a farm.");
  const api::Response made =
      core.handle(api::requestFromUrl("POST", "/api/app/farm", R"({"name":"Demo Dairy","country":"PK"})"));
  if (made.status != 200) throw std::runtime_error("The demo farm could not be created: " + made.body);
  const json farm = json::parse(made.body);
  const api::Actor owner = api::ownerActor(farm["userId"], farm["farmId"]);
  // A farm without a timezone string passes an empty zone to farmDate.
  const std::string zone = farm["timezone"].is_string() ? farm["timezone"].get<std::string>() : "";
  const std::string today = farmDate(zone, core.clock().nowMillis());

  // Animals born on the farm enter the books at these values.
  core.database()->write(
      [&](db::Sql& sql) { finance::saveBaseValues(sql, owner.farmId, 15000, 60000, 120000); });

  DemoRandom rnd(options.seed);
  // Only the herd plan draws from this generator; the other generators get the seed through their
  // plans.
  addHerd(core, owner, planHerd(rnd, options.animals, options.weightsPerAnimal, today));
  makeDemoLedger(*core.database(), core.clock(), core.ids(),
                 LedgerPlan{owner.farmId, today, options.ledgerEntries, options.seed});
  // A healthYears of 0 skips both health and breeding events.
  if (options.healthYears > 0) {
    makeDemoHealth(*core.database(), core.clock(), core.ids(), owner, HealthPlan{today, options.healthYears, options.seed});
    makeDemoBreeding(*core.database(), core.clock(), core.ids(), owner,
                     BreedingPlan{today, options.healthYears, options.seed});
  }
  makeDemoMilk(core, owner, MilkPlan{today, options.milkDays, options.seed});
  // Last: its starting balances cover what everything before it paid.
  makeDemoMoney(core, owner, MoneyPlan{today, options.milkDays, options.seed});
}

}  // namespace velmora::demo
