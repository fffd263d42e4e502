/*
 * Registers a `feed_move` handler with finance's undo handlers. When the entry id matches a
 * feed_moves row of the farm, compared case-insensitively, the handler refuses with a 409 that
 * points to the Feed store. Otherwise it returns an empty Undone.
 */
#include "core/feed_store/store_undo.h"

#include "core/api/api_error.h"

namespace velmora::feed_store {

using finance::Ledger;
using finance::RecordBy;
using finance::Undone;
using finance::UndoTarget;

void addUndoHandlers(finance::UndoHandlers& handlers) {
  handlers.add("feed_move", [](Ledger& ledger, const RecordBy& by, const UndoTarget& t) -> Undone {
    if (!ledger.sql().one("SELECT id FROM feed_moves WHERE farm_id = ? AND lower(entry_id) = lower(?) LIMIT 1",
                          {by.farmId, t.entryId}))
      return {};
    throw api::apiError(409, "linked_to_feed_store",
                        "This entry belongs to a Feed store record. Undo it in the Feed store (or the TMR feeding "
                        "that made it).");
  });
}

}  // namespace velmora::feed_store
