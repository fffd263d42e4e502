#pragma once
// GET and POST /api/tmr.
#include <vector>

#include "core/api/route.h"

namespace velmora::tmr {

std::vector<api::Route> tmrRoutes();

}  // namespace velmora::tmr
