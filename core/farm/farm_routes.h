#pragma once
#include <vector>

#include "core/api/route.h"

namespace velmora::farm {

// GET/PATCH /api/farm and GET/PUT /api/farm/sections.
std::vector<api::Route> farmRoutes();

}  // namespace velmora::farm
