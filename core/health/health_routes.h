#pragma once
// Health routes: the health data and timeline reads, the drug library, the
// vaccine lots, the health settings, recording a treatment or a dose, and
// vaccination campaigns; and the withdrawal read the screens use until the
// task list carries it.
#include <vector>

#include "core/api/route.h"

namespace velmora::health {

std::vector<api::Route> healthRoutes();

}  // namespace velmora::health
