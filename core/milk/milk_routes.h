#pragma once
// The milk routes: records, saving rows, the day balance and its use, and
// reading a photo of the register.
#include <vector>

#include "core/api/route.h"

namespace velmora::milk {

std::vector<api::Route> milkRoutes();

}  // namespace velmora::milk
