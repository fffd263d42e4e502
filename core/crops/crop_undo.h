#pragma once
// Entries of crop records (costs, cuts, sales) are undone on the crop's own
// page only: that undo also restores what the field holds and the sowing's
// state. The handler registered here refuses the Books screen's undo.
#include "core/finance/undo_handlers.h"

namespace velmora::crops {

// Registers the handler for `crop_sowing` entries.
void addUndoHandlers(finance::UndoHandlers& handlers);

}  // namespace velmora::crops
