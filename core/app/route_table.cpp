#include "core/app/route_table.h"

#include "core/app/animal_row_owners.h"
#include "core/app/undo_owners.h"
#include "core/crops/crop_routes.h"
#include "core/export/export_routes.h"
#include "core/farm/farm_routes.h"
#include "core/feed_store/store_routes.h"
#include "core/finance/books_routes.h"
#include "core/finance/parties_routes.h"
#include "core/health/health_routes.h"
#include "core/herd/herd_routes.h"
#include "core/milk/milk_routes.h"
#include "core/milk/sales_routes.h"
#include "core/ration/ration_routes.h"
#include "core/herd/import_routes.h"
#include "core/team/team_routes.h"
#include "core/tmr/tmr_routes.h"

namespace velmora {

const std::vector<api::Route>& routeTable() {
  static const std::vector<api::Route> table = [] {
    std::vector<api::Route> all;
    auto add = [&](std::vector<api::Route> rows) {
      for (auto& r : rows) all.push_back(std::move(r));
    };
    add(herd::herdRoutes(animalRowOwners()));  // rows 1-8
    add(finance::summaryRoutes());  // finance rows 9-20
    add(finance::reportRoutes());
    add(finance::partiesRoutes());
    add(finance::entryRoutes());
    add(finance::booksRoutes(undoOwners()));
    add(finance::animalMoneyRoutes());
    // Health rows 30 and 32-37, and the withdrawal read.
    add(health::healthRoutes());
    add(milk::milkRoutes());  // rows 21-26
    add(milk::salesRoutes());  // rows 10 and 27-29
    add(ration::rationRoutes());  // rows 44-45
    add(crops::cropRoutes());  // rows 38-43
    add(team::teamRoutes());  // rows 48-52 come before the farm rows
    add(farm::farmRoutes());
    add(feed_store::feedStoreRoutes());  // rows 57-58
    add(tmr::tmrRoutes());  // rows 59-60
    add(herd::importRoutes());  // row 62, and the milk file check of the milk screen
    add(exporting::exportRoutes());  // row 61, and Export records
    return all;
  }();
  return table;
}

}  // namespace velmora
