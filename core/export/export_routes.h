#pragma once
// The export routes:
//   POST /api/farm/export     the farm-data ZIP (owner only), answered as bytes
//                             and saved into the exports folder
//   GET  /api/export/records  what Export records would write, counted
//   POST /api/export/records  writes the Export records folder
// Both exports read their own snapshot and run on this PC also when it is
// linked to a Farm Server.
#include <vector>

#include "core/api/route.h"

namespace velmora::exporting {

std::vector<api::Route> exportRoutes();

}  // namespace velmora::exporting
