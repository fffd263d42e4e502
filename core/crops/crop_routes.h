#pragma once
// The crop routes: the plan and a crop's page, the plan's set-up actions,
// the records with their undo, and the crop reports.
#include <vector>

#include "core/api/route.h"

namespace velmora::crops {

std::vector<api::Route> cropRoutes();

}  // namespace velmora::crops
