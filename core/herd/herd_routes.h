#pragma once
// The animal register's routes: the list, one animal, its weights and its
// exit from the herd.
#include <vector>

#include "core/api/route.h"

namespace velmora::herd {

std::vector<api::Route> herdRoutes();

}  // namespace velmora::herd
