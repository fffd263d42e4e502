#pragma once
// Routes of the books: undoing an entry, and the period (lock, year close,
// starting balances, stock counts, depreciation, base values).
#include <vector>

#include "core/api/route.h"
#include "core/finance/undo_handlers.h"

namespace velmora::finance {

// GET /api/finance/reports.
std::vector<api::Route> reportRoutes();
// GET /api/finance/animal/:id.
std::vector<api::Route> animalMoneyRoutes();
// POST /api/finance/entries (typed entries).
std::vector<api::Route> entryRoutes();
// Undoing an entry hands it to the owner of its record first.
std::vector<api::Route> booksRoutes(const UndoHandlers& owners);

}  // namespace velmora::finance
