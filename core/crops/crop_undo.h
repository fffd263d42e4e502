#pragma once
// Undoing a crop record's entry from the Books screen undoes the record
// itself through the crop service, so the field's held money, the sowing's
// state and the books stay in step. The entry of an undo row is refused.
#include "core/finance/undo_handlers.h"

namespace velmora::crops {

// Registers the handler for `crop_sowing` entries.
void addUndoHandlers(finance::UndoHandlers& handlers);

}  // namespace velmora::crops
