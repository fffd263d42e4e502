#pragma once
#include <vector>

#include "core/api/route.h"

namespace velmora {

// Every route of the local API, in matching order. Each subsystem adds its
// rows here.
const std::vector<api::Route>& routeTable();

}  // namespace velmora
