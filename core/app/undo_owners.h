#pragma once
// Who answers for the entries their records post: every subsystem whose
// records carry an entry registers its undo handler here, once.
#include "core/finance/undo_handlers.h"

namespace velmora {

const finance::UndoHandlers& undoOwners();

}  // namespace velmora
