#pragma once
// GET and POST /api/ration: the farm's rations, its feed rows with the
// built-in library, and the actions that change them or work a ration out.
#include <vector>

#include "core/api/route.h"

namespace velmora::ration {

std::vector<api::Route> rationRoutes();

}  // namespace velmora::ration
