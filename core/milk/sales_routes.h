#pragma once
// The milk sales routes: buyers' rate cards, deliveries and payment slips,
// reading a slip, and the milk defaults of the books' entry form.
#include <vector>

#include "core/api/route.h"

namespace velmora::milk {

std::vector<api::Route> salesRoutes();

}  // namespace velmora::milk
