#pragma once
// Entries of Feed store records are undone in the Feed store (or the TMR
// feeding that made them), which also puts the stock back. The handler
// registered here refuses the Books screen's undo.
#include "core/finance/undo_handlers.h"

namespace velmora::feed_store {

// Registers the handler for `feed_move` entries.
void addUndoHandlers(finance::UndoHandlers& handlers);

}  // namespace velmora::feed_store
