#pragma once
// Routes of the money summary and the farm's parties.
#include <vector>

#include "core/api/route.h"

namespace velmora::finance {

std::vector<api::Route> summaryRoutes();  // the summary row
std::vector<api::Route> partiesRoutes();  // list, create, read, change

}  // namespace velmora::finance
