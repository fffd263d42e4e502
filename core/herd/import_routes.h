#pragma once
// The routes that take a spreadsheet file: importing animals (a write), and
// checking a milk file before the milk screen saves it (run like a read).
#include <vector>

#include "core/api/route.h"

namespace velmora::herd {

std::vector<api::Route> importRoutes();

}  // namespace velmora::herd
