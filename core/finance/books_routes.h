#pragma once
// Routes of the books: undoing an entry, and the period (lock, year close,
// starting balances, stock counts, depreciation, base values).
#include <vector>

#include "core/api/route.h"

namespace velmora::finance {

std::vector<api::Route> booksRoutes();

}  // namespace velmora::finance
